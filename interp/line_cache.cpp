#include "interp/line_cache.h"

#include <cstring>

#include "interp/condition.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/line_evaluation.h"
#include "interp/messages.h"
#include "interp/tokens.h"
#include "interp/value_text.h"
#include "interp/variables.h"

namespace ixo {

namespace {

using Kind = PlannedExpression::Kind;

template <typename Slots>
uint8_t CountUsed(const Slots& slots) {
  uint8_t used = static_cast<uint8_t>(slots.size());
  while (used > 0 && slots[used - 1].empty()) --used;
  return used;
}

// A spliced value with these bytes changes where the next nested expression lies.
bool ChangesNesting(std::string_view value) {
  if (value.size() > 32) {
    return std::memchr(value.data(), token::kNestOpen, value.size()) ||
           std::memchr(value.data(), token::kNestClose, value.size());
  }
  for (char c : value)
    if (c == token::kNestOpen || c == token::kNestClose) return true;
  return false;
}

Kind KindOf(std::string_view inner) {
  if (!inner.empty() && static_cast<unsigned char>(inner[0]) == token::kCondition) return Kind::kCondition;
  if (!inner.empty() && static_cast<unsigned char>(inner[0]) == token::kVariable) return Kind::kVariable;
  return Kind::kCommand;
}

Result SplitAndDispatchTo(Engine& engine, std::string_view command, bool family_known, FamilyHandler family) {
  if (!family_known) return SplitAndDispatch(engine, command);
  SplitCommand(engine, command);
  return DispatchTo(engine, family);
}

}  // namespace

LineCache::CachedLine& LineCache::At(Engine& engine, int line) {
  if (lines_.size() != static_cast<size_t>(engine.script.line_count())) lines_.resize(engine.script.line_count());
  return lines_[line];
}

Result LineCache::Run(Engine& engine, int line) {
  engine.context.evaluation_start = -1;  // the command is the whole line
  if (!enabled) return EvaluateLine(engine, engine.context.work_buffer, true);
  CachedLine& cached = At(engine, line);
  switch (cached.state) {
    case CachedLine::State::kSplit:
      CopyIntoSlots(engine, cached);
      return DispatchTo(engine, cached.handler);
    case CachedLine::State::kPlanned:
      return RunPlan(engine, cached.plan);
    case CachedLine::State::kLongWay:
      return EvaluateLine(engine, engine.context.work_buffer, true);
    case CachedLine::State::kUnknown:
      break;
  }
  const std::string& text = engine.script.line(line).text;
  if (text.find(static_cast<char>(token::kNestOpen)) != std::string::npos) {
    if (!MakeLinePlan(text, engine.families, cached.plan)) {
      cached.state = CachedLine::State::kLongWay;
      return EvaluateLine(engine, engine.context.work_buffer, true);
    }
    cached.state = CachedLine::State::kPlanned;
    return RunPlan(engine, cached.plan);
  }
  // A malformed line is split the long way every time, so that it is reported every time.
  if (SplitCommand(engine, text)) Remember(engine, cached);
  else cached.state = CachedLine::State::kLongWay;
  return Dispatch(engine);
}

// Evaluates the expressions in the work buffer as EvaluateLine does, at the
// places the plan knows. Each splice moves what follows it: `shift` is how much
// longer the text before the next expression's closing byte has become, and an
// expression's opening byte has moved by that less what grew inside it.
// Values are spliced straight from where they are (a variable's element, a
// flag) without a copy of their own.
Result LineCache::RunPlan(Engine& engine, LinePlan& plan) {
  ExecutionContext& context = engine.context;
  std::string& text = context.work_buffer;
  const size_t count = plan.expressions.size();
  // A run that another run interrupts is abandoned, so one growth per expression is enough.
  for (PlannedExpression& expression : plan.expressions) expression.growth = 0;
  long shift = 0;
  for (size_t k = 0; k < count; ++k) {
    PlannedExpression& expression = plan.expressions[k];
    context.evaluation_start = -1;
    const size_t open = expression.open + shift - expression.growth;
    const size_t close = expression.close + shift;
    std::string_view inner = std::string_view(text).substr(open + 1, close - open - 1);
    Kind kind = expression.kind == Kind::kUndecided ? KindOf(inner) : expression.kind;

    const uint64_t generation = context.run_generation;
    Result result;  // a value with no other home
    std::string_view value;
    if (kind == Kind::kCondition) {
      value = EvaluateCondition(engine, inner.substr(1)) ? "1" : "0";
    } else if (kind == Kind::kVariable && expression.element >= 0) {
      int variable = expression.variable.Find(engine.variables, expression.variable_name);
      value = ElementView(engine.variables, variable, expression.element);
    } else if (kind == Kind::kVariable) {
      result = ReadVariable(engine, inner.substr(1));
      if (result) value = *result;
    } else {
      context.evaluation_start = static_cast<int>(open);
      context.evaluation_end = static_cast<int>(close);
      result = SplitAndDispatchTo(engine, inner, expression.family_known && expression.kind == Kind::kCommand,
                                  expression.family);
      if (context.abort_line) {
        context.abort_line = false;
        return kNoResult;
      }
      if (generation != context.run_generation) return kNoResult;
      if (result) value = *result;
    }

    const size_t replaced = close + 1 - open;
    if (text.size() - replaced + value.size() >= kWorkBufferSize) {
      ReportError(engine, message::kLineTooLong);
      return kNoResult;
    }
    text.replace(open, replaced, value);
    // Another run took the work buffer over while a condition or a reference was
    // evaluated, or the value brought nesting bytes: the plan no longer describes
    // the text, and the long way goes on from here.
    if (generation != context.run_generation || ChangesNesting(value))
      return EvaluateLine(engine, text, true, static_cast<int>(k + 1));
    shift += static_cast<long>(value.size()) - static_cast<long>(replaced);
    if (expression.parent >= 0)
      plan.expressions[expression.parent].growth +=
          static_cast<long>(value.size()) - static_cast<long>(expression.close - expression.open + 1);
  }
  context.evaluation_start = -1;
  return SplitAndDispatchTo(engine, text, plan.family_known, plan.family);
}

void LineCache::AssignToLabel(Engine& engine, int line, const std::string& value) {
  const std::string& label = engine.script.line(line).label;
  if (!enabled) {
    std::string target = label;
    Result evaluated = EvaluateLine(engine, target, false);
    if (evaluated) AssignVariable(engine, *evaluated, value);
    return;
  }
  CachedLine& cached = At(engine, line);
  if (cached.label == CachedLine::Label::kUnknown) {
    // A label without byte 14 evaluates to itself; one without "[" after its
    // first byte and without a leading "_" names element 0 of the variable.
    bool plain = label.find(static_cast<char>(token::kNestOpen)) == std::string::npos && label[0] != '_' &&
                 (label.size() < 2 || label.find('[', 1) == std::string::npos);
    cached.label = plain ? CachedLine::Label::kPlain : CachedLine::Label::kLongWay;
  }
  if (cached.label == CachedLine::Label::kPlain) {
    engine.context.evaluation_start = -1;  // as the evaluation of the label leaves it
    int variable = cached.label_variable.Find(engine.variables, label);
    if (variable >= 0) {
      CheckStored(engine, engine.variables.SetElement(variable, 0, value));
      return;
    }
    AssignVariable(engine, label, value);
    return;
  }
  std::string target = label;
  Result evaluated = EvaluateLine(engine, target, false);
  if (evaluated) AssignVariable(engine, *evaluated, value);
}

void LineCache::Remember(Engine& engine, CachedLine& cached) {
  const CommandSlots& slots = engine.slots;
  cached.keyword_count = CountUsed(slots.keyword);
  cached.parameter_count = CountUsed(slots.parameter);
  cached.parts.assign(slots.keyword.begin(), slots.keyword.begin() + cached.keyword_count);
  cached.parts.insert(cached.parts.end(), slots.parameter.begin(), slots.parameter.begin() + cached.parameter_count);
  cached.handler = engine.families.Find(slots.keyword[0]);
  cached.state = CachedLine::State::kSplit;
}

void LineCache::CopyIntoSlots(Engine& engine, const CachedLine& cached) {
  CommandSlots& slots = engine.slots;
  for (int i = 0; i < kKeywordParts; ++i) {
    if (i < cached.keyword_count) slots.keyword[i] = cached.parts[i];
    else if (!slots.keyword[i].empty()) slots.keyword[i].clear();
  }
  for (int i = 0; i < kParameters; ++i) {
    if (i < cached.parameter_count) slots.parameter[i] = cached.parts[cached.keyword_count + i];
    else if (!slots.parameter[i].empty()) slots.parameter[i].clear();
  }
}

}  // namespace ixo
