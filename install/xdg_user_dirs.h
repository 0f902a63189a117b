// The desktop's user folders (Desktop, Documents, Music, ...) as
// xdg-user-dirs keeps them in $XDG_CONFIG_HOME/user-dirs.dirs. The file is read
// by our own small parser: it is a shell fragment, but nothing here runs a shell.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace ixo::install {

// The longest user-dirs.dirs read; a longer file is read up to here.
inline constexpr size_t kMaxUserDirsFileSize = 64 * 1024;

// The folders the text names, keyed by the word between "XDG_" and "_DIR"
// ("DESKTOP", "DOCUMENTS", ...). Only the two forms xdg-user-dirs writes count:
//   XDG_NAME_DIR="$HOME/relative/path"   and   XDG_NAME_DIR="/absolute/path"
// with a backslash taking the next character as it is. Comments, blank lines,
// lines in any other form and values holding a control character or ".." are
// skipped; a folder comes without a trailing "/"; "$HOME" alone is the home.
std::map<std::string, std::filesystem::path> ParseUserDirs(std::string_view text, const std::filesystem::path& home);

// The file's text: empty when it is missing, not a regular file or unreadable.
std::string ReadUserDirsFile(const std::filesystem::path& file);

}  // namespace ixo::install
