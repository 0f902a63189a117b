// "reg" "load" and "save" [shared]: the object's own values, kept in the
// user's tree under its family id and object id (or the key every object shares).
#include "families/reg/reg_commands.h"
#include "families/reg/seeded_settings.h"

namespace ixo::reg_commands {

namespace {

constexpr system::Root kUserTree = system::Root::kCurrentUser;

std::string KeyOfCommand(const Engine& engine) {
  return ObjectSettingsKey(engine.header, engine.slots.K(3) == "shared", engine.slots.P(1));
}

}  // namespace

// A load never creates the key: an object that only asks leaves no trace.
Result LoadCommand(Engine& engine) {
  const std::string& fallback = engine.slots.P(3);
  system::SettingsStore* store = SeededSettings(engine);
  if (!store) return fallback;
  Expected<std::optional<system::SettingsValue>> value =
      store->ReadValue(kUserTree, KeyOfCommand(engine), engine.slots.P(2));
  return value && *value ? ValueText(**value) : fallback;
}

Result SaveCommand(Engine& engine) {
  if (system::SettingsStore* store = SeededSettings(engine))
    (void)store->WriteString(kUserTree, KeyOfCommand(engine), engine.slots.P(2), engine.slots.P(3));
  return std::string();
}

}  // namespace ixo::reg_commands
