// "function" "end" and "return": leave the innermost script function with a value.
#include "families/families.h"

#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/function_call.h"

namespace ixo {

Result FunctionFamily(Engine& engine) {
  if (engine.slots.K(2) != "end") {
    // Execution ran into a function header.
    return UnknownCommand(engine);
  }
  return ReturnFromFunction(engine);
}

Result ReturnCommand(Engine& engine) { return ReturnFromFunction(engine); }

}  // namespace ixo
