// What the disk family's sub-commands share: the handlers of its words, one file
// per group; disk.cpp holds the tables that pick one.
#pragma once

#include <string>
#include <string_view>

#include "families/command_parameters.h"
#include "interp/engine.h"
#include "interp/numeric_expression.h"
#include "interp/result.h"

namespace ixo::disk_commands {

using Handler = Result (*)(Engine& engine);

// A script's path as a path of this system: its Windows-1252 name as UTF-8, then
// backslashes, drive letters and letter case as the path function resolves them.
// A relative path stays relative to the current folder, the object's own.
std::string DiskPath(std::string_view script_path);

// What the family keeps for the engine: the filter chosen in the last confirmed save dialog.
struct DiskState {
  int save_filter_index = 0;
};

// "file" K3 ...: copying, moving, compressing, sizes, deleting, dates (disk_file_commands.cpp).
Result FileCopyCommand(Engine& engine);
Result FileMoveCommand(Engine& engine);
Result FileCompressCommand(Engine& engine);
Result FileExpandCommand(Engine& engine);
Result FileSizeCommand(Engine& engine);
Result FileDeleteCommand(Engine& engine);
Result FileExistsCommand(Engine& engine);
Result FileOlderCommand(Engine& engine);

// The texts of files: load, save and merge, with their options (disk_file_text.cpp).
Result FileLoadCommand(Engine& engine);
Result FileSaveCommand(Engine& engine);
Result FileMergeCommand(Engine& engine);

// Wildcard listings of files and folders into arrays (disk_listing.cpp).
Result FileListCommand(Engine& engine);
Result FolderListCommand(Engine& engine);

// "folder" K3 ... (disk_folder_commands.cpp).
Result FolderCreateCommand(Engine& engine);
Result FolderRemoveCommand(Engine& engine);
Result FolderExistsCommand(Engine& engine);

// "drive" K3 ... (disk_drive_commands.cpp).
Result DriveListCommand(Engine& engine);
Result DriveTypeCommand(Engine& engine);
Result DriveFreeSpaceCommand(Engine& engine);
Result DriveLabelCommand(Engine& engine);

// "dialogbox" K3 ... (disk_dialog_commands.cpp).
Result DialogFolderCommand(Engine& engine);
Result DialogOpenCommand(Engine& engine);
Result DialogSaveCommand(Engine& engine);

}  // namespace ixo::disk_commands
