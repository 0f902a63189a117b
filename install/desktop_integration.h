// The desktop's side of the package file types, as freedesktop.org desktops
// read them: a shared-mime-info package that names the types by their file
// names, the engine's desktop entry that opens them, its icon in the hicolor
// theme, and the engine as the default application for the types. The
// desktop's tools are run to bring its databases up to date; a missing tool is
// reported, and the files stay written for when it is there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/expected.h"
#include "install/user_folders.h"
#include "platform/process_starter.h"

namespace ixo::install {

// The file types' names on the desktop: .ixo packages, and .ixe packages (whose
// type the class tree calls "application/ixe"; unregistered types take "x-").
inline constexpr char kObjectMimeType[] = "application/x-ixo-object";
inline constexpr char kExtensionMimeType[] = "application/x-ixe";
// The desktop entry's name, which the default applications refer to.
inline constexpr char kDesktopEntryName[] = "ixoengine.desktop";

// The files written, below the data folder.
struct DesktopFiles {
  std::filesystem::path mime_package;   // mime/packages/ixoengine.xml
  std::filesystem::path desktop_entry;  // applications/ixoengine.desktop
  std::filesystem::path icon;           // icons/hicolor/scalable/apps/ixoengine.svg
};
DesktopFiles DesktopFilesIn(const std::filesystem::path& data);

// The program's path as the Exec key of a desktop entry takes it: quoted and
// escaped when it holds a character the key reserves. A path with a control
// character cannot be written there.
Expected<std::string> DesktopExecArgument(const std::string& program);

// Writes the three files, the desktop entry starting engine_path, then brings
// the MIME and desktop databases up to date and makes the engine the types'
// default application. Returns what the user should be told: files that could
// not be written, tools that are missing or failed.
std::vector<std::string> RegisterWithDesktop(platform::ProcessStarter& programs, const UserFolders& folders,
                                             const std::string& engine_path);

// Removes the three files and the engine from the default applications, then
// brings the databases up to date again; databases that describe nothing any
// more are removed with their last file. Returns what the user should be told.
std::vector<std::string> UnregisterFromDesktop(platform::ProcessStarter& programs, const UserFolders& folders);

}  // namespace ixo::install
