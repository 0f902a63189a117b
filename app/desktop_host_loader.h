// Loads the desktop host module from beside the program (or from its installed
// place, platform/desktop_host_module_places.h) and opens the display
// through it (platform/desktop/desktop_host_module.h).
#pragma once

#include <memory>

#include "base/expected.h"
#include "platform/desktop/desktop_host_module.h"

namespace ixo {

// The host on the display. Fails saying why when the module is missing or
// cannot be loaded, or when there is no display.
Expected<std::unique_ptr<platform::DesktopHost>> OpenDesktopHost();

}  // namespace ixo
