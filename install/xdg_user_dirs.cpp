/*
 * Reads user-dirs.dirs without running a shell and turns its assignments into folders.
 * ParseUserDirs trims each line and keeps only XDG_..._DIR assignments. Unquoted strips the quotes
 * and escapes from each value, and FolderOf resolves the result against home. ReadUserDirsFile
 * supplies the text, bounded in size and without blocking.
 */
#include "install/xdg_user_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace ixo::install {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHomeVariable = "$HOME";

// A trailing '\r' is dropped too, so lines ending in CRLF parse like plain ones.
std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The text between the quotes with its backslashes taken away; nothing when the
// closing quote is missing, text follows it or a control character is inside.
std::optional<std::string> Unquoted(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  quoted = quoted.substr(1, quoted.size() - 2);
  std::string text;
  for (size_t i = 0; i < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '\\') {
      // A backslash as the last inner character would be escaping the closing quote, so the value
      // is rejected.
      if (++i == quoted.size()) return std::nullopt;
      c = quoted[i];
    } else if (c == '"') {
      return std::nullopt;
    }
    // The check runs after unescaping, so an escaped control character is refused as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    text += c;
  }
  return text;
}

bool HasParentStep(const fs::path& path) {
  for (const fs::path& part : path)
    if (part == "..") return true;
  return false;
}

// The folder of one value: "$HOME", "$HOME/..." or an absolute path.
std::optional<fs::path> FolderOf(const std::string& value, const fs::path& home) {
  fs::path folder;
  if (value.starts_with(kHomeVariable)) {
    std::string_view rest = std::string_view(value).substr(kHomeVariable.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;  // "$HOMEWORK" is another variable
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    folder = rest.empty() ? home : home / rest;
  } else if (value.starts_with('/')) {
    folder = value;
  } else {
    return std::nullopt;
  }
  // Any ".." component rejects the whole value, checked after the join with home.
  if (HasParentStep(folder)) return std::nullopt;
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

}  // namespace

std::map<std::string, fs::path> ParseUserDirs(std::string_view text, const fs::path& home) {
  std::map<std::string, fs::path> folders;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = TrimmedBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    if (!line.starts_with("XDG_")) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view variable = TrimmedBlanks(line.substr(0, equals));
    // Requiring more than 8 bytes keeps the name between "XDG_" and "_DIR" non-empty:
    // "XDG_MUSIC_DIR" has 13 bytes, and substr(4, 5) gives "MUSIC".
    if (!variable.ends_with("_DIR") || variable.size() <= 8) continue;
    const std::string name(variable.substr(4, variable.size() - 8));
    std::optional<std::string> value = Unquoted(TrimmedBlanks(line.substr(equals + 1)));
    if (!value) continue;
    // A later line with the same name overwrites an earlier one.
    if (std::optional<fs::path> folder = FolderOf(*value, home)) folders[name] = *folder;
  }
  return folders;
}

std::string ReadUserDirsFile(const fs::path& file) {
  // Not blocking: a pipe put in the file's place must not hang the engine.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  struct stat info;
  // Only a regular file is read; any other file type yields empty text.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // The buffer is sized to the limit, and reading stops at end of file, on an error or when it
    // is full, so a longer file is cut off.
    text.resize(kMaxUserDirsFileSize);
    size_t filled = 0;
    while (filled < text.size()) {
      const ssize_t got = read(fd, text.data() + filled, text.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    text.resize(filled);
  }
  close(fd);
  return text;
}

}  // namespace ixo::install
