/*
 * Reads this process's environment through getenv: unset gives nothing, set but empty gives an
 * empty string.
 */
#include "platform/posix/posix_environment.h"

#include <cstdlib>

namespace ixo::platform {

std::optional<std::string> PosixEnvironment::Variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace ixo::platform
