// Installing the engine for the user: the program copied to the user's program
// folder, the package file types in the settings store's class tree, and the
// desktop's own integration (MIME types, the application's desktop entry, its
// icon) so that opening a package starts the engine on it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "platform/environment.h"
#include "platform/process_starter.h"
#include "settings/settings_store.h"

namespace ixo::install {

// What installing reads and writes.
struct InstallServices {
  system::SettingsStore& settings;
  const platform::Environment& environment;
  // Runs the desktop's tools (update-mime-database, xdg-mime, ...).
  platform::ProcessStarter& programs;
  // Told what the user should know beside the outcome: a desktop tool that is
  // missing or failed, a file or key that could not be written. May be empty.
  std::function<void(const std::string&)> tell = nullptr;
};

// The installed engine: ~/.local/bin/ixoengine.
std::filesystem::path InstalledEnginePath(const platform::Environment& environment);

// The installed engine's desktop host module: ~/.local/lib/ixoengine/ixoengine-desktop.so.
std::filesystem::path InstalledModulePath(const platform::Environment& environment);

// The "Version" of the ".ixo" file type in the class tree as a number; 0 when
// it is missing or not a number (or the store cannot answer).
int InstalledEngineVersion(system::SettingsStore& settings);

// Writes the file types into the class tree for the engine at engine_path, then
// registers them with the desktop. Keys that cannot be written are skipped.
void RegisterFileTypes(InstallServices& services, const std::string& engine_path, std::string_view version);

// Removes what RegisterFileTypes wrote, in the store and on the desktop.
void UnregisterFileTypes(InstallServices& services);

// "/setup": registers the file types for the installed path, then copies the
// running program (and its desktop module) there. The failure says why the copy failed.
Expected<void> InstallEngine(InstallServices& services, const std::filesystem::path& running_program);

// What "/uninstall" removed, and why anything stayed.
struct Uninstalled {
  std::vector<std::filesystem::path> removed;
  std::vector<std::string> problems;
};

// "/uninstall": UnregisterFileTypes, then removes the installed engine and its
// module (their folder too when nothing else is left in it).
Uninstalled UninstallEngine(InstallServices& services);

// What installing a starter engine that a script placed answers.
enum class StarterInstall { kNewerVersionFound, kCannotCopyFile, kSuccess };

// The starter engine a script places for "reader install": "[starter]/zodizarez252.exe"
// in the engine's temporary folder (made when missing, package/extraction_folder.h).
std::filesystem::path StarterEnginePath(const platform::Environment& environment);

// Copies the starter over the installed engine unless a newer one is installed;
// only an executable of this machine's format, of this user's, is copied.
StarterInstall InstallStarter(InstallServices& services, const std::filesystem::path& starter);

}  // namespace ixo::install
