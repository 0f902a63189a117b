// "browser" WORD ... and "browser" ID WORD ...: web pages inside engine
// windows. Browsers live in a table of 30 slots addressed by their ID; the
// family makes them, places them, takes them places, runs the page's own
// commands and reports what the page does as "browser:..." events
// (browser_events.cpp). Only a host with browser views has browsers: without
// one, "isavailable" answers "0" and every other command but "manualcommand"
// does nothing.
#include "families/browser/browser_commands.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/browser_events.h"
#include "families/browser/page_script_wait.h"
#include "families/families.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "windows/engine_windows.h"

namespace ixo {

namespace browser_family {

BrowserState& BrowserStateOf(Engine& engine) {
  if (BrowserState* state = engine.extensions.Find<BrowserState>()) return *state;
  // The browsers go when the object shuts down, before the windows they are in;
  // a command waiting for one of their pages stops waiting.
  engine.hooks.on_shutdown.push_back([&engine] {
    if (BrowserState* state = engine.extensions.Find<BrowserState>())
      for (const BrowserSlot& slot : state->slots)
        if (slot.view) ForgetPageScriptView(engine, *slot.view);
    engine.extensions.Erase<BrowserState>();
  });
  return engine.extensions.Get<BrowserState>();
}

namespace {

constexpr char kInvalidBrowserId[] = "Invalid browser ID.";
constexpr char kInvalidParent[] = "Invalid parent ID. Browser must be child of a valid window ID.";

bool Available(const Engine& engine) { return engine.startup.browser_available && engine.platform.browsers; }

// The engine window that the browser is to be a child of: its handle, or 0 (and
// the parent error) when the parameter names no window that has one.
platform::WindowId ParentWindow(Engine& engine, const std::string& reference) {
  EngineWindows* windows = WindowsOf(engine);
  const int index = windows ? ResolveWindowIndex(*windows, reference) : -1;
  const EngineWindow* window = index >= 0 ? windows->at(index) : nullptr;
  if (!window || !window->native) {
    ReportError(engine, kInvalidParent);
    return 0;
  }
  return window->native;
}

// The lowest empty slot gets the browser, which is returned even when its
// parent was no window: it stays in its slot, a form of its own.
Result CreateCommand(Engine& engine, BrowserState& state) {
  int id = 0;
  while (id < kBrowserSlots && state.slots[id].view) ++id;
  if (id == kBrowserSlots) return kNoResult;
  const std::string reference = engine.slots.P(1);
  const platform::WindowId parent = ParentWindow(engine, reference);
  BrowserSlot& slot = state.slots[id];
  slot = BrowserSlot{};
  slot.listener = MakeBrowserEvents(engine, id);
  std::string why;
  platform::BrowserViews& views = *engine.platform.browsers;
  slot.view = views.Create(parent, *slot.listener, why);
  if (!slot.view) {
    // Without its web engine the desktop has no browsers from now on.
    slot.listener.reset();
    engine.startup.browser_available = false;
    ReportError(engine, "No browser can be shown: " + why);
    return kNoResult;
  }
  views.SetRightClickMode(state.right_click_mode);
  slot.parent = EvaluateNumber(reference, 0);
  return std::to_string(id);
}

// The browser whose page is under a point of the screen; the highest ID wins.
Result FromPointCommand(Engine& engine, BrowserState& state) {
  const platform::Point point{EvaluateNumber(engine.slots.P(1), 0), EvaluateNumber(engine.slots.P(2), 0)};
  for (int id = kBrowserSlots - 1; id >= 0; --id)
    if (ViewIn(state, id) && ViewIn(state, id)->Covers(point)) return std::to_string(id);
  return kNoResult;
}

constexpr SubCommand<BrowserHandler> kBrowserCommands[] = {
    {"cancel", CancelCommand},
    {"handle", HandleCommand},
    {"parent", ParentCommand},
    {"get", GetCommand},
    {"pos", PosCommand},
    {"left", LeftCommand},
    {"top", TopCommand},
    {"width", WidthCommand},
    {"height", HeightCommand},
    {"repaint", ViewOperation<&platform::BrowserView::Repaint>},
    {"scrollbar", ScrollBarCommand},
    {"navigate", NavigateCommand},
    {"open", NavigateCommand},
    {"newwindow", NewWindowCommand},
    {"gohome", ViewOperation<&platform::BrowserView::GoHome>},
    {"goback", ViewOperation<&platform::BrowserView::GoBack>},
    {"goforward", ViewOperation<&platform::BrowserView::GoForward>},
    {"gosearch", ViewOperation<&platform::BrowserView::GoSearch>},
    {"stop", ViewOperation<&platform::BrowserView::Stop>},
    {"refresh", ViewOperation<&platform::BrowserView::Refresh>},
    {"silent", SilentCommand},
    {"offline", OfflineCommand},
    {"print", PrintCommand},
    {"saveas", ViewOperation<&platform::BrowserView::SaveAs>},
    {"property", ViewOperation<&platform::BrowserView::ShowProperties>},
    {"options", OptionsCommand},
    {"visible", VisibleCommand},
    {"manualmailto", ManualMailtoCommand},
    {"rzbackcolor", BackColorCommand},
    {"download", DownloadCommand},
    {"execscript", DocumentOperation<ExecScriptCommand>},
    {"html", DocumentOperation<HtmlCommand>},
    {"field", DocumentOperation<FieldCommand>},
    {"selection", DocumentOperation<SelectionCommand>},
    {"getsource", DocumentOperation<GetSourceCommand>},
    {"zoom", DocumentOperation<ZoomCommand>},
};

Result BrowserCommand(Engine& engine, BrowserState& state) {
  const int id = EvaluateNumber(engine.slots.K(2), -1);
  if (id < 0 || id >= kBrowserSlots) {
    ReportError(engine, kInvalidBrowserId);
    return kNoResult;
  }
  if (!ViewIn(state, id)) return kNoResult;
  const SubCommand<BrowserHandler>* command = FindSubCommand(kBrowserCommands, engine.slots.K(3));
  if (!command) return UnknownCommand(engine);
  return command->handler(engine, state, id);
}

}  // namespace
}  // namespace browser_family

Result BrowserFamily(Engine& engine) {
  using namespace browser_family;
  const std::string& word = engine.slots.K(2);
  BrowserState& state = BrowserStateOf(engine);
  if (word == "isavailable") return Available(engine) ? "1" : "0";
  if (word == "manualcommand") {
    state.manual_command = Switch(engine, 1);
    return kNoResult;
  }
  if (!Available(engine)) return kNoResult;
  if (word == "eventframe") return state.event_frame;
  if (word == "status") return state.error_status;
  if (word == "frompoint") return FromPointCommand(engine, state);
  if (word == "create") return CreateCommand(engine, state);
  return BrowserCommand(engine, state);
}

}  // namespace ixo
