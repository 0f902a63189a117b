// "execute", "print" and "explore": files, folders, programs and addresses
// handed to the desktop's shell. Paths are script paths (drive letters and
// backslashes allowed); the parameters of a program are one text, split into
// words as a command line is, and never read by a command interpreter.
#include <cerrno>
#include <string>

#include "families/system/system_commands.h"
#include "interp/value_text.h"
#include "platform/posix/host_path.h"
#include "platform/posix/posix_shell.h"

namespace ixo::system_commands {

namespace {

// A path as the shell needs it; addresses ("https://...") stay as written.
std::string ShellPath(const std::string& script_path) {
  if (script_path.empty() || platform::IsAddressWithScheme(script_path)) return script_path;
  return HostPath(script_path);
}

// Keeps a failure's answer where "winapi" "lasterror" finds it.
int Remember(Engine& engine, int answer) {
  if (answer == platform::kShellFileNotFound || answer == platform::kShellPathNotFound)
    SystemStateOf(engine).last_error = ENOENT;
  else if (answer <= 32)
    SystemStateOf(engine).last_error = ENOEXEC;
  return answer;
}

}  // namespace

// The answer is the shell's: above 32 when the file, program or address was
// opened, else why not (platform/shell.h). The show mode (parameter 4) is the
// desktop's business on this system: programs show their windows as they choose.
Result ExecuteCommand(Engine& engine) {
  if (!engine.platform.shell) return NumberText(platform::kShellNoAssociation);
  const std::string& folder = engine.slots.P(3);
  const int answer = engine.platform.shell->Open(ShellPath(engine.slots.P(1)), engine.slots.P(2),
                                                 folder.empty() ? folder : HostPath(folder));
  return NumberText(Remember(engine, answer));
}

Result PrintCommand(Engine& engine) {
  if (engine.platform.shell) Remember(engine, engine.platform.shell->Print(ShellPath(engine.slots.P(1))));
  return kNoResult;
}

Result ExploreCommand(Engine& engine) {
  if (engine.platform.shell) Remember(engine, engine.platform.shell->Explore(ShellPath(engine.slots.P(1))));
  return kNoResult;
}

}  // namespace ixo::system_commands
