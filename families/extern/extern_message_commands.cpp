// Messages to windows and between engines. A text goes to another engine one
// character at a time between a start and a finish message; four 16-bit
// numbers go in one message; each carries this engine's main window handle so
// that the receiver can tell transfers apart. What arrives is kept by the
// engine windows' receiver (windows/extern_receiver.h).
#include <string>

#include "families/extern/extern_commands.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"
#include "windows/engine_windows.h"
#include "windows/extern_receiver.h"

namespace ixo::extern_commands {

namespace {

using platform::PrivateMessage;
using platform::PrivateMessageNumber;

// The window system's own close request: asked for by number, it is made the
// way the window manager makes it.
constexpr uint32_t kCloseRequestMessage = 0x0010;

// The handle a transfer of this engine is known by: its main window's.
uint32_t SenderHandle(const Engine& engine) {
  const EngineWindows* engine_windows = WindowsOf(engine);
  const EngineWindow* main = engine_windows ? engine_windows->at(0) : nullptr;
  return main ? static_cast<uint32_t>(main->native) : 0;
}

uint32_t WordParameter(const Engine& engine, int parameter) {
  return static_cast<uint32_t>(EvaluateNumber(engine.slots.P(parameter), 0));
}

// "sendmessage" and "postmessage": a handle that is not a number counts as 32769.
Result DeliverMessage(Engine& engine, ForeignWindows& windows, bool wait) {
  const platform::WindowId window = HandleParameter(engine, 1, 32769);
  const uint32_t number = WordParameter(engine, 2);
  if (number == kCloseRequestMessage) {
    windows.RequestClose(window);
  } else if (wait) {
    windows.Send(window, number, WordParameter(engine, 3), WordParameter(engine, 4));
  } else {
    windows.Post(window, number, WordParameter(engine, 3), WordParameter(engine, 4));
  }
  return std::string();
}

Result PostTextStep(Engine& engine, ForeignWindows& windows, uint32_t value) {
  windows.Post(HandleParameter(engine, 1), PrivateMessageNumber(PrivateMessage::kExternText), SenderHandle(engine),
               value);
  return std::string();
}

uint32_t Low16(const Engine& engine, int parameter) { return WordParameter(engine, parameter) & 0xFFFF; }

}  // namespace

Result SendMessageCommand(Engine& engine, ForeignWindows& windows) { return DeliverMessage(engine, windows, true); }

Result PostMessageCommand(Engine& engine, ForeignWindows& windows) { return DeliverMessage(engine, windows, false); }

Result EndTaskCommand(Engine& engine, ForeignWindows& windows) {
  windows.Post(HandleParameter(engine, 1), PrivateMessageNumber(PrivateMessage::kQuit), 0, 0);
  return std::string();
}

Result SendNumbersCommand(Engine& engine, ForeignWindows& windows) {
  const uint32_t first = Low16(engine, 2) | Low16(engine, 3) << 16;
  const uint32_t second = Low16(engine, 4) | Low16(engine, 5) << 16;
  windows.Post(HandleParameter(engine, 1), PrivateMessageNumber(PrivateMessage::kExternNumbers), first, second);
  return std::string();
}

Result SendStartCommand(Engine& engine, ForeignWindows& windows) {
  return PostTextStep(engine, windows, kTextTransferStart);
}

Result SendCharacterCommand(Engine& engine, ForeignWindows& windows) {
  return PostTextStep(engine, windows, WordParameter(engine, 2));
}

Result SendFinishCommand(Engine& engine, ForeignWindows& windows) {
  return PostTextStep(engine, windows, kTextTransferFinish);
}

Result ReceivedCommand(Engine& engine, ForeignWindows&) { return ExternReceiverOf(engine).text; }

Result ReceivedNumberCommand(Engine& engine, ForeignWindows&) {
  const int32_t index = EvaluateNumber(engine.slots.P(1), -1);
  if (index < 0 || index > 3) {
    ReportError(engine, "Invalid param ID (must be 0, 1, 2 or 3)");
    return std::string();
  }
  return NumberText(ExternReceiverOf(engine).numbers[static_cast<size_t>(index)]);
}

Result RemoteHandleCommand(Engine& engine, ForeignWindows&) {
  return std::to_string(ExternReceiverOf(engine).remote_handle);
}

}  // namespace ixo::extern_commands
