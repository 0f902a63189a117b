// "path" WORD ...: where the well-known folders are, each answer a folder
// ending with "/" followed by the file name given (if any), in a form every
// family's paths take.
#include "families/families.h"

#include "base/charset.h"
#include "families/path/path_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"

namespace ixo {

namespace path_commands {
namespace {

// Tested before the shell folder words.
constexpr SubCommand<Handler> kFirstCommands[] = {
    {"rsc", RscCommand},
    {"temp", TempCommand},
    {"app", AppCommand},
    {"startmenu", StartMenuCommand},
    {"other", OtherCommand},
};

// Tested after them.
constexpr SubCommand<Handler> kLastCommands[] = {
    {"programfiles", ProgramFilesCommand},
    {"system", SystemCommand},
    {"windows", WindowsCommand},
};

// An empty word is a part of every text, but names nothing.
bool IsShellFolderWord(std::string_view word) {
  return !word.empty() && kShellFolderWords.find(word) != std::string_view::npos;
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& file_name) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) return folder + "/" + file_name;
  return folder + file_name;
}

std::string HostFolderAnswer(const std::string& host_folder, const std::string& file_name) {
  return InFolder(Utf8ToWindowsText(host_folder), file_name);
}

}  // namespace path_commands

Result PathFamily(Engine& engine) {
  using namespace path_commands;
  const std::string& word = engine.slots.K(2);
  if (const SubCommand<Handler>* command = FindSubCommand(kFirstCommands, word)) return command->handler(engine);
  if (IsShellFolderWord(word)) return NamedShellFolderCommand(engine);
  if (const SubCommand<Handler>* command = FindSubCommand(kLastCommands, word)) return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
