// The file and folder dialogs on the desktop: GTK file choosers, modal, kept
// above the engine's topmost windows, run in a nested main loop so that the
// engine's timers go on meanwhile.
#pragma once

#include "platform/file_dialogs.h"

namespace ixo::platform {

class GtkFileDialogs : public FileDialogs {
 public:
  std::vector<std::string> Open(const FileDialogRequest& request) override;
  std::optional<SaveAnswer> Save(const FileDialogRequest& request) override;
  // Files are not listed beside the folders (the chooser of folders shows
  // folders only), and the chooser's location entry is always there to type a
  // name into, so the two switches of the request change nothing here.
  std::optional<std::string> ChooseFolder(const FolderDialogRequest& request) override;
};

}  // namespace ixo::platform
