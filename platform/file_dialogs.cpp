/*
 * Helpers for the file dialogs: splitting a filter's list of patterns, and adding a default
 * extension to a chosen path.
 */
#include "platform/file_dialogs.h"

namespace ixo::platform {

std::vector<std::string> SplitPatterns(const std::string& pattern) {
  std::vector<std::string> patterns;
  size_t start = 0;
  // The <= reads the piece after the last ';' as well; "*.txt; ;*.log" gives two patterns, because
  // a piece of blanks trims to empty and is dropped.
  while (start <= pattern.size()) {
    size_t end = pattern.find(';', start);
    if (end == std::string::npos) end = pattern.size();
    std::string one = pattern.substr(start, end - start);
    one.erase(0, one.find_first_not_of(" \t"));
    one.erase(one.find_last_not_of(" \t") + 1);
    if (!one.empty()) patterns.push_back(one);
    start = end + 1;
  }
  return patterns;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  std::string bare = extension;
  bare.erase(0, bare.find_first_not_of('.'));
  if (bare.empty()) return path;
  size_t name_start = path.find_last_of('/');
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  // A name of dots only, or one that is hidden and has no other dot, has no extension.
  size_t dot = path.find_last_of('.');
  // For "/tmp/.profile" the only dot sits at name_start, so there is no extension and ".txt" is
  // added; "notes." ends in its dot, so it gets just "txt".
  bool has_extension = dot != std::string::npos && dot > name_start && dot + 1 < path.size();
  if (has_extension) return path;
  if (!path.empty() && path.back() == '.') return path + bare;
  return path + "." + bare;
}

}  // namespace ixo::platform
