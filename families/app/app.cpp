// "app" WORD ...: the running object as an application (icon, title, minimising,
// closing, idle speed), where it came from and what it was given, further engines
// and how many run, the last error, the object's uninstall entry, and under
// "reader" the engine itself. The handlers live in the app_*.cpp files, one per
// group of words.
#include "families/families.h"

#include "families/app/app_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"

namespace ixo {

namespace app_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"booster", BoosterCommand},
    {"icon", IconCommand},
    {"minimize", MinimizeCommand},
    {"restore", RestoreCommand},
    {"close", CloseCommand},
    {"title", TitleCommand},
    {"filename", FileNameCommand},
    {"name", NameCommand},
    {"familyid", FamilyIdCommand},
    {"version", VersionCommand},
    {"getparam", GetParamCommand},
    {"execute", ExecuteCommand},
    {"cancelclose", CancelCloseCommand},
    {"countinstances", CountInstancesCommand},
    {"reader", ReaderCommand},
    {"getlasterror", GetLastErrorCommand},
    {"uninstall", UninstallCommand},
};

}  // namespace
}  // namespace app_commands

Result AppFamily(Engine& engine) {
  using namespace app_commands;
  if (const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2)))
    return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
