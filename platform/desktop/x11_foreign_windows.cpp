#include "platform/desktop/x11_foreign_windows.h"

#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "base/charset.h"
#include "platform/desktop/device_pixels.h"
#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/native_window.h"
#include "platform/desktop/x11_client_windows.h"

namespace ixo::platform {

namespace {

// Every call on a window that is not ours may meet a window that is gone (or
// never was: handles come from scripts). Its X error is recorded by GDK's trap
// and dropped, where untrapped it would end the program.
class ErrorTrap {
 public:
  ErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
};

// Runs requests under a trap and says whether one of them failed, which waits
// for the server's answer.
template <typename Requests>
bool FailsUnderTrap(Requests requests) {
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  requests();
  return gdk_x11_display_error_trap_pop(gdk_display_get_default()) != 0;
}

// X window ids are 29-bit numbers: anything larger names no window, and must
// not reach the server, which would refuse it with an error of its own.
bool Plausible(WindowId window) { return window != 0 && window <= 0x1FFFFFFF; }

std::optional<XWindowAttributes> AttributesOf(Display* display, WindowId window) {
  if (!Plausible(window)) return std::nullopt;
  XWindowAttributes attributes{};
  Status status = 0;
  if (FailsUnderTrap([&] { status = XGetWindowAttributes(display, window, &attributes); }) || !status)
    return std::nullopt;
  return attributes;
}

constexpr long kIconicState = 3;  // ICCCM's WM_STATE value of a minimised window

XEvent ClientMessageTo(WindowId window, Atom type) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  return event;
}

}  // namespace

X11ForeignWindows::X11ForeignWindows(GtkDesktop& desktop) : desktop_(desktop), display_(desktop.display()) {}

X11ForeignWindows::~X11ForeignWindows() {
  if (reply_window_) XDestroyWindow(display_, reply_window_);
}

WindowId X11ForeignWindows::Find(std::string_view title, std::string_view class_name) {
  const std::string wanted = WindowsTextToUtf8(title);
  const std::string wanted_class = WindowsTextToUtf8(class_name);
  for (unsigned long client : ClientWindows(display_)) {
    std::optional<std::string> name = TitleOf(display_, client);
    if (!name || *name != wanted) continue;
    if (wanted_class.empty()) return client;
    const WindowClass names = ClassOf(display_, client);
    if (names.instance == wanted_class || names.class_name == wanted_class) return client;
  }
  // The engine's own windows that the window manager does not list yet.
  if (class_name.empty() || class_name == "ixoengine") {
    const WindowId own = desktop_.FindByTitle(title);
    if (desktop_.Owns(own)) return own;
  }
  return 0;
}

bool X11ForeignWindows::Exists(WindowId window) { return AttributesOf(display_, window).has_value(); }

bool X11ForeignWindows::IsVisible(WindowId window) {
  std::optional<XWindowAttributes> attributes = AttributesOf(display_, window);
  return attributes && attributes->map_state == IsViewable;
}

bool X11ForeignWindows::IsEnabled(WindowId window) {
  // X has no disabled windows; the engine's own can be.
  if (desktop_.Owns(window)) return desktop_.IsEnabled(window);
  return Exists(window);
}

bool X11ForeignWindows::IsMinimized(WindowId window) {
  if (!Plausible(window)) return false;
  const Atom wm_state = XInternAtom(display_, "WM_STATE", False);
  std::vector<unsigned long> state = CardinalProperty(display_, window, "WM_STATE", wm_state);
  if (!state.empty()) return state[0] == kIconicState;
  const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
  for (unsigned long atom : CardinalProperty(display_, window, "_NET_WM_STATE", XA_ATOM))
    if (atom == hidden) return true;
  return false;
}

std::string X11ForeignWindows::Title(WindowId window) {
  if (!Plausible(window)) return {};
  std::optional<std::string> title = TitleOf(display_, window);
  return title ? Utf8ToWindowsText(*title) : std::string();
}

std::optional<Rect> X11ForeignWindows::Bounds(WindowId window) {
  std::optional<XWindowAttributes> attributes = AttributesOf(display_, window);
  if (!attributes) return std::nullopt;
  int left = 0, top = 0;
  ::Window child = 0;
  {
    ErrorTrap trap;
    XTranslateCoordinates(display_, window, attributes->root, 0, 0, &left, &top, &child);
  }
  // The frame the window manager draws around the window belongs to it.
  std::vector<unsigned long> frame = CardinalProperty(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (frame.size() != 4) frame.assign(4, 0);
  const auto extent = [&](size_t side) { return static_cast<int>(std::min<unsigned long>(frame[side], 65535)); };
  const int device_left = left - extent(0), device_top = top - extent(2);
  const int device_right = left + attributes->width + extent(1);
  const int device_bottom = top + attributes->height + extent(3);
  const int logical_left = ToLogical(device_left), logical_top = ToLogical(device_top);
  return Rect{logical_left, logical_top, ToLogical(device_right) - logical_left,
              ToLogical(device_bottom) - logical_top};
}

std::string X11ForeignWindows::ProgramFile(WindowId window) {
  if (!Plausible(window)) return {};
  std::vector<unsigned long> pid = CardinalProperty(display_, window, "_NET_WM_PID", XA_CARDINAL);
  if (pid.empty() || pid[0] == 0 || pid[0] > INT_MAX) return {};
  // A process id means nothing on another machine.
  {
    ErrorTrap trap;
    XTextProperty machine{};
    char host[256] = {};
    if (XGetWMClientMachine(display_, window, &machine) && machine.value) {
      const std::string name(reinterpret_cast<const char*>(machine.value), machine.nitems);
      XFree(machine.value);
      if (gethostname(host, sizeof host - 1) == 0 && name != host) return {};
    }
  }
  char path[4096];
  const std::string link = "/proc/" + std::to_string(pid[0]) + "/exe";
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
  return Utf8ToWindowsText(std::string_view(path, static_cast<size_t>(length)));
}

WindowId X11ForeignWindows::TopLevelAt(Point position) {
  const ::Window root = DefaultRootWindow(display_);
  int x = 0, y = 0;
  ::Window top_level = 0;
  {
    ErrorTrap trap;
    XTranslateCoordinates(display_, root, root, ToDevice(position.x), ToDevice(position.y), &x, &y, &top_level);
  }
  if (!top_level) return 0;
  // Without a window manager the root's children are the clients themselves.
  const unsigned long client = ClientOfTopLevel(display_, top_level);
  return client ? client : top_level;
}

WindowId X11ForeignWindows::Foreground() {
  std::vector<unsigned long> active =
      CardinalProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active.empty()) return active[0];
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

WindowId X11ForeignWindows::Desktop() { return DefaultRootWindow(display_); }

bool X11ForeignWindows::WindowManagerRuns() {
  return !CardinalProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

void X11ForeignWindows::AskWindowManager(WindowId window, const char* request, long first, long second) {
  XEvent event = ClientMessageTo(window, XInternAtom(display_, request, False));
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  ErrorTrap trap;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

void X11ForeignWindows::Activate(WindowId window) {
  if (desktop_.Owns(window)) return desktop_.SetForeground(window);
  if (!Exists(window)) return;
  // Source 2: asked for by a program acting for the user, which window
  // managers obey rather than flash the window.
  if (WindowManagerRuns()) return AskWindowManager(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  ErrorTrap trap;
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XFlush(display_);
}

void X11ForeignWindows::Restore(WindowId window) {
  if (!IsMinimized(window)) return;
  if (desktop_.Owns(window)) return desktop_.SetState(window, WindowState::kNormal);
  // Mapping an iconic window asks the window manager to show it again.
  ErrorTrap trap;
  XMapRaised(display_, window);
  XFlush(display_);
}

void X11ForeignWindows::RequestClose(WindowId window) {
  if (!Exists(window)) return;
  if (WindowManagerRuns()) return AskWindowManager(window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
  // No window manager to ask: the request it would send, for a program that takes it.
  const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  ErrorTrap trap;
  Atom* protocols = nullptr;
  int count = 0;
  bool takes_it = false;
  if (XGetWMProtocols(display_, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) takes_it = takes_it || protocols[i] == delete_window;
    XFree(protocols);
  }
  if (!takes_it) return;
  XEvent event = ClientMessageTo(window, XInternAtom(display_, "WM_PROTOCOLS", False));
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void X11ForeignWindows::Post(WindowId window, uint32_t number, uint32_t first, uint32_t second) {
  if (!Plausible(window)) return;
  XEvent event = ClientMessageTo(window, XInternAtom(display_, "_IXO_MESSAGE", False));
  event.xclient.data.l[0] = number;
  event.xclient.data.l[1] = first;
  event.xclient.data.l[3] = second;
  ErrorTrap trap;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void X11ForeignWindows::Send(WindowId window, uint32_t number, uint32_t first, uint32_t second) {
  // A window of this engine is handled here and now: waiting for its answer
  // would wait for ourselves.
  if (desktop_.DeliverNow(window, number, first, second)) return;
  if (!Plausible(window)) return;
  if (CardinalProperty(display_, window, "_IXO_MESSAGES", XA_CARDINAL).empty())
    return Post(window, number, first, second);
  if (!reply_window_) {
    XSetWindowAttributes attributes{};
    reply_window_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, InputOnly,
                                  CopyFromParent, 0, &attributes);
  }
  const unsigned long serial = ++last_serial_ & 0xFFFFFFFFu;
  XEvent event = ClientMessageTo(window, XInternAtom(display_, "_IXO_MESSAGE_SEND", False));
  event.xclient.data.l[0] = number;
  event.xclient.data.l[1] = first;
  event.xclient.data.l[2] = second;
  event.xclient.data.l[3] = static_cast<long>(reply_window_);
  event.xclient.data.l[4] = static_cast<long>(serial);
  if (FailsUnderTrap([&] { XSendEvent(display_, window, False, NoEventMask, &event); }))
    return;  // the window went away meanwhile
  AwaitReply(serial);
}

void X11ForeignWindows::AwaitReply(unsigned long serial) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
  const Atom done = XInternAtom(display_, "_IXO_MESSAGE_DONE", False);
  // Only the answer is taken from the connection; every other event stays
  // queued for the main loop.
  for (;;) {
    XEvent event{};
    while (XCheckTypedWindowEvent(display_, reply_window_, ClientMessage, &event))
      if (event.xclient.message_type == done && static_cast<unsigned long>(event.xclient.data.l[0]) == serial)
        return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

}  // namespace ixo::platform
