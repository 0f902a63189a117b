// Every top-level window of the X display as a script sees it (foreign_windows.h):
// EWMH requests to the window manager for activation and closing, properties
// for the rest, and the engines' private messages as X11 client messages.
//
// A sent message travels as "_IXO_MESSAGE_SEND" with a reply window and a
// serial number; the receiving engine handles it and answers with
// "_IXO_MESSAGE_DONE" to that window. Only windows that say they take such
// messages (the property "_IXO_MESSAGES", which every engine window has) are
// waited for. Private to platform/desktop.
#pragma once

#include "platform/foreign_windows.h"

struct _XDisplay;

namespace ixo::platform {

class GtkDesktop;

class X11ForeignWindows : public ForeignWindows {
 public:
  explicit X11ForeignWindows(GtkDesktop& desktop);
  ~X11ForeignWindows() override;

  WindowId Find(std::string_view title, std::string_view class_name) override;
  bool Exists(WindowId window) override;
  bool IsVisible(WindowId window) override;
  bool IsEnabled(WindowId window) override;
  bool IsMinimized(WindowId window) override;
  std::string Title(WindowId window) override;
  std::optional<Rect> Bounds(WindowId window) override;
  std::string ProgramFile(WindowId window) override;
  WindowId TopLevelAt(Point screen_position) override;
  WindowId Foreground() override;
  WindowId Desktop() override;
  void Activate(WindowId window) override;
  void Restore(WindowId window) override;
  void RequestClose(WindowId window) override;
  void Post(WindowId window, uint32_t number, uint32_t first, uint32_t second) override;
  void Send(WindowId window, uint32_t number, uint32_t first, uint32_t second) override;

 private:
  // Whether the window manager answers the requests of other programs.
  bool WindowManagerRuns();
  // A request to the window manager about a window, as a pager sends it.
  void AskWindowManager(WindowId window, const char* request, long first, long second);
  // Waits for the answer of that serial, at most kSendTimeoutMs.
  void AwaitReply(unsigned long serial);

  GtkDesktop& desktop_;
  _XDisplay* display_;
  unsigned long reply_window_ = 0;  // made on the first sent message
  unsigned long last_serial_ = 0;
};

}  // namespace ixo::platform
