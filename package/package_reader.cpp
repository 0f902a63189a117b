/*
 * Reads a package's fixed-size header and its directory. ReadHeader parses only the header's text
 * fields. ReadIndex also parses the file count and reads that many fixed-size entries. It gives
 * each entry an offset equal to the end of the directory plus the sizes of all earlier entries.
 * The count and every entry's contents are checked against the file's size on disk before use.
 * HeaderText joins the header fields with "^^".
 */
#include "package/package_reader.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace ixo::package {

namespace {

// Digits surrounded by spaces, up to the first zero byte; nothing otherwise.
std::optional<uint64_t> ParseDecimalField(std::string_view field) {
  // Example: "  42  \0junk" is cut to "  42  " and then trimmed to "42", giving 42.
  field = field.substr(0, field.find('\0'));
  size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  size_t last = field.find_last_not_of(' ');
  std::string_view digits = field.substr(first, last - first + 1);
  // At most 12 digits keeps the value below 10^12, so value * 10 never overflows, and neither do
  // the sums and products made from it later.
  if (digits.size() > 12) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

std::string TrimSpaces(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  // Text of spaces only, or empty, gives an empty string.
  if (first == std::string_view::npos) return std::string();
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

PackageHeader ParseHeader(std::string_view block) {
  PackageHeader header;
  header.family_id = ReadTextField(block, kFamilyIdField);
  header.object_id = ReadTextField(block, kObjectIdField);
  header.creator_id = ReadTextField(block, kCreatorIdField);
  header.short_note = ReadTextField(block, kShortNoteField);
  header.long_note = ReadTextField(block, kLongNoteField);
  header.count_text = ReadTextField(block, kCountField);
  return header;
}

bool ReadExactly(std::ifstream& file, std::string& buffer, size_t size) {
  buffer.resize(size);
  // A short read fails the stream, so a file cut off inside the block reports false.
  return static_cast<bool>(file.read(buffer.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

Expected<PackageHeader> ReadHeader(const std::string& package_path) {
  std::ifstream file(package_path, std::ios::binary);
  if (!file) return Fail("cannot read " + package_path);
  std::string block;
  if (!ReadExactly(file, block, kHeaderSize)) return Fail("the file is shorter than a package header");
  return ParseHeader(block);
}

Expected<PackageIndex> ReadIndex(const std::string& package_path) {
  std::error_code size_error;
  // The size on disk bounds both the directory and every entry's contents below.
  uint64_t file_size = std::filesystem::file_size(package_path, size_error);
  std::ifstream file(package_path, std::ios::binary);
  if (!file || size_error) return Fail("cannot read " + package_path);
  std::string block;
  if (!ReadExactly(file, block, kHeaderSize)) return Fail("the file is shorter than a package header");
  PackageIndex index;
  index.header = ParseHeader(block);
  std::optional<uint64_t> count = ParseDecimalField(index.header.count_text);
  if (!count) return Fail("the file count is not a number");
  // This check runs before the directory buffer is sized, so a huge count allocates nothing.
  if (*count > kMaxDirectoryEntries || kHeaderSize + *count * kEntrySize > file_size)
    return Fail("the directory does not fit the file");
  std::string directory;
  if (!ReadExactly(file, directory, *count * kEntrySize)) return Fail("the directory cannot be read");
  // Example: with count 2 and sizes 10 and 5, the entries start at kHeaderSize + 2 * kEntrySize
  // and 10 bytes further on.
  uint64_t offset = kHeaderSize + *count * kEntrySize;
  for (uint64_t i = 0; i < *count; ++i) {
    std::string_view entry = std::string_view(directory).substr(i * kEntrySize, kEntrySize);
    std::optional<uint64_t> size =
        ParseDecimalField(entry.substr(kEntrySizeField.offset, kEntrySizeField.size));
    if (!size) return Fail("the size of entry " + std::to_string(i + 1) + " is not a number");
    // Offset never exceeds file_size after a passing check, so offset + size cannot wrap.
    if (offset + *size > file_size)
      return Fail("the package ends before the contents of entry " + std::to_string(i + 1));
    std::string_view name_field = entry.substr(kEntryNameField.offset, kEntryNameField.size);
    index.entries.push_back({*size, TrimSpaces(name_field), offset});
    offset += *size;
  }
  return index;
}

std::string HeaderText(const PackageHeader& header) {
  // The order is object, creator, short note, long note, family and count, which is not the order
  // the fields are parsed in.
  return header.object_id + "^^" + header.creator_id + "^^" + header.short_note + "^^" + header.long_note + "^^" +
         header.family_id + "^^" + header.count_text;
}

}  // namespace ixo::package
