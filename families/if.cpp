// "if" (false only when P1 begins with "0"), "if" "else" and "if" "end".
#include "families/families.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/partner_jump.h"

namespace ixo {

namespace {

constexpr const char* kIfStructure = "Error in If/End structure. Verify if their is one if.end for each if.";

}  // namespace

Result IfFamily(Engine& engine) {
  ControlState& control = engine.control;
  ExecutionContext& context = engine.context;
  const std::string& k2 = engine.slots.K(2);
  if (k2.empty()) {
    ++control.if_counter;
    if (!engine.slots.P(1).starts_with('0')) return kNoResult;
    IfScanStop stop = engine.blocks.SkipFalseBranch(context.current_line + 1);
    // Stopped at its end the "if" is closed; at its else, the false branch runs inside it.
    if (JumpToPartner(engine, stop.line, kIfStructure) && !stop.at_else) --control.if_counter;
  } else if (k2 == "else") {
    JumpToPartner(engine, engine.blocks.SkipElseBranch(context.current_line + 1, control.if_counter), kIfStructure);
  } else if (k2 == "end") {
    if (control.if_counter > 0) --control.if_counter;
  } else {
    ReportError(engine, message::kUnknownCommand);
  }
  return kNoResult;
}

}  // namespace ixo
