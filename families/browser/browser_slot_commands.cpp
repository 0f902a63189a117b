// The sub-commands that read and set what a browser's slot keeps.
#include "families/browser/browser_commands.h"
#include "interp/error_report.h"

namespace ixo::browser_family {

// Meant for the immediate events that decide a navigation: the page goes no
// further when the handler sets it.
Result CancelCommand(Engine& engine, BrowserState& state, int id) {
  state.slots[id].cancel = Switch(engine, 1);
  return kNoResult;
}

Result GetCommand(Engine& engine, BrowserState& state, int id) {
  const BrowserSlot& browser = state.slots[id];
  const std::string& what = engine.slots.K(4);
  if (what == "status") return browser.status_text ? Result(*browser.status_text) : kNoResult;
  if (what == "url") return browser.url;
  if (what == "mailto") return browser.mail_target;
  return UnknownCommand(engine);
}

Result NewWindowCommand(Engine& engine, BrowserState& state, int id) {
  const std::string& flag = engine.slots.P(1);
  state.slots[id].new_window = flag.empty() ? '\0' : flag[0];
  return kNoResult;
}

// Given with a browser ID, but it holds for every browser.
Result ManualMailtoCommand(Engine& engine, BrowserState& state, int) {
  state.manual_mailto = Switch(engine, 1);
  return kNoResult;
}

Result DownloadCommand(Engine& engine, BrowserState& state, int id) {
  const std::string& what = engine.slots.K(4);
  if (what == "current") return std::to_string(state.slots[id].progress);
  if (what == "max") return std::to_string(state.slots[id].progress_maximum);
  return UnknownCommand(engine);
}

Result ParentCommand(Engine&, BrowserState& state, int id) { return std::to_string(state.slots[id].parent); }

}  // namespace ixo::browser_family
