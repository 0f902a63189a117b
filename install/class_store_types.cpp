/*
 * Writes the package file types into the settings store's class tree, deletes them again, and
 * reads back the installed version. Every write goes through WriteKey, which sends all of one
 * key's values in one call and turns a failure into a sentence in the caller's list. So writing
 * never stops early: only the sub-keys of a key that failed are left out. DeleteFileTypeKeys
 * likewise tries every key and collects what stayed.
 */
#include "install/class_store_types.h"

#include <charconv>

namespace ixo::install {

namespace {

using system::NamedValue;
using system::Root;
using system::SettingsValue;

// Every key in this file lives under this root, and the functions pass only paths relative to it.
constexpr Root kClasses = Root::kClassesRoot;

// The class id the type has always carried.
constexpr char kFileTypeClassId[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
// The type's edit flags: four raw bytes.
constexpr char kEditFlags[] = {0x00, 0x00, 0x01, 0x00};

// The empty name "" is used below for each key's unnamed value.
NamedValue Text(std::string name, std::string text) {
  return NamedValue{std::move(name), SettingsValue(std::move(text))};
}

// Writes one key; false (with why in skipped) when it could not be.
bool WriteKey(system::SettingsStore& settings, std::string_view key, const std::vector<NamedValue>& values,
              std::vector<std::string>& skipped) {
  // The result's ok() is returned so that callers can leave out the sub-keys of a key that failed;
  // the message names the key and the store's reason.
  Expected<void> written = settings.WriteValues(kClasses, key, values);
  if (!written) skipped.push_back("the file type key " + std::string(key) + " cannot be written: " + written.error());
  return written.ok();
}

// Strips only spaces and tabs. Any other character left at either end, such as a line end, makes
// the parse in ReadInstalledVersion fail, which gives 0.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::string> WriteFileTypeKeys(system::SettingsStore& settings, const std::string& engine_path,
                                           std::string_view version) {
  std::vector<std::string> skipped;
  const std::string version_text(version);
  const std::string type(kFileTypeKey);
  WriteKey(settings, ".ixo", {Text("", type), Text("Content Type", "octet-stream"), Text("Version", version_text)},
           skipped);
  // Stored as raw bytes, not text: the array's size is passed, so its zero bytes are kept rather
  // than ending the string.
  const NamedValue edit_flags{"EditFlags", system::ByteValue{std::string(kEditFlags, sizeof kEditFlags)}};
  // The class id, icon and open command sit below the type key, so they are written only once the
  // type key was.
  if (WriteKey(settings, type, {Text("", "ixo"), edit_flags}, skipped)) {
    WriteKey(settings, type + "\\CLSID", {Text("", kFileTypeClassId)}, skipped);
    if (WriteKey(settings, type + "\\DefaultIcon", {Text("", engine_path + ",0")}, skipped)) {
      // The open command: the engine's path and the package's, each in double quotes.
      WriteKey(settings, type + "\\shell\\open\\command", {Text("", "\"" + engine_path + "\" \"%1\"")}, skipped);
    }
  }
  // Written whether or not the type key succeeded; like ".ixo", it points at the type by name.
  WriteKey(settings, ".ixe", {Text("", type), Text("Content Type", "application/ixe"), Text("Version", version_text)},
           skipped);
  return skipped;
}

std::vector<std::string> DeleteFileTypeKeys(system::SettingsStore& settings) {
  std::vector<std::string> stayed;
  const std::string type(kFileTypeKey);
  // Sub-keys come before their parents and the type key comes last.
  const std::string keys[] = {".ixo", ".ixe", type + "\\shell\\open", type + "\\shell", type};
  for (const std::string& key : keys) {
    // Only a failed call is reported; the bool a successful call returns is never looked at.
    Expected<bool> deleted = settings.DeleteKey(kClasses, key);
    if (!deleted) stayed.push_back("the file type key " + key + " cannot be deleted: " + deleted.error());
  }
  return stayed;
}

int ReadInstalledVersion(system::SettingsStore& settings) {
  // A key that cannot be opened counts as no installed version.
  if (!settings.OpenKey(kClasses, ".ixo", true)) return 0;
  Expected<std::optional<SettingsValue>> value = settings.ReadValue(kClasses, ".ixo", "Version");
  if (!value || !*value) return 0;
  // A value stored as a 32-bit integer is returned as it is; a text value is parsed as a decimal
  // number.
  if (const int32_t* number = std::get_if<int32_t>(&**value)) return *number;
  const std::string* text = std::get_if<std::string>(&**value);
  if (text == nullptr) return 0;
  std::string_view digits = Trimmed(*text);
  int version = 0;
  // The parse must use up the whole trimmed text: " 252 " gives 252, while "252a" or an empty text
  // gives 0.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  return error == std::errc() && end == digits.data() + digits.size() ? version : 0;
}

}  // namespace ixo::install
