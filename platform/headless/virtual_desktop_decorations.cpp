// The virtual desktop's frames, stacking, shapes, monitor, status icons and app
// bars: state kept where tests can read it, with the effects a desktop would
// show where they matter to an object (holes take no clicks, strips shrink the
// work area).
#include <algorithm>

#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {

// A borderless window has zero extents, the two tool styles share a thinner frame, and every other
// style falls to the default.
FrameExtents VirtualDesktop::FrameOf(BorderStyle style) {
  switch (style) {
    case BorderStyle::kNone: return {};
    case BorderStyle::kToolSizeable:
    case BorderStyle::kToolFixed: return {3, 19, 3, 3};
    default: return {4, 26, 4, 4};
  }
}

void VirtualDesktop::SetTitle(WindowId id, std::string_view title) {
  if (VirtualWindow* window = Find(id)) window->title = std::string(title);
}

void VirtualDesktop::SetTooltip(WindowId id, std::string_view text) {
  if (VirtualWindow* window = Find(id)) window->tooltip = std::string(text);
}

// Only the icon's size is kept; its pixels are not.
void VirtualDesktop::SetIcon(WindowId id, PixelView icon) {
  if (VirtualWindow* window = Find(id)) window->icon_size = {icon.width, icon.height};
}

void VirtualDesktop::SetBorder(WindowId id, BorderStyle style, BorderIcons icons) {
  if (VirtualWindow* window = Find(id)) {
    window->border = style;
    window->border_icons = icons;
  }
}

// An unknown window has zero extents, the same as a borderless one.
FrameExtents VirtualDesktop::Frame(WindowId id) {
  VirtualWindow* window = Find(id);
  return window ? FrameOf(window->border) : FrameExtents{};
}

void VirtualDesktop::SetState(WindowId id, WindowState state) {
  if (VirtualWindow* window = Find(id)) window->state = state;
}

// An unknown window reads as normal.
WindowState VirtualDesktop::State(WindowId id) {
  VirtualWindow* window = Find(id);
  return window ? window->state : WindowState::kNormal;
}

void VirtualDesktop::SetEnabled(WindowId id, bool enabled) {
  if (VirtualWindow* window = Find(id)) window->enabled = enabled;
}

bool VirtualDesktop::IsEnabled(WindowId id) {
  VirtualWindow* window = Find(id);
  return window && window->enabled;
}

// The front of stacking_ is the top, since kBottom appends. kTopmost and kNoTopmost set the flag
// before moving the window, so the move sees the new style.
void VirtualDesktop::Restack(WindowId id, StackPlace place, WindowId reference, bool activate) {
  VirtualWindow* window = Find(id);
  if (!window) return;
  switch (place) {
    case StackPlace::kTop: BringToFront(id); break;
    case StackPlace::kBottom:
      // Erasing first keeps each id in the stacking order only once.
      std::erase(stacking_, id);
      stacking_.push_back(id);
      break;
    case StackPlace::kTopmost:
      window->style.topmost = true;
      BringToFront(id);
      break;
    case StackPlace::kNoTopmost:
      window->style.topmost = false;
      PlaceBehindTopmost(id);
      break;
    case StackPlace::kBehind:
      // When the reference is missing or is the window itself, the order stays as it is, but
      // activation below still happens.
      if (!Find(reference) || reference == id) break;
      std::erase(stacking_, id);
      // After the erase, reference is still present because it differs from id, and the +1 puts
      // the window just below it.
      stacking_.insert(std::find(stacking_.begin(), stacking_.end(), reference) + 1, id);
      break;
  }
  if (activate) SetFocus(id);
}

bool VirtualDesktop::IsTopmost(WindowId id) {
  VirtualWindow* window = Find(id);
  return window && window->style.topmost;
}

// Windows are walked top first, so the front-most top-level window with that title wins, and child
// windows are skipped. Each id in stacking_ must be in windows_, or at throws; 0 means none.
WindowId VirtualDesktop::FindByTitle(std::string_view title) {
  for (WindowId id : stacking_)
    if (!windows_.at(id).parent && windows_.at(id).title == title) return id;
  return 0;
}

void VirtualDesktop::SetForeground(WindowId id) {
  if (!Find(id)) return;
  BringToFront(id);
  focus_ = id;
}

// A window cannot be its own parent, and an unknown parent makes it top-level.
void VirtualDesktop::SetParent(WindowId id, WindowId parent) {
  VirtualWindow* window = Find(id);
  if (!window || parent == id) return;
  window->parent = Find(parent) ? parent : 0;
}

// A null pointer removes the shape, while an empty vector is kept as an empty shape.
void VirtualDesktop::SetShape(WindowId id, const std::vector<Rect>* rectangles) {
  VirtualWindow* window = Find(id);
  if (!window) return;
  if (rectangles)
    window->shape = *rectangles;
  else
    window->shape.reset();
}

// Without compositing the opacity is not stored and false comes back.
bool VirtualDesktop::SetOpacity(WindowId id, uint8_t opacity) {
  VirtualWindow* window = Find(id);
  if (!window || !composited_) return false;
  window->opacity = opacity;
  return true;
}

// There is one monitor, and its work area is the screen minus each registered strip. A strip at
// least as tall as wide is a side strip, and any other is a top or bottom strip. On a 1024x768
// screen, a strip {0, 0, 40, 768} cuts 40, leaving left 40 and width 984. A later strip at left
// 980 then clips the width to 980 - 40 = 940.
std::vector<Monitor> VirtualDesktop::All() {
  Rect screen{0, 0, screen_.width, screen_.height};
  Rect work = screen;
  // Each strip takes its edge's side off the work area.
  for (const auto& [id, window] : windows_) {
    // A window counts only once it is registered and has been given a strip.
    if (!window.app_bar_registered || !window.app_bar) continue;
    const Rect& strip = *window.app_bar;
    if (strip.height >= strip.width) {
      if (strip.left <= work.left) {
        int cut = strip.left + strip.width - work.left;
        work.left += cut;
        work.width -= cut;
      } else {
        // A side strip right of the work area's left edge counts as a right strip, and min keeps
        // the narrower width.
        work.width = std::min(work.width, strip.left - work.left);
      }
    } else if (strip.top <= work.top) {
      int cut = strip.top + strip.height - work.top;
      work.top += cut;
      work.height -= cut;
    } else {
      work.height = std::min(work.height, strip.top - work.top);
    }
  }
  return {{screen, work}};
}

// Any earlier content is replaced.
void VirtualDesktop::ShowStatusIcon(WindowId owner, const StatusIconContent& content) {
  VirtualWindow* window = Find(owner);
  if (!window) return;
  window->status_icon = content;
  // The icon's image is dropped, and only the rest of the content is kept.
  window->status_icon->icon = {};
}

void VirtualDesktop::HideStatusIcon(WindowId owner) {
  if (VirtualWindow* window = Find(owner)) window->status_icon.reset();
}

// A click is ignored unless the owner shows an icon. The mouse notification goes as the message's
// second parameter.
void VirtualDesktop::ClickStatusIcon(WindowId owner, uint64_t mouse_notification) {
  VirtualWindow* window = Find(owner);
  if (!window || !window->status_icon) return;
  PostPrivateMessage(owner, PrivateMessageNumber(PrivateMessage::kStatusIcon), 0, mouse_notification);
  SettleAfterInput();
}

// Registering reserves no space until SetAppBarPosition gives the window a strip.
void VirtualDesktop::RegisterAppBar(WindowId id) {
  if (VirtualWindow* window = Find(id)) window->app_bar_registered = true;
}

// Dropping the strip gives its space back to the work area in All.
void VirtualDesktop::RemoveAppBar(WindowId id) {
  if (VirtualWindow* window = Find(id)) {
    window->app_bar_registered = false;
    window->app_bar.reset();
  }
}

// Every wanted rectangle is granted unchanged, whatever the edge.
Rect VirtualDesktop::QueryAppBarPosition(WindowId, ScreenEdge, Rect wanted) { return wanted; }

// The edge is ignored because All infers a strip's side from its shape and position.
void VirtualDesktop::SetAppBarPosition(WindowId id, ScreenEdge, Rect strip) {
  VirtualWindow* window = Find(id);
  if (window && window->app_bar_registered) window->app_bar = strip;
}

}  // namespace ixo::platform
