// The desktop host as a module of its own (ixoengine-desktop.so beside the
// program), which ixoengine loads only when an object runs on the display: a
// headless run and the tools never load GTK, X11 and the libraries beneath them.
// The module's one entry point opens the display and hands over the host.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/gtk_desktop.h"
#include "platform/message_box.h"

namespace ixo::platform {

// What the desktop host gives a run: the window system with everything that
// comes with the display, and the message box.
struct DesktopHost {
  std::unique_ptr<GtkDesktop> desktop;
  std::unique_ptr<MessageBox> message_box;
};

// The module's file name, looked for in the program's folder.
inline constexpr char kDesktopHostModuleName[] = "ixoengine-desktop.so";

// The entry point: opens the display and returns the host, which the caller
// owns; when there is no display, returns null and sets why.
inline constexpr char kOpenDesktopHostSymbol[] = "ixo_open_desktop_host";
using OpenDesktopHostFunction = DesktopHost* (*)(std::string& why);

}  // namespace ixo::platform
