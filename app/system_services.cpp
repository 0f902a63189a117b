/*
 * Readies a new engine: applies the memory limit, sends error reports to err, then builds its
 * window table.
 */
#include "app/system_services.h"

#include "app/script_memory_limit.h"

namespace ixo {

EngineWindows& PrepareEngine(Engine& engine, std::ostream& err) {
  ApplyScriptMemoryLimit(engine, err);
  engine.hooks.on_error_report = [&err](const std::string& report) { err << report << "\n\n" << std::flush; };
  return CreateEngineWindows(engine);
}

}  // namespace ixo
