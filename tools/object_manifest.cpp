/*
 * Reads, writes and converts an object's identity manifest. The kFields table ties each manifest
 * name to an ObjectIdentity member and to the header field that bounds it, so parsing, writing and
 * header conversion walk the same five entries in one order. WriteManifest swaps its file in by
 * rename, and HeaderFields turns the UTF-8 values into Windows-1252 bytes sized for the header.
 */
#include "tools/object_manifest.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/charset.h"
#include "package/package_format.h"

namespace ixo::tool {

namespace {

namespace fs = std::filesystem;

struct ManifestField {
  std::string_view name;
  std::string ObjectIdentity::*value;
  package::Field header_field;
};

// In the order the manifest lists them.
constexpr std::array<ManifestField, 5> kFields{{
    {"object-id", &ObjectIdentity::object_id, package::kObjectIdField},
    {"family-id", &ObjectIdentity::family_id, package::kFamilyIdField},
    {"creator", &ObjectIdentity::creator_id, package::kCreatorIdField},
    {"note", &ObjectIdentity::short_note, package::kShortNoteField},
    {"long-note", &ObjectIdentity::long_note, package::kLongNoteField},
}};

// Strips spaces, tabs and carriage returns from both ends, so "  note = x\r" becomes "note = x";
// all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The UTF-8 text as Windows-1252 bytes; nothing when a character has no byte there.
std::optional<std::string> ToWindowsText(std::string_view text) {
  std::string bytes;
  // Each pass removes exactly one decoded character; bytes that decode to no character, or a
  // character without a Windows-1252 byte, end the conversion with nothing.
  while (!text.empty()) {
    Utf8Character decoded = DecodeUtf8(text);
    std::optional<unsigned char> byte = decoded.character ? WindowsByteOf(*decoded.character) : std::nullopt;
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    text.remove_prefix(decoded.length);
  }
  return bytes;
}

}  // namespace

// RunBuild also calls this on a scratch identity with an empty value only to test whether a name
// exists.
bool SetIdentityField(ObjectIdentity& identity, std::string_view name, std::string value) {
  for (const ManifestField& field : kFields)
    if (field.name == name) {
      identity.*field.value = std::move(value);
      return true;
    }
  return false;
}

Expected<std::optional<ObjectIdentity>> ReadManifest(const fs::path& folder) {
  const fs::path path = folder / kManifestName;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::error_code error;
    // Opening fails without error only when the file does not exist; if the existence check itself
    // fails, that also counts as no manifest.
    if (!fs::exists(path, error)) return std::optional<ObjectIdentity>();
    return Fail(path.string() + ": cannot be read");
  }
  ObjectIdentity identity;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    const size_t equals = text.find('=');
    const std::string_view name = Trimmed(text.substr(0, equals));
    // The npos test comes first, so a line without '=' never reaches the value, whose offset would
    // wrap to 0. A repeated name overwrites the earlier value.
    if (equals == std::string_view::npos ||
        !SetIdentityField(identity, name, std::string(Trimmed(text.substr(equals + 1)))))
      return Fail(path.string() + ":" + std::to_string(number) + ": expected one of object-id, family-id, creator, "
                  "note, long-note followed by \"= value\"");
  }
  return std::optional<ObjectIdentity>(std::move(identity));
}

Expected<void> WriteManifest(const fs::path& folder, const ObjectIdentity& identity) {
  std::ostringstream text;
  text << "# Who this object is. ixo build reads it and packs these fields into the\n"
          "# package's header; the object id keeps the object's saved positions and\n"
          "# settings from one build to the next. Its options change them here too.\n";
  for (const ManifestField& field : kFields) {
    const std::string& value = identity.*field.value;
    // An empty value is written as "name =", which ReadManifest trims back to empty.
    text << field.name << (value.empty() ? " =" : " = " + value) << "\n";
  }

  const fs::path path = folder / kManifestName;
  // The process id keeps two builds of the same folder at once from writing one partial file.
  const fs::path partial = folder / (std::string(kManifestName) + ".partial-" + std::to_string(getpid()));
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  file << text.str();
  file.close();
  std::error_code error;
  // The comma expression renames and then tests the rename's error; either failure removes the
  // partial file, leaving any earlier manifest whole.
  if (!file || (fs::rename(partial, path, error), error)) {
    fs::remove(partial, error);
    return Fail(path.string() + ": cannot be written");
  }
  return {};
}

Expected<ObjectIdentity> HeaderFields(const ObjectIdentity& identity) {
  ObjectIdentity header;
  for (const ManifestField& field : kFields) {
    const std::string& value = identity.*field.value;
    std::optional<std::string> bytes = ToWindowsText(value);
    if (!bytes || bytes->find_first_of("\r\n") != std::string::npos)
      return Fail(std::string(field.name) + " \"" + value + "\" holds a character a package header cannot");
    // The limit counts Windows-1252 bytes, one per character: "café" is five bytes in UTF-8 but
    // four here.
    if (bytes->size() > field.header_field.size)
      return Fail(std::string(field.name) + " \"" + value + "\" is longer than " +
                  std::to_string(field.header_field.size) + " characters");
    // The result holds Windows-1252 bytes, not UTF-8, despite its type.
    header.*field.value = std::move(*bytes);
  }
  return header;
}

}  // namespace ixo::tool
