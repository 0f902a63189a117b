// The folders the settings store names: the user's shell folders and the
// program files folder, as seeded from the desktop's folders or changed since.
#include "families/path/path_commands.h"
#include "families/reg/seeded_settings.h"
#include "install/settings_seed.h"

namespace ixo::path_commands {

namespace {

// The folder a value of that key names: nothing when the key is missing (or
// there is no store), empty when the value is.
std::optional<std::string> StoredFolder(Engine& engine, system::Root root, const char* key, std::string_view name) {
  system::SettingsStore* store = SeededSettings(engine);
  if (!store) return std::nullopt;
  Expected<bool> opened = store->OpenKey(root, key, false);
  if (!opened || !*opened) return std::nullopt;
  Expected<std::optional<std::string>> folder = store->ReadString(root, key, name);
  return folder && *folder ? **folder : std::string();
}

std::string StoredFolderAnswer(Engine& engine, system::Root root, const char* key, std::string_view name,
                               const std::string& file_name) {
  std::optional<std::string> folder = StoredFolder(engine, root, key, name);
  return folder ? InFolder(*folder, file_name) : std::string();
}

}  // namespace

// Value names are matched without regard to case by the store itself.
std::string ShellFolderAnswer(Engine& engine, std::string_view name, const std::string& file_name) {
  return StoredFolderAnswer(engine, system::Root::kCurrentUser, install::kShellFoldersKey, name, file_name);
}

Result StartMenuCommand(Engine& engine) { return ShellFolderAnswer(engine, "start menu", engine.slots.P(1)); }

Result OtherCommand(Engine& engine) { return ShellFolderAnswer(engine, engine.slots.P(1), engine.slots.P(2)); }

Result NamedShellFolderCommand(Engine& engine) {
  return ShellFolderAnswer(engine, engine.slots.K(2), engine.slots.P(1));
}

Result ProgramFilesCommand(Engine& engine) {
  return StoredFolderAnswer(engine, system::Root::kLocalMachine, install::kWindowsVersionKey, "ProgramFilesDir",
                            engine.slots.P(1));
}

}  // namespace ixo::path_commands
