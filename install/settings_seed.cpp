/*
 * Builds the settings values that describe the user's own desktop and writes only those the store
 * does not have yet. SeededValues resolves the user's folders, parses the user-dirs.dirs text it
 * is given and returns three keys: the shell folders, the program folders and the system version.
 * SeedSettings reads that file from the config folder and asks the store for each value. It then
 * writes the missing values of each key in one call, so values already stored keep whatever the
 * user or a script set.
 */
#include "install/settings_seed.h"

#include <filesystem>
#include <map>
#include <optional>

#include "base/charset.h"
#include "install/user_folders.h"
#include "install/xdg_user_dirs.h"
#include "settings/ixo_home.h"

namespace ixo::install {

namespace {

namespace fs = std::filesystem;

// A folder as scripts read it: their text is Windows-1252.
system::NamedValue Folder(const char* name, const fs::path& folder) {
  // Trailing slashes are stripped before conversion, but a lone "/" is kept: "/home/a//" becomes
  // "/home/a".
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return {name, Utf8ToWindowsText(text)};
}

// The user folders of the desktop, each where user-dirs.dirs puts it, else
// where xdg-user-dirs would make it.
struct DesktopFolder {
  const char* shell_name;
  const char* xdg_name;
  const char* default_name;
};
// Each entry gives the value's name in the store, the key looked up in user-dirs.dirs, and the
// folder under home used when that key is absent.
constexpr DesktopFolder kDesktopFolders[] = {
    {"Desktop", "DESKTOP", "Desktop"},       {"Personal", "DOCUMENTS", "Documents"},
    {"My Music", "MUSIC", "Music"},          {"My Pictures", "PICTURES", "Pictures"},
    {"My Video", "VIDEOS", "Videos"},        {"Templates", "TEMPLATES", "Templates"},
};

// The shell folders the desktop has no place for: the engine keeps them.
constexpr const char* kEngineKeptFolders[] = {"Recent", "Favorites", "Cookies", "History"};

}  // namespace

std::vector<SeededKey> SeededValues(const platform::Environment& environment, std::string_view user_dirs_text) {
  const UserFolders user = UserFoldersOf(environment);
  const fs::path& home = user.home;
  const std::map<std::string, fs::path> xdg = ParseUserDirs(user_dirs_text, home);
  const fs::path engine_home = system::IxoHome(environment);
  const fs::path applications = user.data / "applications";

  SeededKey shell{system::Root::kCurrentUser, kShellFoldersKey, {}};
  for (const DesktopFolder& folder : kDesktopFolders) {
    auto found = xdg.find(folder.xdg_name);
    // When user-dirs.dirs names no MUSIC folder, "My Music" falls back to home/"Music".
    shell.values.push_back(Folder(folder.shell_name, found != xdg.end() ? found->second : home / folder.default_name));
  }
  // "Start Menu" and "Programs" both point at the same applications folder.
  shell.values.push_back(Folder("Start Menu", applications));
  shell.values.push_back(Folder("Programs", applications));
  shell.values.push_back(Folder("Startup", user.config / "autostart"));
  // These folders live under the engine's home, for example engine_home/"Recent".
  for (const char* name : kEngineKeptFolders) shell.values.push_back(Folder(name, engine_home / name));
  shell.values.push_back(Folder("AppData", user.config));
  shell.values.push_back(Folder("Local AppData", user.data));
  shell.values.push_back(Folder("Fonts", user.data / "fonts"));

  const fs::path program_files = home / ".local" / "opt";
  SeededKey programs{
      system::Root::kLocalMachine,
      kWindowsVersionKey,
      {Folder("ProgramFilesDir", program_files), Folder("CommonFilesDir", program_files / "Common Files")}};

  // The version the system family answers for ("system os" is 5.1).
  SeededKey version{system::Root::kLocalMachine, kSystemVersionKey,
                    {{"ProductName", std::string("Linux")}, {"CurrentVersion", std::string("5.1")}}};
  std::optional<std::string> user_name = environment.Variable("USER");
  // LOGNAME is used when USER is unset or empty; when both are, no RegisteredOwner value is added
  // at all.
  if (!user_name || user_name->empty()) user_name = environment.Variable("LOGNAME");
  if (user_name && !user_name->empty())
    version.values.push_back({"RegisteredOwner", Utf8ToWindowsText(*user_name)});

  return {std::move(shell), std::move(programs), std::move(version)};
}

Expected<void> SeedSettings(system::SettingsStore& store, const platform::Environment& environment) {
  const std::string user_dirs = ReadUserDirsFile(UserFoldersOf(environment).config / "user-dirs.dirs");
  for (SeededKey& key : SeededValues(environment, user_dirs)) {
    std::vector<system::NamedValue> missing;
    for (system::NamedValue& value : key.values) {
      // A failed read stops seeding at once, so keys handled earlier stay written and later keys
      // are not touched.
      Expected<std::optional<system::SettingsValue>> stored = store.ReadValue(key.root, key.path, value.name);
      if (!stored) return Fail("cannot read " + key.path + ": " + stored.error());
      // Only a value the store lacks is moved out of the key; present values are never rewritten.
      if (!*stored) missing.push_back(std::move(value));
    }
    // A key whose values are all present gets no write call, so a store that is already seeded
    // sees no writes.
    if (missing.empty()) continue;
    if (Expected<void> written = store.WriteValues(key.root, key.path, missing); !written)
      return Fail("cannot write " + key.path + ": " + written.error());
  }
  return {};
}

}  // namespace ixo::install
