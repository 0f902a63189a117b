/*
 * Implements the in-memory desktop: windows live in a map by id, and a separate front-first
 * stacking list holds every one of them. Input methods pick a target (the grab, the window under
 * the pointer, or the focus) and call its listener through DeliverToWindow, which skips missing
 * and foreign windows and hands escaping exceptions to the application listener; then
 * SettleAfterInput runs idle time. Posted messages and pending paints queue until DispatchPending
 * drains them, and FireDueTimer runs timers on the virtual clock. RunFor, SettleAfterInput and
 * ProcessPendingMessages drive these pieces, each with its own rule for moving the clock.
 */
#include "platform/headless/virtual_desktop.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace ixo::platform {

namespace {

// Virtual keys that name the left/right twins of a generic modifier.
bool IsTwinOf(int generic_key, int key) {
  // A generic modifier counts as held when either of its two twins is; no other key has twins.
  switch (generic_key) {
    case 0x10: return key == 0xA0 || key == 0xA1;
    case 0x11: return key == 0xA2 || key == 0xA3;
    case 0x12: return key == 0xA4 || key == 0xA5;
    default: return false;
  }
}

}  // namespace

namespace {

// A virtual window keeps at most this many bytes of what it shows.
constexpr size_t kMaxKeptPixelBytes = size_t{64} << 20;

}  // namespace

// own_display_ is declared before display_, so it exists by the time display_ is bound to it;
// swapping those members would bind display_ through an empty pointer.
VirtualDesktop::VirtualDesktop(VirtualClock& clock, Size screen, VirtualDisplay* display)
    : clock_(clock),
      screen_(screen),
      own_display_(display ? nullptr : std::make_unique<VirtualDisplay>()),
      display_(display ? *display : *own_display_) {
  // The display picks the first id this desktop hands out; later ids count up from it.
  next_window_id_ = display_.Join(*this);
}

VirtualDesktop::~VirtualDesktop() { display_.Leave(*this); }

VirtualWindow* VirtualDesktop::Find(WindowId id) {
  auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : &found->second;
}

const VirtualWindow* VirtualDesktop::window(WindowId id) const {
  auto found = windows_.find(id);
  return found == windows_.end() ? nullptr : &found->second;
}

WindowId VirtualDesktop::CreateWindow(WindowListener& listener) {
  WindowId id = next_window_id_++;
  VirtualWindow& window = windows_[id];
  window.id = id;
  window.listener = &listener;
  // A new engine window starts hidden, at the back of the stacking order, named after the object
  // name or "ixoengine" when none was set.
  window.class_name = object_name_.empty() ? "ixoengine" : object_name_;
  stacking_.push_back(id);
  return id;
}

// A foreign window gets no listener, which is what makes foreign() true: input, paints and
// messages for it are then skipped.
WindowId VirtualDesktop::OpenForeignWindow(const ForeignWindowSpec& spec) {
  WindowId id = next_window_id_++;
  VirtualWindow& window = windows_[id];
  window.id = id;
  window.title = spec.title;
  window.class_name = spec.class_name;
  window.program_file = spec.program_file;
  window.bounds = WithinWindowExtents(spec.bounds);
  window.border = BorderStyle::kSizeable;
  window.visible = true;
  stacking_.push_back(id);
  BringToFront(id);
  return id;
}

void VirtualDesktop::DestroyWindow(WindowId id) {
  // Unknown ids are ignored. Focus and grab are cleared so later keys and mouse events do not aim
  // at a removed id; messages already posted to it are skipped when dispatched.
  if (!windows_.erase(id)) return;
  std::erase(stacking_, id);
  paint_pending_.erase(id);
  if (focus_ == id) focus_ = 0;
  if (pointer_grab_ == id) pointer_grab_ = 0;
}

void VirtualDesktop::BringToFront(WindowId id) {
  // A topmost window goes to the very front, any other in front of the first non-topmost one: with
  // [T, A, B] and T topmost, raising B gives [T, B, A]. The id must name a window.
  std::erase(stacking_, id);
  // Topmost windows stay above the others.
  const bool topmost = Find(id)->style.topmost;
  auto position = std::find_if(stacking_.begin(), stacking_.end(), [&](WindowId other) {
    return topmost || !windows_.at(other).style.topmost;
  });
  stacking_.insert(position, id);
}

void VirtualDesktop::Show(WindowId id) {
  VirtualWindow* window = Find(id);
  // Showing a window that is already visible does nothing: it is neither raised nor repainted.
  if (!window || window->visible) return;
  window->visible = true;
  BringToFront(id);
  paint_pending_.insert(id);
}

void VirtualDesktop::Hide(WindowId id) {
  // Hiding changes neither the stacking order nor which other windows need painting.
  if (VirtualWindow* window = Find(id)) window->visible = false;
}

bool VirtualDesktop::IsVisible(WindowId id) {
  VirtualWindow* window = Find(id);
  return window && window->visible;
}

Rect VirtualDesktop::Bounds(WindowId id) {
  VirtualWindow* window = Find(id);
  return window ? window->bounds : Rect{};
}

void VirtualDesktop::SetBounds(WindowId id, Rect bounds) {
  VirtualWindow* window = Find(id);
  if (!window) return;
  // Notifications compare against the bounds after WithinWindowExtents, the ones actually kept.
  bounds = WithinWindowExtents(bounds);
  const Rect before = window->bounds;
  window->bounds = bounds;
  if (before.width != bounds.width || before.height != bounds.height) {
    // What the window showed is gone; the next paint brings it back.
    window->pixels.clear();
    paint_pending_.insert(id);
  }
  // The window system reports moves and sizes while the call is made.
  WindowListener* listener = window->listener;
  if (!listener) return;
  if (before.left != bounds.left || before.top != bounds.top) listener->OnMoved();
  // OnMoved may destroy the window, so it is looked up again before OnResized, and both checks use
  // the copied sizes rather than the window.
  if (Find(id) && (before.width != bounds.width || before.height != bounds.height)) listener->OnResized();
}

void VirtualDesktop::SetStyle(WindowId id, WindowStyle style) {
  if (VirtualWindow* window = Find(id)) {
    window->style = style;
    // Every style change raises the window, so one made topmost moves above the others at once.
    BringToFront(id);
  }
}

void VirtualDesktop::PlaceBehindTopmost(WindowId id) {
  if (!Find(id)) return;
  std::erase(stacking_, id);
  // Unlike BringToFront, this ignores the window's own topmost style: it always lands just behind
  // the last topmost window.
  auto position = std::find_if(stacking_.begin(), stacking_.end(),
                               [&](WindowId other) { return !windows_.at(other).style.topmost; });
  stacking_.insert(position, id);
}

void VirtualDesktop::SetFocus(WindowId id) {
  VirtualWindow* window = Find(id);
  // A no_activate window or an unknown id leaves focus where it was; a foreign window can take
  // focus, but keys sent to it reach no listener.
  if (window && !window->style.no_activate) focus_ = id;
}

void VirtualDesktop::Present(WindowId id, PixelView picture) {
  VirtualWindow* window = Find(id);
  if (!window) return;
  // Only the overlap of picture and window is copied: a 120 × 40 picture on a 100 × 50 window
  // copies 100 × 40, and rows 40 to 49 keep what they held, zeros in a new buffer.
  const int width = std::min(picture.width, window->bounds.width);
  const int height = std::min(picture.height, window->bounds.height);
  if (width <= 0 || height <= 0) return;
  // The window's pixels are kept as large as the window only as far as a
  // picture can be: a window far larger than any picture keeps none.
  const size_t row_bytes = static_cast<size_t>(window->bounds.width) * 3;
  const size_t size = row_bytes * static_cast<size_t>(window->bounds.height);
  // The limit is 67,108,864 bytes: a 5000 × 5000 window needs 75,000,000 and keeps no pixels.
  if (size > kMaxKeptPixelBytes) return;
  // The buffer is rebuilt only when the window's size changed; otherwise old contents outside the
  // copied area stay.
  if (window->pixels.size() != size) window->pixels.assign(size, 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(window->pixels.data() + y * row_bytes, picture.pixels + y * picture.stride,
                static_cast<size_t>(width) * 3);
}

void VirtualDesktop::Invalidate(WindowId id) {
  if (Find(id)) paint_pending_.insert(id);
}

void VirtualDesktop::RepaintScreenArea(Rect area) {
  for (auto& [id, window] : windows_) {
    const Rect& b = window.bounds;
    // Half-open overlap: a window at left 0, width 10, and an area starting at left 10 only touch,
    // so no paint. Bounds are used as stored, without parents' offsets, and hidden windows are
    // skipped.
    bool overlaps = b.left < area.left + area.width && area.left < b.left + b.width &&
                    b.top < area.top + area.height && area.top < b.top + b.height;
    if (window.visible && overlaps) paint_pending_.insert(id);
  }
}

Rect VirtualDesktop::ScreenRect(const VirtualWindow& window) const {
  Rect rect = window.bounds;
  // A child's place counts from its parent's client area.
  for (const VirtualWindow* parent = this->window(window.parent); parent; parent = this->window(parent->parent)) {
    // The walk stops at the first parent id that names no window.
    rect.left += parent->bounds.left;
    rect.top += parent->bounds.top;
  }
  return rect;
}

bool VirtualDesktop::Takes(const VirtualWindow& window, Point position) const {
  // A hidden ancestor hides the window from the pointer too.
  for (const VirtualWindow* w = &window; w; w = this->window(w->parent))
    if (!w->visible) return false;
  const Rect rect = ScreenRect(window);
  if (!rect.Contains(position)) return false;
  if (!window.shape) return true;
  // Outside its shape a window is a hole.
  const Point client{position.x - rect.left, position.y - rect.top};
  return std::any_of(window.shape->begin(), window.shape->end(), [&](const Rect& r) { return r.Contains(client); });
}

WindowHit VirtualDesktop::WindowAt(Point position) {
  // Children lie above their parents: a hit on one is a control of the parent too.
  for (WindowId id : stacking_) {
    const VirtualWindow& window = windows_.at(id);
    // Any child that takes the point wins over every top-level window, whatever their places in
    // the stacking order; children are tried front first.
    if (window.parent && Takes(window, position)) return {id, true, false};
  }
  for (WindowId id : stacking_) {
    const VirtualWindow& window = windows_.at(id);
    // Another program's window in front hides the engine's behind it.
    if (!window.parent && Takes(window, position)) return window.foreign() ? WindowHit{} : WindowHit{id, true, false};
  }
  return {};
}

void VirtualDesktop::PostPrivateMessage(WindowId window, uint32_t number, uint64_t first, uint64_t second) {
  // Queued, not delivered: it reaches the window on the next DispatchPending, after earlier posts.
  posted_.push_back({window, number, first, second});
}

TimerId VirtualDesktop::StartTimer(uint32_t interval_ms, std::function<void()> on_tick) {
  TimerId id = next_timer_id_++;
  // A timer of 0 ms still waits for the loop to come round: 1 ms at least.
  uint32_t interval = std::max<uint32_t>(interval_ms, 1);
  // Due counts from now: an interval of 0 started at 500 ms is first due at 501.
  timers_[id] = {interval, clock_.elapsed_ms() + interval, std::move(on_tick)};
  return id;
}

void VirtualDesktop::StopTimer(TimerId timer) { timers_.erase(timer); }

bool VirtualDesktop::IsButtonDown(MouseButton button) { return buttons_down_.contains(button); }

bool VirtualDesktop::IsKeyDown(int key) {
  // These three codes are answered from the mouse buttons held, not from the keys.
  if (key == 0x01) return IsButtonDown(MouseButton::kLeft);
  if (key == 0x02) return IsButtonDown(MouseButton::kRight);
  if (key == 0x04) return IsButtonDown(MouseButton::kMiddle);
  if (keys_down_.contains(key)) return true;
  // Holding 0xA1 makes IsKeyDown(0x10) true; holding 0x10 does not make IsKeyDown(0xA1) true.
  return std::any_of(keys_down_.begin(), keys_down_.end(), [&](int held) { return IsTwinOf(key, held); });
}

Point VirtualDesktop::ClientPosition(const VirtualWindow& window) const {
  const Rect rect = ScreenRect(window);
  return {pointer_.x - rect.left, pointer_.y - rect.top};
}

// Calls into the engine as the window system's dispatcher does: an exception
// that escapes goes to the application's hook and the loop goes on.
template <typename Deliver>
void VirtualDesktop::DeliverToWindow(WindowId id, Deliver deliver) {
  VirtualWindow* window = Find(id);
  // Another program's window hears nothing of the engine's.
  if (!window || window->foreign()) return;
  try {
    deliver(*window);
  } catch (const std::exception& error) {
    // Only std::exception is caught; with no application listener it is dropped.
    if (application_listener_) application_listener_->OnException(error.what());
  }
}

void VirtualDesktop::MovePointer(Point position) {
  pointer_ = position;
  // While a button is held, moves go to the grabbing window even outside it.
  WindowId target = pointer_grab_ ? pointer_grab_ : WindowAt(position).window;
  DeliverToWindow(target, [&](VirtualWindow& w) { w.listener->OnMouseMove(ClientPosition(w)); });
  SettleAfterInput();
}

void VirtualDesktop::PressButton(MouseButton button) {
  buttons_down_.insert(button);
  WindowId target = pointer_grab_ ? pointer_grab_ : WindowAt(pointer_).window;
  // The press grabs its target; a second button pressed while one is held keeps the first grab,
  // and a press over no window grabs nothing.
  pointer_grab_ = target;
  DeliverToWindow(target, [&](VirtualWindow& w) { w.listener->OnMouseDown(button, ClientPosition(w)); });
  SettleAfterInput();
}

void VirtualDesktop::ReleaseButton(MouseButton button) {
  buttons_down_.erase(button);
  WindowId target = pointer_grab_ ? pointer_grab_ : WindowAt(pointer_).window;
  // The grab ends only with the last button up, and that up event still goes to the window that
  // held it.
  if (buttons_down_.empty()) pointer_grab_ = 0;
  DeliverToWindow(target, [&](VirtualWindow& w) { w.listener->OnMouseUp(button, ClientPosition(w)); });
  SettleAfterInput();
}

void VirtualDesktop::DoubleClick() {
  // Double clicks and wheel turns ignore any grab and go to the window under the pointer.
  DeliverToWindow(WindowAt(pointer_).window, [&](VirtualWindow& w) { w.listener->OnDoubleClick(ClientPosition(w)); });
  SettleAfterInput();
}

void VirtualDesktop::TurnWheel(bool up) {
  DeliverToWindow(WindowAt(pointer_).window, [&](VirtualWindow& w) { w.listener->OnWheel(up); });
  SettleAfterInput();
}

void VirtualDesktop::PressKey(int virtual_key, unsigned char character) {
  keys_down_.insert(virtual_key);
  // The target is taken once, so if OnKeyDown moves focus, the character press still goes to the
  // first window.
  WindowId target = focus_;
  DeliverToWindow(target, [&](VirtualWindow& w) { w.listener->OnKeyDown(virtual_key); });
  if (character) DeliverToWindow(target, [&](VirtualWindow& w) { w.listener->OnKeyPress(character); });
  SettleAfterInput();
}

void VirtualDesktop::ReleaseKey(int virtual_key) {
  keys_down_.erase(virtual_key);
  // The release goes to whichever window has focus now, not necessarily the one that got the
  // press.
  DeliverToWindow(focus_, [&](VirtualWindow& w) { w.listener->OnKeyUp(virtual_key); });
  SettleAfterInput();
}

void VirtualDesktop::RequestClose(WindowId id) {
  // Delivered at once, and a foreign window ignores it, unlike PostCloseRequest, which removes
  // one.
  DeliverToWindow(id, [](VirtualWindow& w) { w.listener->OnCloseRequest(); });
  SettleAfterInput();
}

void VirtualDesktop::PostCloseRequest(WindowId id) { posted_.push_back({id, 0, 0, 0, true}); }

void VirtualDesktop::SendPrivateMessage(WindowId id, uint32_t number, uint64_t first, uint64_t second) {
  // No idle time follows, unlike the input methods: work it queues waits for the next loop pass.
  DeliverToWindow(id, [&](VirtualWindow& w) { w.listener->OnPrivateMessage(number, first, second); });
}

void VirtualDesktop::SendActivation(WindowId id, bool active) {
  DeliverToWindow(id, [&](VirtualWindow& w) { w.listener->OnActivation(active); });
  SettleAfterInput();
}

std::vector<WindowId> VirtualDesktop::StackingOrder() const {
  std::vector<WindowId> visible;
  for (WindowId id : stacking_)
    if (windows_.at(id).visible) visible.push_back(id);
  return visible;
}

bool VirtualDesktop::DispatchPending() {
  bool any = false;
  while (!posted_.empty()) {
    // Copied before popping since handlers may post more; messages posted during this loop are
    // dispatched in it too.
    PostedMessage message = posted_.front();
    posted_.pop_front();
    const VirtualWindow* target = window(message.window);
    if (message.close_request && target && target->foreign()) {
      DestroyWindow(message.window);
    } else if (message.close_request) {
      DeliverToWindow(message.window, [](VirtualWindow& w) { w.listener->OnCloseRequest(); });
    } else {
      DeliverToWindow(message.window, [&](VirtualWindow& w) {
        w.listener->OnPrivateMessage(message.number, message.first, message.second);
      });
    }
    any = true;
  }
  while (!paint_pending_.empty()) {
    WindowId id = *paint_pending_.begin();
    // Paints go lowest id first and are removed before OnPaint runs, so a window invalidated while
    // painting is painted again in this same loop; messages a paint posts wait for the next call.
    paint_pending_.erase(paint_pending_.begin());
    DeliverToWindow(id, [](VirtualWindow& w) { w.listener->OnPaint(); });
    any = true;
  }
  return any;
}

bool VirtualDesktop::FireDueTimer() {
  const uint64_t now = clock_.elapsed_ms();
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->second.due_ms <= now && (due == timers_.end() || it->second.due_ms < due->second.due_ms)) due = it;
  if (due == timers_.end()) return false;
  // Re-armed before the tick runs: the tick may stop or restart its own timer.
  due->second.due_ms = now + due->second.interval_ms;
  // Re-arming from now skips missed ticks: interval 10, due at 100, fired at 130, next due 140,
  // one tick rather than three. The tick is copied because it may stop its own timer and erase the
  // entry holding it.
  std::function<void()> on_tick = due->second.on_tick;
  ++ticks_fired_;
  try {
    on_tick();
  } catch (const std::exception& error) {
    if (application_listener_) application_listener_->OnException(error.what());
  }
  return true;
}

bool VirtualDesktop::RunIdlePass() {
  DispatchPending();
  // With no listener, or a stop requested, idle work ends and nothing more is reported ready.
  if (!application_listener_ || terminate_requested_) return false;
  IdleAnswer answer = IdleAnswer::kDone;
  // Idle time runs queued events: what escapes one goes to the application's
  // hook, as from any other call into the engine, and the loop goes on.
  try {
    answer = application_listener_->OnIdle();
  } catch (const std::exception& error) {
    application_listener_->OnException(error.what());
  }
  // Delivers what OnIdle posted or invalidated before the pass reports.
  DispatchPending();
  return answer == IdleAnswer::kRunAgain && !terminate_requested_;
}

bool VirtualDesktop::RunDueTimersThenIdle() {
  bool fired = false;
  bool work_ready = false;
  // Unless a tick moves the clock, each timer fires at most once per call, since a fired timer is
  // re-armed at least 1 ms ahead.
  while (!terminate_requested_ && FireDueTimer()) {
    fired = true;
    work_ready = RunIdlePass();
  }
  // With no due timer there is still one idle pass.
  if (!fired) work_ready = RunIdlePass();
  return work_ready;
}

void VirtualDesktop::SettleAfterInput() {
  const uint64_t until = clock_.elapsed_ms() + kInputSettleMs;
  bool work_ready = RunIdlePass();
  // If idle work keeps reporting more ready, this takes 100 steps of 1 ms and returns with the
  // clock 100 ms on; the rest waits for RunFor.
  while (work_ready && !terminate_requested_ && clock_.elapsed_ms() < until) {
    clock_.Advance(kIdlePassMs);
    work_ready = RunDueTimersThenIdle();
  }
}

std::optional<uint64_t> VirtualDesktop::NextTimerDue() const {
  // The earliest due time of any timer, due now or later; nothing when there are no timers.
  std::optional<uint64_t> next;
  for (const auto& [id, timer] : timers_)
    if (!next || timer.due_ms < *next) next = timer.due_ms;
  return next;
}

void VirtualDesktop::ProcessPendingMessages() {
  DispatchPending();
  // Each timer due now ticks once at most: a tick re-arms its timer from now,
  // and one with no interval would otherwise be due for ever.
  for (size_t ticks = timers_.size(); ticks > 0 && !terminate_requested_; --ticks) {
    if (!FireDueTimer()) break;
    DispatchPending();
  }
}

void VirtualDesktop::RunFor(std::optional<uint64_t> run_for_ms) {
  // With no limit the deadline is UINT64_MAX.
  const uint64_t deadline = run_for_ms ? clock_.elapsed_ms() + *run_for_ms : UINT64_MAX;
  bool work_ready = RunIdlePass();
  while (!terminate_requested_) {
    const uint64_t now = clock_.elapsed_ms();
    if (work_ready) {
      // The pass ran a queued event and another is ready. Running it took real
      // time, in which timers fall due: a queue that keeps refilling itself
      // must neither hold the clock still nor starve the timers.
      if (now >= deadline) break;
      // The step never passes the deadline: with 3 ms to run from 1000 and work always ready, the
      // clock goes 1001, 1002, 1003, and the loop then stops.
      clock_.Advance(std::min(kIdlePassMs, deadline - now));
    } else if (!WaitForNextEvent(deadline)) {
      break;
    }
    work_ready = RunDueTimersThenIdle();
  }
}

}  // namespace ixo::platform
