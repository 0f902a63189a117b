// Opens one file dialog of the desktop host and prints its answer, for
// desktop_test.py to drive the chooser with xdotool:
//   file_dialog_probe open|multiple|save|folder TITLE FOLDER [EXTENSION [NAME]]
// prints each chosen path on a line "path=PATH" (the save dialog then
// "filter=N"), or "cancelled". The dialog offers two filters, "Text files"
// (*.txt;*.log) and "All files" (*.*).
#include <gtk/gtk.h>

#include <iostream>
#include <string>

#include "platform/desktop/gtk_file_dialogs.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: file_dialog_probe open|multiple|save|folder TITLE FOLDER [EXTENSION [NAME]]\n";
    return 2;
  }
  gtk_init(&argc, &argv);
  const std::string kind = argv[1];
  ixo::platform::FileDialogRequest request;
  request.title = argv[2];
  request.initial_folder = argv[3];
  request.default_extension = argc > 4 ? argv[4] : "";
  request.initial_name = argc > 5 ? argv[5] : "";
  request.filters = {{"Text files", "*.txt;*.log"}, {"All files", "*.*"}};
  request.multiple = kind == "multiple";
  ixo::platform::GtkFileDialogs dialogs;
  if (kind == "open" || kind == "multiple") {
    std::vector<std::string> paths = dialogs.Open(request);
    for (const std::string& path : paths) std::cout << "path=" << path << '\n';
    if (paths.empty()) std::cout << "cancelled\n";
  } else if (kind == "save") {
    std::optional<ixo::platform::SaveAnswer> saved = dialogs.Save(request);
    if (saved)
      std::cout << "path=" << saved->path << "\nfilter=" << saved->filter_index << '\n';
    else
      std::cout << "cancelled\n";
  } else if (kind == "folder") {
    std::optional<std::string> folder = dialogs.ChooseFolder({0, request.title, request.initial_folder, false, false});
    std::cout << (folder ? "path=" + *folder : std::string("cancelled")) << '\n';
  } else {
    std::cerr << "file_dialog_probe: no such dialog: " << kind << '\n';
    return 2;
  }
  return 0;
}
