// Files and packages for the package tests: whole-file reads and writes, and
// packages written entry by entry, for contents no builder would write.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/package_format.h"

namespace ixo::test {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct HandMadeHeader {
  std::string object_id = "HOSTILE";
  std::string count_text = "";               // empty: the number of entries
  std::vector<std::string> size_texts = {};  // missing ones: each entry's real size
};

inline std::string HandMadePackage(const std::vector<std::pair<std::string, std::string>>& entries,
                                   const HandMadeHeader& header = {}) {
  std::string block(package::kHeaderSize + entries.size() * package::kEntrySize, ' ');
  block[0] = package::kMarker;
  package::WriteTextField(block, package::kObjectIdField, header.object_id);
  package::WriteTextField(block, package::kCountField,
                          header.count_text.empty() ? std::to_string(entries.size()) : header.count_text);
  std::string contents;
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t at = package::kHeaderSize + i * package::kEntrySize;
    std::string size = i < header.size_texts.size() ? header.size_texts[i] : std::to_string(entries[i].second.size());
    block.replace(at, size.size(), size);
    block.replace(at + 12, entries[i].first.size(), entries[i].first);
    contents += entries[i].second;
  }
  return block + contents;
}

}  // namespace ixo::test
