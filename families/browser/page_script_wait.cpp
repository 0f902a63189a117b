#include "families/browser/page_script_wait.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

struct ActiveWait {
  const platform::BrowserView* view;
  bool view_forgotten = false;
};

// The waits running now, the innermost last.
struct PageScriptWaits {
  std::vector<ActiveWait*> active;
};

// Registers a wait for as long as it runs.
class ActiveWaitEntry {
 public:
  ActiveWaitEntry(PageScriptWaits& waits, ActiveWait& wait) : waits_(waits), wait_(wait) {
    waits_.active.push_back(&wait_);
  }
  ActiveWaitEntry(const ActiveWaitEntry&) = delete;
  ActiveWaitEntry& operator=(const ActiveWaitEntry&) = delete;
  ~ActiveWaitEntry() { std::erase(waits_.active, &wait_); }

 private:
  PageScriptWaits& waits_;
  ActiveWait& wait_;
};

}  // namespace

platform::PageAnswer RunPageScript(Engine& engine, platform::BrowserView& view, const std::string& code,
                                   platform::ScriptWorld world) {
  PageScriptWaits& waits = engine.extensions.Get<PageScriptWaits>();
  if (waits.active.size() >= kMostNestedPageWaits) return {};
  ActiveWait wait{.view = &view};
  ActiveWaitEntry entry(waits, wait);

  auto pending = std::make_shared<PendingAnswer>();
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
  if (wait.view_forgotten || !pending->answered) return {};
  return std::move(pending->answer);
}

void ForgetPageScriptView(Engine& engine, const platform::BrowserView& view) {
  if (PageScriptWaits* waits = engine.extensions.Find<PageScriptWaits>())
    for (ActiveWait* wait : waits->active)
      if (wait->view == &view) wait->view_forgotten = true;
}

}  // namespace ixo::browser_family
