// Where a window is and how large: left, top, width, height, its frame and
// client area, "pos", the monitor it is on and the bounds of its parent.
#include "families/window/window_commands.h"
#include "interp/error_report.h"
#include "interp/value_text.h"
#include "windows/window_position_store.h"

namespace ixo::window_commands {

namespace {

// Without a frames service the window counts as normal, so client sizes can still be set.
platform::WindowState StateOf(const Target& t) {
  return t.engine.platform.frames ? t.engine.platform.frames->State(t.native()) : platform::WindowState::kNormal;
}

// A new left or top is stored; the next idle pass moves the window there.
Result Coordinate(Target& t, bool horizontal) {
  platform::Rect outer = OuterRect(t.windows, t.window);
  // Without P1 the current outer value is returned. Otherwise the number, 0 when absent, is
  // converted to hundredths of a pixel before it is stored.
  if (t.P(1).empty()) return NumberText(horizontal ? outer.left : outer.top);
  (horizontal ? t.window.stored_x : t.window.stored_y) = PixelsToHundredths(t.Number(1, 0));
  return kNoResult;
}

// Sizes change at once.
Result Extent(Target& t, bool horizontal) {
  platform::Rect outer = OuterRect(t.windows, t.window);
  if (t.P(1).empty()) return NumberText(horizontal ? outer.width : outer.height);
  (horizontal ? outer.width : outer.height) = t.Number(1, 50);
  SetOuterRect(t.windows, t.window, outer);
  return kNoResult;
}

Result ClientExtent(Target& t, bool horizontal) {
  platform::Rect client = t.windows.window_system.Bounds(t.native());
  if (t.P(1).empty()) return NumberText(horizontal ? client.width : client.height);
  // A window that is not in the normal state still answers queries, but a new client size is
  // ignored without any error.
  if (StateOf(t) != platform::WindowState::kNormal) return kNoResult;
  (horizontal ? client.width : client.height) = t.Number(1, 50);
  t.windows.window_system.SetBounds(t.native(), client);
  return kNoResult;
}

}  // namespace

Result LeftCommand(Target& t) { return Coordinate(t, true); }
Result TopCommand(Target& t) { return Coordinate(t, false); }
Result WidthCommand(Target& t) { return Extent(t, true); }
Result HeightCommand(Target& t) { return Extent(t, false); }

Result BorderCommand(Target& t) {
  // An unknown side gives no result rather than an unknown-command report.
  platform::FrameExtents frame = FrameOf(t.windows, t.window);
  const std::string& side = t.K(4);
  if (side == "left") return NumberText(frame.left);
  if (side == "top") return NumberText(frame.top);
  if (side == "right") return NumberText(frame.right);
  if (side == "bottom") return NumberText(frame.bottom);
  return kNoResult;
}

Result ClientWidthCommand(Target& t) { return ClientExtent(t, true); }
Result ClientHeightCommand(Target& t) { return ClientExtent(t, false); }

Result ClientAreaCommand(Target& t) {
  // ClientArea returns early unless the window is normal. Each missing size falls back to 50.
  if (StateOf(t) != platform::WindowState::kNormal) return kNoResult;
  platform::Rect client = t.windows.window_system.Bounds(t.native());
  client.width = t.Number(1, 50);
  client.height = t.Number(2, 50);
  t.windows.window_system.SetBounds(t.native(), client);
  return kNoResult;
}

Result PosCommand(Target& t) {
  const std::string& how = t.K(4);
  const platform::Rect r = OuterRect(t.windows, t.window);
  // An empty word or "now" records the wanted corner. Plain "pos" resizes at once only when the
  // size changed, whereas "now" always applies the rectangle and also updates drag_anchor from P5
  // and P6.
  if (how.empty() || how == "now") {
    platform::Rect wanted{t.Number(1, r.left), t.Number(2, r.top), t.Number(3, r.width), t.Number(4, r.height)};
    StorePosition(t.window, wanted.left, wanted.top);
    if (how == "now") {
      t.window.drag_anchor = {t.Number(5, t.window.drag_anchor.x), t.Number(6, t.window.drag_anchor.y)};
      SetOuterRect(t.windows, t.window, wanted);
    } else if (wanted.width != r.width || wanted.height != r.height) {
      SetOuterRect(t.windows, t.window, wanted);
    }
    return kNoResult;
  }
  if (how == "rel") {
    // The offsets are added in 64 bits. For example, left 100 with P1 -30 records 70.
    StorePosition(t.window, int64_t{r.left} + t.Number(1, 0), int64_t{r.top} + t.Number(2, 0));
    return kNoResult;
  }
  if (how == "save") {
    // A failed save is reported together with the reason from SaveWindowPosition, and the command
    // returns no result.
    if (Expected<void> saved = SaveWindowPosition(t.windows, t.index, t.P(1)); !saved)
      ReportError(t.engine, message::kPositionNotSaved + saved.error());
    return kNoResult;
  }
  if (how == "load") return FlagText(LoadWindowPosition(t.windows, t.index, t.P(1)));
  return UnknownCommand(t.engine);
}

Result MonitorCommand(Target& t) {
  // Without a monitor service the command is reported as unknown.
  if (!t.engine.platform.monitors) return UnknownCommand(t.engine);
  std::vector<platform::Monitor> monitors = t.engine.platform.monitors->All();
  const int index = platform::MonitorIndexOf(monitors, OuterRect(t.windows, t.window));
  // An empty monitor list answers 0 for every request, before the index is used to select a
  // monitor.
  if (monitors.empty()) return NumberText(0);
  const platform::Rect& bounds = monitors[static_cast<size_t>(index)].bounds;
  const std::string& what = t.K(4);
  if (what == "left") return NumberText(bounds.left);
  if (what == "top") return NumberText(bounds.top);
  if (what == "width") return NumberText(bounds.width);
  if (what == "height") return NumberText(bounds.height);
  if (what == "index") return NumberText(index);
  return UnknownCommand(t.engine);
}

Result ParentBoundsCommand(Target& t) {
  // at() gives null when there is no such window, for example for a negative parent_index, and
  // then there is no result. Any word other than left, top or width, including an empty one,
  // answers the height.
  const EngineWindow* parent = t.windows.at(t.window.parent_index);
  if (!parent) return kNoResult;
  platform::Rect client = t.windows.window_system.Bounds(parent->native);
  const std::string& what = t.K(4);
  if (what == "left") return NumberText(client.left);
  if (what == "top") return NumberText(client.top);
  if (what == "width") return NumberText(client.width);
  return NumberText(client.height);
}

}  // namespace ixo::window_commands
