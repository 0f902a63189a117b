/*
 * Each listener method hands one window-system notification to the free handler for it, passing
 * the engine windows and, for per-window notifications, the index the listener was built with.
 * Input, paint, moves, sizes, activation, close requests and private messages arrive through
 * WindowNotifications. Idle, escaped errors, application activation, minimize and restore,
 * shutdown, work area and display changes arrive through ApplicationNotifications. Neither keeps
 * state beyond that reference and index, so every decision is made by the handlers.
 */
#include "windows/window_notifications.h"

#include "windows/engine_windows.h"
#include "windows/window_input.h"
#include "windows/window_messages.h"

namespace ixo {

void WindowNotifications::OnMouseDown(platform::MouseButton button, platform::Point position) {
  HandleMouseDown(windows_, index_, button, position);
}
void WindowNotifications::OnMouseMove(platform::Point position) { HandleMouseMove(windows_, index_, position); }
void WindowNotifications::OnMouseUp(platform::MouseButton button, platform::Point position) {
  HandleMouseUp(windows_, index_, button, position);
}
// The click position is dropped here: HandleDoubleClick takes only the window index.
void WindowNotifications::OnDoubleClick(platform::Point) { HandleDoubleClick(windows_, index_); }
void WindowNotifications::OnWheel(bool up) { HandleWheel(windows_, index_, up); }
void WindowNotifications::OnKeyDown(int virtual_key) { HandleKeyDown(windows_, index_, virtual_key); }
void WindowNotifications::OnKeyPress(unsigned char character) { HandleKeyPress(windows_, index_, character); }
void WindowNotifications::OnKeyUp(int virtual_key) { HandleKeyUp(windows_, index_, virtual_key); }
void WindowNotifications::OnPaint() { PaintWindow(windows_, index_); }
void WindowNotifications::OnMoved() { HandleMoved(windows_, index_); }
void WindowNotifications::OnResized() { HandleResized(windows_, index_); }
void WindowNotifications::OnActivation(bool active) { HandleActivation(windows_, index_, active); }
void WindowNotifications::OnCloseRequest() { HandleCloseRequest(windows_, index_); }
void WindowNotifications::OnPrivateMessage(uint32_t number, uint64_t first, uint64_t second) {
  HandlePrivateMessage(windows_, index_, number, first, second);
}

// The platform receives IdleProcessing's answer unchanged.
platform::IdleAnswer ApplicationNotifications::OnIdle() { return IdleProcessing(windows_); }
// The message reaches HandleException, which makes it the last error and reports it to the script.
void ApplicationNotifications::OnException(std::string_view message) { HandleException(windows_, message); }
void ApplicationNotifications::OnActivation(bool active) { HandleApplicationActivation(windows_, active); }
void ApplicationNotifications::OnMinimize() { HandleMinimize(windows_); }
void ApplicationNotifications::OnRestore() { HandleRestore(windows_); }
// A false from HandleShutdownQuery goes straight back to the platform as the refusal to end the
// session.
bool ApplicationNotifications::OnShutdownQuery() { return HandleShutdownQuery(windows_); }
void ApplicationNotifications::OnShutdown() { HandleShutdown(windows_); }
void ApplicationNotifications::OnWorkAreaChanged() { HandleWorkAreaChanged(windows_); }
void ApplicationNotifications::OnDisplayChanged() { HandleDisplayChanged(windows_); }

}  // namespace ixo
