/*
 * Holds no store until some call needs one. Store() then builds the SQLite store for the settings
 * database in the user's folder, and each operation is forwarded to it unchanged.
 */
#include "settings/lazy_settings_store.h"

#include "settings/ixo_home.h"
#include "settings/sqlite_settings_store.h"

namespace ixo::system {

// These are defaulted here, where SqliteSettingsStore is a complete type, because the unique_ptr's
// deleter needs it.
LazySettingsStore::LazySettingsStore() = default;
LazySettingsStore::~LazySettingsStore() = default;

SettingsStore& LazySettingsStore::Store() {
  // Only the first call builds the store; every later call reuses the same object.
  if (!store_) store_ = std::make_unique<SqliteSettingsStore>(IxoHome() / kSettingsDatabaseName);
  return *store_;
}

bool LazySettingsStore::OpenKey(Root root, std::string_view path, bool create) {
  return Store().OpenKey(root, path, create);
}
bool LazySettingsStore::DeleteKey(Root root, std::string_view path) { return Store().DeleteKey(root, path); }
std::vector<std::string> LazySettingsStore::SubKeys(Root root, std::string_view path) {
  return Store().SubKeys(root, path);
}
std::vector<std::string> LazySettingsStore::ValueNames(Root root, std::string_view path) {
  return Store().ValueNames(root, path);
}
std::optional<SettingsValue> LazySettingsStore::ReadValue(Root root, std::string_view path, std::string_view name) {
  return Store().ReadValue(root, path, name);
}
bool LazySettingsStore::WriteValues(Root root, std::string_view path, const std::vector<NamedValue>& values) {
  return Store().WriteValues(root, path, values);
}
bool LazySettingsStore::DeleteValue(Root root, std::string_view path, std::string_view name) {
  return Store().DeleteValue(root, path, name);
}
const std::string& LazySettingsStore::LastError() const {
  // Before any operation, this answers an empty message without opening the database.
  static const std::string kNotOpenedYet;
  return store_ ? store_->LastError() : kNotOpenedYet;
}

}  // namespace ixo::system
