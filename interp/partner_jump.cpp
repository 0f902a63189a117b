/*
 * Either moves the run's current line to the partner of a control line, or reports the structure
 * error and ends the running event.
 */
#include "interp/partner_jump.h"

#include "interp/block_scan.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"

namespace ixo {

bool JumpToPartner(Engine& engine, int partner_line, std::string_view structure_error) {
  if (partner_line == kNotFound) {
    ReportError(engine, structure_error);
    EndRunningEvent(engine);
    return false;
  }
  engine.context.current_line = partner_line;
  return true;
}

}  // namespace ixo
