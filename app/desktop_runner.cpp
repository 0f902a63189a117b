#include "app/desktop_runner.h"

#include <ostream>

#include "app/system_services.h"
#include "families/families.h"
#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/gtk_message_box.h"
#include "platform/posix/spawn_process_starter.h"
#include "platform/posix/system_clock.h"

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
  SystemServices system_services;
  const PlatformServices services{
      .message_box = &message_box,
      .clock = &clock,
      .application = desktop.get(),
      .window_system = desktop.get(),
      .timers = desktop.get(),
      .input = desktop.get(),
      .process_starter = &process_starter,
      .environment = &system_services.environment,
      .wall_clock = &system_services.wall_clock,
      .working_directory = &system_services.working_directory,
      .files = &system_services.files,
      .frames = desktop.get(),
      .stacking = desktop.get(),
      .shapes = desktop.get(),
      .monitors = desktop.get(),
      .status_icons = desktop.get(),
      .app_bars = desktop.get(),
      .settings = &system_services.settings,
  };
  Engine engine(services, StandardFamilies());
  EngineWindows& windows = PrepareEngine(engine, err);
  return RunObjectPackage(engine, windows, arguments, [&] { desktop->RunMessageLoop(); }) ? 0 : 1;
}

}  // namespace ixo
