// Every top-level window of the desktop, other programs' as well as the engine's
// own, as a script sees them through their handles: found by title and class,
// looked at, brought forward, closed, and sent private messages. A handle that
// is no window (any more) is never an error: it answers 0, false or nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/window_system.h"

namespace ixo::platform {

// How long Send waits for the receiver to handle its message: a receiver that
// hangs or died must not hang the sender.
inline constexpr int kSendTimeoutMs = 5000;

class ForeignWindows {
 public:
  virtual ~ForeignWindows() = default;

  // The top-level window whose title is exactly title (script text) and, when
  // class_name is not empty, whose class is class_name; 0 when there is none.
  virtual WindowId Find(std::string_view title, std::string_view class_name) = 0;
  virtual bool Exists(WindowId window) = 0;
  virtual bool IsVisible(WindowId window) = 0;
  virtual bool IsEnabled(WindowId window) = 0;
  virtual bool IsMinimized(WindowId window) = 0;
  // Script text; empty for a window without a title.
  virtual std::string Title(WindowId window) = 0;
  // The window with its frame, in screen pixels.
  virtual std::optional<Rect> Bounds(WindowId window) = 0;
  // The program file of the process that shows the window; empty when unknown.
  virtual std::string ProgramFile(WindowId window) = 0;

  // The top-level window at a point of the screen; 0 when only the desktop is there.
  virtual WindowId TopLevelAt(Point screen_position) = 0;
  // The window that has the keyboard focus; 0 when none has.
  virtual WindowId Foreground() = 0;
  // The desktop itself, behind every window.
  virtual WindowId Desktop() = 0;

  // To the top of the stacking order, with the keyboard focus.
  virtual void Activate(WindowId window) = 0;
  // Out of its minimised state.
  virtual void Restore(WindowId window) = 0;
  // The request the window manager makes when the user closes a window: the
  // program may ask or refuse.
  virtual void RequestClose(WindowId window) = 0;

  // A private message (a number from kPrivateMessageBase on, two 32-bit words),
  // queued for the window's program.
  virtual void Post(WindowId window, uint32_t number, uint32_t first, uint32_t second) = 0;
  // The same, handled before Send returns: waits up to kSendTimeoutMs for the
  // receiving engine; a window of a program that is no engine is only posted to.
  virtual void Send(WindowId window, uint32_t number, uint32_t first, uint32_t second) = 0;
};

}  // namespace ixo::platform
