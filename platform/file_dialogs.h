// The desktop's dialogs for choosing files and folders. Texts and paths are
// script text (Windows-1252); the host converts them where they cross into the
// desktop. Paths given to a dialog are paths of this system (the caller turns
// script paths into them as for any file); paths it answers are full paths.
// Every dialog waits for the user's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace ixo::platform {

// One entry of a dialog's list of file kinds: "Text files" and "*.txt;*.log".
struct FileFilter {
  std::string description;
  std::string pattern;  // patterns separated by ";"
};

struct FileDialogRequest {
  std::string title{};
  std::string initial_folder{};    // empty: the dialog's own choice
  std::vector<FileFilter> filters{};
  std::string default_extension{}; // added to a name typed without one (save)
  std::string initial_name{};
  bool multiple = false;         // open: several files may be chosen
};

struct SaveAnswer {
  std::string path;
  int filter_index = 0;  // the filter chosen, counted from 1
};

struct FolderDialogRequest {
  WindowId owner = 0;            // 0: none
  std::string title{};
  std::string initial_folder{};
  bool show_files = false;       // files are shown beside the folders
  bool edit_box = false;         // the user may type a name
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The files chosen, in the order chosen; none when cancelled.
  virtual std::vector<std::string> Open(const FileDialogRequest& request) = 0;
  // Nothing when cancelled.
  virtual std::optional<SaveAnswer> Save(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(const FolderDialogRequest& request) = 0;
};

// The patterns of a filter ("*.txt;*.log"), blanks around each left out.
std::vector<std::string> SplitPatterns(const std::string& pattern);

// The path with "." and the extension added when its file name has no extension
// of its own; unchanged when the extension is empty.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace ixo::platform
