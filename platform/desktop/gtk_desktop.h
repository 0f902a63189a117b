// The desktop host's window system: GTK 3 windows on X11 (Xlib for what GDK
// lacks: the pointer and keyboard state, the window under a point, the private
// messages between engines, shapes, struts, other programs' windows). Frames,
// stacking, shapes, monitors, status icons, app bars and the timers that watch
// the pointer each live in a file of their own beside gtk_desktop.cpp. The GLib
// main loop is the message loop: timers are timeout sources, idle processing is
// an idle source added after every notification and removed when it answers
// "done".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "platform/app_bars.h"
#include "platform/descriptor_watches.h"
#include "platform/application.h"
#include "platform/input_state.h"
#include "platform/monitors.h"
#include "platform/status_icons.h"
#include "platform/timers.h"
#include "platform/window_frames.h"
#include "platform/window_shapes.h"
#include "platform/window_stacking.h"
#include "platform/window_system.h"

struct _XDisplay;

namespace ixo::platform {

class GtkDesktop : public WindowSystem,
                   public Timers,
                   public InputState,
                   public Application,
                   public WindowFrames,
                   public WindowStacking,
                   public WindowShapes,
                   public Monitors,
                   public StatusIcons,
                   public AppBars,
                   public DescriptorWatches {
 public:
  // Opens the display (X11 forced, through XWayland on Wayland desktops).
  // Fails, saying why, when there is no display.
  static Expected<std::unique_ptr<GtkDesktop>> Open();
  ~GtkDesktop() override;

  // WindowSystem
  WindowId CreateWindow(WindowListener& listener) override;
  void DestroyWindow(WindowId window) override;
  void Show(WindowId window) override;
  void Hide(WindowId window) override;
  bool IsVisible(WindowId window) override;
  Rect Bounds(WindowId window) override;
  void SetBounds(WindowId window, Rect bounds) override;
  void SetStyle(WindowId window, WindowStyle style) override;
  void PlaceBehindTopmost(WindowId window) override;
  void SetFocus(WindowId window) override;
  void NameWindowsAfter(std::string_view object_name) override { object_name_ = object_name; }
  void Present(WindowId window, PixelView picture) override;
  void Invalidate(WindowId window) override;
  void RepaintScreenArea(Rect area) override;
  Size ScreenSize() override;
  WindowHit WindowAt(Point screen_position) override;
  void PostPrivateMessage(WindowId window, uint32_t number, uint64_t first, uint64_t second) override;

  // Timers
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> on_tick) override;
  void StopTimer(TimerId timer) override;
  // Pointer timers (x11_pointer_timers.cpp)
  TimerId StartPointerTimer(uint32_t interval_ms, std::function<void()> on_tick) override;
  void WakePointerTimer(TimerId timer) override;
  // Something the pointer did, or a change to the windows, may have changed
  // what lies under the pointer: every pointer timer ticks soon.
  void WakePointerTimers();
  // Whether the pointer's doings are reported, so that pointer timers may sleep.
  bool PointerWatched() const { return pointer_watched_; }
  int XInputOpcode() const { return xinput_opcode_; }
  bool AnyButtonHeld();

  // InputState
  Point PointerPosition() override;
  bool IsButtonDown(MouseButton button) override;
  bool IsKeyDown(int virtual_key) override;

  // WindowFrames (gtk_window_frames.cpp)
  void SetTitle(WindowId window, std::string_view title) override;
  void SetTooltip(WindowId window, std::string_view text) override;
  void SetIcon(WindowId window, PixelView icon) override;
  void SetBorder(WindowId window, BorderStyle style, BorderIcons icons) override;
  FrameExtents Frame(WindowId window) override;
  void SetState(WindowId window, WindowState state) override;
  WindowState State(WindowId window) override;
  void SetEnabled(WindowId window, bool enabled) override;
  bool IsEnabled(WindowId window) override;

  // WindowStacking (gtk_window_stacking.cpp)
  void Restack(WindowId window, StackPlace place, WindowId reference, bool activate) override;
  bool IsTopmost(WindowId window) override;
  WindowId FindByTitle(std::string_view title) override;
  void SetForeground(WindowId window) override;
  void SetParent(WindowId window, WindowId parent) override;

  // WindowShapes (x11_window_shapes.cpp)
  void SetShape(WindowId window, const std::vector<Rect>* rectangles) override;
  bool SetOpacity(WindowId window, uint8_t opacity) override;

  // Monitors (gtk_monitors.cpp)
  std::vector<Monitor> All() override;
  int ColourDepth() override;

  // StatusIcons (gtk_status_icons.cpp)
  void ShowStatusIcon(WindowId owner, const StatusIconContent& content) override;
  void HideStatusIcon(WindowId owner) override;

  // AppBars (x11_app_bars.cpp)
  void RegisterAppBar(WindowId window) override;
  void RemoveAppBar(WindowId window) override;
  Rect QueryAppBarPosition(WindowId window, ScreenEdge edge, Rect wanted) override;
  void SetAppBarPosition(WindowId window, ScreenEdge edge, Rect strip) override;
  // The work area changed: every registered app bar hears of it.
  void NotifyAppBarsOfWorkArea();

  // Application
  void SetListener(ApplicationListener* listener) override { listener_ = listener; }
  void RunMessageLoop() override;
  void RequestTerminate() override;
  void ProcessPendingMessages() override;
  bool TerminateRequested() const override { return terminate_requested_; }
  void WaitForMessages() override;
  // DescriptorWatches: GLib sources on the main loop (glib_descriptor_watches.cpp)
  WatchId Watch(int descriptor, unsigned interest, std::function<void(unsigned ready)> on_ready) override;
  void ChangeInterest(WatchId watch, unsigned interest) override;
  void StopWatching(WatchId watch) override;
  // Title and default icon (gtk_window_frames.cpp)
  void SetTitle(std::string_view title) override;
  std::string Title() const override { return application_title_; }
  void SetDefaultIcon(PixelView icon) override;

  struct NativeWindow;
  struct Timer;
  struct DescriptorWatch;

  // Runs a call into the engine the way the message loop does: an exception
  // that escapes goes to the exception hook, and idle processing follows.
  void Dispatch(const std::function<void()>& call);
  // Dispatches a key press. While the engine handles it the key counts as down,
  // even when it was let go again before the notification arrived (a quick tap
  // on a busy machine).
  void DispatchKeyDown(WindowListener& listener, int virtual_key);
  ApplicationListener* listener() const { return listener_; }
  _XDisplay* display() const { return display_; }
  bool Owns(WindowId window) const { return windows_.contains(window); }
  // Hands a private message to one of this desktop's windows at once; false
  // when the window is not one of them.
  bool DeliverNow(WindowId window, uint32_t number, uint64_t first, uint64_t second);
  // Called by the windows' focus notifications to tell the application.
  void UpdateApplicationActivation();
  // One call of idle processing; true when it wants to be called again at once.
  bool RunIdleOnce();

 private:
  GtkDesktop(_XDisplay* display, unsigned long message_atom);
  NativeWindow* Find(WindowId id);
  void ScheduleIdle();
  // Balloons are shown through the notification service once it is set up.
  bool StartNotifications();
  void StopNotifications();
  // The pointer's position and buttons, read once per dispatched notification.
  struct PointerState {
    Point position;
    unsigned int buttons = 0;
  };
  const PointerState& Pointer();
  void WatchDesktopChanges();
  void WatchPointer();
  void StopWatchingPointer();

  _XDisplay* display_;
  unsigned long message_atom_;
  std::map<WindowId, std::unique_ptr<NativeWindow>> windows_;
  std::map<TimerId, std::unique_ptr<Timer>> timers_;
  std::map<WatchId, std::unique_ptr<DescriptorWatch>> watches_;
  WatchId next_watch_id_ = 1;
  ApplicationListener* listener_ = nullptr;
  unsigned int idle_source_ = 0;
  bool terminate_requested_ = false;
  bool application_active_ = false;
  bool notifications_started_ = false;
  uint64_t dispatch_count_ = 1;
  uint64_t pointer_read_at_ = 0;
  PointerState pointer_;
  std::string object_name_;  // what new windows are named after
  std::string application_title_{kDefaultApplicationTitle};  // script text
  int key_being_pressed_ = 0;  // the virtual key whose press is being dispatched
  int xinput_opcode_ = 0;
  bool pointer_watched_ = false;
};

}  // namespace ixo::platform
