// The settings store kept in an SQLite database, shared by every engine of the
// user. Each write is one transaction in WAL mode: engines writing at once wait
// for each other, and a write either fails and says so or is stored whole.
//
// Commits are not synced to the disk one by one (synchronous=NORMAL): the log
// is synced when it is copied into the database, at the latest when the last
// engine closes the store. A write that succeeded survives the engine
// crashing or being killed; a power cut or a system crash may lose the writes
// of the last moments, each one whole, but never damages the database.
// The database is opened, and SQLite loaded, at the store's first use rather
// than when the store is made: most objects never touch their settings, and
// they should not pay for opening a database. Not for use from several threads.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "settings/settings_store.h"
#include "settings/sqlite_statement.h"
#include "settings/statement_cache.h"

namespace ixo::system {

// The database's file name inside the engine's folder (settings/ixo_home.h).
inline constexpr char kSettingsDatabaseName[] = "registry.db";

// How long a write waits for other engines before it gives up.
inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

// How long a waiting write sleeps between its tries for the lock.
inline constexpr std::chrono::microseconds kLockRetryInterval{500};

class SqliteSettingsStore : public SettingsStore {
 public:
  // The store of this database, opened (or created with its folder) at its
  // first use. When that fails, the operation fails saying why, and each later
  // operation tries to open the database again.
  explicit SqliteSettingsStore(std::filesystem::path database,
                               std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout);
  // SQLite keeps a pointer to the store for its busy handler.
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  bool IsOpen() const { return connection_ != nullptr; }
  // Opens the database now rather than at the first use.
  Expected<void> OpenNow() { return Begin(); }

  Expected<bool> OpenKey(Root root, std::string_view path, bool create) override;
  Expected<bool> DeleteKey(Root root, std::string_view path) override;
  Expected<std::vector<std::string>> SubKeys(Root root, std::string_view path) override;
  Expected<std::vector<std::string>> ValueNames(Root root, std::string_view path) override;
  Expected<std::optional<SettingsValue>> ReadValue(Root root, std::string_view path, std::string_view name) override;
  Expected<void> WriteValues(Root root, std::string_view path, const std::vector<NamedValue>& values) override;
  Expected<bool> DeleteValue(Root root, std::string_view path, std::string_view name) override;

 private:
  // Makes sure the database is open.
  Expected<void> Begin();
  Expected<void> Connect();
  // The database opened and ready, created with its folder when missing.
  Expected<Connection> OpenConnection();
  // SQLite's busy handler: whether to try for the lock once more.
  static int WaitForLock(void* store, int tries_so_far);
  // Runs body inside a write transaction, rolled back when body or the commit
  // fails. Body returns false when a statement failed.
  template <typename Body>
  Expected<void> InWriteTransaction(std::string_view doing, Body body);
  // False on a database error; key is left empty when the key is missing.
  bool FindKey(Root root, const std::string& folded_path, std::optional<int64_t>& key);
  std::optional<int64_t> CreateKey(Root root, std::string_view path);
  Expected<std::vector<std::string>> Names(std::string_view sql, Root root, std::string_view path);
  // Why doing failed, from the connection's last error.
  Failure DatabaseFailure(std::string_view doing) const;

  std::filesystem::path database_;
  std::chrono::milliseconds busy_timeout_;
  std::chrono::steady_clock::time_point waiting_since_;
  Connection connection_;
  // Declared after the connection: the statements go before it closes.
  std::unique_ptr<StatementCache> statements_;
};

}  // namespace ixo::system
