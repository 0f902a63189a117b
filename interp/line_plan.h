// The plan of a script line: where its nested expressions lie and what they are,
// worked out once from the line's text. The text of a loaded line never changes,
// so its plan holds for every run: the evaluation still edits the work buffer as
// the line's text dictates, but no longer searches it for the next expression,
// looks the family of a command up by name or reads a variable name twice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interp/dispatcher.h"

namespace ixo {

class VariableTable;

// A variable index (or -1, none) remembered for one name. It holds while no
// variable has been made or erased since; after that the name is looked up again.
class VariableSlot {
 public:
  int Find(const VariableTable& table, std::string_view name);

 private:
  int index_ = -1;
  uint64_t layout_ = ~uint64_t{0};
};

// One nested expression: bytes 14 and 15 at open and close in the line's text.
struct PlannedExpression {
  enum class Kind : uint8_t {
    kCommand,
    kCondition,
    kVariable,
    kUndecided,  // its first byte is the value of the expression nested right at its start
  };
  uint32_t open = 0;
  uint32_t close = 0;
  int parent = -1;  // index of the enclosing expression in the plan, -1 for the line itself
  Kind kind = Kind::kCommand;
  // A variable reference with nothing nested in it that names one element of a
  // variable by its plain name; element -1 when it names anything else.
  std::string variable_name;
  int element = -1;
  VariableSlot variable;
  // A command whose first keyword part has nothing nested in it: its family
  // (nullptr: a function call) is known.
  bool family_known = false;
  FamilyHandler family = nullptr;
  // While the plan runs: how much longer the expressions nested in this one
  // have made it so far (negative: shorter).
  long growth = 0;
};

struct LinePlan {
  // The nested expressions in the order they are evaluated: innermost first, then
  // left to right, as each closing byte 15 comes in the text.
  std::vector<PlannedExpression> expressions;
  // The line's own command, as for a nested one.
  bool family_known = false;
  FamilyHandler family = nullptr;
};

// The plan of a line, or false when its nested expressions are not balanced
// (a byte 15 closing nothing, a byte 14 never closed): such a line is evaluated
// the long way, whose handling of them the plan does not copy.
bool MakeLinePlan(std::string_view text, const FamilyTable& families, LinePlan& plan);

}  // namespace ixo
