// Pointer timers on the desktop: a timer whose ticks look at the pointer sleeps
// while the pointer does nothing. It fires every interval only while a mouse
// button is held; otherwise it fires once soon after the X server reports
// something that may change what lies under the pointer or the buttons' state:
//   - the pointer entering or leaving one of the program's windows (the server
//     reports this also when a window appears, moves or changes its shape under
//     a still pointer);
//   - a button pressed anywhere on the desktop (XInput 2 raw events, which come
//     whoever has grabbed the pointer);
//   - one of the program's windows hidden, closed or put into another one.
// A tick reads the pointer from the server after the report that woke it, so it
// sees at least what the report said. After a tick that saw no button held only
// a new report can change what the next tick would see, so sleeping until one
// comes loses nothing. Without XInput 2 the timers never sleep.
#include <gdk/gdkx.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/native_window.h"

namespace ixo::platform {

namespace {

constexpr gint64 kNever = -1;
constexpr gint64 kAtOnce = 0;

// The source only dispatches when its ready time has come; the tick sets the next one.
gboolean DispatchPointerTimer(GSource* source, GSourceFunc callback, gpointer data) {
  g_source_set_ready_time(source, kNever);
  return callback(data);
}

GSourceFuncs pointer_timer_funcs = {nullptr, nullptr, DispatchPointerTimer, nullptr, nullptr, nullptr};

gboolean OnPointerTimerTick(gpointer data) {
  GtkDesktop::Timer* timer = static_cast<GtkDesktop::Timer*>(data);
  // The tick may stop its own timer: keep what is needed after it. GLib holds
  // the source while it is dispatched.
  std::function<void()> on_tick = timer->on_tick;
  GtkDesktop* desktop = timer->desktop;
  GSource* source = timer->pointer_source;
  const gint64 interval_us = gint64{timer->interval_ms} * 1000;
  desktop->Dispatch(on_tick);
  if (g_source_is_destroyed(source)) return G_SOURCE_REMOVE;
  // A wake that came during the tick stands.
  const bool woken = g_source_get_ready_time(source) != kNever;
  if (!woken && (!desktop->PointerWatched() || desktop->AnyButtonHeld()))
    g_source_set_ready_time(source, g_get_monotonic_time() + interval_us);
  return G_SOURCE_CONTINUE;
}

// Sees every X event before GDK does. Crossings are taken here rather than from
// GTK's signals, which skip a disabled window and, while a message box is open,
// go to the box instead; GDK still gets them.
GdkFilterReturn OnPointerReport(GdkXEvent* native_event, GdkEvent*, gpointer data) {
  GtkDesktop* desktop = static_cast<GtkDesktop*>(data);
  const XEvent* event = static_cast<const XEvent*>(native_event);
  // Core crossings, when GDK is told to do without XInput 2 for its windows.
  if (event->type == EnterNotify || event->type == LeaveNotify) {
    desktop->WakePointerTimers();
    return GDK_FILTER_CONTINUE;
  }
  const XGenericEventCookie& cookie = event->xcookie;
  if (cookie.type != GenericEvent || cookie.extension != desktop->XInputOpcode()) return GDK_FILTER_CONTINUE;
  if (cookie.evtype == XI_Enter || cookie.evtype == XI_Leave) {
    desktop->WakePointerTimers();
    return GDK_FILTER_CONTINUE;
  }
  if (cookie.evtype != XI_RawButtonPress) return GDK_FILTER_CONTINUE;
  // Wheel steps come as presses of buttons 4 and up: they change nothing a tick reads.
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  if (!raw || raw->detail <= 3) desktop->WakePointerTimers();
  return GDK_FILTER_REMOVE;  // only this file asked for them
}

}  // namespace

void GtkDesktop::WatchPointer() {
  int event_base = 0, error_base = 0;
  if (!XQueryExtension(display_, "XInputExtension", &xinput_opcode_, &event_base, &error_base)) return;
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  // Raw events reach a client whoever has grabbed the pointer from XInput 2.1 on.
  // GDK has announced its own version already; asking for 2.2 leaves it.
  int major = 2, minor = 2;
  const bool version_ok = XIQueryVersion(display_, &major, &minor) == Success && (major > 2 || minor >= 1);
  if (version_ok) {
    // GDK selects events of its own on the root window for all devices: they are
    // kept, the raw presses added.
    ::Window root = DefaultRootWindow(display_);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    int count = 0;
    if (XIEventMask* selected = XIGetSelectedEvents(display_, root, &count)) {
      for (int index = 0; index < count; ++index)
        if (selected[index].deviceid == XIAllDevices)
          std::copy_n(selected[index].mask, std::min<size_t>(selected[index].mask_len, sizeof bits), bits);
      XFree(selected);
    }
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    XISelectEvents(display_, root, &mask, 1);
  }
  // Popping the trap waits for the server's answer to all of it.
  if (gdk_x11_display_error_trap_pop(display) != 0 || !version_ok) return;
  gdk_window_add_filter(nullptr, OnPointerReport, this);
  pointer_watched_ = true;
}

void GtkDesktop::StopWatchingPointer() {
  if (pointer_watched_) gdk_window_remove_filter(nullptr, OnPointerReport, this);
  pointer_watched_ = false;
}

bool GtkDesktop::AnyButtonHeld() { return (Pointer().buttons & (Button1Mask | Button2Mask | Button3Mask)) != 0; }

TimerId GtkDesktop::StartPointerTimer(uint32_t interval_ms, std::function<void()> on_tick) {
  auto timer = std::make_unique<Timer>();
  timer->desktop = this;
  timer->on_tick = std::move(on_tick);
  timer->interval_ms = std::max<uint32_t>(interval_ms, 1);
  GSource* source = g_source_new(&pointer_timer_funcs, sizeof(GSource));
  g_source_set_callback(source, OnPointerTimerTick, timer.get(), nullptr);
  g_source_set_ready_time(source, g_get_monotonic_time() + gint64{timer->interval_ms} * 1000);
  timer->id = g_source_attach(source, nullptr);
  // The main context owns the source from now on; StopTimer destroys it.
  g_source_unref(source);
  timer->pointer_source = source;
  const TimerId id = timer->id;
  timers_[id] = std::move(timer);
  return id;
}

void GtkDesktop::WakePointerTimer(TimerId id) {
  auto found = timers_.find(id);
  if (found != timers_.end() && found->second->pointer_source)
    g_source_set_ready_time(found->second->pointer_source, kAtOnce);
}

void GtkDesktop::WakePointerTimers() {
  for (auto& [id, timer] : timers_)
    if (timer->pointer_source) g_source_set_ready_time(timer->pointer_source, kAtOnce);
}

}  // namespace ixo::platform
