// What the shortcut family's parts share: turning a shortcut's target and
// arguments, as a script gives them, into the command a desktop entry starts.
#pragma once

#include <string>
#include <vector>

#include "interp/engine.h"

namespace ixo::shortcut_commands {

// A script path (Windows-1252, drive letters and "\" allowed) as a path of this
// system, made absolute from the working folder.
std::string HostFilePath(const std::string& script_path);

// Whether script text names a file rather than a program to look for on PATH:
// it holds a "/" or "\" or begins with a drive letter.
bool LooksLikePath(const std::string& script_text);

// The command the shortcut starts, in UTF-8 words: a package runs in the
// engine, a program (or a name to find on PATH) runs itself, any other file
// (a document, a folder) or an address opens with xdg-open, which takes no
// arguments. The arguments are split as a command line is
// (platform/posix/command_line_words.h).
std::vector<std::string> ShortcutCommand(Engine& engine, const std::string& target, const std::string& arguments);

// Whether the target is a package the engine runs (".ixo", ".ixe").
bool IsPackage(const std::string& host_path);

}  // namespace ixo::shortcut_commands
