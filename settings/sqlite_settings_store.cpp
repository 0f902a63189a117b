#include "settings/sqlite_settings_store.h"

#include <system_error>
#include <thread>
#include <type_traits>

#include "settings/settings_key_path.h"
#include "settings/settings_schema.h"
#include "settings/sqlite_functions.h"

namespace ixo::system {

namespace {

// The type column of key_values. Written to disk: never renumber.
enum ValueTypeCode : int64_t { kStringCode = 1, kIntegerCode = 2, kBytesCode = 3 };

// Lists a key's sub-keys or values: ?1 is the root, ?2 the key's lookup form.
constexpr std::string_view kSelectSubKeys =
    "SELECT child.name FROM keys child JOIN keys parent ON child.parent = parent.id "
    "WHERE parent.root = ?1 AND parent.folded_path = ?2 ORDER BY child.folded_path";
constexpr std::string_view kSelectValueNames =
    "SELECT v.name FROM key_values v JOIN keys k ON k.id = v.key_id "
    "WHERE k.root = ?1 AND k.folded_path = ?2 ORDER BY v.folded_name";

constexpr std::string_view kFindKey = "SELECT id FROM keys WHERE root = ?1 AND folded_path = ?2";
// ?2 is the parent's id; the first writer's case stays, an existing key is left as it is.
constexpr std::string_view kInsertKey =
    "INSERT INTO keys (root, parent, name, folded_path) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (root, folded_path) DO NOTHING";
constexpr std::string_view kReadValue =
    "SELECT v.type, v.data FROM key_values v JOIN keys k ON k.id = v.key_id "
    "WHERE k.root = ?1 AND k.folded_path = ?2 AND v.folded_name = ?3";
// An existing value keeps the case of its name and takes the new type and data.
constexpr std::string_view kWriteValue =
    "INSERT INTO key_values (key_id, name, folded_name, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (key_id, folded_name) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr std::string_view kDeleteValue =
    "DELETE FROM key_values WHERE folded_name = ?3 "
    "AND key_id = (SELECT id FROM keys WHERE root = ?1 AND folded_path = ?2)";

// A key and all its sub-keys: its own path, and every path that begins with it
// and "\". Those are the paths from "path\" up to "path]", "]" being the byte after "\".
constexpr std::string_view kKeyAndSubKeys =
    "SELECT id FROM keys WHERE root = ?1 AND (folded_path = ?2 OR (folded_path >= ?3 AND folded_path < ?4))";

int64_t RootCode(Root root) { return static_cast<int64_t>(root); }

bool IsLockError(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Journal in WAL mode so that readers never wait for a writer, sync the log
// only when it is copied into the database (see the header for what that
// costs), and make sure the tables exist.
Expected<void> SetUpConnection(sqlite3* connection) {
  {
    // Finalized before the schema's transaction, which cannot commit while a statement runs.
    Statement journal(connection, "PRAGMA journal_mode = WAL");
    if (journal.Step() != SQLITE_ROW) return Fail(Sqlite().sqlite3_errmsg(connection));
    if (journal.BytesColumn(0) != "wal") return Fail("the database cannot use a write-ahead log");
  }
  if (Sqlite().sqlite3_exec(connection, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(Sqlite().sqlite3_errmsg(connection));
  return PrepareSettingsSchema(connection);
}

// Binds ?4 and ?5 of a write of key_values to the value's type and data.
void BindTypedData(Statement& statement, const SettingsValue& value) {
  std::visit(
      [&statement](const auto& data) {
        using Type = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<Type, std::string>) statement.BindInteger(4, kStringCode).BindText(5, data);
        if constexpr (std::is_same_v<Type, int32_t>) statement.BindInteger(4, kIntegerCode).BindInteger(5, data);
        if constexpr (std::is_same_v<Type, ByteValue>) statement.BindInteger(4, kBytesCode).BindBlob(5, data.bytes);
      },
      value);
}

void BindKeyAndSubKeys(Statement& statement, Root root, const std::string& folded) {
  statement.BindInteger(1, RootCode(root)).BindText(2, folded).BindText(3, folded + "\\").BindText(4, folded + "]");
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path database, std::chrono::milliseconds busy_timeout)
    : database_(std::move(database)), busy_timeout_(busy_timeout) {}

Expected<void> SqliteSettingsStore::Begin() {
  if (connection_) return {};
  return Connect();
}

Expected<void> SqliteSettingsStore::Connect() {
  Expected<Connection> connection = OpenConnection();
  if (!connection)
    return Fail("the settings store " + database_.string() + " cannot be opened: " + connection.error());
  connection_ = std::move(*connection);
  statements_ = std::make_unique<StatementCache>(connection_.get());
  return {};
}

Expected<Connection> SqliteSettingsStore::OpenConnection() {
  std::error_code folder_error;
  const std::filesystem::path folder = database_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, folder_error);
  if (folder_error) return Fail("cannot create the folder " + folder.string() + ": " + folder_error.message());
  const Expected<SqliteFunctions>& loaded = LoadSqlite();
  if (!loaded) return loaded.failure();
  const SqliteFunctions& sqlite = *loaded;
  sqlite3* opened = nullptr;
  int result = sqlite.sqlite3_open_v2(database_.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection(opened);
  if (result != SQLITE_OK) return Fail(opened ? sqlite.sqlite3_errmsg(opened) : "out of memory");
  sqlite.sqlite3_extended_result_codes(opened, 1);
  sqlite.sqlite3_busy_handler(opened, &SqliteSettingsStore::WaitForLock, this);
  // Turning a new database to WAL while another engine holds its write lock
  // fails as busy at once: SQLite does not wait to upgrade the read the switch
  // began with. Wait and try again here.
  const auto give_up = std::chrono::steady_clock::now() + busy_timeout_;
  Expected<void> set_up = SetUpConnection(opened);
  while (!set_up && IsLockError(sqlite.sqlite3_extended_errcode(opened)) &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(kLockRetryInterval);
    set_up = SetUpConnection(opened);
  }
  if (!set_up) return set_up.failure();
  return connection;
}

// SQLite's own busy timeout sleeps longer and longer between tries, up to
// 100 ms. Engines that write one transaction after another take and free the
// lock many times during such a sleep, so a writer that sleeps through every
// free moment could wait out the whole timeout and fail. Short, steady tries
// keep a waiting writer in the race.
int SqliteSettingsStore::WaitForLock(void* store, int tries_so_far) {
  SqliteSettingsStore& self = *static_cast<SqliteSettingsStore*>(store);
  const auto now = std::chrono::steady_clock::now();
  if (tries_so_far == 0) self.waiting_since_ = now;
  if (now - self.waiting_since_ >= self.busy_timeout_) return 0;
  std::this_thread::sleep_for(kLockRetryInterval);
  return 1;
}

Failure SqliteSettingsStore::DatabaseFailure(std::string_view doing) const {
  const SqliteFunctions& sqlite = Sqlite();
  int code = sqlite.sqlite3_extended_errcode(connection_.get());
  // A step that found the stored keys inconsistent reports no SQLite error.
  std::string reason =
      code == SQLITE_OK ? "the stored keys are inconsistent" : sqlite.sqlite3_errmsg(connection_.get());
  std::string message = "cannot " + std::string(doing) + " in the settings store " + database_.string() + ": " + reason;
  if (IsLockError(code))
    message += " (another program kept it locked for more than " + std::to_string(busy_timeout_.count()) + " ms)";
  return Fail(std::move(message));
}

template <typename Body>
Expected<void> SqliteSettingsStore::InWriteTransaction(std::string_view doing, Body body) {
  if (Expected<void> open = Begin(); !open) return open;
  // IMMEDIATE takes the write lock before anything is read, waiting up to the
  // busy timeout for other writers. A deferred transaction would read first
  // and could then fail to upgrade without waiting at all.
  if (!statements_->Get("BEGIN IMMEDIATE")->Run()) return DatabaseFailure(doing);
  if (body() && statements_->Get("COMMIT")->Run()) return {};
  // Taken before the rollback, which would replace the connection's error.
  Failure failure = DatabaseFailure(doing);
  statements_->Get("ROLLBACK")->Run();
  return failure;
}

bool SqliteSettingsStore::FindKey(Root root, const std::string& folded_path, std::optional<int64_t>& key) {
  StatementCache::Use find = statements_->Get(kFindKey);
  find->BindInteger(1, RootCode(root)).BindText(2, folded_path);
  int result = find->Step();
  key = result == SQLITE_ROW ? std::optional<int64_t>(find->IntegerColumn(0)) : std::nullopt;
  return result == SQLITE_ROW || result == SQLITE_DONE;
}

std::optional<int64_t> SqliteSettingsStore::CreateKey(Root root, std::string_view path) {
  std::optional<int64_t> key;
  if (!FindKey(root, "", key)) return std::nullopt;
  std::string folded;
  for (const std::string& name : ParseKeyPath(path).names) {
    if (!key) return std::nullopt;
    folded = FoldedChild(folded, name);
    StatementCache::Use insert = statements_->Get(kInsertKey);
    insert->BindInteger(1, RootCode(root)).BindInteger(2, *key).BindText(3, name).BindText(4, folded);
    if (!insert->Run() || !FindKey(root, folded, key)) return std::nullopt;
  }
  return key;
}

Expected<bool> SqliteSettingsStore::OpenKey(Root root, std::string_view path, bool create) {
  if (create) {
    Expected<void> created = InWriteTransaction("create a key", [&] { return CreateKey(root, path).has_value(); });
    if (!created) return created.failure();
    return true;
  }
  if (Expected<void> open = Begin(); !open) return open.failure();
  std::optional<int64_t> key;
  if (!FindKey(root, ParseKeyPath(path).folded, key)) return DatabaseFailure("open a key");
  return key.has_value();
}

Expected<bool> SqliteSettingsStore::DeleteKey(Root root, std::string_view path) {
  KeyPath key = ParseKeyPath(path);
  if (key.names.empty()) return Fail("a root of the settings store cannot be deleted");
  bool deleted = false;
  Expected<void> done = InWriteTransaction("delete a key", [&] {
    Statement values(connection_.get(), "DELETE FROM key_values WHERE key_id IN (" + std::string(kKeyAndSubKeys) + ")");
    Statement keys(connection_.get(), "DELETE FROM keys WHERE id IN (" + std::string(kKeyAndSubKeys) + ")");
    BindKeyAndSubKeys(values, root, key.folded);
    BindKeyAndSubKeys(keys, root, key.folded);
    if (!values.Run() || !keys.Run()) return false;
    deleted = Sqlite().sqlite3_changes(connection_.get()) > 0;
    return true;
  });
  if (!done) return done.failure();
  return deleted;
}

Expected<std::vector<std::string>> SqliteSettingsStore::Names(std::string_view sql, Root root,
                                                              std::string_view path) {
  if (Expected<void> open = Begin(); !open) return open.failure();
  std::vector<std::string> names;
  StatementCache::Use select = statements_->Get(sql);
  select->BindInteger(1, RootCode(root)).BindText(2, ParseKeyPath(path).folded);
  int result;
  while ((result = select->Step()) == SQLITE_ROW) names.push_back(select->BytesColumn(0));
  if (result != SQLITE_DONE) return DatabaseFailure("list a key");
  return names;
}

Expected<std::vector<std::string>> SqliteSettingsStore::SubKeys(Root root, std::string_view path) {
  return Names(kSelectSubKeys, root, path);
}

Expected<std::vector<std::string>> SqliteSettingsStore::ValueNames(Root root, std::string_view path) {
  return Names(kSelectValueNames, root, path);
}

Expected<std::optional<SettingsValue>> SqliteSettingsStore::ReadValue(Root root, std::string_view path,
                                                                      std::string_view name) {
  if (Expected<void> open = Begin(); !open) return open.failure();
  StatementCache::Use read = statements_->Get(kReadValue);
  read->BindInteger(1, RootCode(root)).BindText(2, ParseKeyPath(path).folded).BindText(3, FoldName(name));
  int result = read->Step();
  if (result == SQLITE_DONE) return std::optional<SettingsValue>();
  if (result != SQLITE_ROW) return DatabaseFailure("read a value");
  switch (read->IntegerColumn(0)) {
    case kStringCode: return std::optional<SettingsValue>(read->BytesColumn(1));
    case kIntegerCode: return std::optional<SettingsValue>(static_cast<int32_t>(read->IntegerColumn(1)));
    case kBytesCode: return std::optional<SettingsValue>(ByteValue{read->BytesColumn(1)});
  }
  return Fail("the value " + std::string(name) + " in the settings store has an unknown type");
}

Expected<void> SqliteSettingsStore::WriteValues(Root root, std::string_view path,
                                                const std::vector<NamedValue>& values) {
  return InWriteTransaction(values.size() == 1 ? "write a value" : "write values", [&] {
    std::optional<int64_t> key = CreateKey(root, path);
    if (!key) return false;
    for (const NamedValue& value : values) {
      StatementCache::Use write = statements_->Get(kWriteValue);
      write->BindInteger(1, *key).BindText(2, value.name).BindText(3, FoldName(value.name));
      BindTypedData(*write, value.value);
      if (!write->Run()) return false;
    }
    return true;
  });
}

Expected<bool> SqliteSettingsStore::DeleteValue(Root root, std::string_view path, std::string_view name) {
  bool deleted = false;
  Expected<void> done = InWriteTransaction("delete a value", [&] {
    StatementCache::Use erase = statements_->Get(kDeleteValue);
    erase->BindInteger(1, RootCode(root)).BindText(2, ParseKeyPath(path).folded).BindText(3, FoldName(name));
    if (!erase->Run()) return false;
    deleted = Sqlite().sqlite3_changes(connection_.get()) > 0;
    return true;
  });
  if (!done) return done.failure();
  return deleted;
}

}  // namespace ixo::system
