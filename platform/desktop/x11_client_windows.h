// The top-level windows of other programs as X11 shows them: the client
// windows the window manager lists, their titles and classes. Every call is
// safe on a window that is gone: X errors are trapped and the answer is empty.
// Private to platform/desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace ixo::platform {

// A window's title as UTF-8: _NET_WM_NAME, or WM_NAME in whatever encoding it has.
std::optional<std::string> TitleOf(_XDisplay* display, unsigned long window);

// The instance and class names of WM_CLASS; empty when the window has none.
struct WindowClass {
  std::string instance;
  std::string class_name;
};
WindowClass ClassOf(_XDisplay* display, unsigned long window);

// The top-level client windows of the screen, the topmost first: the window
// manager's list, or the root's children when no window manager lists them.
std::vector<unsigned long> ClientWindows(_XDisplay* display);

// The client window a child of the root stands for: itself when it is one,
// else the client inside the window manager's frame (the window with WM_STATE);
// 0 when it holds none.
unsigned long ClientOfTopLevel(_XDisplay* display, unsigned long top_level);

}  // namespace ixo::platform
