#include "app/desktop_runner.h"

#include <ostream>

#include "app/script_memory_limit.h"
#include "families/families.h"
#include "interp/engine.h"
#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/gtk_message_box.h"
#include "platform/posix/spawn_process_starter.h"
#include "platform/posix/system_clock.h"
#include "settings/lazy_settings_store.h"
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
  PlatformServices services{&message_box, &clock,          desktop.get(),   desktop.get(),
                            desktop.get(), desktop.get(), &process_starter};
  services.frames = desktop.get();
  services.stacking = desktop.get();
  services.shapes = desktop.get();
  services.monitors = desktop.get();
  services.status_icons = desktop.get();
  services.app_bars = desktop.get();
  system::LazySettingsStore settings;
  services.settings = &settings;
  Engine engine(services, StandardFamilies());
  ApplyScriptMemoryLimit(engine, err);
  // An object's author sees the reports in the terminal the object was started from.
  engine.hooks.on_error_report = [&err](const std::string& report) { err << report << "\n\n" << std::flush; };
  EngineWindows& windows = CreateEngineWindows(engine);
  RunObjectPackage(engine, windows, arguments, [&] { desktop->RunMessageLoop(); });
  return 0;
}

}  // namespace ixo
