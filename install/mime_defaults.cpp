/*
 * Takes one desktop entry out of a mimeapps.list file. The file is read whole and the entry is
 * dropped from every key=list line. The result is either written back with the file's old
 * permission bits or, when only group headers and blank lines remain, the file is removed. Lines
 * stay views into the read text, each with its own line end, so every line left untouched comes
 * out byte for byte, CR LF endings included.
 */
#include "install/mime_defaults.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "install/atomic_file.h"

namespace ixo::install {

namespace {

// The text's lines, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  // A last line with no newline is kept as it is; an empty text gives no lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string WithoutApplication(std::string_view text, std::string_view desktop_id) {
  std::string result;
  for (std::string_view line : Lines(text)) {
    std::string_view content = WithoutLineEnd(line);
    size_t equals = content.find('=');
    // A line counts as an entry only if it holds '=' and does not begin, after spaces, with '#' or
    // '['; comments and group headers pass through unchanged.
    bool entry = equals != std::string_view::npos && !Trimmed(content).starts_with('#') &&
                 !Trimmed(content).starts_with('[');
    if (!entry) {
      result += line;
      continue;
    }
    // key=a.desktop;b.desktop; : the list without desktop_id.
    std::string_view list = content.substr(equals + 1);
    std::vector<std::string_view> kept;
    bool named = false;
    while (!list.empty()) {
      size_t semicolon = list.find(';');
      std::string_view item = list.substr(0, semicolon);
      // Items are compared trimmed but kept untrimmed, and empty items from ";;" or a trailing ";"
      // are dropped. For example, removing b.desktop turns "x=a.desktop;b.desktop;" into
      // "x=a.desktop;".
      if (Trimmed(item) == desktop_id)
        named = true;
      else if (!Trimmed(item).empty())
        kept.push_back(item);
      list.remove_prefix(semicolon == std::string_view::npos ? list.size() : semicolon + 1);
    }
    // A line that does not name the entry is copied as it was, keeping its spacing and empty
    // items.
    if (!named) {
      result += line;
      continue;
    }
    // A key whose only item was the entry loses its whole line.
    if (kept.empty()) continue;
    result += content.substr(0, equals + 1);
    for (std::string_view item : kept) (result += item) += ';';
    // The line minus its content is exactly its CR or LF tail, so the original line end is kept.
    result += line.substr(content.size());
  }
  return result;
}

bool HoldsNoSettings(std::string_view text) {
  for (std::string_view line : Lines(text)) {
    std::string_view content = Trimmed(WithoutLineEnd(line));
    // Only blank lines and group headers may remain; a comment line counts as a setting.
    if (!content.empty() && !content.starts_with('[')) return false;
  }
  return true;
}

Expected<void> RemoveApplicationFrom(const std::filesystem::path& mimeapps, std::string_view desktop_id) {
  std::ifstream in(mimeapps, std::ios::binary);
  // A missing or unreadable file has nothing to remove and counts as success.
  if (!in) return {};
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  const std::string kept = WithoutApplication(text, desktop_id);
  // An unchanged text is not written back.
  if (kept == text) return {};
  std::error_code error;
  // A file kept elsewhere and linked here stays, emptied: the link is the user's.
  if (HoldsNoSettings(kept) && !std::filesystem::is_symlink(mimeapps, error)) {
    std::filesystem::remove(mimeapps, error);
    if (error) return Fail("cannot remove " + mimeapps.string() + ": " + error.message());
    return {};
  }
  struct stat status;
  // All permission bits, including setuid, setgid and sticky, are kept. Because stat follows a
  // link, a linked file's target mode is used; 0644 is used when stat fails.
  mode_t mode = stat(mimeapps.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0644;
  return WriteFileAtomically(mimeapps, kept, mode);
}

}  // namespace ixo::install
