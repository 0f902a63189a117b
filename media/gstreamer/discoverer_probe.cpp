/*
 * Learns a media file's duration, or why it cannot be played, in one blocking discoverer run.
 * ProbeMediaFile makes a file: URI only for a regular file, runs a discoverer bounded by the
 * timeout, and hands the info and error to FactsOf, which maps the result onto the players' error
 * codes or reads the duration. Every object and error it receives is released before the facts are
 * returned.
 */
#include "media/gstreamer/discoverer_probe.h"

#include <gst/pbutils/pbutils.h>

#include "media/gstreamer/media_errors.h"
#include "media/gstreamer/media_file.h"
#include "platform/media_players.h"

namespace ixo::media {

namespace {

MediaFacts Failure(MediaError error) {
  return {.error_code = error.code, .error_description = std::move(error.description)};
}

MediaFacts FactsOf(const std::string& path, GstDiscovererInfo* info, const GError* error) {
  // With no info the result reads as GST_DISCOVERER_ERROR, so a null info always takes the default
  // branch and is never read further.
  switch (info ? gst_discoverer_info_get_result(info) : GST_DISCOVERER_ERROR) {
    case GST_DISCOVERER_OK:
      break;
    case GST_DISCOVERER_URI_INVALID:
      return Failure(FileNotFoundError(path));
    case GST_DISCOVERER_MISSING_PLUGINS:
      // No GError is passed, so the message names a missing plugin and the code is
      // unsupported-stream.
      return Failure(MediaErrorOf(path, nullptr, true));
    case GST_DISCOVERER_TIMEOUT:
      return Failure(OpenTimeoutError(path));
    default:
      return Failure(MediaErrorOf(path, error, false));
  }
  GList* audio = gst_discoverer_info_get_audio_streams(info);
  GList* video = gst_discoverer_info_get_video_streams(info);
  // Playable means at least one audio or video stream; the lists are only tested for emptiness,
  // then freed.
  const bool playable = audio || video;
  gst_discoverer_stream_info_list_free(audio);
  gst_discoverer_stream_info_list_free(video);
  if (!playable) {
    return Failure({.code = platform::kMediaErrorUnknownFileType,
                    .description = FileName(path) + ": the file holds no sound or pictures."});
  }
  const GstClockTime duration = gst_discoverer_info_get_duration(info);
  // An unknown duration reads as 0 seconds; a valid one is converted from nanoseconds, e.g.
  // 2500000000 gives 2.5.
  return {.error_code = 0,
          .error_description = {},
          .duration = GST_CLOCK_TIME_IS_VALID(duration) ? static_cast<double>(duration) / GST_SECOND : 0};
}

}  // namespace

MediaFacts ProbeMediaFile(const std::string& path, std::chrono::milliseconds timeout) {
  const std::string uri = IsRegularFile(path) ? FileUri(path) : std::string();
  if (uri.empty()) return Failure(FileNotFoundError(path));
  GError* error = nullptr;
  // The default 5000 ms becomes 5000 × GST_MSECOND = 5e9 ns.
  GstDiscoverer* discoverer = gst_discoverer_new(timeout.count() * GST_MSECOND, &error);
  if (!discoverer) {
    MediaFacts facts = Failure({.code = platform::kMediaErrorPlaybackFailed,
                                .description = std::string("the media framework cannot look into files: ") +
                                               (error ? error->message : "no discoverer")});
    if (error) g_error_free(error);
    return facts;
  }
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri.c_str(), &error);
  MediaFacts facts = FactsOf(path, info, error);
  if (error) g_error_free(error);
  if (info) g_object_unref(info);
  g_object_unref(discoverer);
  return facts;
}

}  // namespace ixo::media
