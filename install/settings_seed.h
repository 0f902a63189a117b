// The values of the settings store that scripts read from the system itself:
// where the user's shell folders are, where programs are installed, which
// system this is. They are written once, on first use, from the desktop's own
// folders; a value already in the store (changed by the user or a script) is
// left as it is.
#pragma once

#include <string>
#include <vector>

#include "base/expected.h"
#include "platform/environment.h"
#include "settings/settings_store.h"

namespace ixo::install {

// The user's shell folders, one value per folder name ("Desktop", "Personal", ...).
inline constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// "ProgramFilesDir" and "CommonFilesDir".
inline constexpr char kWindowsVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
// The system's name and version.
inline constexpr char kSystemVersionKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// One key of seeded values. Values are script text (Windows-1252); folders come
// without a trailing "/".
struct SeededKey {
  system::Root root;
  std::string path;
  std::vector<system::NamedValue> values;
};

// What is seeded, from the environment (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// IXO_HOME, USER) and the text of user-dirs.dirs (empty when there is none).
std::vector<SeededKey> SeededValues(const platform::Environment& environment, std::string_view user_dirs_text);

// Writes the values of SeededValues that the store lacks, one write per key,
// reading user-dirs.dirs from $XDG_CONFIG_HOME. The failure names the key
// that could not be written; the keys before it stay written.
Expected<void> SeedSettings(system::SettingsStore& store, const platform::Environment& environment);

}  // namespace ixo::install
