// "disk" GROUP WORD ...: files, folders, drives and the dialogs that choose files
// and folders. K2 names the group, K3 the operation; the handlers live in the
// disk_*.cpp files, one per group of words.
#include "families/families.h"

#include "base/charset.h"
#include "families/disk/disk_commands.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "platform/posix/host_path.h"

namespace ixo {

namespace disk_commands {

// Every disk handler resolves a script path through here, so the charset conversion always happens
// before HostPath sees the text.
std::string DiskPath(std::string_view script_path) { return HostPath(WindowsTextToUtf8(script_path)); }

namespace {

// Each table maps a K3 word to its handler. The same word, such as "exists" or "list", can sit in
// several tables, and only the group chosen by K2 tells them apart.
constexpr SubCommand<Handler> kFileCommands[] = {
    {"copy", FileCopyCommand},
    {"move", FileMoveCommand},
    {"compress", FileCompressCommand},
    {"expand", FileExpandCommand},
    {"size", FileSizeCommand},
    {"delete", FileDeleteCommand},
    {"exists", FileExistsCommand},
    {"list", FileListCommand},
    {"older", FileOlderCommand},
    {"load", FileLoadCommand},
    {"save", FileSaveCommand},
    {"merge", FileMergeCommand},
};

constexpr SubCommand<Handler> kFolderCommands[] = {
    {"create", FolderCreateCommand},
    {"remove", FolderRemoveCommand},
    {"exists", FolderExistsCommand},
    {"list", FolderListCommand},
};

constexpr SubCommand<Handler> kDriveCommands[] = {
    {"list", DriveListCommand},
    {"type", DriveTypeCommand},
    {"freespace", DriveFreeSpaceCommand},
    {"label", DriveLabelCommand},
};

constexpr SubCommand<Handler> kDialogCommands[] = {
    {"folder", DialogFolderCommand},
    {"open", DialogOpenCommand},
    {"save", DialogSaveCommand},
};

// Taking the array by reference lets N follow the table's length. A K3 word missing from the table
// is reported the same way as an unknown group.
template <size_t N>
Result RunFrom(const SubCommand<Handler> (&table)[N], Engine& engine) {
  if (const SubCommand<Handler>* command = FindSubCommand(table, engine.slots.K(3))) return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace
}  // namespace disk_commands

Result DiskFamily(Engine& engine) {
  using namespace disk_commands;
  // K2 picks the table by exact comparison, so "disk folder list" runs FolderListCommand and "disk
  // file list" runs FileListCommand.
  const std::string& group = engine.slots.K(2);
  if (group == "file") return RunFrom(kFileCommands, engine);
  if (group == "folder") return RunFrom(kFolderCommands, engine);
  if (group == "drive") return RunFrom(kDriveCommands, engine);
  if (group == "dialogbox") return RunFrom(kDialogCommands, engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
