// A fresh folder for each test, holding the store's folder, removed afterwards.
// Tests run in parallel processes, so the folder is named after the test and the process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "settings/sqlite_settings_store.h"
#include "settings/sqlite_statement.h"
#include "tests/support/test_folder.h"

namespace ixo::system {

class SettingsFolderTest : public testing::Test {
 protected:
  SettingsFolderTest() {
    folder_ = test::FolderForThisTest("settings");
    std::filesystem::remove_all(folder_);
  }
  ~SettingsFolderTest() override { std::filesystem::remove_all(folder_); }

  // Below the test's folder, so that the store has to create its own folder.
  std::filesystem::path DatabasePath() const { return folder_ / "home" / kSettingsDatabaseName; }

  SqliteSettingsStore OpenStore(std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout) {
    return SqliteSettingsStore(DatabasePath(), busy_timeout);
  }

  std::filesystem::path folder_;
};

// A connection of its own to the database, for what the store does not offer:
// holding a transaction open, checking integrity, looking at the tables.
class RawDatabase {
 public:
  explicit RawDatabase(const std::filesystem::path& path) {
    sqlite3* opened = nullptr;
    sqlite3_open(path.c_str(), &opened);
    connection_.reset(opened);
  }
  bool Exec(const std::string& sql) {
    return sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The first column of the first row; "<none>" when there is no row or the query fails.
  std::string Query(const std::string& sql) {
    Statement query(connection_.get(), sql);
    return query.Step() == SQLITE_ROW ? query.BytesColumn(0) : "<none>";
  }

 private:
  Connection connection_;
};

}  // namespace ixo::system
