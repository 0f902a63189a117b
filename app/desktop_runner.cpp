#include "app/desktop_runner.h"

#include <ostream>

#include "app/script_memory_limit.h"
#include "families/families.h"
#include "interp/engine.h"
#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/gtk_message_box.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_working_directory.h"
#include "platform/posix/spawn_process_starter.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/system_wall_clock.h"
#include "settings/ixo_home.h"
#include "settings/sqlite_settings_store.h"
#include "windows/engine_windows.h"

namespace ixo {

int RunOnDesktop(const RunArguments& arguments, std::ostream& err) {
  Expected<std::unique_ptr<platform::GtkDesktop>> opened = platform::GtkDesktop::Open();
  if (!opened) {
    err << "ixoengine: " << opened.error() << ". Objects run without a display with: ixoengine --headless FILE\n";
    return 1;
  }
  std::unique_ptr<platform::GtkDesktop> desktop = *std::move(opened);
  platform::GtkMessageBox message_box;
  platform::SystemClock clock;
  platform::SpawnProcessStarter process_starter;
  platform::PosixEnvironment environment;
  platform::SystemWallClock wall_clock;
  platform::PosixWorkingDirectory working_directory;
  platform::PosixFileSystem files;
  system::SqliteSettingsStore settings(system::IxoHome(environment) / system::kSettingsDatabaseName);
  const PlatformServices services{
      .message_box = &message_box,
      .clock = &clock,
      .application = desktop.get(),
      .window_system = desktop.get(),
      .timers = desktop.get(),
      .input = desktop.get(),
      .process_starter = &process_starter,
      .environment = &environment,
      .wall_clock = &wall_clock,
      .working_directory = &working_directory,
      .files = &files,
      .frames = desktop.get(),
      .stacking = desktop.get(),
      .shapes = desktop.get(),
      .monitors = desktop.get(),
      .status_icons = desktop.get(),
      .app_bars = desktop.get(),
      .settings = &settings,
  };
  Engine engine(services, StandardFamilies());
  ApplyScriptMemoryLimit(engine, err);
  // An object's author sees the reports in the terminal the object was started from.
  engine.hooks.on_error_report = [&err](const std::string& report) { err << report << "\n\n" << std::flush; };
  EngineWindows& windows = CreateEngineWindows(engine);
  return RunObjectPackage(engine, windows, arguments, [&] { desktop->RunMessageLoop(); }) ? 0 : 1;
}

}  // namespace ixo
