/*
 * Evaluates conditions made of comparison clauses. Combine cuts the text at AND and OR bytes and
 * folds clause values strictly from left to right, so "a AND b OR c" is (a AND b) OR c.
 * EvaluateClause allows at most one comparison byte per clause. It compares numerically when both
 * sides are numeric expressions and case-insensitively otherwise. EvaluateCondition reports
 * malformed conditions, while EvaluateConditionCode counts a malformed clause as true.
 */
#include "interp/condition.h"

#include "base/ascii_case.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/numeric_expression.h"
#include "interp/tokens.h"

namespace ixo {

namespace {

enum class ClauseValue { kFalse, kTrue, kMalformed };

bool Compare(unsigned char op, int order) {
  switch (op) {
    case token::kNotEqual: return order != 0;
    case token::kLess: return order < 0;
    case token::kGreater: return order > 0;
    case token::kEqual: return order == 0;
    case token::kLessOrEqual: return order <= 0;
    default: return order >= 0;
  }
}

ClauseValue EvaluateClause(std::string_view clause) {
  if (clause.empty()) return ClauseValue::kFalse;
  size_t op_at = std::string_view::npos;
  for (size_t i = 0; i < clause.size(); ++i) {
    if (!token::IsComparison(static_cast<unsigned char>(clause[i]))) continue;
    // A second comparison byte in one clause makes that clause malformed.
    if (op_at != std::string_view::npos) return ClauseValue::kMalformed;
    op_at = i;
  }
  // Without a comparison byte, only the exact text "1" is true; "01" and "yes" are false.
  if (op_at == std::string_view::npos) return clause == "1" ? ClauseValue::kTrue : ClauseValue::kFalse;
  std::string_view a = clause.substr(0, op_at);
  std::string_view b = clause.substr(op_at + 1);
  int order;
  // Numeric comparison puts "10" after "9", which a text comparison would not.
  if (IsNumericExpression(a) && IsNumericExpression(b)) {
    int32_t x = EvaluateNumber(a, 0), y = EvaluateNumber(b, 0);
    order = x == y ? 0 : (x < y ? -1 : 1);
  } else {
    order = CompareIgnoringCase(a, b);
  }
  return Compare(static_cast<unsigned char>(clause[op_at]), order) ? ClauseValue::kTrue : ClauseValue::kFalse;
}

enum class ConditionOutcome { kTrue, kFalse, kTooLong, kMalformed };

// Cuts at the connectors and combines clause values from left to right.
// malformed_is_true selects the "num" "eval" reading of a malformed clause.
ConditionOutcome Combine(std::string_view text, bool malformed_is_true) {
  bool result = false;
  bool malformed = false;
  unsigned char connector = 0;
  int clauses = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    unsigned char byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    bool at_end = i == text.size();
    // The end of the text acts as a final connector, so the last clause is evaluated too.
    if (!at_end && byte != token::kAnd && byte != token::kOr) continue;
    std::string_view clause = text.substr(start, i - start);
    // An over-long clause, or a 25th clause, ends the evaluation with kTooLong whatever the
    // earlier clauses gave.
    if (clause.size() > kMaxClauseLength || ++clauses > kMaxClauses) return ConditionOutcome::kTooLong;
    ClauseValue value = EvaluateClause(clause);
    if (value == ClauseValue::kMalformed) malformed = true;
    bool truth = value == ClauseValue::kTrue || (value == ClauseValue::kMalformed && malformed_is_true);
    // The first clause sets the result, and each later clause combines with it using the connector
    // that came before it.
    if (connector == 0) result = truth;
    else if (connector == token::kAnd) result = result && truth;
    else result = result || truth;
    connector = byte;
    start = i + 1;
  }
  // When malformed clauses are not counted as true, one malformed clause anywhere overrides the
  // computed result.
  if (malformed && !malformed_is_true) return ConditionOutcome::kMalformed;
  return result ? ConditionOutcome::kTrue : ConditionOutcome::kFalse;
}

}  // namespace

bool EvaluateCondition(Engine& engine, std::string_view text) {
  // An empty condition is treated as malformed, so it is reported.
  ConditionOutcome outcome = text.empty() ? ConditionOutcome::kMalformed : Combine(text, false);
  if (outcome == ConditionOutcome::kMalformed) ReportError(engine, message::kBadCondition);
  return outcome == ConditionOutcome::kTrue;
}

int EvaluateConditionCode(std::string_view text) {
  if (text.empty()) return 0;
  switch (Combine(text, true)) {
    case ConditionOutcome::kTrue: return 1;
    case ConditionOutcome::kTooLong: return -2;
    // kFalse and kMalformed both give 0.
    default: return 0;
  }
}

}  // namespace ixo
