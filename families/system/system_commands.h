// What the system family's sub-commands share: the handlers of its words, one
// file per group, and the family's state; system.cpp holds the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "families/command_parameters.h"
#include "interp/engine.h"
#include "interp/numeric_expression.h"
#include "interp/result.h"

namespace ixo::system_commands {

using Handler = Result (*)(Engine& engine);

// What the family remembers between commands.
struct SystemState {
  // The platform identifier "plateform" answers: 2 for the NT family, set at
  // start-up and again by "os".
  int platform_id = 2;
  // The error number of the last system call of this family that failed, 0
  // while none has (what "winapi" "lasterror" answers).
  int last_error = 0;
};
SystemState& SystemStateOf(Engine& engine);

// The name "os" gives for a system of that version, tested as the table of names
// says: a later match wins, and minor versions are tested without the major one.
std::string OperatingSystemName(int major, int minor, int platform_id);

// The language name of a locale name as LANG holds it ("fr_FR.UTF-8" → "FRENCH");
// "unknown" for a language without one.
std::string LanguageNameOfLocale(std::string_view locale);

// The nice value a "priority" word asks for; nothing for another word.
std::optional<int> NiceValueOfPriority(std::string_view word);

// The machine (system_machine.cpp).
Result WinApiCommand(Engine& engine);
Result GetMemoryInfoCommand(Engine& engine);
Result PriorityCommand(Engine& engine);
Result DoEventsCommand(Engine& engine);
Result PlatformCommand(Engine& engine);
Result OsCommand(Engine& engine);
Result LanguageCommand(Engine& engine);
Result GetColorsCommand(Engine& engine);

// Programs, documents and folders through the desktop's shell (system_shell.cpp).
Result ExecuteCommand(Engine& engine);
Result PrintCommand(Engine& engine);
Result ExploreCommand(Engine& engine);

// Messages, the last error, unique ids and the start-up switches (system_messages.cpp).
Result LastErrorCommand(Engine& engine);
Result MessageCommand(Engine& engine);
Result DialogCommand(Engine& engine);
Result CreateUniqueIdCommand(Engine& engine);
Result ShowInTaskbarCommand(Engine& engine);
Result HiddenCommand(Engine& engine);
Result DebugModeCommand(Engine& engine);
Result ObjectVersionCommand(Engine& engine);
// The message box style "dialog" shows for its button word and icon parameter.
unsigned DialogStyle(std::string_view buttons, std::string_view icon);

// "clipboard" K3 [K4] (system_clipboard.cpp).
Result ClipboardCommand(Engine& engine);
// The longest clipboard text "get text" gives; a longer one is cut to it.
inline constexpr size_t kMaxClipboardText = 255999;

}  // namespace ixo::system_commands
