// Shortcuts as the desktop has them: a desktop entry ("NAME.desktop") that
// starts a program with its arguments. Saved in the applications folder it is
// in the menu, in the autostart folder it runs at login, on the desktop it is
// a launcher.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/expected.h"

namespace ixo::install {

// What a shortcut holds, every text in UTF-8.
struct ShortcutEntry {
  std::string name;
  // The program first, then its arguments, one word each.
  std::vector<std::string> command;
  std::string icon;     // a path or an icon name; empty for none
  std::string comment;  // empty for none
};

// The entry's text. Fails when a word of the command holds a control
// character, which the Exec key cannot carry, or when there is no name or command.
Expected<std::string> ShortcutEntryText(const ShortcutEntry& entry);

// The name a shortcut is saved under: ".lnk" (in any case) becomes ".desktop",
// a name ending in ".desktop" stays, any other gets ".desktop" added, since
// the desktop reads entries by that extension only.
std::filesystem::path ShortcutFilePath(const std::filesystem::path& requested);

// Writes the entry whole or not at all (a fresh file beside the target renamed
// over it), executable, as desktops want of launchers they are to trust.
Expected<void> WriteShortcut(const std::filesystem::path& file, const ShortcutEntry& entry);

}  // namespace ixo::install
