// The settings store: small named values kept for the user between runs, in
// five separate trees of keys. A key is a path of names separated by "\";
// names are matched without regard to ASCII letter case and keep the case in
// which they were first written. Each key holds named values; the empty name
// is the key's default value.
//
// Failures are never thrown: an operation that fails returns a Failure whose
// message says why. A missing key or value is not a failure: a read of it
// holds an empty optional.
//
// Several calls answer Expected<bool>: the bool is the answer, and testing the
// result itself only says whether the store could answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace ixo::system {

// The numbers are written to disk: never renumber them.
enum class Root { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2, kUsers = 3, kCurrentConfig = 4 };

// Raw bytes, kept apart from strings so that a value remembers which it is.
struct ByteValue {
  std::string bytes;
  bool operator==(const ByteValue&) const = default;
};

// A string, a 32-bit integer or raw bytes. Strings are byte strings, as scripts see them.
using SettingsValue = std::variant<std::string, int32_t, ByteValue>;

// One value of a write of several into a key.
struct NamedValue {
  std::string name;
  SettingsValue value;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Whether the key exists afterwards. With create, the key and every missing
  // key above it are created. The empty path is the root itself, which always exists.
  virtual Expected<bool> OpenKey(Root root, std::string_view path, bool create) = 0;
  // Deletes the key with all its sub-keys and their values; whether there was
  // such a key. Deleting a root is a failure.
  virtual Expected<bool> DeleteKey(Root root, std::string_view path) = 0;
  // Names in the case first written, in case-insensitive order; empty when the key is missing.
  virtual Expected<std::vector<std::string>> SubKeys(Root root, std::string_view path) = 0;
  virtual Expected<std::vector<std::string>> ValueNames(Root root, std::string_view path) = 0;

  // Empty when the key or the value is missing.
  virtual Expected<std::optional<SettingsValue>> ReadValue(Root root, std::string_view path,
                                                           std::string_view name) = 0;
  // Creates the key when missing and writes every value at once: afterwards
  // either all of them are stored or, when it fails, none. A value of another
  // type is replaced, its name keeps its first case.
  virtual Expected<void> WriteValues(Root root, std::string_view path, const std::vector<NamedValue>& values) = 0;
  // Whether there was such a value to delete.
  virtual Expected<bool> DeleteValue(Root root, std::string_view path, std::string_view name) = 0;

  // Reads of one type: a value stored as another type reads as missing.
  Expected<std::optional<std::string>> ReadString(Root root, std::string_view path, std::string_view name) {
    return ReadAs<std::string>(root, path, name);
  }
  Expected<std::optional<int32_t>> ReadInteger(Root root, std::string_view path, std::string_view name) {
    return ReadAs<int32_t>(root, path, name);
  }
  Expected<std::optional<std::string>> ReadBytes(Root root, std::string_view path, std::string_view name) {
    Expected<std::optional<ByteValue>> value = ReadAs<ByteValue>(root, path, name);
    if (!value) return value.failure();
    if (!*value) return std::optional<std::string>();
    return std::optional<std::string>(std::move((*value)->bytes));
  }
  Expected<void> WriteValue(Root root, std::string_view path, std::string_view name, const SettingsValue& value) {
    return WriteValues(root, path, {NamedValue{std::string(name), value}});
  }
  Expected<void> WriteString(Root root, std::string_view path, std::string_view name, std::string_view text) {
    return WriteValue(root, path, name, SettingsValue(std::string(text)));
  }
  Expected<void> WriteInteger(Root root, std::string_view path, std::string_view name, int32_t number) {
    return WriteValue(root, path, name, SettingsValue(number));
  }
  Expected<void> WriteBytes(Root root, std::string_view path, std::string_view name, std::string_view bytes) {
    return WriteValue(root, path, name, SettingsValue(ByteValue{std::string(bytes)}));
  }

 private:
  template <typename T>
  Expected<std::optional<T>> ReadAs(Root root, std::string_view path, std::string_view name) {
    Expected<std::optional<SettingsValue>> value = ReadValue(root, path, name);
    if (!value) return value.failure();
    if (!*value || !std::holds_alternative<T>(**value)) return std::optional<T>();
    return std::optional<T>(std::get<T>(std::move(**value)));
  }
};

}  // namespace ixo::system
