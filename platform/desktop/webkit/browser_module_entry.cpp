// The entry point of the browser module (platform/desktop/browser_module.h).
#include "platform/desktop/browser_module.h"
#include "platform/desktop/webkit/webkit_browser_views.h"

extern "C" __attribute__((visibility("default"))) ixo::platform::BrowserViews* ixo_open_browser_views(
    const ixo::platform::BrowserModuleHost& host, std::string& why) {
  // Without a dispatch callback no views are made: nullptr is returned with a reason; otherwise a
  // new WebKitBrowserViews is handed to the caller.
  if (!host.dispatch) {
    why = "the desktop host gave no way to reach the engine";
    return nullptr;
  }
  return new ixo::platform::WebKitBrowserViews(host);
}
