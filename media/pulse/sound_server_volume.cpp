#include "media/pulse/sound_server_volume.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/timeval.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/pulse/server_volume_mapping.h"

namespace ixo::media::pulse {

namespace {

// How long one call waits for the server in all.
constexpr pa_usec_t kAnswerTime = PA_USEC_PER_SEC;

}  // namespace

// The loop thread, the connection on it and what the loop's callbacks read.
// Everything here is touched only with the loop's lock held: the callbacks run
// with it, and every call takes it.
struct ServerClient {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  // This process as the server's streams name the process that made them.
  std::string process_id = std::to_string(getpid());
  // What the last Write set, given to each new stream of this process.
  std::optional<platform::WaveVolume> written;

  ServerClient() = default;
  ServerClient(const ServerClient&) = delete;
  ServerClient& operator=(const ServerClient&) = delete;

  ~ServerClient() {
    if (context) {
      pa_threaded_mainloop_lock(loop);
      pa_context_set_state_callback(context, nullptr, nullptr);
      pa_context_set_subscribe_callback(context, nullptr, nullptr);
      pa_context_disconnect(context);
      pa_context_unref(context);
      pa_threaded_mainloop_unlock(loop);
    }
    if (loop) {
      pa_threaded_mainloop_stop(loop);
      pa_threaded_mainloop_free(loop);
    }
  }

  bool Ready() const { return pa_context_get_state(context) == PA_CONTEXT_READY; }
  bool Gone() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }

  bool OwnStream(const pa_sink_input_info& info) const {
    const char* owner = pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID);
    return owner && process_id == owner;
  }
};

namespace {

class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// The end of one call's time with the server: a timer on the loop that wakes
// the waiting caller when it passes.
class Deadline {
 public:
  explicit Deadline(ServerClient& client)
      : client_(client), timer_(pa_context_rttime_new(client.context, pa_rtclock_now() + kAnswerTime, Pass, this)) {}
  ~Deadline() {
    if (timer_) pa_threaded_mainloop_get_api(client_.loop)->time_free(timer_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  // Waits, with the loop's lock held, until done() holds: false when the
  // deadline comes first. Every callback that may make done() hold wakes it.
  template <typename Done>
  bool Wait(Done done) {
    while (!done()) {
      if (passed_ || !timer_) return false;
      pa_threaded_mainloop_wait(client_.loop);
    }
    return true;
  }

 private:
  static void Pass(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* deadline = static_cast<Deadline*>(self);
    deadline->passed_ = true;
    pa_threaded_mainloop_signal(deadline->client_.loop, 0);
  }

  ServerClient& client_;
  pa_time_event* timer_;
  bool passed_ = false;
};

// A request to the server; one still running when its caller stops waiting is
// cancelled, so that its callback never sees the caller's data again.
class Operation {
 public:
  explicit Operation(pa_operation* operation) : operation_(operation) {}
  Operation(Operation&& other) noexcept : operation_(std::exchange(other.operation_, nullptr)) {}
  ~Operation() {
    if (!operation_) return;
    if (Running()) pa_operation_cancel(operation_);
    pa_operation_unref(operation_);
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  Operation& operator=(Operation&&) = delete;

  bool Started() const { return operation_ != nullptr; }
  bool Running() const { return operation_ && pa_operation_get_state(operation_) == PA_OPERATION_RUNNING; }

 private:
  pa_operation* operation_;
};

void WakeCaller(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

void OnStateChange(pa_context*, void* loop) { WakeCaller(static_cast<pa_threaded_mainloop*>(loop)); }

void OnRequestDone(pa_context*, int, void* loop) { WakeCaller(static_cast<pa_threaded_mainloop*>(loop)); }

struct OwnStream {
  uint32_t index;
  pa_cvolume volume;
  pa_channel_map map;
  bool volume_writable;
};

struct StreamListing {
  ServerClient& client;
  std::vector<OwnStream> streams;
  bool complete = false;
};

void OnStreamListed(pa_context*, const pa_sink_input_info* info, int end, void* userdata) {
  auto& listing = *static_cast<StreamListing*>(userdata);
  if (end) {
    listing.complete = true;
    WakeCaller(listing.client.loop);
    return;
  }
  if (!info || !info->has_volume || !listing.client.OwnStream(*info)) return;
  listing.streams.push_back({.index = info->index,
                             .volume = info->volume,
                             .map = info->channel_map,
                             .volume_writable = info->volume_writable != 0});
}

// This process's streams in the server's order; nullopt when the server has
// gone or did not answer in time.
std::optional<std::vector<OwnStream>> ListOwnStreams(ServerClient& client, Deadline& deadline) {
  StreamListing listing{.client = client, .streams = {}};
  Operation request(pa_context_get_sink_input_info_list(client.context, OnStreamListed, &listing));
  if (!request.Started()) return std::nullopt;
  if (!deadline.Wait([&] { return listing.complete || !request.Running() || client.Gone(); })) return std::nullopt;
  if (!listing.complete) return std::nullopt;
  return std::move(listing.streams);
}

// A stream that has just started: given the written volume when it is this
// process's. Nobody waits for these requests; they end with the connection.
void OnNewStreamInfo(pa_context* context, const pa_sink_input_info* info, int end, void* userdata) {
  const ServerClient& client = *static_cast<const ServerClient*>(userdata);
  if (end || !info || !client.written || !info->volume_writable || !client.OwnStream(*info)) return;
  const pa_cvolume volume = ChannelVolumes(*client.written, info->channel_map);
  if (pa_operation* request = pa_context_set_sink_input_volume(context, info->index, &volume, nullptr, nullptr))
    pa_operation_unref(request);
}

void OnServerEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* userdata) {
  const ServerClient& client = *static_cast<const ServerClient*>(userdata);
  if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
  if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW || !client.written) return;
  if (pa_operation* request = pa_context_get_sink_input_info(context, index, OnNewStreamInfo, userdata))
    pa_operation_unref(request);
}

}  // namespace

std::unique_ptr<SoundServerVolume> SoundServerVolume::Connect(std::string_view application_name) {
  auto client = std::make_unique<ServerClient>();
  client->loop = pa_threaded_mainloop_new();
  if (!client->loop) return nullptr;
  client->context = pa_context_new(pa_threaded_mainloop_get_api(client->loop), std::string(application_name).c_str());
  if (!client->context) return nullptr;
  pa_context_set_state_callback(client->context, OnStateChange, client->loop);
  pa_context_set_subscribe_callback(client->context, OnServerEvent, client.get());
  if (pa_context_connect(client->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
  if (pa_threaded_mainloop_start(client->loop) < 0) return nullptr;
  {
    LoopLock lock(client->loop);
    Deadline deadline(*client);
    if (!deadline.Wait([&] { return client->Ready() || client->Gone(); }) || !client->Ready()) return nullptr;
    // Subscribed before Connect returns, so that no stream started after it is missed.
    Operation subscription(pa_context_subscribe(client->context, PA_SUBSCRIPTION_MASK_SINK_INPUT, OnRequestDone,
                                                client->loop));
    if (!subscription.Started() || !deadline.Wait([&] { return !subscription.Running() || client->Gone(); }) ||
        !client->Ready())
      return nullptr;
  }
  return std::unique_ptr<SoundServerVolume>(new SoundServerVolume(std::move(client)));
}

SoundServerVolume::SoundServerVolume(std::unique_ptr<ServerClient> client) : client_(std::move(client)) {}

SoundServerVolume::~SoundServerVolume() = default;

platform::WaveVolume SoundServerVolume::Read() {
  LoopLock lock(client_->loop);
  const platform::WaveVolume remembered = client_->written.value_or(platform::WaveVolume{});
  if (!client_->Ready()) return remembered;
  Deadline deadline(*client_);
  const std::optional<std::vector<OwnStream>> streams = ListOwnStreams(*client_, deadline);
  if (!streams || streams->empty()) return remembered;
  return WaveVolumeOf(streams->front().volume, streams->front().map);
}

bool SoundServerVolume::Write(platform::WaveVolume volume) {
  LoopLock lock(client_->loop);
  client_->written = volume;
  if (!client_->Ready()) return false;
  Deadline deadline(*client_);
  const std::optional<std::vector<OwnStream>> streams = ListOwnStreams(*client_, deadline);
  if (!streams) return false;
  std::vector<Operation> requests;
  for (const OwnStream& stream : *streams) {
    if (!stream.volume_writable) continue;
    const pa_cvolume channel_volumes = ChannelVolumes(volume, stream.map);
    requests.emplace_back(pa_context_set_sink_input_volume(client_->context, stream.index, &channel_volumes,
                                                           OnRequestDone, client_->loop));
    if (!requests.back().Started()) return false;
  }
  // A stream that ended meanwhile fails its request, which is no failure of the write.
  auto all_answered = [&] {
    for (const Operation& request : requests)
      if (request.Running()) return false;
    return true;
  };
  return deadline.Wait([&] { return all_answered() || client_->Gone(); }) && client_->Ready();
}

}  // namespace ixo::media::pulse
