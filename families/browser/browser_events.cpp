/*
 * Turns a browser view's notifications into script events for the browser in one slot. Each
 * listener keeps only the engine and its slot ID and looks up the shared BrowserState on every
 * call, so it always works on the slot's current fields. Before a navigation, engine command links
 * and mailto links are dealt with here and answered with true; other pages store their URL and
 * clear the cancel flag, and the flag's value, which handlers of the immediate event can set, is
 * the answer.
 */
#include "families/browser/browser_events.h"

#include <string>

#include "families/browser/browser_state.h"
#include "families/browser/page_links.h"
#include "interp/event_runner.h"
#include "interp/function_call.h"

namespace ixo::browser_family {

namespace {

// Only spaces are trimmed, and all-blank text gives "": for "  ab " the first non-blank is at 2
// and the last at 3, so substr(2, 2) is "ab".
std::string TrimmedOfBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class BrowserEvents : public platform::BrowserViewListener {
 public:
  BrowserEvents(Engine& engine, int id) : engine_(engine), id_(id) {}

  bool OnBeforeNavigate(const std::string& url, const std::string& frame, const std::string& page_url) override {
    BrowserState& state = BrowserStateOf(engine_);
    // Set before the link check so that link handlers can read the frame too.
    state.event_frame = frame;
    switch (KindOfLink(url)) {
      case LinkKind::kIxoCommand:
        OnIxoLink(state, IxoCommandText(url), page_url);
        return true;
      case LinkKind::kMailto:
        OnMailtoLink(state, url);
        return true;
      case LinkKind::kPage:
        break;
    }
    BrowserSlot& browser = slot();
    browser.url = url;
    // Cleared first so that a flag left from an earlier navigation cannot cancel this one.
    browser.cancel = false;
    Raise("browser:beforenavigate", kQueued);
    Raise("browser:_beforenavigate", kImmediate);
    return browser.cancel;
  }

  void OnNavigateComplete(const std::string& url) override {
    slot().url = url;
    Raise("browser:_navigatecomplete", kImmediate);
    Raise("browser:navigatecomplete", kQueued);
  }

  void OnDocumentComplete() override {
    Raise("browser:documentcomplete", kQueued);
    Raise("browser:_documentcomplete", kImmediate);
  }

  bool OnNavigateError(const std::string& frame, int32_t status) override {
    BrowserState& state = BrowserStateOf(engine_);
    state.event_frame = frame;
    // Kept as decimal text, which the family's "status" word returns.
    state.error_status = std::to_string(status);
    BrowserSlot& browser = slot();
    browser.cancel = false;
    Raise("browser:navigate:error", kImmediate);
    return browser.cancel;
  }

  void OnStatusText(const std::string& text) override {
    // Once the engine is shutting down, status text changes neither the slot nor the events.
    if (engine_.context.shutting_down) return;
    slot().status_text = TrimmedOfBlanks(text);
    Raise("browser:statuschange", kQueued);
    Raise("browser:_statuschange", kImmediate);
  }

  void OnTitleChange() override {
    Raise("browser:titlechange", kImmediate);
    // Unlike Raise, this passes a group suffix of true.
    RaiseEvent(engine_, "browser:_titlechange", true, id_, /*group_suffix=*/true);
  }

  void OnProgress(int32_t progress, int32_t maximum) override {
    slot().progress = progress;
    slot().progress_maximum = maximum;
    Raise("browser:download:progress", kQueued);
  }

  void OnDownloadBegin() override { Raise("browser:download:begin", kQueued); }
  void OnDownloadComplete() override { Raise("browser:download:complete", kQueued); }

  bool OnNewWindow() override {
    Raise("browser:newwindow", kQueued);
    const BrowserSlot& browser = slot();
    // A new window is allowed only when the current URL is no command address and the slot's
    // new_window is not '0'.
    return !IsCommandAddress(browser.url) && browser.new_window != '0';
  }

  void OnClientToHostWindow() override { Raise("browser:clienttohostwindow", kQueued); }

 private:
  static constexpr bool kQueued = false;
  static constexpr bool kImmediate = true;

  // Looked up on each call rather than kept, so the listener always reaches the state that exists
  // now.
  BrowserSlot& slot() { return BrowserStateOf(engine_).slots[id_]; }
  void Raise(const char* name, bool immediate) { RaiseEvent(engine_, name, immediate, id_, false); }

  // The script hears of the link first; when no handler of its own ran, the
  // link calls the function it names, unless the script handles every link
  // itself or the page came from the network (where any script or
  // advertisement could navigate to such a link: the handler decides then).
  void OnIxoLink(BrowserState& state, const std::string& command, const std::string& page_url) {
    // The command text goes into the status text, where the event's handler can read it.
    slot().status_text = command;
    // Asked before raising, because raising runs the handler.
    const bool handled = RaiseWouldRunHandler(engine_, "browser:ixocommand");
    Raise("browser:ixocommand", kImmediate);
    if (handled || state.manual_command || IsRemotePage(page_url)) return;
    const IxoCall call = ReadIxoCommand(command);
    // A failed function call is reported as its own queued event.
    if (!CallScriptFunction(engine_, call.function, {call.argument})) Raise("browser:command:error", kQueued);
  }

  void OnMailtoLink(BrowserState& state, const std::string& url) {
    if (state.manual_mailto) {
      // Removes the 7 bytes of "mailto:", so "mailto:a@b" becomes "a@b".
      slot().mail_target = url.substr(std::string_view("mailto:").size());
      Raise("browser:mailtorequest", kQueued);
    } else if (engine_.platform.shell) {
      // Without a shell, the link does nothing.
      engine_.platform.shell->Open(url, "", "");
    }
  }

  Engine& engine_;
  const int id_;
};

}  // namespace

// The slot keeps the listener, which must stay alive as long as its view.
std::unique_ptr<platform::BrowserViewListener> MakeBrowserEvents(Engine& engine, int id) {
  return std::make_unique<BrowserEvents>(engine, id);
}

}  // namespace ixo::browser_family
