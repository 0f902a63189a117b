// "reg" "read", "write", "createkey", "deletekey", "deletevalue" ROOT: any key
// of the five trees; the key path is parameter 1.
#include "families/reg/reg_commands.h"
#include "families/reg/seeded_settings.h"
#include "interp/value_text.h"

namespace ixo::reg_commands {

namespace {

system::Root RootOf(const Engine& engine) { return RootOfWord(engine.slots.K(3)); }

// Opens the key, creating it when missing; whether it is there afterwards.
bool OpenCreating(system::SettingsStore& store, const Engine& engine) {
  Expected<bool> opened = store.OpenKey(RootOf(engine), engine.slots.P(1), true);
  return opened && *opened;
}

}  // namespace

// The key is created even by a read, as it always has been.
Result ReadCommand(Engine& engine) {
  const std::string& fallback = engine.slots.P(3);
  system::SettingsStore* store = SeededSettings(engine);
  if (!store || !OpenCreating(*store, engine)) return fallback;
  Expected<std::optional<system::SettingsValue>> value =
      store->ReadValue(RootOf(engine), engine.slots.P(1), engine.slots.P(2));
  return value && *value ? ValueText(**value) : fallback;
}

// "1" only when the value was stored: a write that failed says so.
Result WriteCommand(Engine& engine) {
  system::SettingsStore* store = SeededSettings(engine);
  if (!store) return FlagText(false);
  Expected<void> written = store->WriteString(RootOf(engine), engine.slots.P(1), engine.slots.P(2), engine.slots.P(3));
  return FlagText(static_cast<bool>(written));
}

Result CreateKeyCommand(Engine& engine) {
  system::SettingsStore* store = SeededSettings(engine);
  return FlagText(store && OpenCreating(*store, engine));
}

// A root cannot be deleted: an empty path answers "0".
Result DeleteKeyCommand(Engine& engine) {
  system::SettingsStore* store = SeededSettings(engine);
  if (!store) return FlagText(false);
  Expected<bool> deleted = store->DeleteKey(RootOf(engine), engine.slots.P(1));
  return FlagText(deleted && *deleted);
}

Result DeleteValueCommand(Engine& engine) {
  system::SettingsStore* store = SeededSettings(engine);
  if (!store || !OpenCreating(*store, engine)) return FlagText(false);
  Expected<bool> deleted = store->DeleteValue(RootOf(engine), engine.slots.P(1), engine.slots.P(2));
  return FlagText(deleted && *deleted);
}

}  // namespace ixo::reg_commands
