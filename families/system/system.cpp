// "system" WORD ...: the machine (operating system, memory, colour depth,
// language, priority), the desktop's shell, message boxes, unique ids, the
// clipboard and the object's start-up switches. The handlers live in the
// system_*.cpp files, one per group of words.
#include "families/families.h"

#include "families/subcommand_table.h"
#include "families/system/system_commands.h"
#include "interp/error_report.h"

namespace ixo {

namespace system_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"winapi", WinApiCommand},
    {"getmemoryinfo", GetMemoryInfoCommand},
    {"lasterror", LastErrorCommand},
    {"priority", PriorityCommand},
    {"doevents", DoEventsCommand},
    {"plateform", PlatformCommand},
    {"os", OsCommand},
    {"clipboard", ClipboardCommand},
    {"language", LanguageCommand},
    {"execute", ExecuteCommand},
    {"print", PrintCommand},
    {"explore", ExploreCommand},
    {"getcolors", GetColorsCommand},
    {"createuniqueid", CreateUniqueIdCommand},
    {"message", MessageCommand},
    {"dialog", DialogCommand},
};

// The start-up switches, looked for only when the word begins with "_".
constexpr SubCommand<Handler> kStartupCommands[] = {
    {"_showintaskbar", ShowInTaskbarCommand},
    {"_hidden", HiddenCommand},
    {"_debugmode", DebugModeCommand},
    {"_objectversion", ObjectVersionCommand},
};

}  // namespace

SystemState& SystemStateOf(Engine& engine) { return engine.extensions.Get<SystemState>(); }

}  // namespace system_commands

Result SystemFamily(Engine& engine) {
  using namespace system_commands;
  const std::string& word = engine.slots.K(2);
  const SubCommand<Handler>* command =
      word.starts_with('_') ? FindSubCommand(kStartupCommands, word) : FindSubCommand(kCommands, word);
  if (command) return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
