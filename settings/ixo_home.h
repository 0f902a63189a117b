// The folder where the engine keeps what it stores for the user (the settings
// store, the semaphore files). IXO_HOME points it elsewhere.
#pragma once

#include <filesystem>

#include "platform/environment.h"

namespace ixo::system {

// The folder in it that holds a file for each named semaphore.
inline constexpr char kSemaphoreFolderName[] = "sem";

// From the environment handed in; the folder may not exist yet.
std::filesystem::path IxoHome(const platform::Environment& environment);

// The rule itself. Each argument is an environment value, null or empty when
// unset: IXO_HOME when set, otherwise "zodizarez" in XDG_CONFIG_HOME when that
// is an absolute path, otherwise "zodizarez" in the home folder's ".config".
std::filesystem::path IxoHomeFrom(const char* ixo_home, const char* xdg_config_home, const char* home);

}  // namespace ixo::system
