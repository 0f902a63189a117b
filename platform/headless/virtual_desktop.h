// The headless host's window system: a desktop in memory. Windows are rectangles
// holding the pixels last presented to them, in a stacking order; the pointer,
// its buttons and the keyboard are driven by the caller; timers run on a virtual
// clock that jumps straight to the next due timer when nothing else can run, and
// steps a millisecond for each idle pass that leaves more queued work ready, as
// that work would take real time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_bars.h"
#include "platform/descriptor_watches.h"
#include "platform/application.h"
#include "platform/headless/virtual_clock.h"
#include "platform/headless/virtual_display.h"
#include "platform/input_state.h"
#include "platform/monitors.h"
#include "platform/status_icons.h"
#include "platform/timers.h"
#include "platform/window_frames.h"
#include "platform/window_shapes.h"
#include "platform/window_stacking.h"
#include "platform/window_system.h"

namespace ixo::platform {

inline constexpr Size kDefaultScreenSize{1024, 768};

// Virtual time that one idle pass takes when it runs queued work and more is
// ready: timers that fall due meanwhile run before the next pass.
inline constexpr uint64_t kIdlePassMs = 1;
// How much virtual time the idle work after injected input may take at most.
inline constexpr uint64_t kInputSettleMs = 100;

struct VirtualWindow {
  WindowId id = 0;
  WindowListener* listener = nullptr;  // none for another program's window
  Rect bounds;
  bool visible = false;
  WindowStyle style;
  // What the window shows: rows of blue, green, red bytes, bounds-sized, no
  // padding; empty until something is painted (and for a window too large to keep).
  std::vector<uint8_t> pixels;

  std::string title;
  // What the desktop knows of the program that shows the window: its class
  // (the object's name for an engine window) and its program file (empty for
  // an engine window).
  std::string class_name;
  std::string program_file;
  std::string tooltip;
  Size icon_size;
  BorderStyle border = BorderStyle::kNone;
  BorderIcons border_icons;
  WindowState state = WindowState::kNormal;
  bool enabled = true;
  WindowId parent = 0;
  std::optional<std::vector<Rect>> shape;  // client coordinates; none: rectangular
  uint8_t opacity = 255;
  std::optional<StatusIconContent> status_icon;  // its pixels are not kept
  std::optional<Rect> app_bar;  // the reserved strip, once set
  bool app_bar_registered = false;

  bool foreign() const { return listener == nullptr; }
};

// A window of another program, as a test puts one on the virtual desktop.
struct ForeignWindowSpec {
  std::string title;
  std::string class_name;
  std::string program_file;
  Rect bounds;
};

class VirtualDesktop : public WindowSystem,
                       public WindowFrames,
                       public WindowStacking,
                       public WindowShapes,
                       public Monitors,
                       public StatusIcons,
                       public AppBars,
                       public Timers,
                       public InputState,
                       public DescriptorWatches,
                       public Application {
 public:
  // Joins the display, or a display of its own when none is given.
  explicit VirtualDesktop(VirtualClock& clock, Size screen = kDefaultScreenSize, VirtualDisplay* display = nullptr);
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  VirtualDisplay& display() { return display_; }

  // The frames the virtual desktop pretends to draw: caption and edges in pixels.
  static FrameExtents FrameOf(BorderStyle style);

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
  Size ScreenSize() override { return screen_; }
  WindowHit WindowAt(Point screen_position) override;
  void PostPrivateMessage(WindowId window, uint32_t number, uint64_t first, uint64_t second) override;

  // WindowFrames
  void SetTitle(WindowId window, std::string_view title) override;
  void SetTooltip(WindowId window, std::string_view text) override;
  void SetIcon(WindowId window, PixelView icon) override;
  void SetBorder(WindowId window, BorderStyle style, BorderIcons icons) override;
  FrameExtents Frame(WindowId window) override;
  void SetState(WindowId window, WindowState state) override;
  WindowState State(WindowId window) override;
  void SetEnabled(WindowId window, bool enabled) override;
  bool IsEnabled(WindowId window) override;

  // WindowStacking
  void Restack(WindowId window, StackPlace place, WindowId reference, bool activate) override;
  bool IsTopmost(WindowId window) override;
  WindowId FindByTitle(std::string_view title) override;
  void SetForeground(WindowId window) override;
  void SetParent(WindowId window, WindowId parent) override;

  // WindowShapes
  void SetShape(WindowId window, const std::vector<Rect>* rectangles) override;
  bool SetOpacity(WindowId window, uint8_t opacity) override;
  // Whether the desktop shows opacity; a desktop without a compositor does not.
  void set_composited(bool composited) { composited_ = composited; }

  // Monitors: one, the screen, less the app bars' strips.
  // The virtual screen holds 24-bit pixels, as the back buffers do.
  int ColourDepth() override { return 24; }
  std::vector<Monitor> All() override;

  // StatusIcons
  void ShowStatusIcon(WindowId owner, const StatusIconContent& content) override;
  void HideStatusIcon(WindowId owner) override;
  // The user acts on a window's status icon (a mouse notification number).
  void ClickStatusIcon(WindowId owner, uint64_t mouse_notification);

  // AppBars
  void RegisterAppBar(WindowId window) override;
  void RemoveAppBar(WindowId window) override;
  Rect QueryAppBarPosition(WindowId window, ScreenEdge edge, Rect wanted) override;
  void SetAppBarPosition(WindowId window, ScreenEdge edge, Rect strip) override;

  // Timers
  TimerId StartTimer(uint32_t interval_ms, std::function<void()> on_tick) override;
  void StopTimer(TimerId timer) override;

  // DescriptorWatches: real descriptors, waited for with poll while any is
  // watched; the clock then moves with real time (virtual_desktop_descriptors.cpp).
  WatchId Watch(int descriptor, unsigned interest, std::function<void(unsigned ready)> on_ready) override;
  void ChangeInterest(WatchId watch, unsigned interest) override;
  void StopWatching(WatchId watch) override;
  size_t watch_count() const { return watches_.size(); }

  // InputState
  Point PointerPosition() override { return pointer_; }
  bool IsButtonDown(MouseButton button) override;
  bool IsKeyDown(int virtual_key) override;

  // Application
  void SetListener(ApplicationListener* listener) override { application_listener_ = listener; }
  void RunMessageLoop() override { RunFor(std::nullopt); }
  void RequestTerminate() override { terminate_requested_ = true; }
  // Posted messages, paints and the timers due now; the clock does not move.
  void ProcessPendingMessages() override;
  bool TerminateRequested() const override { return terminate_requested_; }
  void WaitForMessages() override;
  void SetTitle(std::string_view title) override { application_title_ = title; }
  std::string Title() const override { return application_title_; }
  void SetDefaultIcon(PixelView icon) override { default_icon_size_ = {icon.width, icon.height}; }
  // The size of the last default icon given; 0 × 0 before any.
  Size default_icon_size() const { return default_icon_size_; }

  // Runs the loop until termination is requested, nothing is scheduled any more,
  // or the clock has advanced run_for_ms; it never advances further.
  void RunFor(std::optional<uint64_t> run_for_ms);

  // Input as a user gives it. Each is delivered as the window system would (to
  // the window under the pointer, to the one holding the pressed button, to the
  // focused one for keys) and is followed by idle time, as the loop would give:
  // the queued events it caused run before the call returns, for at most
  // kInputSettleMs of virtual time (a queue that keeps refilling itself gets the
  // rest in the next RunFor).
  void MovePointer(Point screen_position);
  void PressButton(MouseButton button);
  void ReleaseButton(MouseButton button);
  void DoubleClick();
  void TurnWheel(bool up);
  // Key down, then a character press when character is not 0.
  void PressKey(int virtual_key, unsigned char character = 0);
  void ReleaseKey(int virtual_key);
  // Notifications from the window manager and the session.
  void RequestClose(WindowId window);
  // The window manager's close request, delivered when the loop next runs.
  // Another program's window obeys: it goes.
  void PostCloseRequest(WindowId window);
  // A private message handled before the call returns.
  void SendPrivateMessage(WindowId window, uint32_t number, uint64_t first, uint64_t second);
  // Puts another program's window on the desktop, shown and in front.
  WindowId OpenForeignWindow(const ForeignWindowSpec& spec);
  void SendActivation(WindowId window, bool active);
  ApplicationListener* application_listener() const { return application_listener_; }

  const VirtualWindow* window(WindowId id) const;
  WindowId focus() const { return focus_; }
  const std::string& object_name() const { return object_name_; }
  // Visible windows, front first.
  std::vector<WindowId> StackingOrder() const;
  // Every window, shown or not, front first.
  const std::vector<WindowId>& AllWindows() const { return stacking_; }
  VirtualClock& clock() { return clock_; }
  size_t timer_count() const { return timers_.size(); }
  // How many timer ticks have run: the headless measure of what idling costs.
  uint64_t ticks_fired() const { return ticks_fired_; }

 private:
  struct Timer {
    uint32_t interval_ms = 0;
    uint64_t due_ms = 0;
    std::function<void()> on_tick;
  };
  struct PostedMessage {
    WindowId window;
    uint32_t number;
    uint64_t first;
    uint64_t second;
    bool close_request = false;  // the window manager's, not a private message
  };

  VirtualWindow* Find(WindowId id);
  Point ClientPosition(const VirtualWindow& window) const;
  // Where a window lies on the screen, its parents' places added.
  Rect ScreenRect(const VirtualWindow& window) const;
  // Whether the pointer at that point is over the window (shown, and not in a hole).
  bool Takes(const VirtualWindow& window, Point position) const;
  void BringToFront(WindowId id);
  // Delivers posted messages and paints; returns whether there were any.
  bool DispatchPending();
  bool FireDueTimer();
  // One idle pass; returns whether more work is ready at once (a due queued event).
  bool RunIdlePass();
  // Every due timer, each followed by an idle pass, or one idle pass when none is
  // due; returns whether the last pass left more work ready.
  bool RunDueTimersThenIdle();
  // The idle time after injected input: passes while work is ready, a step of
  // the clock each, for at most kInputSettleMs.
  void SettleAfterInput();
  std::optional<uint64_t> NextTimerDue() const;
  // Waits up to limit_ms of real time (none: without limit) for a watched
  // descriptor, calls the handlers of those ready and returns the time waited.
  uint64_t WaitForDescriptors(std::optional<uint64_t> limit_ms);
  // Moves the clock to the next due timer, or waits for descriptors until then
  // while any is watched; false when nothing can happen before the deadline.
  bool WaitForNextEvent(uint64_t deadline);
  template <typename Deliver>
  void DeliverToWindow(WindowId id, Deliver deliver);

  VirtualClock& clock_;
  Size screen_;
  std::map<WindowId, VirtualWindow> windows_;
  std::vector<WindowId> stacking_;  // every window, front first
  std::unique_ptr<VirtualDisplay> own_display_;  // when no display was given
  VirtualDisplay& display_;
  WindowId next_window_id_ = 1;  // the display hands out the first
  WindowId focus_ = 0;
  WindowId pointer_grab_ = 0;  // the window a pressed button belongs to
  std::string object_name_;    // what the windows are named after

  struct DescriptorWatch {
    int descriptor = -1;
    unsigned interest = 0;
    std::function<void(unsigned ready)> on_ready;
  };
  std::map<WatchId, DescriptorWatch> watches_;
  WatchId next_watch_id_ = 1;

  std::map<TimerId, Timer> timers_;
  TimerId next_timer_id_ = 1;
  uint64_t ticks_fired_ = 0;

  Point pointer_;
  std::set<MouseButton> buttons_down_;
  std::set<int> keys_down_;

  bool composited_ = true;
  std::deque<PostedMessage> posted_;
  std::set<WindowId> paint_pending_;
  ApplicationListener* application_listener_ = nullptr;
  bool terminate_requested_ = false;
  std::string application_title_{kDefaultApplicationTitle};
  Size default_icon_size_;
};

}  // namespace ixo::platform
