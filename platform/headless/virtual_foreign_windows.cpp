/*
 * Answers questions about windows on every live virtual desktop by finding the desktop holding a
 * handle and reading its record there, while kVirtualDesktopWindow is answered directly as
 * existing, visible and enabled, with the screen's bounds. Title and position searches walk this
 * desktop first, then the others. Activating, restoring, closing and messages go to the holding
 * desktop, and a handle that no desktop holds is ignored.
 */
#include "platform/headless/virtual_foreign_windows.h"

namespace ixo::platform {

namespace {

// The window as the desktop holding it knows it; nullptr when none does.
const VirtualWindow* Lookup(WindowId id) {
  VirtualDesktop* holder = VirtualDesktop::Holding(id);
  return holder ? holder->window(id) : nullptr;
}

// An empty class name matches any window.
bool HasClass(const VirtualWindow& window, std::string_view class_name) {
  // An engine window answers to the engine's class as well as to its object's.
  return class_name.empty() || window.class_name == class_name || (!window.foreign() && class_name == "ixoengine");
}

}  // namespace

// Entries of Live that are null are skipped, and this desktop is not listed twice.
std::vector<VirtualDesktop*> VirtualForeignWindows::Desktops() const {
  std::vector<VirtualDesktop*> desktops{&desktop_};
  for (VirtualDesktop* other : VirtualDesktop::Live())
    if (other && other != &desktop_) desktops.push_back(other);
  return desktops;
}

// Only top-level windows match, and the first match in walk order wins; 0 means none.
WindowId VirtualForeignWindows::Find(std::string_view title, std::string_view class_name) {
  for (VirtualDesktop* desktop : Desktops())
    for (WindowId id : desktop->AllWindows()) {
      const VirtualWindow& window = *desktop->window(id);
      if (!window.parent && window.title == title && HasClass(window, class_name)) return id;
    }
  return 0;
}

// The desktop handle exists even though no desktop holds it.
bool VirtualForeignWindows::Exists(WindowId id) { return id == kVirtualDesktopWindow || Lookup(id); }

bool VirtualForeignWindows::IsVisible(WindowId id) {
  const VirtualWindow* window = Lookup(id);
  return id == kVirtualDesktopWindow || (window && window->visible);
}

bool VirtualForeignWindows::IsEnabled(WindowId id) {
  const VirtualWindow* window = Lookup(id);
  return id == kVirtualDesktopWindow || (window && window->enabled);
}

// The desktop handle and unknown handles both read as not minimized.
bool VirtualForeignWindows::IsMinimized(WindowId id) {
  const VirtualWindow* window = Lookup(id);
  return window && window->state == WindowState::kMinimized;
}

std::string VirtualForeignWindows::Title(WindowId id) {
  const VirtualWindow* window = Lookup(id);
  return window ? window->title : std::string();
}

// The result includes the frame: a window at {100, 100, 200, 150} whose frame has left 4, top 26,
// right 4 and bottom 4 gives {96, 74, 208, 180}.
std::optional<Rect> VirtualForeignWindows::Bounds(WindowId id) {
  if (id == kVirtualDesktopWindow) return Rect{0, 0, desktop_.ScreenSize().width, desktop_.ScreenSize().height};
  VirtualDesktop* holder = VirtualDesktop::Holding(id);
  if (!holder) return std::nullopt;
  Rect rect = holder->window(id)->bounds;
  const FrameExtents frame = holder->Frame(id);
  return Rect{rect.left - frame.left, rect.top - frame.top, rect.width + frame.left + frame.right,
              rect.height + frame.top + frame.bottom};
}

std::string VirtualForeignWindows::ProgramFile(WindowId id) {
  const VirtualWindow* window = Lookup(id);
  return window ? window->program_file : std::string();
}

// Within one desktop the front-most containing window wins, but any window of this desktop wins
// over the other desktops' windows whatever their stacking. Child windows are skipped, and 0 comes
// back when none contains the point, never the desktop handle.
WindowId VirtualForeignWindows::TopLevelAt(Point position) {
  for (VirtualDesktop* desktop : Desktops())
    for (WindowId id : desktop->StackingOrder()) {
      const VirtualWindow& window = *desktop->window(id);
      if (!window.parent && desktop->Bounds(id).Contains(position)) return id;
    }
  return 0;
}

void VirtualForeignWindows::Activate(WindowId id) {
  if (VirtualDesktop* holder = VirtualDesktop::Holding(id)) holder->SetForeground(id);
}

// Only a minimized window changes; a maximized one is left as it is.
void VirtualForeignWindows::Restore(WindowId id) {
  if (VirtualDesktop* holder = VirtualDesktop::Holding(id); holder && IsMinimized(id))
    holder->SetState(id, WindowState::kNormal);
}

void VirtualForeignWindows::RequestClose(WindowId id) {
  if (VirtualDesktop* holder = VirtualDesktop::Holding(id)) holder->PostCloseRequest(id);
}

// Post hands the message to the holding desktop's private message queue, and Send uses its send
// path instead.
void VirtualForeignWindows::Post(WindowId id, uint32_t number, uint32_t first, uint32_t second) {
  if (VirtualDesktop* holder = VirtualDesktop::Holding(id)) holder->PostPrivateMessage(id, number, first, second);
}

void VirtualForeignWindows::Send(WindowId id, uint32_t number, uint32_t first, uint32_t second) {
  if (VirtualDesktop* holder = VirtualDesktop::Holding(id)) holder->SendPrivateMessage(id, number, first, second);
}

}  // namespace ixo::platform
