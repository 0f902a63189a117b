// How the object stands on the desktop as one application, and how it ends:
// idle speed, icon, title, minimising and restoring its windows, closing.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "families/app/app_commands.h"
#include "image/ico_codec.h"
#include "image/picture_file_reader.h"
#include "interp/error_report.h"
#include "platform/posix/host_path.h"
#include "windows/engine_windows.h"

namespace ixo::app_commands {

namespace {

constexpr int kApplicationIconSize = 32;
constexpr const char* kCannotBeFound = " cannot be found.";

// The flags below belong to the engine windows' table; an engine made without
// one (a bare interpreter) has no application to act on.
EngineWindows* WindowsOrReport(Engine& engine) {
  EngineWindows* windows = WindowsOf(engine);
  if (!windows) UnknownCommand(engine);
  return windows;
}

// Sets the state of every shown top-level engine window from one state to
// another (from any state when from is empty); windows inside another go with it.
void ChangeWindowStates(Engine& engine, std::optional<platform::WindowState> from, platform::WindowState to) {
  EngineWindows* windows = WindowsOrReport(engine);
  platform::WindowFrames* frames = engine.platform.frames;
  if (!windows || !frames) return;
  for (int index = 0; index < windows->high_water; ++index) {
    const EngineWindow* window = windows->at(index);
    if (!window || window->parent_index >= 0 || !windows->window_system.IsVisible(window->native)) continue;
    if (!from || frames->State(window->native) == *from) frames->SetState(window->native, to);
  }
}

}  // namespace

// While the booster is on, idle processing asks to be called again at once.
Result BoosterCommand(Engine& engine) {
  if (EngineWindows* windows = WindowsOrReport(engine)) windows->booster = Switch(engine, 1);
  return kNoResult;
}

// A missing file is reported and the icon stays; a file that is no icon escapes
// the command, as it does for a window's icon.
Result IconCommand(Engine& engine) {
  const std::string path = engine.slots.P(1);
  Expected<std::vector<uint8_t>> bytes = graphics::ReadPictureFile(*engine.platform.files, HostPath(path));
  if (!bytes) {
    ReportError(engine, path + kCannotBeFound);
    return kNoResult;
  }
  std::optional<graphics::Image> icon = graphics::DecodeIcon(*bytes, kApplicationIconSize, kApplicationIconSize);
  if (!icon) throw std::runtime_error("The picture " + path + " cannot be read.");
  icon->ConvertTo(24);
  engine.platform.application->SetDefaultIcon(icon->view());
  return kNoResult;
}

// The application is its engine windows: minimising it minimises those shown;
// restoring brings back the minimised ones and leaves maximised ones as they are.
Result MinimizeCommand(Engine& engine) {
  ChangeWindowStates(engine, std::nullopt, platform::WindowState::kMinimized);
  return kNoResult;
}

Result RestoreCommand(Engine& engine) {
  ChangeWindowStates(engine, platform::WindowState::kMinimized, platform::WindowState::kNormal);
  return kNoResult;
}

void CloseApplication(Engine& engine) {
  EngineWindows* windows = WindowsOrReport(engine);
  if (!windows) return;
  EngineShutdown(*windows, true);
  // The flag ends the event that is still running. When the handlers took the
  // run over, that event has ended already, and the flag would cut short the
  // next one of an object that refused to close.
  if (engine.context.current_line != -1) engine.context.closing = true;
}

// The switch keeps the extraction folder after the run.
Result CloseCommand(Engine& engine) {
  engine.startup.keep_folder = Switch(engine, 1);  // read before the handlers overwrite the slots
  CloseApplication(engine);
  return kNoResult;
}

Result TitleCommand(Engine& engine) {
  platform::Application& application = *engine.platform.application;
  const std::string& title = engine.slots.P(1);
  if (title.empty()) return application.Title();
  application.SetTitle(title);
  return kNoResult;
}

// Refuses (or stops refusing) the close the running "unload" or "terminate" is about.
Result CancelCloseCommand(Engine& engine) {
  if (EngineWindows* windows = WindowsOrReport(engine)) windows->cancel_close = Switch(engine, 1);
  return kNoResult;
}

}  // namespace ixo::app_commands
