// "uninstall" create|remove NAME ...: the entry that lists an installed object
// among the machine's installed programs, in the settings store's machine-wide
// tree, one key per entry below the list's key.
#include <string>
#include <vector>

#include "families/app/app_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "settings/settings_store.h"

namespace ixo::app_commands {

namespace {

// Where the machine keeps the list of installed programs: a fixed path of the system.
constexpr const char* kUninstallListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr system::Root kMachineTree = system::Root::kLocalMachine;

// Key names are separated by "\": a name without any other character would be
// the list's own key, and writing or deleting it would touch every entry.
bool NamesAnEntry(const std::string& name) { return name.find_first_not_of('\\') != std::string::npos; }

// The values of an entry and the parameter each comes from; empty ones are not written.
struct EntryValue {
  const char* name;
  int parameter;
};
constexpr EntryValue kEntryValues[] = {
    {"DisplayName", 1}, {"UninstallString", 2}, {"InstallLocation", 3}, {"Publisher", 4},
    {"HelpLink", 5},    {"URLInfoAbout", 5},    {"DisplayIcon", 6},
};

Result CreateEntryCommand(Engine& engine) {
  const std::string& name = engine.slots.P(1);
  if (!NamesAnEntry(name)) {
    ReportError(engine, "An uninstall entry needs a name : nothing was written.");
    return kNoResult;
  }
  system::SettingsStore* settings = engine.platform.settings;
  if (!settings) return kNoResult;
  std::vector<system::NamedValue> values;
  for (const EntryValue& value : kEntryValues)
    if (const std::string& text = engine.slots.P(value.parameter); !text.empty())
      values.push_back({value.name, system::SettingsValue(text)});
  if (Expected<void> written = settings->WriteValues(kMachineTree, kUninstallListKey + name, values); !written)
    ReportError(engine, "The uninstall entry " + name + " was not written : " + written.error());
  return kNoResult;
}

// An entry that is not there is no error.
Result RemoveEntryCommand(Engine& engine) {
  const std::string& name = engine.slots.P(1);
  system::SettingsStore* settings = engine.platform.settings;
  if (!NamesAnEntry(name) || !settings) return kNoResult;
  if (Expected<bool> removed = settings->DeleteKey(kMachineTree, kUninstallListKey + name); !removed)
    ReportError(engine, "The uninstall entry " + name + " was not removed : " + removed.error());
  return kNoResult;
}

constexpr SubCommand<Handler> kEntryCommands[] = {
    {"create", CreateEntryCommand},
    {"remove", RemoveEntryCommand},
};

}  // namespace

Result UninstallCommand(Engine& engine) {
  const SubCommand<Handler>* command = FindSubCommand(kEntryCommands, engine.slots.K(3));
  return command ? command->handler(engine) : UnknownCommand(engine);
}

}  // namespace ixo::app_commands
