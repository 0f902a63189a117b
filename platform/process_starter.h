// Starting another program as the desktop's "open" action does, shown normally.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ixo::platform {

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts program with these arguments, each passed as it is: no text is ever
  // split into words or read by a shell. Returns whether the program started.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
  // The same with the program's current folder set to folder (empty: this
  // process's). A starter that cannot choose the folder refuses to start it.
  virtual bool StartIn(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
    return folder.empty() && Start(program, arguments);
  }
  // Starts an engine: as Start does, but a host may put switches of its own
  // first, so that the new engine runs on the same kind of host.
  virtual bool StartEngine(const std::string& program, const std::vector<std::string>& arguments) {
    return Start(program, arguments);
  }
  // Runs program with these arguments (passed as Start passes them) and waits
  // for it to end. A name without "/" is looked for in the folders of PATH.
  // Returns its exit status (128 plus the signal's number when a signal ended
  // it); nothing when it could not be started, for example when it is missing.
  virtual std::optional<int> RunToEnd(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace ixo::platform
