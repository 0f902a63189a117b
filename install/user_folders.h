// The folders of the user's own that installing writes to: the program and
// its module under ~/.local, the desktop's data (MIME types, applications,
// icons) under $XDG_DATA_HOME and the default applications under
// $XDG_CONFIG_HOME. Nothing is ever written outside the user's home (or the
// folders those variables name).
#pragma once

#include <filesystem>

#include "platform/environment.h"

namespace ixo::install {

struct UserFolders {
  std::filesystem::path program;        // ~/.local/bin/ixoengine
  std::filesystem::path module;         // ~/.local/lib/ixoengine/ixoengine-desktop.so, beside the optional modules
  std::filesystem::path data;           // $XDG_DATA_HOME, by default ~/.local/share
  std::filesystem::path config;         // $XDG_CONFIG_HOME, by default ~/.config
  std::filesystem::path home;           // ~
};

// From HOME (the password database's entry when HOME is unset); XDG_DATA_HOME
// and XDG_CONFIG_HOME count only when they are absolute paths.
UserFolders UserFoldersOf(const platform::Environment& environment);

}  // namespace ixo::install
