// "disk" "dialogbox": the dialogs that choose a folder, files to open and a file
// to save. Without dialogs on the host every dialog counts as cancelled. The
// dialogs may change the current folder, so the object's own is made current
// again after each.
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/charset.h"
#include "families/disk/disk_commands.h"
#include "interp/value_text.h"
#include "interp/variables.h"
#include "platform/file_dialogs.h"
#include "windows/engine_windows.h"

namespace ixo::disk_commands {

namespace {

// The filters of the array named by the parameter: elements 0 and 1 are the first
// description and pattern, 2 and 3 the second, ...; an unpaired last element is left out.
std::vector<platform::FileFilter> Filters(Engine& engine, int parameter) {
  std::vector<platform::FileFilter> filters;
  const int variable = engine.variables.Find(engine.slots.P(parameter));
  if (variable < 0) return filters;
  const std::vector<std::string>& elements = engine.variables.at(variable).elements;
  for (size_t i = 0; i + 1 < elements.size(); i += 2) filters.push_back({elements[i], elements[i + 1]});
  return filters;
}

// A script's folder as the dialog should open it: resolved as every path is, a
// relative one from the object's folder (the dialog has its own idea of the
// current one), still script text.
std::string ResolvedFolder(const std::string& script_folder) {
  if (script_folder.empty()) return std::string();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(DiskPath(script_folder), error);
  return Utf8ToWindowsText(error ? DiskPath(script_folder) : folder.string());
}

// Title, initial folder, filters, default extension and initial name from parameters 1 to 5.
platform::FileDialogRequest FileRequest(Engine& engine) {
  platform::FileDialogRequest request;
  request.title = engine.slots.P(1);
  request.initial_folder = ResolvedFolder(engine.slots.P(2));
  request.filters = Filters(engine, 3);
  request.default_extension = engine.slots.P(4);
  request.initial_name = engine.slots.P(5);
  return request;
}

// Runs a dialog and then makes the object's folder current again (the folder
// that was current before when the object has none).
template <typename Show>
auto WithFolderKept(Engine& engine, Show show) {
  platform::WorkingDirectory* directory = engine.platform.working_directory;
  std::string before;
  if (directory)
    if (Expected<std::string> current = directory->Current()) before = *current;
  auto answer = show(*engine.platform.file_dialogs);
  if (directory) {
    const std::string& folder = engine.header.extraction_folder;
    const std::string home = folder.empty() ? before : folder;
    if (!home.empty()) (void)directory->ChangeTo(home);
  }
  return answer;
}

}  // namespace

Result DialogFolderCommand(Engine& engine) {
  if (!engine.platform.file_dialogs) return std::string();
  platform::FolderDialogRequest request;
  // A parameter that names no engine window gives the dialog no owner.
  if (EngineWindows* windows = WindowsOf(engine); windows && !engine.slots.P(1).empty()) {
    const int index = ResolveWindowIndex(*windows, engine.slots.P(1));
    if (index >= 0) request.owner = windows->at(index)->native;
  }
  request.title = engine.slots.P(2);
  request.initial_folder = ResolvedFolder(engine.slots.P(4));
  request.show_files = Switch(engine, 5);
  request.edit_box = Switch(engine, 6);
  const std::optional<std::string> folder =
      WithFolderKept(engine, [&](platform::FileDialogs& dialogs) { return dialogs.ChooseFolder(request); });
  return folder.value_or("");
}

Result DialogOpenCommand(Engine& engine) {
  if (!engine.platform.file_dialogs) return std::string();
  platform::FileDialogRequest request = FileRequest(engine);
  request.multiple = Switch(engine, 6);
  const std::vector<std::string> files =
      WithFolderKept(engine, [&](platform::FileDialogs& dialogs) { return dialogs.Open(request); });
  return JoinElements(files, kListSeparator);
}

// "save" remembers the filter chosen; "save" "getfilter" tells it.
Result DialogSaveCommand(Engine& engine) {
  DiskState& state = engine.extensions.Get<DiskState>();
  if (engine.slots.K(4) == "getfilter") return NumberText(state.save_filter_index);
  if (!engine.platform.file_dialogs) return std::string();
  const platform::FileDialogRequest request = FileRequest(engine);
  const std::optional<platform::SaveAnswer> answer =
      WithFolderKept(engine, [&](platform::FileDialogs& dialogs) { return dialogs.Save(request); });
  if (!answer) return std::string();
  state.save_filter_index = answer->filter_index;
  return answer->path;
}

}  // namespace ixo::disk_commands
