// Finding a program by its name in the folders of PATH, as a shell would.
#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"

namespace ixo::platform {

// The executable regular file of that name in the folders the environment's
// PATH lists (a standard list when it has none); nothing when there is none.
std::optional<std::string> FindProgram(const Environment& environment, const std::string& name);

}  // namespace ixo::platform
