// The settings store kept in memory only, for engines that must leave no trace
// on the disk (tests, and runs that only need some store). It answers as the
// SQLite store does: keys and value names matched without regard to ASCII
// letter case and kept in their first case, lists in case-insensitive order,
// a write of several values stored whole or not at all.
//
// A store can be told to fail every write from some point on, as a store on a
// failing disk would, so that callers can be checked for reporting it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "settings/settings_store.h"

namespace ixo::system {

class MemorySettingsStore : public SettingsStore {
 public:
  Expected<bool> OpenKey(Root root, std::string_view path, bool create) override;
  Expected<bool> DeleteKey(Root root, std::string_view path) override;
  Expected<std::vector<std::string>> SubKeys(Root root, std::string_view path) override;
  Expected<std::vector<std::string>> ValueNames(Root root, std::string_view path) override;
  Expected<std::optional<SettingsValue>> ReadValue(Root root, std::string_view path, std::string_view name) override;
  Expected<void> WriteValues(Root root, std::string_view path, const std::vector<NamedValue>& values) override;
  Expected<bool> DeleteValue(Root root, std::string_view path, std::string_view name) override;

  // From now on every change fails, leaves the store as it was and says reason.
  void FailWrites(std::string reason) { write_failure_ = std::move(reason); }

 private:
  struct Key {
    std::string name;                          // in the case first written; empty for a root
    std::map<std::string, NamedValue> values;  // by the lookup form of their names
  };
  // A root's keys by the lookup form of their paths, the root itself under "".
  using Tree = std::map<std::string, Key>;

  Tree& TreeOf(Root root) { return trees_[static_cast<size_t>(root)]; }
  // Fails, saying that doing failed, once writes fail.
  Expected<void> BeginWrite(std::string_view doing) const;
  Key& CreateKey(Root root, std::string_view path);
  Key* FindKey(Root root, std::string_view path);

  std::array<Tree, 5> trees_;
  std::optional<std::string> write_failure_;
};

}  // namespace ixo::system
