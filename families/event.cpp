// "event" "end" and "event" "exit": end the running event.
#include "families/families.h"

#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"

namespace ixo {

Result EventFamily(Engine& engine) {
  const std::string& k2 = engine.slots.K(2);
  if (k2 == "end" || k2 == "exit") {
    // Loop stacks, call frames and the function name stay as they are.
    EndRunningEvent(engine);
    return kNoResult;
  }
  // Most often a header line reached by running past the end of the previous event.
  return UnknownCommand(engine);
}

}  // namespace ixo
