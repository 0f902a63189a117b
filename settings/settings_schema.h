// The tables of the settings database and their version. A database is
// created at the current version; one written by a newer engine is refused
// rather than misread.
#pragma once

#include <sqlite3.h>

#include "base/expected.h"

namespace ixo::system {

// Stored in PRAGMA user_version; 0 is a database with no tables yet.
inline constexpr int kSettingsSchemaVersion = 1;

// Creates the tables and the five roots when the database is new. Fails when
// it cannot, or when the version is unknown.
Expected<void> PrepareSettingsSchema(sqlite3* connection);

}  // namespace ixo::system
