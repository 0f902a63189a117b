// The sub-commands that place, size, show and colour a browser's form in its
// engine window. The page fills the form with two pixels to spare on every
// side, so that its own border never shows; without the scroll bar it reaches
// further to the right, so that its vertical scroll bar lies outside the form.
#include "families/browser/browser_commands.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"

namespace ixo::browser_family {

namespace {

constexpr int32_t kPageBorder = 2;

int32_t ScrollBarWidth(Engine& engine, BrowserState& state) {
  if (!state.scroll_bar_width) state.scroll_bar_width = engine.platform.browsers->ScrollBarWidth();
  return *state.scroll_bar_width;
}

void PlacePage(Engine& engine, BrowserState& state, int id) {
  platform::BrowserView& view = *ViewIn(state, id);
  const platform::Rect form = view.FormBounds();
  const int32_t hidden_scroll_bar = state.slots[id].scroll_bar ? 0 : ScrollBarWidth(engine, state);
  view.PlacePage({-kPageBorder, -kPageBorder, form.width + 2 * kPageBorder + hidden_scroll_bar,
                  form.height + 2 * kPageBorder});
}

// "left", "top", "width" and "height": with a value, that edge of the form
// moves (the page keeps its size until the next "pos" or "scrollbar");
// without one, its current value.
Result FormValueCommand(Engine& engine, BrowserState& state, int id, int platform::Rect::*field) {
  platform::BrowserView& view = *ViewIn(state, id);
  platform::Rect bounds = view.FormBounds();
  const std::string& value = engine.slots.P(1);
  if (value.empty()) return std::to_string(bounds.*field);
  bounds.*field = EvaluateNumber(value, bounds.*field);
  view.SetFormBounds(bounds);
  return kNoResult;
}

}  // namespace

Result HandleCommand(Engine&, BrowserState& state, int id) { return std::to_string(ViewIn(state, id)->Handle()); }

Result PosCommand(Engine& engine, BrowserState& state, int id) {
  platform::BrowserView& view = *ViewIn(state, id);
  // A browser with nothing loaded yet is given its (empty) page first.
  if (view.LocationUrl().empty()) view.Refresh();
  const platform::Rect now = view.FormBounds();
  view.SetFormBounds({EvaluateNumber(engine.slots.P(1), now.left), EvaluateNumber(engine.slots.P(2), now.top),
                      EvaluateNumber(engine.slots.P(3), now.width), EvaluateNumber(engine.slots.P(4), now.height)});
  PlacePage(engine, state, id);
  if (engine.platform.application) engine.platform.application->ProcessPendingMessages();
  return kNoResult;
}

Result LeftCommand(Engine& engine, BrowserState& state, int id) {
  return FormValueCommand(engine, state, id, &platform::Rect::left);
}
Result TopCommand(Engine& engine, BrowserState& state, int id) {
  return FormValueCommand(engine, state, id, &platform::Rect::top);
}
Result WidthCommand(Engine& engine, BrowserState& state, int id) {
  return FormValueCommand(engine, state, id, &platform::Rect::width);
}
Result HeightCommand(Engine& engine, BrowserState& state, int id) {
  return FormValueCommand(engine, state, id, &platform::Rect::height);
}

Result ScrollBarCommand(Engine& engine, BrowserState& state, int id) {
  if (engine.slots.K(4) != "visible") return UnknownCommand(engine);
  state.slots[id].scroll_bar = Switch(engine, 1);
  PlacePage(engine, state, id);
  ViewIn(state, id)->SetVisible(true);
  return kNoResult;
}

Result VisibleCommand(Engine& engine, BrowserState& state, int id) {
  ViewIn(state, id)->SetVisible(Switch(engine, 1));
  return kNoResult;
}

Result BackColorCommand(Engine& engine, BrowserState& state, int id) {
  ViewIn(state, id)->SetBackground(static_cast<uint32_t>(EvaluateNumber(engine.slots.P(1), 0)));
  return kNoResult;
}

}  // namespace ixo::browser_family
