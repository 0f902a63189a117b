/*
 * Runs an object package on the real display. It opens the desktop host, then builds the engine's
 * platform services from the host's interfaces plus a local clock, process starter, shell, system
 * services and module-based media. The package is then handed to the shared object run, with the
 * host's message loop as the loop. The locals are declared before the engine, so they are
 * destroyed after it and outlive every pointer the services hold.
 */
#include "app/desktop_runner.h"

#include <ostream>

#include "app/desktop_host_loader.h"
#include "app/system_services.h"
#include "families/families.h"
#include "media/module_media_services.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/spawn_process_starter.h"
#include "platform/posix/system_clock.h"

namespace ixo {

int RunOnDesktop(const RunArguments& arguments, std::ostream& err) {
  Expected<std::unique_ptr<platform::DesktopHost>> opened = OpenDesktopHost();
  // Without a host nothing can run on the display, so the message points to the headless mode
  // instead and the exit status is 1.
  if (!opened) {
    err << "ixoengine: " << opened.error() << ". Objects run without a display with: ixoengine --headless FILE\n";
    return 1;
  }
  std::unique_ptr<platform::DesktopHost> host = *std::move(opened);
  platform::SystemClock clock;
  platform::SpawnProcessStarter process_starter;
  SystemServices system_services;
  platform::PosixShell shell(process_starter, system_services.environment);
  media::ModuleMediaPlayers media_players(system_services.media_module);
  media::ModuleWaveSounds wave_sounds(system_services.media_module);
  const PlatformServices services{
      .message_box = host->message_box,
      .clock = &clock,
      .application = host->application,
      .window_system = host->window_system,
      .timers = host->timers,
      .input = host->input,
      .process_starter = &process_starter,
      .environment = &system_services.environment,
      .wall_clock = &system_services.wall_clock,
      .working_directory = &system_services.working_directory,
      .files = &system_services.files,
      .volumes = &system_services.volumes,
      .frames = host->frames,
      .stacking = host->stacking,
      .shapes = host->shapes,
      .monitors = host->monitors,
      .status_icons = host->status_icons,
      .app_bars = host->app_bars,
      .settings = &system_services.settings,
      .semaphores = &system_services.semaphores,
      .file_dialogs = host->file_dialogs,
      .clipboard = host->clipboard,
      .shell = &shell,
      .foreign_windows = host->foreign_windows,
      .descriptors = host->descriptors,
      .browsers = host->browsers,
      .media = &media_players,
      .wave_sounds = &wave_sounds,
  };
  Engine engine(services, StandardFamilies());
  EngineWindows& windows = PrepareEngine(engine, err);
  // The message loop runs only when the object starts. The status is 0 when the package ran, and 1
  // when it could not be found, extracted or named as a package.
  return RunObjectPackage(engine, windows, arguments, [&] { host->application->RunMessageLoop(); }) ? 0 : 1;
}

}  // namespace ixo
