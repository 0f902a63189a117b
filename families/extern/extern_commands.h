// What the extern family's sub-commands share: the handlers of its words, one
// file per group; extern.cpp holds the tables.
#pragma once

#include <cstdint>

#include "interp/engine.h"
#include "interp/result.h"
#include "platform/foreign_windows.h"

namespace ixo::extern_commands {

using platform::ForeignWindows;
using Handler = Result (*)(Engine& engine, ForeignWindows& windows);

// The longest title or program file a script is given; a longer one is cut.
inline constexpr size_t kMaxWindowText = 511;

// A window handle parameter: a number that is not one counts as fallback.
// Handles are 32-bit; anything else names no window.
platform::WindowId HandleParameter(const Engine& engine, int parameter, int32_t fallback = 0);

// Other programs' windows (extern_window_commands.cpp).
Result ActivateCommand(Engine& engine, ForeignWindows& windows);
Result OpenIconCommand(Engine& engine, ForeignWindows& windows);
Result IsIconicCommand(Engine& engine, ForeignWindows& windows);
Result CloseCommand(Engine& engine, ForeignWindows& windows);
Result ExistsCommand(Engine& engine, ForeignWindows& windows);
Result IsHandleCommand(Engine& engine, ForeignWindows& windows);
Result IsVisibleCommand(Engine& engine, ForeignWindows& windows);
Result IsEnabledCommand(Engine& engine, ForeignWindows& windows);
// "get" K4 ...
Result TitleFromPointCommand(Engine& engine, ForeignWindows& windows);
Result HandleFromPointCommand(Engine& engine, ForeignWindows& windows);
Result TitleFromHandleCommand(Engine& engine, ForeignWindows& windows);
Result ForegroundWindowCommand(Engine& engine, ForeignWindows& windows);
Result DesktopWindowCommand(Engine& engine, ForeignWindows& windows);
Result HandleCommand(Engine& engine, ForeignWindows& windows);
Result ModuleFileNameCommand(Engine& engine, ForeignWindows& windows);
Result PositionCommand(Engine& engine, ForeignWindows& windows);

// Messages to windows and between engines (extern_message_commands.cpp).
Result SendMessageCommand(Engine& engine, ForeignWindows& windows);
Result PostMessageCommand(Engine& engine, ForeignWindows& windows);
Result EndTaskCommand(Engine& engine, ForeignWindows& windows);
Result SendNumbersCommand(Engine& engine, ForeignWindows& windows);
Result SendStartCommand(Engine& engine, ForeignWindows& windows);
Result SendCharacterCommand(Engine& engine, ForeignWindows& windows);
Result SendFinishCommand(Engine& engine, ForeignWindows& windows);
Result ReceivedCommand(Engine& engine, ForeignWindows& windows);
Result ReceivedNumberCommand(Engine& engine, ForeignWindows& windows);
Result RemoteHandleCommand(Engine& engine, ForeignWindows& windows);

}  // namespace ixo::extern_commands
