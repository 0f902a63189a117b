// What the path family's sub-commands share: the handlers of its words and the
// way every answer is made; path.cpp holds the table.
#pragma once

#include <string>
#include <string_view>

#include "interp/engine.h"
#include "interp/result.h"

namespace ixo::path_commands {

using Handler = Result (*)(Engine& engine);

// The shell folder words, searched as a whole: any part of this text names a
// shell folder by itself.
inline constexpr std::string_view kShellFolderWords =
    "desktop-favorites-programs-recent-startmenu-startup-cookies-history-personal";

// An answer: the folder (script text), a "/" unless it ends with one, then the
// file name. An empty folder gives "/" and the name.
std::string InFolder(const std::string& folder, const std::string& file_name);

// A folder of this system (UTF-8) as script text with the file name after it.
std::string HostFolderAnswer(const std::string& host_folder, const std::string& file_name);

// The shell folder of that name as the settings store holds it, the file name
// after it: empty when the store has no shell folders, "/" and the file name
// when it lacks that one (path_shell_folders.cpp).
std::string ShellFolderAnswer(Engine& engine, std::string_view name, const std::string& file_name);

// The engine's folders (path_engine_folders.cpp).
Result RscCommand(Engine& engine);
Result TempCommand(Engine& engine);
Result AppCommand(Engine& engine);
Result SystemCommand(Engine& engine);
Result WindowsCommand(Engine& engine);

// Folders the settings store names (path_shell_folders.cpp).
Result StartMenuCommand(Engine& engine);
Result OtherCommand(Engine& engine);
Result ProgramFilesCommand(Engine& engine);
// The words of kShellFolderWords: the word itself is the folder's name.
Result NamedShellFolderCommand(Engine& engine);

}  // namespace ixo::path_commands
