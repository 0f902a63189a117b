// The user's default applications (mimeapps.list in $XDG_CONFIG_HOME): taking
// one application out of it again while keeping everything else as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace ixo::install {

// The text with desktop_id taken out of every list of applications: a line
// that named only it is dropped, other lines (comments, groups, other
// applications, other lines of the same list) stay byte for byte.
std::string WithoutApplication(std::string_view text, std::string_view desktop_id);

// Whether the text holds nothing but group headers and blank lines.
bool HoldsNoSettings(std::string_view text);

// Takes desktop_id out of the file, replaced atomically. A file left with no
// settings at all is removed, unless it is a link (the user keeps it elsewhere).
// A missing file, or one that never named the application, is left alone.
Expected<void> RemoveApplicationFrom(const std::filesystem::path& mimeapps, std::string_view desktop_id);

}  // namespace ixo::install
