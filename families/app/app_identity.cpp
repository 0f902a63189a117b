// Where the object came from and what it was given: its package, name, family,
// version, the engine's command-line arguments and the last error report.
#include <string>
#include <vector>

#include "families/app/app_commands.h"

namespace ixo::app_commands {

namespace {

// "getparam" reaches the arguments after the package, the first 12 of them.
constexpr int32_t kFirstParameter = 1;
constexpr int32_t kLastParameter = 12;

}  // namespace

Result FileNameCommand(Engine& engine) { return engine.header.package_path; }

Result NameCommand(Engine& engine) { return engine.header.object_name; }

Result FamilyIdCommand(Engine& engine) { return engine.header.family_id; }

Result VersionCommand(Engine& engine) { return engine.startup.object_version; }

// Parameter n is the argument after the package's n - 1 others; one not given is
// empty, as is any n outside 1 to 12.
Result GetParamCommand(Engine& engine) {
  const int32_t n = Number(engine, 1, 1);
  const std::vector<std::string>& arguments = engine.startup.arguments;  // the package first
  if (n < kFirstParameter || n > kLastParameter || static_cast<size_t>(n) >= arguments.size()) return std::string();
  return arguments[static_cast<size_t>(n)];
}

Result GetLastErrorCommand(Engine& engine) { return engine.context.last_error; }

}  // namespace ixo::app_commands
