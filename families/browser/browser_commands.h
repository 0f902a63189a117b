// The per-browser sub-commands: "browser" ID WORD ..., each run with the ID
// checked and its slot filled. The document's own commands (execscript, html,
// field, selection, getsource, zoom) are in browser_document_commands.h.
#pragma once

#include "families/browser/browser_state.h"
#include "families/command_parameters.h"
#include "interp/engine.h"
#include "interp/result.h"

namespace ixo::browser_family {

using BrowserHandler = Result (*)(Engine& engine, BrowserState& state, int id);

// What the browser's slot keeps (browser_slot_commands.cpp).
Result CancelCommand(Engine& engine, BrowserState& state, int id);
Result GetCommand(Engine& engine, BrowserState& state, int id);
Result NewWindowCommand(Engine& engine, BrowserState& state, int id);
Result ManualMailtoCommand(Engine& engine, BrowserState& state, int id);
Result DownloadCommand(Engine& engine, BrowserState& state, int id);
Result ParentCommand(Engine& engine, BrowserState& state, int id);

// The form in its engine window (browser_form_commands.cpp).
Result HandleCommand(Engine& engine, BrowserState& state, int id);
Result PosCommand(Engine& engine, BrowserState& state, int id);
Result LeftCommand(Engine& engine, BrowserState& state, int id);
Result TopCommand(Engine& engine, BrowserState& state, int id);
Result WidthCommand(Engine& engine, BrowserState& state, int id);
Result HeightCommand(Engine& engine, BrowserState& state, int id);
Result ScrollBarCommand(Engine& engine, BrowserState& state, int id);
Result VisibleCommand(Engine& engine, BrowserState& state, int id);
Result BackColorCommand(Engine& engine, BrowserState& state, int id);

// Going places and the page's standard commands (browser_navigation_commands.cpp).
Result NavigateCommand(Engine& engine, BrowserState& state, int id);
Result SilentCommand(Engine& engine, BrowserState& state, int id);
Result OfflineCommand(Engine& engine, BrowserState& state, int id);
Result PrintCommand(Engine& engine, BrowserState& state, int id);
Result OptionsCommand(Engine& engine, BrowserState& state, int id);

// The sub-commands that only pass the word on to the page: go back, print, ...
template <void (platform::BrowserView::*Operation)()>
Result ViewOperation(Engine&, BrowserState& state, int id) {
  (ViewIn(state, id)->*Operation)();
  return kNoResult;
}

// The document's commands work on the browser's view (browser_document_commands.h).
template <Result (*Command)(Engine& engine, platform::BrowserView& view)>
Result DocumentOperation(Engine& engine, BrowserState& state, int id) {
  return Command(engine, *ViewIn(state, id));
}

}  // namespace ixo::browser_family
