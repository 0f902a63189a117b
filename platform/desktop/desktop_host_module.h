// The desktop host as a module of its own (ixoengine-desktop.so, found as
// platform/desktop_host_module_places.h says), which ixoengine loads only when an object runs on the display: a
// headless run and the tools never load GTK, X11 and the libraries beneath them.
// The module's one entry point opens the display and hands over the host, seen
// from the program through the service interfaces only.
#pragma once

#include <string>

#include "platform/app_bars.h"
#include "platform/browser_views.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/descriptor_watches.h"
#include "platform/desktop_host_module_places.h"
#include "platform/file_dialogs.h"
#include "platform/foreign_windows.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/monitors.h"
#include "platform/status_icons.h"
#include "platform/timers.h"
#include "platform/window_frames.h"
#include "platform/window_shapes.h"
#include "platform/window_stacking.h"
#include "platform/window_system.h"

namespace ixo::platform {

// What the desktop host gives a run: the services that come with the display,
// owned by the host and valid until it is destroyed.
class DesktopHost {
 public:
  virtual ~DesktopHost() = default;

  MessageBox* message_box = nullptr;
  Application* application = nullptr;
  WindowSystem* window_system = nullptr;
  Timers* timers = nullptr;
  InputState* input = nullptr;
  WindowFrames* frames = nullptr;
  WindowStacking* stacking = nullptr;
  WindowShapes* shapes = nullptr;
  Monitors* monitors = nullptr;
  StatusIcons* status_icons = nullptr;
  AppBars* app_bars = nullptr;
  Clipboard* clipboard = nullptr;
  FileDialogs* file_dialogs = nullptr;
  ForeignWindows* foreign_windows = nullptr;
  DescriptorWatches* descriptors = nullptr;
  BrowserViews* browsers = nullptr;
};

// The entry point: opens the display and returns the host, which the caller
// owns; when there is no display, returns null and sets why.
inline constexpr char kOpenDesktopHostSymbol[] = "ixo_open_desktop_host";
using OpenDesktopHostFunction = DesktopHost* (*)(std::string& why);

}  // namespace ixo::platform
