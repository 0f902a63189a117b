// What the window family's sub-commands share: the window a command is about,
// small readers of the command's parameters, and the handlers of the property words.
#pragma once

#include <cstdint>
#include <string>

#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/result.h"
#include "windows/engine_windows.h"
#include "windows/window_geometry.h"

namespace ixo::window_commands {

// The window a property command names, with the engine around it.
struct Target {
  Engine& engine;
  EngineWindows& windows;
  EngineWindow& window;
  int index;

  const std::string& K(int part) const { return engine.slots.K(part); }
  const std::string& P(int parameter) const { return engine.slots.P(parameter); }
  int32_t Number(int parameter, int32_t fallback) const { return EvaluateNumber(P(parameter), fallback); }
  platform::WindowId native() const { return window.native; }
};

// The handlers of the property words (K3), one file per group; window.cpp holds
// the table that picks one. Each reads the slots and gives the command's result.
using PropertyHandler = Result (*)(Target& target);

// How it looks (window_look_commands.cpp; the icon and image in window_picture_commands.cpp).
Result TitleCommand(Target& target);
Result IconCommand(Target& target);
Result TooltipCommand(Target& target);
Result HandleCommand(Target& target);
Result BorderStyleCommand(Target& target);
Result BorderIconsCommand(Target& target);
Result StateCommand(Target& target);
Result RepaintCommand(Target& target);
Result VisibleCommand(Target& target);
Result EnabledCommand(Target& target);
Result ImageCommand(Target& target);

// Where it is and how large (window_geometry_commands.cpp).
Result LeftCommand(Target& target);
Result TopCommand(Target& target);
Result WidthCommand(Target& target);
Result HeightCommand(Target& target);
Result BorderCommand(Target& target);
Result ClientWidthCommand(Target& target);
Result ClientHeightCommand(Target& target);
Result ClientAreaCommand(Target& target);
Result PosCommand(Target& target);
Result MonitorCommand(Target& target);
Result ParentBoundsCommand(Target& target);  // K4 left, top, width or height

// Among the other windows, and the flags for moving and closing it (window_order_commands.cpp).
Result GetParentIdCommand(Target& target);
Result SetParentCommand(Target& target);  // K4 empty
Result ZOrderCommand(Target& target);
Result FormStyleCommand(Target& target);
Result StayOnTopCommand(Target& target);
Result ZInsertAfterCommand(Target& target);
Result SetForegroundWindowCommand(Target& target);
Result BringToFrontCommand(Target& target);
Result SendToBackCommand(Target& target);
Result GroupCommand(Target& target);
Result SetFocusCommand(Target& target);
Result CanGoOutCommand(Target& target);
Result AutoCloseCommand(Target& target);
Result MovableCommand(Target& target);
Result CloseCommand(Target& target);
Result TimerCommand(Target& target);

// Its outline and transparency (window_shape_commands.cpp).
Result TransparencyCommand(Target& target);
Result ShapeCommand(Target& target);

// Its status icon and app bar (window_desktop_bar_commands.cpp).
Result StatusIconCommand(Target& target);
Result AppBarCommand(Target& target);

// "create" of a new top-level window (parent_reference empty) or child.
Result CreateWindowCommand(Engine& engine, const std::string* parent_reference);

// Applies a movable setting: "" or "1" both axes, "xonly", "yonly", else not movable.
void ApplyMovableSetting(EngineWindow& window, const std::string& setting);

}  // namespace ixo::window_commands
