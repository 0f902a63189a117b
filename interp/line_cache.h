// The cache of line plans. A line runs the same way every time it is reached as
// written, so what its text says is worked out on its first run and kept:
//  - a line without nested expressions is split once; later runs copy the
//    remembered slots and call the remembered family;
//  - a line with nested expressions follows its plan (interp/line_plan.h);
//  - a label naming a variable plainly keeps the variable's index.
// Everything observable happens as on the long way: the work buffer holds the
// same text at every step, errors are reported alike, and a spliced value that
// brings bytes 14 or 15 hands the rest of the line to the long way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interp/dispatcher.h"
#include "interp/line_plan.h"
#include "interp/result.h"

namespace ixo {

class Engine;

class LineCache {
 public:
  // Forgets every line; called whenever a script is loaded.
  void Reset() { lines_.clear(); }

  // Runs the command of script line `line`, whose text the work buffer holds.
  Result Run(Engine& engine, int line);

  // Assigns a line's result to the variable its label names.
  void AssignToLabel(Engine& engine, int line, const std::string& value);

  // Off, every line takes the long way: nested expressions are searched in the
  // text, commands split and looked up, names parsed, on every run. Tests turn
  // it off to check that the cache changes nothing.
  bool enabled = true;

 private:
  struct CachedLine {
    enum class State : uint8_t { kUnknown, kSplit, kPlanned, kLongWay };
    State state = State::kUnknown;
    // kSplit: the keyword parts, then the parameters, and the family.
    uint8_t keyword_count = 0;
    uint8_t parameter_count = 0;
    FamilyHandler handler = nullptr;
    std::vector<std::string> parts;
    // kPlanned: the nested expressions.
    LinePlan plan;
    // The label: unknown, a plain variable name (slot), or one to evaluate.
    enum class Label : uint8_t { kUnknown, kPlain, kLongWay };
    Label label = Label::kUnknown;
    VariableSlot label_variable;
  };

  CachedLine& At(Engine& engine, int line);
  void Remember(Engine& engine, CachedLine& cached);
  static void CopyIntoSlots(Engine& engine, const CachedLine& cached);
  Result RunPlan(Engine& engine, LinePlan& plan);

  std::vector<CachedLine> lines_;
};

}  // namespace ixo
