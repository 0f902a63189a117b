#include "families/reg/seeded_settings.h"

#include "install/settings_seed.h"

namespace ixo {

namespace {

// Whether this engine has seeded its store: once is enough for a run.
struct SettingsSeedState {
  bool seeded = false;
};

}  // namespace

system::SettingsStore* SeededSettings(Engine& engine) {
  system::SettingsStore* store = engine.platform.settings;
  SettingsSeedState& state = engine.extensions.Get<SettingsSeedState>();
  if (!store || !engine.platform.environment || state.seeded) return store;
  state.seeded = true;
  Expected<void> seeded = install::SeedSettings(*store, *engine.platform.environment);
  if (!seeded && engine.hooks.on_error_report)
    engine.hooks.on_error_report("The settings store could not be given the system's folders: " + seeded.error());
  return store;
}

}  // namespace ixo
