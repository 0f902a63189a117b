#include "net/curl_driver.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ixo::net {

namespace {

unsigned InterestOf(int what) {
  switch (what) {
    case CURL_POLL_IN: return platform::kReadable;
    case CURL_POLL_OUT: return platform::kWritable;
    case CURL_POLL_INOUT: return platform::kReadable | platform::kWritable;
    default: return 0;
  }
}

int CurlEventsOf(unsigned ready) {
  return ((ready & platform::kReadable) ? CURL_CSELECT_IN : 0) | ((ready & platform::kWritable) ? CURL_CSELECT_OUT : 0);
}

}  // namespace

CurlDriver::CurlDriver(platform::DescriptorWatches& watches, platform::Timers& timers)
    : watches_(watches), timers_(timers), multi_(curl_multi_init()) {
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, OnSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, OnTimeout);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlDriver::~CurlDriver() {
  for (auto& [easy, on_done] : transfers_) curl_multi_remove_handle(multi_, easy);
  transfers_.clear();
  for (auto& [socket, watch] : watched_) watches_.StopWatching(watch);
  if (timeout_) timers_.StopTimer(timeout_);
  StopNudging();
  curl_multi_cleanup(multi_);
}

void CurlDriver::Start(CURL* easy, std::function<void(CURLcode)> on_done) {
  Stop(easy);
  transfers_[easy] = std::move(on_done);
  StartNudging();
  // libcurl asks for its first time-out from here and starts on it.
  curl_multi_add_handle(multi_, easy);
}

void CurlDriver::Stop(CURL* easy) {
  if (transfers_.erase(easy)) curl_multi_remove_handle(multi_, easy);
  if (transfers_.empty()) StopNudging();
}

void CurlDriver::StartNudging() {
  if (nudge_) return;
  // A transfer that waits for a tick libcurl never asked for (seen on the
  // data connection of FTP) would otherwise stand still until a time-out:
  // every handle is driven now and then while any transfer runs.
  nudge_ = timers_.StartTimer(kNudgeIntervalMs, [this] {
    int running = 0;
    // Marked deprecated, yet the one call of the socket interface that drives every handle.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    curl_multi_socket_all(multi_, &running);
#pragma GCC diagnostic pop
    CollectEnded();
    if (transfers_.empty()) StopNudging();
  });
}

void CurlDriver::StopNudging() {
  if (nudge_) timers_.StopTimer(nudge_);
  nudge_ = 0;
}

int CurlDriver::OnSocket(CURL*, curl_socket_t socket, int what, void* data, void*) {
  auto* driver = static_cast<CurlDriver*>(data);
  auto watched = driver->watched_.find(socket);
  if (what == CURL_POLL_REMOVE) {
    if (watched != driver->watched_.end()) {
      driver->watches_.StopWatching(watched->second);
      driver->watched_.erase(watched);
    }
    return 0;
  }
  if (watched != driver->watched_.end()) {
    driver->watches_.ChangeInterest(watched->second, InterestOf(what));
  } else {
    driver->watched_[socket] = driver->watches_.Watch(
        socket, InterestOf(what), [driver, socket](unsigned ready) { driver->Act(socket, CurlEventsOf(ready)); });
  }
  return 0;
}

int CurlDriver::OnTimeout(CURLM*, long timeout_ms, void* data) {
  auto* driver = static_cast<CurlDriver*>(data);
  if (driver->timeout_) driver->timers_.StopTimer(driver->timeout_);
  driver->timeout_ = 0;
  if (timeout_ms < 0) return 0;
  // A one-shot timer: the tick stops it before acting, since acting may ask for the next one.
  driver->timeout_ = driver->timers_.StartTimer(static_cast<uint32_t>(timeout_ms), [driver] {
    driver->timers_.StopTimer(driver->timeout_);
    driver->timeout_ = 0;
    driver->Act(CURL_SOCKET_TIMEOUT, 0);
    driver->RearmIfEarly();
  });
  return 0;
}

void CurlDriver::RearmIfEarly() {
  // libcurl announces a time-out only when it changes. A timer that ticked
  // before libcurl's own clock reached the time-out (a virtual clock runs
  // ahead of the real one) has acted on nothing, and libcurl would wait for a
  // tick that never comes: ask it again.
  if (timeout_ || transfers_.empty()) return;
  long remaining_ms = -1;
  if (curl_multi_timeout(multi_, &remaining_ms) != CURLM_OK || remaining_ms < 0) return;
  OnTimeout(multi_, std::max(remaining_ms, 1L), this);
}

void CurlDriver::Act(curl_socket_t socket, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
  CollectEnded();
}

void CurlDriver::CollectEnded() {
  std::vector<std::pair<CURL*, CURLcode>> ended;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left))
    if (message->msg == CURLMSG_DONE) ended.emplace_back(message->easy_handle, message->data.result);
  // Each owner hears of its transfer after libcurl has let go of it, and may
  // start another at once.
  for (auto [easy, result] : ended) {
    auto transfer = transfers_.find(easy);
    if (transfer == transfers_.end()) continue;
    std::function<void(CURLcode)> on_done = std::move(transfer->second);
    transfers_.erase(transfer);
    curl_multi_remove_handle(multi_, easy);
    if (on_done) on_done(result);
  }
}

}  // namespace ixo::net
