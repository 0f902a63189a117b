/*
 * Keeps each root's keys in a flat sorted map indexed by their folded paths, so a key's sub-keys
 * form the contiguous range after "key\". CreateKey and FindKey turn paths into that form through
 * ParseKeyPath. Every change first asks BeginWrite, which stops it once FailWrites has set a
 * reason, before anything is touched.
 */
#include "settings/memory_settings_store.h"

#include "settings/settings_key_path.h"

namespace ixo::system {

Expected<void> MemorySettingsStore::BeginWrite(std::string_view doing) const {
  if (!write_failure_) return {};
  return Fail("cannot " + std::string(doing) + " in the settings store: " + *write_failure_);
}

MemorySettingsStore::Key& MemorySettingsStore::CreateKey(Root root, std::string_view path) {
  Tree& tree = TreeOf(root);
  // Indexing with [] creates the root's entry on first touch, so a root always exists.
  Key* key = &tree[""];
  std::string folded;
  for (const std::string& name : ParseKeyPath(path).names) {
    folded = FoldedChild(folded, name);
    // An existing key keeps its entry and its first-written name. For example, writing "Foo\Bar"
    // and then "FOO\baz" leaves "foo" named "Foo".
    auto [entry, created] = tree.try_emplace(folded);
    if (created) entry->second.name = name;
    key = &entry->second;
  }
  return *key;
}

MemorySettingsStore::Key* MemorySettingsStore::FindKey(Root root, std::string_view path) {
  Tree& tree = TreeOf(root);
  const std::string folded = ParseKeyPath(path).folded;
  // A path with no names, such as "" or "\", means the root.
  if (folded.empty()) return &tree[""];
  auto found = tree.find(folded);
  return found == tree.end() ? nullptr : &found->second;
}

Expected<bool> MemorySettingsStore::OpenKey(Root root, std::string_view path, bool create) {
  // A plain lookup is not a write, so it still answers after FailWrites.
  if (!create) return FindKey(root, path) != nullptr;
  if (Expected<void> allowed = BeginWrite("create a key"); !allowed) return allowed.failure();
  CreateKey(root, path);
  return true;
}

Expected<bool> MemorySettingsStore::DeleteKey(Root root, std::string_view path) {
  const std::string folded = ParseKeyPath(path).folded;
  if (folded.empty()) return Fail("a root of the settings store cannot be deleted");
  if (Expected<void> allowed = BeginWrite("delete a key"); !allowed) return allowed.failure();
  Tree& tree = TreeOf(root);
  // The key, then its sub-keys: every path from "key\" up to "key]", "]" being the byte after "\".
  const size_t erased = tree.erase(folded);
  // Deleting "a" removes "a\b" and "a\b\c" but not "ab", which sorts after "a]".
  tree.erase(tree.lower_bound(folded + "\\"), tree.lower_bound(folded + "]"));
  return erased > 0;
}

Expected<std::vector<std::string>> MemorySettingsStore::SubKeys(Root root, std::string_view path) {
  std::vector<std::string> names;
  // A missing key lists as empty rather than failing.
  if (!FindKey(root, path)) return names;
  const std::string folded = ParseKeyPath(path).folded;
  // For the root the prefix is empty, so every entry matches. The root's own "" entry is skipped,
  // and any entry with a further "\" after the prefix is deeper: under "a", "a\b" is listed but
  // "a\b\c" is not.
  const std::string prefix = folded.empty() ? "" : folded + "\\";
  Tree& tree = TreeOf(root);
  // The map's order is the lookup form's, which is the case-insensitive order.
  for (auto entry = tree.lower_bound(prefix); entry != tree.end() && entry->first.starts_with(prefix); ++entry)
    if (!entry->first.empty() && entry->first.find('\\', prefix.size()) == std::string::npos)
      names.push_back(entry->second.name);
  return names;
}

Expected<std::vector<std::string>> MemorySettingsStore::ValueNames(Root root, std::string_view path) {
  std::vector<std::string> names;
  if (const Key* key = FindKey(root, path))
    for (const auto& [folded, value] : key->values) names.push_back(value.name);
  return names;
}

Expected<std::optional<SettingsValue>> MemorySettingsStore::ReadValue(Root root, std::string_view path,
                                                                     std::string_view name) {
  const Key* key = FindKey(root, path);
  if (!key) return std::optional<SettingsValue>();
  auto found = key->values.find(FoldName(name));
  if (found == key->values.end()) return std::optional<SettingsValue>();
  return std::optional<SettingsValue>(found->second.value);
}

Expected<void> MemorySettingsStore::WriteValues(Root root, std::string_view path,
                                                const std::vector<NamedValue>& values) {
  // The check comes before CreateKey, so a refused write creates no key either and stores none of
  // the values.
  if (Expected<void> allowed = BeginWrite(values.size() == 1 ? "write a value" : "write values"); !allowed)
    return allowed;
  Key& key = CreateKey(root, path);
  for (const NamedValue& value : values) {
    auto [entry, created] = key.values.try_emplace(FoldName(value.name), value);
    // An existing value keeps the case of its name and takes the new data.
    if (!created) entry->second.value = value.value;
  }
  return {};
}

Expected<bool> MemorySettingsStore::DeleteValue(Root root, std::string_view path, std::string_view name) {
  if (Expected<void> allowed = BeginWrite("delete a value"); !allowed) return allowed.failure();
  Key* key = FindKey(root, path);
  // A missing key or value answers false, not a failure.
  return key != nullptr && key->values.erase(FoldName(name)) > 0;
}

}  // namespace ixo::system
