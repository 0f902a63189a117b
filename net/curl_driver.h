// libcurl's multi interface on the engine's message loop: the sockets libcurl
// wants watched are watched descriptors of the loop, and its time-out is a
// timer, so transfers go on without threads while the engine handles input,
// timers and events. One driver serves every transfer of an engine.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <map>

#include "platform/descriptor_watches.h"
#include "platform/timers.h"

namespace ixo::net {

class CurlDriver {
 public:
  CurlDriver(platform::DescriptorWatches& watches, platform::Timers& timers);
  ~CurlDriver();
  CurlDriver(const CurlDriver&) = delete;
  CurlDriver& operator=(const CurlDriver&) = delete;

  // Starts a transfer set up on the easy handle, which the caller keeps;
  // on_done gets libcurl's result on the loop when the transfer has ended.
  void Start(CURL* easy, std::function<void(CURLcode result)> on_done);
  // Ends a transfer before it is done, without calling its on_done; ending one
  // that has ended does nothing.
  void Stop(CURL* easy);
  bool Running(CURL* easy) const { return transfers_.contains(easy); }

 private:
  static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* driver, void* socket_data);
  static int OnTimeout(CURLM* multi, long timeout_ms, void* driver);
  // Lets libcurl act on a socket that is ready (or on its time-out) and hands
  // every transfer that ended to its owner.
  void Act(curl_socket_t socket, int events);
  void CollectEnded();
  // Starts the time-out timer again when libcurl still waits for one after a tick.
  void RearmIfEarly();
  void StartNudging();
  void StopNudging();

  static constexpr uint32_t kNudgeIntervalMs = 100;

  platform::DescriptorWatches& watches_;
  platform::Timers& timers_;
  CURLM* multi_;
  std::map<curl_socket_t, platform::WatchId> watched_;
  platform::TimerId timeout_ = 0;
  platform::TimerId nudge_ = 0;
  std::map<CURL*, std::function<void(CURLcode)>> transfers_;
};

}  // namespace ixo::net
