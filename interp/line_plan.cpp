/*
 * Works out once, from a script line's text, where each nested expression between bytes 14 and 15
 * lies, what kind it is and which expression encloses it. MakeLinePlan scans the text with a stack
 * of open positions and records an expression as each closing byte comes, so inner expressions
 * precede outer ones. Classify then fixes the kind and, where the text alone settles it, a plain
 * element reference or the command's family through KnowFamily. VariableSlot::Find keeps a
 * variable index valid for one table layout.
 */
#include "interp/line_plan.h"

#include "interp/tokens.h"
#include "interp/variables.h"

namespace ixo {

namespace {

using Kind = PlannedExpression::Kind;

unsigned char ByteAt(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

// The first keyword part of a command text runs to its first 142 or 143, but its
// first byte is always taken. When no expression is nested in it, the family is
// the same on every run.
void KnowFamily(std::string_view command, const FamilyTable& families, bool& known, FamilyHandler& family) {
  // Starting at 1 keeps the first byte even when it is 142 or 143, so such a command still has a
  // one-byte first part.
  size_t end = command.empty() ? 0 : 1;
  while (end < command.size() && ByteAt(command, end) != token::kSeparator && ByteAt(command, end) != token::kOpen)
    ++end;
  std::string_view first_part = command.substr(0, end);
  // A byte 14 here means the family name is only known after a splice at run time, so known stays
  // false.
  if (first_part.find(static_cast<char>(token::kNestOpen)) != std::string_view::npos) return;
  known = true;
  family = families.Find(first_part);
}

void Classify(std::string_view text, const FamilyTable& families, PlannedExpression& expression, bool has_nested) {
  std::string_view inner = text.substr(expression.open + 1, expression.close - expression.open - 1);
  // The first byte comes from the expression nested right at the start, so the kind is only
  // decided when the plan runs.
  if (!inner.empty() && ByteAt(inner, 0) == token::kNestOpen) {
    expression.kind = Kind::kUndecided;
  } else if (!inner.empty() && ByteAt(inner, 0) == token::kCondition) {
    expression.kind = Kind::kCondition;
  } else if (!inner.empty() && ByteAt(inner, 0) == token::kVariable) {
    expression.kind = Kind::kVariable;
    std::string_view name;
    int element = 0;
    // Only text with nothing nested in it has a fixed name; otherwise element stays -1 and the
    // reference is read by name on each run.
    if (!has_nested && IsPlainElementReference(inner.substr(1), name, element)) {
      expression.variable_name = name;
      expression.element = element;
    }
  } else {
    expression.kind = Kind::kCommand;
    KnowFamily(inner, families, expression.family_known, expression.family);
  }
}

}  // namespace

int VariableSlot::Find(const VariableTable& table, std::string_view name) {
  // Both index and layout are stored, so a miss (-1) is also remembered until the layout changes.
  if (layout_ == table.layout()) return index_;
  index_ = table.Find(name);
  layout_ = table.layout();
  return index_;
}

bool MakeLinePlan(std::string_view text, const FamilyTable& families, LinePlan& plan) {
  plan = LinePlan();
  std::vector<int> open_stack;  // positions of the 14s not yet closed
  std::vector<int> unenclosed;  // expressions whose enclosing one is not closed yet
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = ByteAt(text, i);
    if (byte == token::kNestOpen) {
      open_stack.push_back(static_cast<int>(i));
    } else if (byte == token::kNestClose) {
      // Unbalanced bytes return false and leave the line to the long way.
      if (open_stack.empty()) return false;
      PlannedExpression expression;
      expression.open = static_cast<uint32_t>(open_stack.back());
      expression.close = static_cast<uint32_t>(i);
      open_stack.pop_back();
      const int index = static_cast<int>(plan.expressions.size());
      bool has_nested = false;
      // Unenclosed expressions opening after this one lie inside it. With 14 at 0, 14 at 2, 15 at
      // 4, 15 at 6, expression 0 is (2,4); at 6, expression 1 is (0,6) and becomes its parent,
      // with has_nested true.
      while (!unenclosed.empty() && plan.expressions[unenclosed.back()].open > expression.open) {
        plan.expressions[unenclosed.back()].parent = index;
        unenclosed.pop_back();
        has_nested = true;
      }
      unenclosed.push_back(index);
      Classify(text, families, expression, has_nested);
      plan.expressions.push_back(std::move(expression));
    }
  }
  if (!open_stack.empty()) return false;
  // The line's own command is classified like a nested one.
  KnowFamily(text, families, plan.family_known, plan.family);
  return true;
}

}  // namespace ixo
