// The virtual desktop's watched descriptors. Sockets are real, so while one is
// watched the loop waits for it with poll and the virtual clock moves with the
// real time waited; only when none is watched does the clock jump to the next
// due timer.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {

WatchId VirtualDesktop::Watch(int descriptor, unsigned interest, std::function<void(unsigned ready)> on_ready) {
  const WatchId id = next_watch_id_++;
  watches_[id] = {descriptor, interest, std::move(on_ready)};
  return id;
}

void VirtualDesktop::ChangeInterest(WatchId watch, unsigned interest) {
  if (auto found = watches_.find(watch); found != watches_.end()) found->second.interest = interest;
}

void VirtualDesktop::StopWatching(WatchId watch) { watches_.erase(watch); }

uint64_t VirtualDesktop::WaitForDescriptors(std::optional<uint64_t> limit_ms) {
  std::vector<pollfd> polled;
  std::vector<WatchId> ids;
  for (const auto& [id, watch] : watches_) {
    const short events = static_cast<short>(((watch.interest & kReadable) ? POLLIN : 0) |
                                            ((watch.interest & kWritable) ? POLLOUT : 0));
    polled.push_back({watch.descriptor, events, 0});
    ids.push_back(id);
  }
  const int timeout = limit_ms ? static_cast<int>(std::min<uint64_t>(*limit_ms, INT_MAX)) : -1;
  const auto start = std::chrono::steady_clock::now();
  int ready_count = poll(polled.data(), polled.size(), timeout);
  const uint64_t waited = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  for (size_t i = 0; i < polled.size() && ready_count > 0; ++i) {
    const short revents = polled[i].revents;
    if (!revents) continue;
    --ready_count;
    unsigned ready = 0;
    if (revents & (POLLIN | POLLPRI)) ready |= kReadable;
    if (revents & POLLOUT) ready |= kWritable;
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) ready |= kReadable | kWritable;
    // A handler may have ended this watch, or any other, meanwhile.
    auto watch = watches_.find(ids[i]);
    if (watch == watches_.end()) continue;
    std::function<void(unsigned)> on_ready = watch->second.on_ready;
    try {
      on_ready(ready);
    } catch (const std::exception& error) {
      if (application_listener_) application_listener_->OnException(error.what());
    }
  }
  return waited;
}

bool VirtualDesktop::WaitForNextEvent(uint64_t deadline) {
  const uint64_t now = clock_.elapsed_ms();
  std::optional<uint64_t> next = NextTimerDue();
  if (!watches_.empty()) {
    const uint64_t until = std::min(next.value_or(UINT64_MAX), deadline);
    const std::optional<uint64_t> limit =
        until == UINT64_MAX ? std::nullopt : std::optional<uint64_t>(until > now ? until - now : 0);
    const uint64_t waited = WaitForDescriptors(limit);
    clock_.Advance(std::min(waited, until > now ? until - now : 0));
    return clock_.elapsed_ms() < deadline || (next && *next <= clock_.elapsed_ms());
  }
  // Nothing is scheduled: without input nothing can happen any more, so the
  // time asked for passes at once.
  if (!next || *next > deadline) {
    if (deadline != UINT64_MAX) clock_.Advance(deadline - now);
    return false;
  }
  if (*next > now) clock_.Advance(*next - now);
  return true;
}

void VirtualDesktop::WaitForMessages() {
  if (DispatchPending()) return;
  // With nothing watched and no timer, nothing can ever happen: the caller
  // finds its state unchanged rather than waiting for ever.
  if (WaitForNextEvent(UINT64_MAX)) RunDueTimersThenIdle();
}

}  // namespace ixo::platform
