// Message boxes, the last error text, unique ids and the switches an object sets
// while it starts ("_hidden", "_showintaskbar", "_debugmode", "_objectversion").
#include <string>

#include "base/random_generator.h"
#include "families/system/system_commands.h"
#include "interp/error_report.h"
#include "interp/value_text.h"
#include "platform/message_box.h"

namespace ixo::system_commands {

unsigned DialogStyle(std::string_view buttons, std::string_view icon) {
  unsigned style = platform::kButtonsOk;
  if (buttons == "okcancel") style = platform::kButtonsOkCancel;
  if (buttons == "retrycancel") style = platform::kButtonsRetryCancel;
  if (buttons == "yesno") style = platform::kButtonsYesNo;
  if (buttons == "yesnocancel") style = platform::kButtonsYesNoCancel;
  const char sign = icon.empty() ? '\0' : icon.front();
  if (sign == '?') style |= platform::kIconQuestion;
  if (sign == '!') style |= platform::kIconWarning;
  if (sign == 'i') style |= platform::kIconInformation;
  return style;
}

Result LastErrorCommand(Engine& engine) { return engine.context.last_error; }

Result MessageCommand(Engine& engine) {
  EngineMessageBox(engine, engine.slots.P(1));
  return kNoResult;
}

Result DialogCommand(Engine& engine) {
  const unsigned style = DialogStyle(engine.slots.P(2), engine.slots.P(3));
  return NumberText(EngineMessageBox(engine, engine.slots.P(1), style));
}

Result CreateUniqueIdCommand(Engine& engine) { return MakeUniqueId(engine.random); }

// Start-up reads these two after the initialisation events, before the main
// window is shown.
Result ShowInTaskbarCommand(Engine& engine) {
  engine.startup.show_in_taskbar = Switch(engine, 1);
  return kNoResult;
}

Result HiddenCommand(Engine& engine) {
  engine.startup.hidden = Switch(engine, 1);
  return kNoResult;
}

Result DebugModeCommand(Engine& engine) {
  engine.context.error_reporting = Switch(engine, 1);
  return kNoResult;
}

Result ObjectVersionCommand(Engine& engine) {
  engine.startup.object_version = engine.slots.P(1);
  return kNoResult;
}

}  // namespace ixo::system_commands
