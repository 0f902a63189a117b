/*
 * "value" evaluates P1 when it reads as a number; "choice" gives P2 or P3 by P1's first character,
 * or P1 itself when both are empty.
 */
#include "families/families.h"

#include "interp/engine.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"

namespace ixo {

Result ValueCommand(Engine& engine) {
  const std::string& p1 = engine.slots.P(1);
  if (IsNumericExpression(p1)) return NumberText(EvaluateNumber(p1, 0));
  return p1;
}

Result ChoiceCommand(Engine& engine) {
  const CommandSlots& slots = engine.slots;
  if (slots.P(2).empty() && slots.P(3).empty()) return slots.P(1);
  return slots.P(1).starts_with('1') ? slots.P(2) : slots.P(3);
}

}  // namespace ixo
