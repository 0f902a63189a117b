// The settings store as the reg and path families use it: seeded once, on
// first use, with the values scripts read from the system (install/settings_seed.h).
#pragma once

#include "interp/engine.h"
#include "settings/settings_store.h"

namespace ixo {

// The engine's store after seeding it, the first time for this engine; null
// when the host has no store. A seeding that fails is said on the error stream
// (for the author in a terminal) and not tried again; the store still serves.
system::SettingsStore* SeededSettings(Engine& engine);

}  // namespace ixo
