/*
 * Creates, releases, unloads and paints the engine's window slots. A slot holds its window, a
 * listener for the window system's notifications and a back buffer; releasing it saves the stored
 * position and animation direction into memory_, which CreateEngineWindow reads back, so a window
 * made again at that index starts where the last one stopped. high_water bounds every loop over
 * slots, and creating or unloading ends with UpdatePolling.
 */
#include <cstdint>

#include "interp/engine.h"
#include "interp/numeric_expression.h"
#include "windows/animation.h"
#include "windows/engine_windows.h"
#include "windows/poll_tick.h"
#include "windows/window_events.h"
#include "windows/window_notifications.h"
#include "windows/window_shape.h"

namespace ixo {

// The hooks capture this; the destructor clears them again.
EngineWindows::EngineWindows(Engine& owner)
    : engine(owner), window_system(*owner.platform.window_system), timers(*owner.platform.timers),
      input(*owner.platform.input) {
  engine.hooks.window_group_name = [this](int index) {
    const EngineWindow* window = at(index);
    return window ? window->group_name() : std::string();
  };
  // A modal box swallows the button release: no window may stay stuck in a drag.
  engine.hooks.before_message_box = [this] {
    for (auto& window : slots_)
      if (window) window->dragging = false;
  };
  // The listener is owned here; the application holds only its pointer, which the destructor takes
  // back.
  application_listener_ = std::make_unique<ApplicationNotifications>(*this);
  engine.platform.application->SetListener(application_listener_.get());
}

EngineWindows::~EngineWindows() {
  for (int index = 0; index < kMaxEngineWindows; ++index) ReleaseSlot(*this, index);
  timers.StopTimer(poll_timer);
  timers.StopTimer(queue_timer);
  engine.platform.application->SetListener(nullptr);
  engine.hooks.window_group_name = nullptr;
  engine.hooks.before_message_box = nullptr;
}

int ResolveWindowIndex(EngineWindows& windows, const std::string& reference) {
  // "main" is 0 and anything else is evaluated with -1 as fallback; an index without a window
  // gives -1.
  int index = reference == "main" ? 0 : EvaluateNumber(reference, -1);
  return windows.at(index) ? index : -1;
}

void CreateEngineWindow(EngineWindows& windows, int index) {
  // An index out of range, or a slot already in use, leaves everything as it is.
  if (index < 0 || index >= kMaxEngineWindows || windows.slots_[index]) return;
  auto window = std::make_unique<EngineWindow>();
  window->index = index;
  window->stored_x = windows.memory_[index].stored_x;
  window->stored_y = windows.memory_[index].stored_y;
  window->animation.direction = windows.memory_[index].direction;
  // The buffer starts empty at 24 bits; PaintWindow grows it to the window's size.
  window->back_buffer = std::make_unique<graphics::Image>(0, 0, 24, &windows.engine.memory);

  // The listener comes first because the native window is created with it.
  windows.listeners_[index] = std::make_unique<WindowNotifications>(windows, index);
  window->native = windows.window_system.CreateWindow(*windows.listeners_[index]);
  windows.window_system.SetBounds(window->native, {0, 0, 0, 0});

  const StartupState& startup = windows.engine.startup;
  if (index == 0) {
    windows.engine.random.Seed(static_cast<uint32_t>(windows.engine.platform.wall_clock->SecondsSinceEpoch()));
    window->movable = true;
    window->close_on_escape = true;
    window->close_on_right_click = true;
    // The first two activation notices of the main window raise no focus event (see
    // HandleActivation).
    window->activation_ignore_count = 2;
    // A pending load makes the window need polling, so the UpdatePolling below starts the poll
    // timer, whose tick raises "load".
    window->load_pending = true;
    platform::Rect bounds = windows.window_system.Bounds(window->native);
    // The main window's stored position is taken from the native window, replacing the one
    // restored from memory_.
    window->stored_x = static_cast<float>(bounds.left) * 100;
    window->stored_y = static_cast<float>(bounds.top) * 100;
    if (startup.hidden) {
      windows.window_system.SetStyle(window->native, {.tool_window = true, .topmost = false, .no_activate = true});
      windows.window_system.PlaceBehindTopmost(window->native);
    } else {
      windows.window_system.SetStyle(window->native,
                                     {.tool_window = !startup.show_in_taskbar, .topmost = true, .no_activate = false});
    }
  }
  windows.slots_[index] = std::move(window);
  windows.high_water = std::max(windows.high_water, index + 1);
  windows.skip_once_index = index;
  UpdatePolling(windows);
}

void ReleaseSlot(EngineWindows& windows, int index) {
  std::unique_ptr<EngineWindow>& slot = windows.slots_[index];
  if (!slot) return;
  // Saved before the slot goes, for the next CreateEngineWindow at this index.
  windows.memory_[index] = {slot->stored_x, slot->stored_y, slot->animation.direction};
  windows.timers.StopTimer(slot->animation_timer);
  windows.timers.StopTimer(slot->window_timer);
  windows.window_system.DestroyWindow(slot->native);
  slot.reset();
  windows.listeners_[index].reset();
}

void UnloadWindow(EngineWindows& windows, int index) {
  if (!windows.at(index)) return;
  // The main window gets no "unload" here; EngineShutdown raises it itself when it asks.
  if (index > 0) RaiseImmediateWindowEvent(windows, "unload", index);
  EngineWindow* window = windows.at(index);
  if (!window) return;  // the handler closed it already
  // Taken before hiding, so the screen under the window can be repainted afterwards.
  platform::Rect area = windows.window_system.Bounds(window->native);
  windows.window_system.Hide(window->native);
  window->back_buffer.reset();
  window->group.reset();
  windows.window_system.RepaintScreenArea(area);
  ReleaseSlot(windows, index);
  UpdatePolling(windows);
}

void EngineShutdown(EngineWindows& windows, bool ask) {
  ExecutionContext& context = windows.engine.context;
  // A second shutdown, from a handler or a message during the first, does nothing.
  if (context.shutting_down) return;
  windows.cancel_close = false;
  if (ask) {
    RaiseImmediateWindowEvent(windows, "unload", 0);
    RaiseImmediateWindowEvent(windows, "terminate", 0);
    // A handler of "unload" or "terminate" sets cancel_close to keep the engine running.
    if (windows.cancel_close) return;
  }
  context.shutting_down = true;
  // The families release what they hold (memory images, sound channels); the
  // windows go last, the main one after the rest.
  for (const std::function<void()>& release : windows.engine.hooks.on_shutdown) release();
  for (int index = 1; index < kMaxEngineWindows; ++index) UnloadWindow(windows, index);
  UnloadWindow(windows, 0);
  windows.engine.platform.application->RequestTerminate();
}

void PaintWindow(EngineWindows& windows, int index) {
  EngineWindow* window = windows.at(index);
  if (!window || !window->back_buffer) return;
  platform::Rect bounds = windows.window_system.Bounds(window->native);
  graphics::Image& buffer = *window->back_buffer;
  // The buffer only grows: 200 by 100 with a window 150 by 300 becomes 200 by 300.
  if (buffer.width() < bounds.width || buffer.height() < bounds.height)
    buffer.Resize(std::max(buffer.width(), bounds.width), std::max(buffer.height(), bounds.height));
  windows.window_system.Present(window->native, buffer.view());
  // Key-coloured pixels are holes: the outline follows what was painted.
  if (window->colour_key) ApplyWindowShape(windows, index);
}

void EnsureBackBuffer(EngineWindows& windows, int index) {
  EngineWindow* window = windows.at(index);
  if (!window || window->back_buffer) return;
  platform::Rect bounds = windows.window_system.Bounds(window->native);
  window->back_buffer = std::make_unique<graphics::Image>(bounds.width, bounds.height, 24, &windows.engine.memory);
}

void SetWindowTimer(EngineWindows& windows, int index, bool enabled, int32_t interval_ms) {
  EngineWindow* window = windows.at(index);
  if (!window) return;
  window->window_timer_enabled = enabled;
  window->window_timer_interval = interval_ms;
  windows.timers.StopTimer(window->window_timer);
  window->window_timer = 0;
  // The settings are kept even when no timer runs, as with a zero interval.
  if (!enabled || interval_ms <= 0) return;
  window->window_timer = windows.timers.StartTimer(static_cast<uint32_t>(interval_ms), [&windows, index] {
    RaiseWindowEvent(windows, "window:timer", index);
  });
}

bool MayHaveHandler(EngineWindows& windows, std::string_view name, int index, bool group_suffix) {
  std::string full_name(name);
  const EngineWindow* window = windows.at(index);
  // With group "a", "mouse:enter" becomes "mouse:enter:a".
  if (group_suffix && window && window->group) full_name += ":" + *window->group;
  // A plain substring search: a name found inside a longer one counts too, so true means only that
  // a handler may exist.
  return windows.engine.script.event_list().find(full_name) != std::string::npos;
}

}  // namespace ixo
