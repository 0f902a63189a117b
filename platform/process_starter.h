// Starting another program as the desktop's "open" action does, shown normally.
#pragma once

#include <string>
#include <vector>

namespace ixo::platform {

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts program with these arguments, each passed as it is: no text is ever
  // split into words or read by a shell. Returns whether the program started.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace ixo::platform
