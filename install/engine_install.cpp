#include "install/engine_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "base/engine_version.h"
#include "install/atomic_file.h"
#include "install/class_store_types.h"
#include "install/desktop_integration.h"
#include "install/executable_format.h"
#include "install/user_folders.h"
#include "package/extraction_folder.h"
#include "platform/desktop_host_module_places.h"

namespace ixo::install {

namespace {

namespace fs = std::filesystem;

void Tell(InstallServices& services, const std::vector<std::string>& notices) {
  if (services.tell)
    for (const std::string& notice : notices) services.tell(notice);
}

// The desktop host module of the program at program: the first of its places that holds it.
std::optional<fs::path> ModuleOf(const fs::path& program) {
  for (const fs::path& place : platform::DesktopHostModulePlaces(program.parent_path())) {
    std::error_code error;
    if (fs::is_regular_file(place, error)) return place;
  }
  return std::nullopt;
}

// Removes one installed file; whether it was there is written down.
void RemoveInstalled(const fs::path& file, Uninstalled& uninstalled) {
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(file, error))) {
    uninstalled.problems.push_back(file.string() + " is a folder: it was left alone");
    return;
  }
  if (fs::remove(file, error))
    uninstalled.removed.push_back(file);
  else if (error)
    uninstalled.problems.push_back("cannot remove " + file.string() + ": " + error.message());
}

}  // namespace

fs::path InstalledEnginePath(const platform::Environment& environment) {
  return UserFoldersOf(environment).program;
}

fs::path InstalledModulePath(const platform::Environment& environment) { return UserFoldersOf(environment).module; }

int InstalledEngineVersion(system::SettingsStore& settings) { return ReadInstalledVersion(settings); }

void RegisterFileTypes(InstallServices& services, const std::string& engine_path, std::string_view version) {
  Tell(services, WriteFileTypeKeys(services.settings, engine_path, version));
  Tell(services, RegisterWithDesktop(services.programs, UserFoldersOf(services.environment), engine_path));
}

void UnregisterFileTypes(InstallServices& services) {
  Tell(services, DeleteFileTypeKeys(services.settings));
  Tell(services, UnregisterFromDesktop(services.programs, UserFoldersOf(services.environment)));
}

Expected<void> InstallEngine(InstallServices& services, const fs::path& running_program) {
  const UserFolders folders = UserFoldersOf(services.environment);
  RegisterFileTypes(services, folders.program.string(), kEngineVersion);
  // The module is found before anything is copied: without it the installed
  // engine could not open the display.
  std::optional<fs::path> module = ModuleOf(running_program);
  if (!module)
    return Fail(std::string("the desktop host module ") + platform::kDesktopHostModuleName + " is neither beside " +
                running_program.string() + " nor in " +
                (running_program.parent_path().parent_path() / platform::kInstalledModuleFolder).string());
  if (Expected<void> copied = CopyFileAtomically(running_program, folders.program, 0755); !copied) return copied;
  if (Expected<void> copied = CopyFileAtomically(*module, folders.module, 0755); !copied) return copied;
  // The optional modules go along where they were built; without one the
  // installed engine runs every object but says, at the first page or sound,
  // that it has none, and a module of an earlier install (made for another
  // engine) goes.
  for (const char* name : platform::kOptionalModuleNames) {
    const fs::path built = module->parent_path() / name;
    const fs::path installed = folders.module.parent_path() / name;
    std::error_code error;
    if (!fs::is_regular_file(built, error)) {
      fs::remove(installed, error);
      continue;
    }
    if (Expected<void> copied = CopyFileAtomically(built, installed, 0755); !copied) return copied;
  }
  return {};
}

Uninstalled UninstallEngine(InstallServices& services) {
  Uninstalled uninstalled;
  std::vector<std::string> told;
  InstallServices quiet_services{services.settings, services.environment, services.programs,
                                 [&told](const std::string& notice) { told.push_back(notice); }};
  UnregisterFileTypes(quiet_services);
  uninstalled.problems = std::move(told);
  const UserFolders folders = UserFoldersOf(services.environment);
  RemoveInstalled(folders.program, uninstalled);
  RemoveInstalled(folders.module, uninstalled);
  for (const char* name : platform::kOptionalModuleNames) {
    const fs::path installed = folders.module.parent_path() / name;
    if (fs::exists(fs::symlink_status(installed))) RemoveInstalled(installed, uninstalled);
  }
  // The module's own folder goes when nothing else is in it (remove leaves a folder that is not empty).
  std::error_code error;
  fs::remove(folders.module.parent_path(), error);
  return uninstalled;
}

fs::path StarterEnginePath(const platform::Environment& environment) {
  const fs::path name = fs::path("[starter]") / ("zodizarez" + std::string(kEngineVersion) + ".exe");
  if (Expected<std::string> temporary = EngineTemporaryFolder(environment)) return fs::path(*temporary) / name;
  // The engine's temporary folder cannot be had: the name it would have, which
  // the checks of the starter itself then refuse.
  std::optional<std::string> tmpdir = environment.Variable("TMPDIR");
  return fs::path(tmpdir && !tmpdir->empty() ? *tmpdir : "/tmp") / "zodizarez" / name;
}

StarterInstall InstallStarter(InstallServices& services, const fs::path& starter) {
  if (kEngineVersionNumber < InstalledEngineVersion(services.settings)) return StarterInstall::kNewerVersionFound;
  // The starter lies in a folder other programs can reach: it is opened once,
  // without following a link, and what was checked is what is copied.
  int fd = open(starter.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Tell(services, {"the starter " + starter.string() + " cannot be opened"});
    return StarterInstall::kCannotCopyFile;
  }
  const fs::path target = InstalledEnginePath(services.environment);
  Expected<void> copied = CheckRunnableHere(fd);
  if (copied) copied = CopyFileAtomically(fd, target, 0755);
  close(fd);
  if (!copied) {
    Tell(services, {"the starter " + starter.string() + " is not installed: " + copied.error()});
    return StarterInstall::kCannotCopyFile;
  }
  RegisterFileTypes(services, target.string(), kEngineVersion);
  return StarterInstall::kSuccess;
}

}  // namespace ixo::install
