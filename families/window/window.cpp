// "window" GLOBAL ... | WINDOW PROPERTY ...: creating windows, finding them, and
// reading and changing everything about one. Two tables decide which handler
// runs: kGlobalCommands for the K2 words that name no window, tried first, then
// kPropertyCommands for the K3 words about the window K2 names. The property
// handlers live in the window_*_commands.cpp files, one per group of words.
#include "families/families.h"

#include "families/subcommand_table.h"
#include "families/window/window_commands.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/value_text.h"

namespace ixo {

namespace window_commands {
namespace {

// The indices below the high-water count whose group is name; an empty name
// selects those without a group, empty slots included.
std::vector<int> GroupMembers(EngineWindows& windows, const std::string& name) {
  std::vector<int> members;
  for (int index = 0; index < windows.high_water; ++index) {
    const EngineWindow* window = windows.at(index);
    const bool has_group = window && window->group;
    if (name.empty() ? !has_group : has_group && *window->group == name) members.push_back(index);
  }
  return members;
}

std::string JoinIndices(const std::vector<int>& indices) {
  std::string joined;
  for (int index : indices) joined += (joined.empty() ? "" : "^^") + std::to_string(index);
  return joined;
}

// "parent" reads the bounds of the parent's client area with left, top, width or
// height in K4, and sets the parent with nothing in K4.
Result ParentCommand(Target& t) {
  const std::string& side = t.K(4);
  if (side == "left" || side == "top" || side == "width" || side == "height") return ParentBoundsCommand(t);
  if (side.empty()) return SetParentCommand(t);
  return UnknownCommand(t.engine);
}

// The property words (K3) of "window" WINDOW ..., grouped as their handlers' files are.
constexpr SubCommand<PropertyHandler> kPropertyCommands[] = {
    // A child window inside this one (window_create.cpp).
    {"create", [](Target& t) { return CreateWindowCommand(t.engine, &t.K(2)); }},
    // How it looks.
    {"title", TitleCommand},
    {"icon", IconCommand},
    {"tooltip", TooltipCommand},
    {"handle", HandleCommand},
    {"borderstyle", BorderStyleCommand},
    {"bordericon", BorderIconsCommand},
    {"state", StateCommand},
    {"repaint", RepaintCommand},
    {"visible", VisibleCommand},
    {"enabled", EnabledCommand},
    {"image", ImageCommand},
    // Where it is and how large.
    {"left", LeftCommand},
    {"top", TopCommand},
    {"width", WidthCommand},
    {"height", HeightCommand},
    {"border", BorderCommand},
    {"clientwidth", ClientWidthCommand},
    {"clientheight", ClientHeightCommand},
    {"clientarea", ClientAreaCommand},
    {"pos", PosCommand},
    {"monitor", MonitorCommand},
    {"parent", ParentCommand},
    // Among the other windows; how it is moved and closed.
    {"getparentid", GetParentIdCommand},
    {"zorder", ZOrderCommand},
    {"formstyle", FormStyleCommand},
    {"stayontop", StayOnTopCommand},
    {"zinsertafter", ZInsertAfterCommand},
    {"setforegroundwindow", SetForegroundWindowCommand},
    {"bringtofront", BringToFrontCommand},
    {"sendtoback", SendToBackCommand},
    {"group", GroupCommand},
    {"setfocus", SetFocusCommand},
    {"cangoout", CanGoOutCommand},
    {"autoclose", AutoCloseCommand},
    {"movable", MovableCommand},
    {"close", CloseCommand},
    {"timer", TimerCommand},
    // Its outline and transparency.
    {"transparency", TransparencyCommand},
    {"shape", ShapeCommand},
    // Its status icon and app bar.
    {"statusicon", StatusIconCommand},
    {"appbar", AppBarCommand},
};

// "window" WINDOW PROPERTY ...: K2 names the window, K3 what about it.
Result PropertyCommand(Engine& engine, EngineWindows& windows) {
  int index = ResolveWindowIndex(windows, engine.slots.K(2));
  if (index < 0) {
    ReportError(engine, message::kInvalidWindowIndex);
    return kNoResult;
  }
  Target target{engine, windows, *windows.at(index), index};
  const SubCommand<PropertyHandler>* command = FindSubCommand(kPropertyCommands, target.K(3));
  return command ? command->handler(target) : UnknownCommand(engine);
}

// The global words (K2), which name no window.

Result CountCommand(Engine&, EngineWindows& windows) {
  int count = 0;
  for (int index = 0; index < kMaxEngineWindows; ++index) count += windows.at(index) ? 1 : 0;
  return NumberText(count);
}

Result EventAuthorCommand(Engine& engine, EngineWindows&) {
  int author = engine.context.event_window_index;
  return author == -1 ? kNoResult : Result(NumberText(author));
}

Result CancelCloseCommand(Engine& engine, EngineWindows& windows) {
  windows.cancel_close = engine.slots.P(1) == "1";
  return kNoResult;
}

// "group" getlist|count; with any other K3, "group" is read as a window reference.
Result GroupListCommand(Engine& engine, EngineWindows& windows) {
  const CommandSlots& slots = engine.slots;
  if (slots.K(3) == "getlist") return JoinIndices(GroupMembers(windows, slots.P(1)));
  if (slots.K(3) == "count") return NumberText(static_cast<int32_t>(GroupMembers(windows, slots.P(1)).size()));
  return PropertyCommand(engine, windows);
}

Result ExistsCommand(Engine& engine, EngineWindows& windows) {
  return FlagText(ResolveWindowIndex(windows, engine.slots.P(1)) >= 0);
}

Result FromPointCommand(Engine& engine, EngineWindows& windows) {
  platform::Point point{EvaluateNumber(engine.slots.P(1), 0), EvaluateNumber(engine.slots.P(2), 0)};
  platform::WindowHit hit = windows.window_system.WindowAt(point);
  for (int index = 0; index < windows.high_water && hit.window && !hit.child_control; ++index)
    if (windows.at(index) && windows.at(index)->native == hit.window) return NumberText(index);
  return kNoResult;
}

using GlobalHandler = Result (*)(Engine& engine, EngineWindows& windows);

constexpr SubCommand<GlobalHandler> kGlobalCommands[] = {
    {"count", CountCommand},
    {"create", [](Engine& engine, EngineWindows&) { return CreateWindowCommand(engine, nullptr); }},
    {"eventauthor", EventAuthorCommand},
    {"cancelclose", CancelCloseCommand},
    {"group", GroupListCommand},
    {"exists", ExistsCommand},
    {"frompoint", FromPointCommand},
};

}  // namespace
}  // namespace window_commands

Result WindowFamily(Engine& engine) {
  using namespace window_commands;
  EngineWindows* table = WindowsOf(engine);
  if (!table) return UnknownCommand(engine);
  EngineWindows& windows = *table;
  if (const SubCommand<GlobalHandler>* command = FindSubCommand(kGlobalCommands, engine.slots.K(2)))
    return command->handler(engine, windows);
  return PropertyCommand(engine, windows);
}

}  // namespace ixo
