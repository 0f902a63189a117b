/*
 * Turns the window system's notifications into script events: closing, moving, resizing,
 * activation, private messages from the status icon, the app bar and other engines, application
 * focus, system shutdown and failures. cancel_close is the flag shared with the handlers: it is
 * cleared before an immediate event whose handler may set it, and read right after. RunGuarded
 * wraps a call so that a failure becomes the "exception" event instead of ending the program.
 */
#include "windows/window_messages.h"

#include "interp/engine.h"
#include "platform/status_icons.h"
#include "windows/engine_windows.h"
#include "windows/extern_receiver.h"
#include "windows/poll_tick.h"
#include "windows/window_events.h"

namespace ixo {

void HandleCloseRequest(EngineWindows& windows, int index) {
  if (!windows.at(index)) return;
  RaiseWindowEvent(windows, "window:close", index);
  // For the main window the shutdown question runs at once, while "window:close" is only queued.
  if (index == 0) EngineShutdown(windows, true);
  // A handler that set cancel_close keeps the window; once EngineShutdown has unloaded it, the
  // lookup below finds nothing.
  if (windows.cancel_close) return;
  // A window closed this way goes without "unload".
  if (EngineWindow* window = windows.at(index)) {
    windows.window_system.Hide(window->native);
    ReleaseSlot(windows, index);
    UpdatePolling(windows);
  }
}

void HandleMoved(EngineWindows& windows, int index) {
  if (!windows.at(index)) return;
  RaiseWindowEvent(windows, "window:move", index);
  // The same move is raised again as "winmove", without the group suffix.
  RaiseEvent(windows.engine, "winmove", false, index, false);
}

void HandleResized(EngineWindows& windows, int index) {
  EngineWindow* window = windows.at(index);
  // A hidden window raises no resize.
  if (window && windows.window_system.IsVisible(window->native)) RaiseWindowEvent(windows, "resize", index);
}

void HandleActivation(EngineWindows& windows, int index, bool active) {
  EngineWindow* window = windows.at(index);
  if (!window) return;
  // The first activations of the main window come from showing it, not from the user.
  if (window->activation_ignore_count == 0) {
    RaiseWindowEvent(windows, active ? "window:gotfocus" : "window:lostfocus", index);
  } else {
    // With the main window's count of 2, its first two notices are swallowed; "window:activate"
    // and "window:deactivate" below are still raised while it is visible.
    --window->activation_ignore_count;
  }
  window = windows.at(index);
  if (window && windows.window_system.IsVisible(window->native))
    RaiseWindowEvent(windows, active ? "window:activate" : "window:deactivate", index);
}

void HandlePrivateMessage(EngineWindows& windows, int index, uint32_t number, uint64_t first, uint64_t second) {
  if (!windows.at(index)) return;
  // The message number is taken relative to the private base; a kind with no case does nothing.
  switch (static_cast<platform::PrivateMessage>(number - platform::kPrivateMessageBase)) {
    case platform::PrivateMessage::kStatusIcon: {
      using namespace platform;
      const char* name = second == kIconLeftDown         ? "statusicon:mouse:down"
                         : second == kIconLeftUp         ? "statusicon:mouse:up"
                         : second == kIconRightDown      ? "statusicon:mouse:rightclick"
                         : second == kIconLeftDoubleClick ? "statusicon:mouse:dblclick"
                         : second == kIconMouseMove      ? "statusicon:mouse:move"
                                                         : nullptr;
      if (name) RaiseWindowEvent(windows, name, index);
      break;
    }
    case platform::PrivateMessage::kAppBar:
      if (first == platform::kAppBarPositionChanged) RaiseWindowEvent(windows, "appbar:poschanged", index);
      break;
    case platform::PrivateMessage::kQuit:
      // Another engine asks this one to go: no event, no question.
      EngineShutdown(windows, false);
      break;
    case platform::PrivateMessage::kExternText:
      // Only the low 32 bits travel between engines.
      if (ReceiveTextStep(ExternReceiverOf(windows.engine), static_cast<uint32_t>(first),
                          static_cast<uint32_t>(second)) == TextStep::kFinished)
        RaiseEvent(windows.engine, "extern:received", false, 0, false);
      break;
    case platform::PrivateMessage::kExternNumbers:
      ReceiveNumbers(ExternReceiverOf(windows.engine), static_cast<uint32_t>(first), static_cast<uint32_t>(second));
      // Each numbers message overwrites all four numbers and queues its event.
      RaiseEvent(windows.engine, "extern:received:num", false, 0, false);
      break;
  }
}

void HandleApplicationActivation(EngineWindows& windows, bool active) {
  EngineWindow* main = windows.at(0);
  // Application focus events stay silent, like the window's own, until the main window's ignore
  // count reaches 0.
  if (main && main->activation_ignore_count == 0)
    RaiseEvent(windows.engine, active ? "gotfocus" : "lostfocus", false, 0, false);
}

void HandleMinimize(EngineWindows& windows) { RaiseImmediateWindowEvent(windows, "minimize", 0); }

void HandleRestore(EngineWindows& windows) { RaiseWindowEvent(windows, "restore", 0); }

bool HandleShutdownQuery(EngineWindows& windows) {
  // Without a main window nothing can object, so shutdown is allowed.
  if (!windows.at(0)) return true;
  windows.cancel_close = false;
  RaiseImmediateWindowEvent(windows, "system:shutdown:query", 0);
  // True lets the system shut down; a handler that sets cancel_close refuses.
  return !windows.cancel_close;
}

void HandleShutdown(EngineWindows& windows) {
  if (!windows.at(0)) return;
  windows.cancel_close = false;
  RaiseImmediateWindowEvent(windows, "system:shutdown", 0);
  // No question: the main window raises no "unload" or "terminate", though the other windows still
  // get "unload".
  if (!windows.cancel_close) EngineShutdown(windows, false);
}

void HandleWorkAreaChanged(EngineWindows& windows) {
  if (windows.at(0)) RaiseEvent(windows.engine, "system:desktop:changed", false, 0, false);
}

void HandleDisplayChanged(EngineWindows& windows) {
  if (windows.at(0)) RaiseEvent(windows.engine, "system:display:changed", false, 0, false);
}

void HandleException(EngineWindows& windows, std::string_view message) {
  // The event the error broke out of cannot go on; left running, it would keep
  // every later event queued behind it.
  EndRunningEvent(windows.engine);
  // The message is stored before "exception" is raised.
  windows.engine.context.last_error = std::string(message);
  // The handler of "exception" can fail in turn (out of memory again, say);
  // nothing is left to hear of that, and it must not end the program.
  try {
    RaiseWindowEvent(windows, "exception", 0);
  } catch (const std::exception& error) {
    // The failed handler's event is ended the same way, and its message replaces the first.
    EndRunningEvent(windows.engine);
    windows.engine.context.last_error = error.what();
  }
}

void RunGuarded(EngineWindows& windows, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported with NotEnoughMemory's message, not the allocator's.
    HandleException(windows, NotEnoughMemory().what());
  } catch (const std::exception& error) {
    HandleException(windows, error.what());
  }
}

}  // namespace ixo
