// The package file types in the settings store's class tree: ".ixo" and
// ".ixe" name the type "zodizarez", whose keys give its icon and the command
// that opens a package. Key names, value names and value types are those every
// engine and script reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"

namespace ixo::install {

// The type's name, which ".ixo" and ".ixe" point to.
inline constexpr char kFileTypeKey[] = "zodizarez";

// Writes the keys, in order, each with all its values at once. A key that
// cannot be written skips its values; for "zodizarez" everything below it, and
// for its "DefaultIcon" the open command. Returns why each skipped key was skipped.
std::vector<std::string> WriteFileTypeKeys(system::SettingsStore& settings, const std::string& engine_path,
                                           std::string_view version);

// Deletes ".ixo", ".ixe", "zodizarez\shell\open", "zodizarez\shell" and
// "zodizarez", each with its sub-keys. Returns why each key that could not be
// deleted stayed.
std::vector<std::string> DeleteFileTypeKeys(system::SettingsStore& settings);

// The "Version" of ".ixo" as a decimal number (the key is created when
// missing); 0 when it is missing, not a number or the store cannot answer.
int ReadInstalledVersion(system::SettingsStore& settings);

}  // namespace ixo::install
