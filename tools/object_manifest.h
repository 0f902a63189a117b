// Who an object is, kept in its source folder between builds: a rebuilt object
// keeps its object id, so it finds its saved window positions and settings
// again. The manifest is a small text file of "name = value" lines; it is
// never packed into the package.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/expected.h"

namespace ixo::tool {

inline constexpr const char* kManifestName = "manifest.txt";

// The header fields of the object's packages, as UTF-8 text.
struct ObjectIdentity {
  std::string object_id;
  std::string family_id;
  std::string creator_id;
  std::string short_note;
  std::string long_note;
};

// The folder's manifest; nothing when the folder has none. A line that is
// neither blank, a "#" comment nor a known "name = value" fails with its number.
Expected<std::optional<ObjectIdentity>> ReadManifest(const std::filesystem::path& folder);

// Writes the manifest beside and renames it into place, so a failed write
// leaves the earlier one whole.
Expected<void> WriteManifest(const std::filesystem::path& folder, const ObjectIdentity& identity);

// Sets a field by its manifest name ("object-id", "note", ...); false for an unknown name.
bool SetIdentityField(ObjectIdentity& identity, std::string_view name, std::string value);

// The fields as the package header stores them: Windows-1252, each within its
// width. Fails, naming the field, on a character Windows-1252 lacks, a line
// break, or a value too long.
Expected<ObjectIdentity> HeaderFields(const ObjectIdentity& identity);

}  // namespace ixo::tool
