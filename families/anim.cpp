// "anim" WINDOW turn|move|direction|sensibility|friction|speed (...)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "families/subcommand_table.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"
#include "windows/animation.h"
#include "windows/engine_windows.h"

namespace ixo {

namespace {

// Evaluates parameter 1 with 0 as the fallback, which every handler below uses.
int32_t Number(const Engine& engine, int parameter) { return EvaluateNumber(engine.slots.P(parameter), 0); }

Result Turn(Engine& engine, EngineWindows&, EngineWindow& window) {
  const std::string& side = engine.slots.K(4);
  // The turn is widened to 64 bits so that adding it to the int heading cannot overflow before
  // NormalizeAngle.
  int64_t turn = Number(engine, 1);
  if (side != "left" && side != "right") {
    return UnknownCommand(engine);
  }
  // "left" subtracts and "right" adds, so with a heading of 90 "left 30" gives 60 before
  // normalising.
  window.animation.direction = NormalizeAngle(window.animation.direction + (side == "left" ? -turn : turn));
  return kNoResult;
}

// Without a fourth word the window steps against its heading, with one along it.
Result Move(Engine& engine, EngineWindows&, EngineWindow& window) {
  const double d = window.animation.direction * std::numbers::pi / 180.0;
  const double distance = Number(engine, 1);
  // Example: heading 0 and distance 10 with a fourth word gives sign 1, so x stays and y grows by
  // 10; without one, y drops by 10.
  const double sign = engine.slots.K(4).empty() ? -1 : 1;
  // The step is computed in double and only the result is narrowed to the stored float position.
  window.stored_x = static_cast<float>(window.stored_x - sign * std::sin(d) * distance);
  window.stored_y = static_cast<float>(window.stored_y + sign * std::cos(d) * distance);
  return kNoResult;
}

// Scripts give a mathematical angle (0 right, 90 up); the heading counts from down.
Result Direction(Engine& engine, EngineWindows&, EngineWindow& window) {
  // An empty parameter answers the stored heading as it is, not converted back to the script's
  // angle.
  if (engine.slots.P(1).empty()) return NumberText(window.animation.direction);
  // Example: 0 (right) gives 270, 90 (up) gives 180, and 300 gives -30, which becomes 330.
  int64_t heading = 270 - int64_t{Number(engine, 1)};
  if (heading < 0) heading += 360;
  // The clamp is needed because 270 minus a very negative number can exceed the int range.
  window.animation.direction = static_cast<int>(std::clamp<int64_t>(heading, INT32_MIN, INT32_MAX));
  return kNoResult;
}

// Empty parameter 1 reads the field; otherwise it is overwritten with the evaluated number.
Result Setting(Engine& engine, int& field) {
  if (engine.slots.P(1).empty()) return NumberText(field);
  field = Number(engine, 1);
  return kNoResult;
}

Result Speed(Engine& engine, EngineWindows& windows, EngineWindow& window) {
  // Speed is kept multiplied by 100, so a stored 500 reads back as 5.
  if (engine.slots.P(1).empty()) return NumberText(window.animation.speed / 100);
  int64_t speed = int64_t{Number(engine, 1)} * 100;
  window.animation.speed = static_cast<int>(std::clamp<int64_t>(speed, INT32_MIN, INT32_MAX));
  if (window.back_buffer) PaintWindow(windows, window.index);
  StartAnimationTimer(windows, window.index);
  return kNoResult;
}

using AnimCommand = SubCommand<Result (*)(Engine&, EngineWindows&, EngineWindow&)>;

// Captureless lambdas convert to the handler pointer, letting sensibility and friction share
// Setting.
constexpr AnimCommand kAnimCommands[] = {
    {"turn", Turn},
    {"move", Move},
    {"direction", Direction},
    {"sensibility", [](Engine& e, EngineWindows&, EngineWindow& w) { return Setting(e, w.animation.sensibility); }},
    {"friction", [](Engine& e, EngineWindows&, EngineWindow& w) { return Setting(e, w.animation.friction); }},
    {"speed", Speed},
};

}  // namespace

Result AnimFamily(Engine& engine) {
  EngineWindows* windows = WindowsOf(engine);
  // Without a windows table the index is -1, so the command reports an invalid window.
  int index = windows ? ResolveWindowIndex(*windows, engine.slots.K(2)) : -1;
  if (index < 0) {
    ReportError(engine, message::kInvalidWindowIndex);
    return kNoResult;
  }
  EngineWindow& window = *windows->at(index);
  if (const AnimCommand* command = FindSubCommand(kAnimCommands, engine.slots.K(3)))
    return command->handler(engine, *windows, window);
  return UnknownCommand(engine);
}

}  // namespace ixo
