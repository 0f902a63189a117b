// The process's current folder, which relative paths in a script start from.
#pragma once

#include <string>

#include "base/expected.h"

namespace ixo::platform {

class WorkingDirectory {
 public:
  virtual ~WorkingDirectory() = default;
  virtual Expected<std::string> Current() = 0;
  virtual Expected<void> ChangeTo(const std::string& folder) = 0;
};

}  // namespace ixo::platform
