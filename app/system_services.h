// What both hosts take from this system as it is, and what both do with a new
// engine before it runs an object.
#pragma once

#include <ostream>

#include "interp/engine.h"
#include "media/media_module_loader.h"
#include "platform/desktop_host_module_places.h"
#include "platform/posix/mount_volumes.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_working_directory.h"
#include "platform/posix/system_wall_clock.h"
#include "platform/posix/sysv_named_semaphores.h"
#include "settings/ixo_home.h"
#include "settings/sqlite_settings_store.h"
#include "windows/engine_windows.h"

namespace ixo {

// The environment, the wall clock, the current folder, the files, the drives, and the
// settings store and the named semaphores in the engine's own folder (the
// store opened at first use), and the media module beside the program.
struct SystemServices {
  platform::PosixEnvironment environment;
  platform::SystemWallClock wall_clock;
  platform::PosixWorkingDirectory working_directory;
  platform::PosixFileSystem files;
  platform::MountVolumes volumes;
  system::SqliteSettingsStore settings{system::IxoHome(environment) / system::kSettingsDatabaseName};
  platform::SysvNamedSemaphores semaphores{system::IxoHome(environment) / system::kSemaphoreFolderName};
  // The media module, opened at the first sound.
  media::MediaModuleLoader media_module{platform::ModulePlaces(platform::ProgramFolder(), platform::kMediaModuleName)};
};

// Sets the memory limit from the environment, sends error reports to err (an
// object's author sees them in the terminal the engine was started from) and
// makes the engine windows' table.
EngineWindows& PrepareEngine(Engine& engine, std::ostream& err);

}  // namespace ixo
