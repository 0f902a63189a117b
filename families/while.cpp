// "while" (P1 begins with "1": enter), "while" "end" (back to the test) and
// "while" "exit" (continue after the matching end).
#include "families/families.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"
#include "interp/messages.h"
#include "interp/partner_jump.h"

namespace ixo {

namespace {

constexpr const char* kWhileStructure =
    "Error in While/End structure. Verify if their is one while.end for eatch while.";

// Continues after the matching "while" "end" and closes the loop.
void LeaveLoop(Engine& engine) {
  int end = engine.blocks.MatchingWhileEnd(engine.context.current_line + 1);
  --engine.control.while_depth;
  JumpToPartner(engine, end, kWhileStructure);
}

}  // namespace

Result WhileFamily(Engine& engine) {
  ControlState& control = engine.control;
  const std::string& k2 = engine.slots.K(2);
  if (k2.empty()) {
    ++control.while_depth;
    if (!engine.slots.P(1).starts_with('1')) {
      LeaveLoop(engine);
    } else if (control.while_depth >= kMaxLoopDepth) {
      --control.while_depth;
      ReportError(engine, "Too many whiles.");
      EndRunningEvent(engine);
    } else {
      if (control.while_lines.size() <= static_cast<size_t>(control.while_depth))
        control.while_lines.resize(control.while_depth + 1);
      control.while_lines[control.while_depth] = engine.context.current_line;
    }
  } else if (k2 == "end") {
    if (control.while_depth < 0) {
      ReportError(engine, kWhileStructure);
    } else {
      // The run loop advances onto the "while" line, which tests its condition
      // again. A loop begun when no event was running has no line to go back to.
      const int while_line = control.while_lines[control.while_depth];
      if (while_line >= 0) engine.context.current_line = while_line - 1;
      --control.while_depth;
    }
  } else if (k2 == "exit") {
    if (control.while_depth < 0) ReportError(engine, kWhileStructure);
    else LeaveLoop(engine);
  } else {
    ReportError(engine, message::kUnknownCommand);
  }
  return kNoResult;
}

}  // namespace ixo
