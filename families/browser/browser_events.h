// What a browser's page does, as script events: each notification of the view
// updates the browser's slot and raises its events, with the browser ID in the
// place of the window index.
#pragma once

#include <memory>

#include "interp/engine.h"
#include "platform/browser_views.h"

namespace ixo::browser_family {

// The listener for the view in slot id.
std::unique_ptr<platform::BrowserViewListener> MakeBrowserEvents(Engine& engine, int id);

}  // namespace ixo::browser_family
