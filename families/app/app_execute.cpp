// "execute" [hidden] A1 ... A12: starts the installed engine with the script's
// arguments, each passed as one argument of the new process (never through a
// shell), empty ones included, then one more empty argument, as the engine has
// always passed them. The answer follows the desktop's convention for starting
// programs that scripts test: above 32 when it started.
#include <string>
#include <vector>

#include "families/app/app_commands.h"
#include "install/engine_install.h"
#include "interp/error_report.h"
#include "interp/value_text.h"

namespace ixo::app_commands {

namespace {

constexpr int kMaxArguments = 12;
// Arguments are taken while their lengths together stay below this.
constexpr size_t kArgumentsLengthLimit = 64000;
// The answers scripts see: any number above 32 means started; 2 is "file not found".
constexpr int32_t kStarted = 42;
constexpr int32_t kNotStarted = 2;

std::vector<std::string> ExecuteArguments(const Engine& engine) {
  std::vector<std::string> arguments;
  size_t length = 0;
  for (int parameter = 1; parameter <= kMaxArguments; ++parameter) {
    const std::string& argument = engine.slots.P(parameter);
    if (length + argument.size() >= kArgumentsLengthLimit) break;
    length += argument.size();
    arguments.push_back(argument);
  }
  arguments.emplace_back();
  return arguments;
}

}  // namespace

// "hidden" asks for the new engine to start without taking the focus. Programs
// started from an argument vector open their windows as they decide themselves,
// so on this desktop both forms start the engine the same way.
Result ExecuteCommand(Engine& engine) {
  const std::string& form = engine.slots.K(3);
  if (!form.empty() && form != "hidden") return UnknownCommand(engine);
  const std::string program = install::InstalledEnginePath(*engine.platform.environment).string();
  const bool started = engine.platform.process_starter->StartEngine(program, ExecuteArguments(engine));
  return NumberText(started ? kStarted : kNotStarted);
}

}  // namespace ixo::app_commands
