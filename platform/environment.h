// The process's environment variables, read through the host so that a test
// can hand the engine variables of its own instead of changing the process's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ixo::platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; nothing when it is not set.
  virtual std::optional<std::string> Variable(std::string_view name) const = 0;
};

}  // namespace ixo::platform
