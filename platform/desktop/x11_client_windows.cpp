/*
 * Reads other programs' top-level windows from X11: the client windows in stacking order, the
 * client that sits inside a window manager's frame, and each window's title and WM_CLASS names.
 * Every X request runs inside Trapped, which pushes a GDK error trap on the default display and
 * pops it ignoring errors, so a window that has gone yields an empty answer instead of an X error.
 * ClientWindows and ClientOfTopLevel walk windows through HasWmState and ChildrenOf, while TitleOf
 * and ClassOf read properties.
 */
#include "platform/desktop/x11_client_windows.h"

#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/desktop/native_window.h"

namespace ixo::platform {

namespace {

// Runs an X call whose errors (a window that went away) must not end the program.
template <typename Call>
auto Trapped(Call call) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  auto result = call();
  gdk_x11_display_error_trap_pop_ignored(display);
  return result;
}

// A client window carries WM_STATE. Asking for zero length still reports the property's type, so
// None means the property is absent.
bool HasWmState(Display* display, ::Window window) {
  return Trapped([&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "WM_STATE", False), 0, 0, False, AnyPropertyType, &type,
                       &format, &count, &remaining, &data);
    if (data) XFree(data);
    return type != None;
  });
}

// Empty when XQueryTree fails or the window has no children.
std::vector<::Window> ChildrenOf(Display* display, ::Window window) {
  return Trapped([&] {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
      result.assign(children, children + count);
    if (children) XFree(children);
    return result;
  });
}

}  // namespace

std::optional<std::string> TitleOf(Display* display, unsigned long window) {
  return Trapped([&]() -> std::optional<std::string> {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> title;
    // The length is counted in 32-bit units, so up to 16384 bytes are read. A reply that is not
    // UTF8_STRING of format 8 falls through to WM_NAME.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False, utf8,
                           &type, &format, &count, &remaining, &data) == Success &&
        data && type == utf8 && format == 8)
      title = std::string(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (title) return title;
    XTextProperty text{};
    if (!XGetWMName(display, window, &text)) return std::nullopt;
    char** list = nullptr;
    int items = 0;
    // A positive result counts characters that could not be converted, and the text is still used.
    // Only the first item of the list is taken.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &items) >= Success && list && items > 0) title = list[0];
    if (list) XFreeStringList(list);
    if (text.value) XFree(text.value);
    return title;
  });
}

WindowClass ClassOf(Display* display, unsigned long window) {
  return Trapped([&] {
    XClassHint hint{};
    WindowClass names;
    if (XGetClassHint(display, window, &hint)) {
      if (hint.res_name) names.instance = hint.res_name;
      if (hint.res_class) names.class_name = hint.res_class;
    }
    // The fields start null, so freeing stays correct when XGetClassHint fails.
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return names;
  });
}

std::vector<unsigned long> ClientWindows(Display* display) {
  ::Window root = DefaultRootWindow(display);
  std::vector<unsigned long> clients = CardinalProperty(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (clients.empty()) clients = CardinalProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
  if (clients.empty()) {
    std::vector<::Window> children = ChildrenOf(display, root);
    clients.assign(children.begin(), children.end());
  }
  // Both X lists run from bottom to top, so they are reversed. For example, {A, B, C} becomes {C,
  // B, A}.
  return {clients.rbegin(), clients.rend()};
}

unsigned long ClientOfTopLevel(Display* display, unsigned long top_level) {
  if (HasWmState(display, top_level)) return top_level;
  // Breadth first: the client sits right inside the frame, one or two levels down.
  std::vector<::Window> level{top_level};
  // Searches at most four levels below top_level, then gives up with 0.
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<::Window> next;
    for (::Window window : level)
      for (::Window child : ChildrenOf(display, window)) {
        if (HasWmState(display, child)) return child;
        next.push_back(child);
      }
    level = std::move(next);
  }
  return 0;
}

}  // namespace ixo::platform
