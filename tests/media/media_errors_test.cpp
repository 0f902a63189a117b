// GStreamer's errors as the players' codes: what the file is missing, what it
// is, what it needs, what is wrong inside it, and everything else.
#include "media/gstreamer/media_errors.h"

#include <gtest/gtest.h>

#include "platform/media_players.h"

namespace ixo::media {
namespace {

TEST(MediaErrors, GStreamerErrorsAsPlayerCodes) {
  struct Case {
    GQuark domain;
    int code;
    bool plugin_missing;
    int32_t expected;
  } cases[] = {
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, false, platform::kMediaErrorFileNotFound},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, false, platform::kMediaErrorFileNotFound},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND, false, platform::kMediaErrorUnknownFileType},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, false, platform::kMediaErrorUnsupportedStream},
      {GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, false, platform::kMediaErrorUnsupportedStream},
      // decodebin reports a missing decoder before the error that follows from it
      {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, true, platform::kMediaErrorUnsupportedStream},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, false, platform::kMediaErrorInvalidFile},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX, false, platform::kMediaErrorInvalidFile},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_FORMAT, false, platform::kMediaErrorInvalidFile},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_WRITE, false, platform::kMediaErrorPlaybackFailed},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY, false, platform::kMediaErrorPlaybackFailed},
      {GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, false, platform::kMediaErrorPlaybackFailed},
  };
  for (const Case& c : cases) {
    GError* error = g_error_new_literal(c.domain, c.code, "what went wrong");
    const MediaError media_error = MediaErrorOf("/music/song.ogg", error, c.plugin_missing);
    EXPECT_EQ(media_error.code, c.expected) << g_quark_to_string(c.domain) << " " << c.code;
    EXPECT_EQ(media_error.description, "song.ogg: what went wrong");
    g_error_free(error);
  }
}

}  // namespace
}  // namespace ixo::media
