// A window's status icon and its place as an app bar docked to a screen edge.
#include <algorithm>
#include <cstdint>

#include "families/window/window_commands.h"
#include "families/window/window_picture_commands.h"
#include "interp/value_text.h"

namespace ixo::window_commands {

namespace {

// Keeps at most `length` characters and returns the whole text when it is shorter. The tooltip and
// balloon title are cut to 63 characters and the balloon text to 255.
std::string Cut(const std::string& text, size_t length) { return text.substr(0, length); }

// Only "0", "2" and "3" pick left, right and bottom. Any other text, including "1" and the empty
// string, docks to the top.
platform::ScreenEdge EdgeOf(const std::string& digit) {
  if (digit == "0") return platform::ScreenEdge::kLeft;
  if (digit == "2") return platform::ScreenEdge::kRight;
  if (digit == "3") return platform::ScreenEdge::kBottom;
  return platform::ScreenEdge::kTop;
}

// The strip of the screen along an edge, as thick as the window is across it.
platform::Rect StripAlong(platform::ScreenEdge edge, platform::Size screen, int width, int height) {
  // The window's width gives the thickness of a side strip and its height gives the thickness of a
  // top or bottom strip. For example, a 1920x1080 screen and a 200x50 window give {1720, 0, 200,
  // 1080} on the right and {0, 0, 1920, 50} on the top.
  switch (edge) {
    case platform::ScreenEdge::kLeft: return {0, 0, width, screen.height};
    case platform::ScreenEdge::kRight: return {screen.width - width, 0, width, screen.height};
    case platform::ScreenEdge::kBottom: return {0, screen.height - height, screen.width, height};
    default: return {0, 0, screen.width, height};
  }
}

// After the desktop adjusted the strip, its thickness is measured again from its outer edge.
platform::Rect KeepThickness(platform::ScreenEdge edge, platform::Rect strip, int width, int height) {
  // Left and top strips keep their origin and only their thickness is reset. Right and bottom
  // strips are moved back so that their outer edge stays put. For example, a right strip returned
  // as {1700, 0, 220, 1040} with a width of 200 becomes {1720, 0, 200, 1040}.
  switch (edge) {
    case platform::ScreenEdge::kLeft: strip.width = width; break;
    case platform::ScreenEdge::kTop: strip.height = height; break;
    case platform::ScreenEdge::kRight:
      strip.left = strip.left + strip.width - width;
      strip.width = width;
      break;
    case platform::ScreenEdge::kBottom:
      strip.top = strip.top + strip.height - height;
      strip.height = height;
      break;
  }
  return strip;
}

}  // namespace

// K(4) picks "show" or "hide"; any other word is reported as an unknown command. The window's
// status_icon_shown flag follows the request even when the platform offers no status icons.
Result StatusIconCommand(Target& t) {
  platform::StatusIcons* icons = t.engine.platform.status_icons;
  if (t.K(4) == "show") {
    platform::StatusIconContent content;
    content.tooltip = Cut(t.P(1), 63);
    // A picture that cannot be loaded leaves the icon unset, but the tooltip is still shown.
    std::optional<graphics::Image> picture = LoadIconPicture(t.engine, t.P(2));
    if (picture) content.icon = picture->view();
    // A balloon is set up only when P3 gives a title. Kinds "1" to "3" choose information, warning
    // or error, and any other value gives no balloon icon.
    if (!t.P(3).empty()) {
      content.balloon_title = Cut(t.P(3), 63);
      content.balloon_text = Cut(t.P(4), 255);
      const std::string& kind = t.P(5);
      content.balloon_icon = kind == "1"   ? platform::BalloonIcon::kInformation
                             : kind == "2" ? platform::BalloonIcon::kWarning
                             : kind == "3" ? platform::BalloonIcon::kError
                                           : platform::BalloonIcon::kNone;
    }
    if (icons) icons->ShowStatusIcon(t.native(), content);
    t.window.status_icon_shown = true;
    return kNoResult;
  }
  if (t.K(4) == "hide") {
    if (icons) icons->HideStatusIcon(t.native());
    t.window.status_icon_shown = false;
    return kNoResult;
  }
  return UnknownCommand(t.engine);
}

// "enable" calls the platform only when the request differs from app_bar_registered, so enabling
// twice registers once. Every other word needs an edge in P1 and the window's outer rectangle.
Result AppBarCommand(Target& t) {
  platform::AppBars* bars = t.engine.platform.app_bars;
  const std::string& what = t.K(4);
  if (what == "enable") {
    const bool enable = t.P(1) == "1";
    if (bars && enable && !t.window.app_bar_registered) bars->RegisterAppBar(t.native());
    if (bars && !enable && t.window.app_bar_registered) bars->RemoveAppBar(t.native());
    t.window.app_bar_registered = enable;
    return kNoResult;
  }
  const platform::ScreenEdge edge = EdgeOf(t.P(1));
  const platform::Rect r = OuterRect(t.windows, t.window);
  if (what == "setpos") {
    // A missing left or top keeps the window's current outer corner.
    const int left = t.Number(2, r.left), top = t.Number(3, r.top);
    // Right and bottom default to the window's own; the strip's sizes stay
    // within what a window can be, whatever numbers a script gives.
    const auto extent = [](int64_t size) {
      return static_cast<int>(std::clamp<int64_t>(size, 0, platform::kMaxWindowExtent));
    };
    const auto fallback = [](int64_t size) { return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX)); };
    // The default width reaches from the given left to the window's right edge, computed in 64
    // bits. For example, r.left 100, r.width 300 and left 150 give 250. A left past the right edge
    // clamps the default to 0, and any given size is clamped to 0..kMaxWindowExtent.
    const int width = extent(t.Number(4, fallback(int64_t{r.left} + r.width - left)));
    const int height = extent(t.Number(5, fallback(int64_t{r.top} + r.height - top)));
    if (bars) {
      // The rectangle the desktop returns is set unchanged. "setpos" does not move the engine's
      // window itself.
      platform::Rect strip = bars->QueryAppBarPosition(t.native(), edge, {left, top, width, height});
      bars->SetAppBarPosition(t.native(), edge, strip);
    }
    return kNoResult;
  }
  if (what == "refreshpos") {
    // The strip is built from the current screen size and the window's current outer size.
    platform::Rect strip = StripAlong(edge, t.windows.window_system.ScreenSize(), r.width, r.height);
    if (bars) {
      // The thickness is restored after the desktop's adjustment, because the desktop may have
      // changed it.
      strip = KeepThickness(edge, bars->QueryAppBarPosition(t.native(), edge, strip), r.width, r.height);
      bars->SetAppBarPosition(t.native(), edge, strip);
    }
    // Without an app bar service the unadjusted strip is still applied. The window is moved there
    // and its corner is recorded with StorePosition.
    SetOuterRect(t.windows, t.window, strip);
    StorePosition(t.window, strip.left, strip.top);
    return kNoResult;
  }
  return UnknownCommand(t.engine);
}

}  // namespace ixo::window_commands
