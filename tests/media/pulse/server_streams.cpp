/*
 * Asks the sound server named by the environment for its playback streams, and plays streams of
 * its own to be asked about. ServerStreams makes a fresh main loop and context on each call and
 * connects without autospawn. It then waits up to five seconds, first for the context to be ready
 * and then for the sink-input list to end, and frees everything on every path. WaitForStream polls
 * it every 20 ms. PlayingStream opens a simple playback stream on the default server.
 */
#include "tests/media/pulse/server_streams.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <thread>

namespace ixo::test {

std::optional<std::vector<ServerStream>> ServerStreams() {
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "sound server test view");
  std::optional<std::vector<ServerStream>> streams;
  // It iterates without blocking and sleeps a millisecond between turns. It also stops when the
  // context fails, and it returns done(), so a failure or the five-second limit yields false.
  auto run_until = [&](const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) &&
           std::chrono::steady_clock::now() < give_up) {
      pa_mainloop_iterate(loop, 0, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
      run_until([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
    struct Listing {
      std::vector<ServerStream> streams;
      bool complete = false;
    } listing;
    pa_operation* request = pa_context_get_sink_input_info_list(
        context,
        [](pa_context*, const pa_sink_input_info* info, int end, void* userdata) {
          auto& listing = *static_cast<Listing*>(userdata);
          // A nonzero end carries no stream info, so info is read only before it.
          if (end) {
            listing.complete = true;
            return;
          }
          const char* process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
          listing.streams.push_back({.index = info->index,
                                     .process_id = process ? process : "",
                                     .map = info->channel_map,
                                     .volume = info->volume,
                                     .name = info->name ? info->name : ""});
        },
        &listing);
    // Streams are handed out only when the list has ended, so an unfinished listing gives nullopt.
    if (request && run_until([&] { return listing.complete; })) streams = std::move(listing.streams);
    if (request) pa_operation_unref(request);
  }
  pa_context_disconnect(context);
  pa_context_unref(context);
  pa_mainloop_free(loop);
  return streams;
}

std::optional<ServerStream> WaitForStream(const std::string& name,
                                          const std::function<bool(const ServerStream&)>& holds) {
  std::optional<ServerStream> last;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // The do-while asks at least once. A stream with the name that never satisfies holds is still
  // kept in last, so the caller sees its final state.
  do {
    if (const auto streams = ServerStreams()) {
      for (const ServerStream& stream : *streams)
        if (stream.name == name) {
          last = stream;
          if (holds(stream)) return last;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < give_up);
  return last;
}

PlayingStream::PlayingStream(const std::string& name, const pa_channel_map& map) {
  // The channel count comes from the map, because the sample spec and the channel map must agree
  // for pa_simple_new to accept them.
  const pa_sample_spec format = {.format = PA_SAMPLE_S16LE, .rate = 44100, .channels = map.channels};
  int error = 0;
  stream_ = pa_simple_new(nullptr, "sound server test", PA_STREAM_PLAYBACK, nullptr, name.c_str(), &format, &map,
                          nullptr, &error);
}

PlayingStream::~PlayingStream() {
  if (stream_) pa_simple_free(stream_);
}

}  // namespace ixo::test
