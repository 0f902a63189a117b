#include "families/browser/page_script_wait.h"

#include <memory>
#include <utility>

#include "families/network/network_host.h"

namespace ixo::browser_family {

namespace {

// Shared with the view's callback and the timer, either of which may outlive the wait.
struct PendingAnswer {
  bool answered = false;
  bool timed_out = false;
  bool abandoned = false;
  platform::PageAnswer answer;
};

// Held by every copy of the callback: when the view lets go of the last one
// without calling it (the view went, or dropped the script), no answer can
// come any more and the wait ends.
class AbandonWatch {
 public:
  explicit AbandonWatch(std::shared_ptr<PendingAnswer> pending) : pending_(std::move(pending)) {}
  AbandonWatch(const AbandonWatch&) = delete;
  AbandonWatch& operator=(const AbandonWatch&) = delete;
  ~AbandonWatch() {
    if (!pending_->answered) pending_->abandoned = true;
  }

 private:
  std::shared_ptr<PendingAnswer> pending_;
};

struct PageScriptWait {
  const platform::BrowserView* view = nullptr;  // the view waited on; nullptr when none is
  bool view_forgotten = false;
};

}  // namespace

platform::PageAnswer RunPageScript(Engine& engine, platform::BrowserView& view, const std::string& code,
                                   platform::ScriptWorld world) {
  PageScriptWait& wait = engine.extensions.Get<PageScriptWait>();
  if (wait.view) return {};

  auto pending = std::make_shared<PendingAnswer>();
  wait.view = &view;
  wait.view_forgotten = false;
  auto watch = std::make_shared<AbandonWatch>(pending);
  view.RunScript(code, world, [pending, watch = std::move(watch)](platform::PageAnswer answer) {
    pending->answered = true;
    pending->answer = std::move(answer);
  });
  // A view may answer at once; no timer is needed then. A host without timers
  // cannot bound the wait, and takes only an answer given at once.
  if (!pending->answered && !pending->abandoned && engine.platform.timers) {
    platform::Timers& timers = *engine.platform.timers;
    const platform::TimerId timer = timers.StartTimer(kPageAnswerTimeLimitMs, [pending] { pending->timed_out = true; });
    WaitUntil(engine, [&pending, &wait] {
      return pending->answered || pending->abandoned || pending->timed_out || wait.view_forgotten;
    });
    timers.StopTimer(timer);
  }
  const bool view_gone = wait.view_forgotten;
  wait.view = nullptr;
  wait.view_forgotten = false;
  if (view_gone || !pending->answered) return {};
  return std::move(pending->answer);
}

void ForgetPageScriptView(Engine& engine, const platform::BrowserView& view) {
  PageScriptWait* wait = engine.extensions.Find<PageScriptWait>();
  if (wait && wait->view == &view) wait->view_forgotten = true;
}

}  // namespace ixo::browser_family
