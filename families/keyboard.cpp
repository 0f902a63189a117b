/*
 * Answers the keyboard family. "keystate" asks the platform whether a key, given as a numeric
 * expression, is down. Otherwise the second keyword selects a window, and the command returns that
 * window's last key code or key character.
 */
#include "families/families.h"

#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"
#include "windows/engine_windows.h"

namespace ixo {

Result KeyboardFamily(Engine& engine) {
  const CommandSlots& slots = engine.slots;
  if (slots.K(2) == "keystate")
    return FlagText(engine.platform.input->IsKeyDown(EvaluateNumber(slots.P(1), 0)));

  EngineWindows* windows = WindowsOf(engine);
  int index = windows ? ResolveWindowIndex(*windows, slots.K(2)) : -1;
  // A host without windows is treated like an invalid index.
  if (index < 0) {
    ReportError(engine, message::kInvalidWindowIndex);
    return kNoResult;
  }
  const EngineWindow& window = *windows->at(index);
  if (slots.K(3) == "code") return NumberText(window.key_code);
  if (slots.K(3) == "char") return std::string(1, static_cast<char>(window.key_character));
  return UnknownCommand(engine);
}

}  // namespace ixo
