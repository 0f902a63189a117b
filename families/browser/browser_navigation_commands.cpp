// The sub-commands that take a browser places and run its page's standard
// commands. "navigate" returns once the page has loaded or failed; events go on
// meanwhile, and the immediate events of the navigation run inside it.
#include "families/browser/browser_commands.h"
#include "families/browser/page_links.h"
#include "families/network/network_host.h"
#include "interp/error_report.h"

namespace ixo::browser_family {

Result NavigateCommand(Engine& engine, BrowserState& state, int id) {
  platform::BrowserView& view = *ViewIn(state, id);
  // Copied first: the events the navigation raises run lines in the command slots.
  const std::string url = PageAddress(engine.slots.P(1));
  const std::string frame = engine.slots.P(2);
  view.Navigate(url, frame, Switch(engine, 3), Switch(engine, 4));
  // The object may shut down while the page loads, and its browsers with it.
  WaitUntil(engine, [&engine, id] {
    BrowserState* still = engine.extensions.Find<BrowserState>();
    return !still || !ViewIn(*still, id) || !ViewIn(*still, id)->Busy();
  });
  return kNoResult;
}

Result SilentCommand(Engine& engine, BrowserState& state, int id) {
  ViewIn(state, id)->SetSilent(Switch(engine, 1));
  return kNoResult;
}

Result OfflineCommand(Engine& engine, BrowserState& state, int id) {
  ViewIn(state, id)->SetOffline(Switch(engine, 1));
  return kNoResult;
}

Result PrintCommand(Engine& engine, BrowserState& state, int id) {
  const std::string& what = engine.slots.K(4);
  if (what.empty())
    ViewIn(state, id)->Print();
  else if (what == "pagesetup")
    ViewIn(state, id)->PageSetup();
  else
    return UnknownCommand(engine);
  return kNoResult;
}

// The desktop's network settings ("connection") or web settings ("general").
Result OptionsCommand(Engine& engine, BrowserState&, int) {
  const std::string& which = engine.slots.K(4);
  if (which != "connection" && which != "general") return UnknownCommand(engine);
  if (!engine.platform.browsers->OpenSettings(which))
    ReportError(engine, "This desktop has no dialog for the " + which + " settings.");
  return kNoResult;
}

}  // namespace ixo::browser_family
