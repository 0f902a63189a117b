/*
 * Implements the headless file, save and folder dialogs. Each call writes the request on one line,
 * takes the next queued answer, turns it into full paths, then ends that same line with the
 * outcome and flushes. Helpers flatten text to one line, recognise a cancel, resolve relative
 * names against the dialog's folder and split multi-file answers on "^^". A refused or missing
 * answer still ends the line with "cancelled".
 */
#include "platform/headless/headless_file_dialogs.h"

#include <filesystem>
#include <string_view>

namespace ixo::platform {

namespace {

constexpr std::string_view kCancelled = "cancelled";

// A text on the dialog's line: line breaks would cut it in two.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

// Every free-text field passes through OneLine so the whole request stays on one line; filters are
// listed in request order as DESC (PATTERN), separated by commas.
std::string RequestLine(std::string_view kind, const FileDialogRequest& request) {
  std::string line = "[dialog " + std::string(kind) + "] title=" + OneLine(request.title) +
                     " | folder=" + OneLine(request.initial_folder) + " | filters=";
  for (size_t i = 0; i < request.filters.size(); ++i) {
    if (i > 0) line += ", ";
    line += OneLine(request.filters[i].description) + " (" + OneLine(request.filters[i].pattern) + ")";
  }
  line += " | extension=" + OneLine(request.default_extension) + " | name=" + OneLine(request.initial_name);
  return line;
}

bool IsCancel(const std::string& answer) {
  if (answer.empty()) return true;
  // Only an empty answer or the six letters of "cancel" in any ASCII case cancel; the length check
  // turns other answers away before copying, so "Cancel " with a trailing blank is a path.
  if (answer.size() != 6) return false;
  std::string lower = answer;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "cancel";
}

// The full path of a name answered to a dialog that opened in folder.
std::string FullPath(const std::string& answer, const std::string& folder) {
  std::filesystem::path path(answer);
  if (path.is_relative()) {
    std::error_code error;  // a current folder that was removed leaves the path relative to "/"
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error) current = "/";
    // An empty folder means the current folder, and a relative folder is itself taken from the
    // current folder: "docs" and "a.txt" with current folder "/w" give "/w/docs/a.txt".
    std::filesystem::path base = folder.empty() ? current : std::filesystem::path(folder);
    if (base.is_relative()) base = current / base;
    path = base / path;
  }
  // lexically_normal folds "." and ".." without touching the disk: "/data/in/../b.txt" becomes
  // "/data/b.txt".
  std::string full = path.lexically_normal().string();
  // A folder answered with a trailing "/" is the folder itself.
  if (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

// Empty pieces are dropped, so "a^^^^b" and "a^^b^^" both give "a" and "b" in order; start may
// reach the end exactly, so the piece after the last "^^" is still read.
std::vector<std::string> SplitPaths(const std::string& answer) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start <= answer.size()) {
    size_t end = answer.find("^^", start);
    if (end == std::string::npos) end = answer.size();
    if (end > start) paths.push_back(answer.substr(start, end - start));
    start = end + 2;
  }
  return paths;
}

}  // namespace

std::vector<std::string> HeadlessFileDialogs::Open(const FileDialogRequest& request) {
  // The request is written before the answer is taken, so the line shows what was asked even when
  // the answer is refused.
  out_ << RequestLine("open", request) << " | multiple=" << (request.multiple ? 1 : 0) << " => ";
  std::optional<std::string> answer = answers_.Next();
  std::vector<std::string> paths;
  if (answer && !IsCancel(*answer)) {
    for (const std::string& path : SplitPaths(*answer)) paths.push_back(FullPath(path, request.initial_folder));
    // Several paths for a single-choice dialog refuse the whole answer; it is already used up, so
    // the next dialog gets the answer after it.
    if (paths.size() > 1 && !request.multiple) {
      out_ << "refused (" << OneLine(*answer) << ": several files for a dialog that chooses one), ";
      paths.clear();
    }
  }
  if (paths.empty()) {
    out_ << kCancelled << '\n';
  } else {
    // The chosen paths are echoed joined by "^^", the same form an answer uses.
    for (size_t i = 0; i < paths.size(); ++i) out_ << (i > 0 ? "^^" : "") << OneLine(paths[i]);
    out_ << '\n';
  }
  out_.flush();
  return paths;
}

std::optional<SaveAnswer> HeadlessFileDialogs::Save(const FileDialogRequest& request) {
  out_ << RequestLine("save", request) << " => ";
  std::optional<std::string> answer = answers_.Next();
  std::optional<SaveAnswer> saved;
  if (answer && !IsCancel(*answer)) {
    std::string path = *answer;
    // Without "|N" the chosen filter is the first, or 0 when the dialog has no filters.
    int filter = request.filters.empty() ? 0 : 1;
    bool valid = true;
    // Only the last "|" splits off a filter number, so an earlier "|" stays part of the name.
    if (size_t bar = path.rfind('|'); bar != std::string::npos) {
      const std::string index = path.substr(bar + 1);
      path.erase(bar);
      // At most three digits keep stoi far from overflow. "out.png|2" with three filters picks 2;
      // "out.png|", "out.png|0", "out.png|x", and any "|N" for a dialog without filters are
      // refused.
      valid = !index.empty() && index.size() <= 3 && index.find_first_not_of("0123456789") == std::string::npos;
      if (valid) filter = std::stoi(index);
      valid = valid && filter >= 1 && filter <= static_cast<int>(request.filters.size());
    }
    // A refused answer writes its reason and falls through to "cancelled" below; "|2" alone passes
    // the filter check but leaves no name.
    if (!valid)
      out_ << "refused (" << OneLine(*answer) << ": the dialog has no such filter), ";
    else if (path.empty())
      out_ << "refused (" << OneLine(*answer) << ": no file name), ";
    else
      saved = SaveAnswer{WithDefaultExtension(FullPath(path, request.initial_folder), request.default_extension),
                         filter};
  }
  // The saved line ends PATH|N, the form an answer takes.
  if (saved)
    out_ << OneLine(saved->path) << '|' << saved->filter_index << '\n';
  else
    out_ << kCancelled << '\n';
  out_.flush();
  return saved;
}

std::optional<std::string> HeadlessFileDialogs::ChooseFolder(const FolderDialogRequest& request) {
  // The owner and the two flags are only printed; they do not change how the answer is read.
  out_ << "[dialog folder] title=" << OneLine(request.title) << " | folder=" << OneLine(request.initial_folder)
       << " | owner=" << request.owner << " | files=" << (request.show_files ? 1 : 0)
       << " | edit=" << (request.edit_box ? 1 : 0) << " => ";
  std::optional<std::string> answer = answers_.Next();
  std::optional<std::string> folder;
  // A folder answer is resolved as any path, a trailing "/" dropped; nothing checks that it
  // exists.
  if (answer && !IsCancel(*answer)) folder = FullPath(*answer, request.initial_folder);
  out_ << (folder ? OneLine(*folder) : std::string(kCancelled)) << '\n';
  out_.flush();
  return folder;
}

}  // namespace ixo::platform
