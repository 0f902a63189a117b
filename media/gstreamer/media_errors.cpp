/*
 * Turns GStreamer errors and the module's own open failures into a player error code and a
 * description of the form "name: message". ErrorCodeOf picks the code by a fixed precedence;
 * MediaErrorOf pairs it with GStreamer's text or a fallback.
 */
#include "media/gstreamer/media_errors.h"

#include "media/gstreamer/media_file.h"
#include "platform/media_players.h"

namespace ixo::media {

namespace {

// Sorts stream errors into an unknown type, a stream this installation cannot decode, broken data,
// and everything else as a playback failure.
int32_t StreamErrorCode(int code) {
  switch (code) {
    case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      return platform::kMediaErrorUnknownFileType;
    case GST_STREAM_ERROR_CODEC_NOT_FOUND:
    case GST_STREAM_ERROR_WRONG_TYPE:
    case GST_STREAM_ERROR_NOT_IMPLEMENTED:
      return platform::kMediaErrorUnsupportedStream;
    case GST_STREAM_ERROR_DECODE:
    case GST_STREAM_ERROR_DEMUX:
    case GST_STREAM_ERROR_FORMAT:
    case GST_STREAM_ERROR_DECRYPT:
      return platform::kMediaErrorInvalidFile;
    default:
      return platform::kMediaErrorPlaybackFailed;
  }
}

}  // namespace

int32_t ErrorCodeOf(const GError* error, bool plugin_missing) {
  // An unreadable or missing resource wins over a missing plugin, which in turn wins over the
  // error that followed it: a CODEC_NOT_FOUND stream error after a missing-plugin message still
  // gives unsupported-stream.
  if (error && error->domain == GST_RESOURCE_ERROR &&
      (error->code == GST_RESOURCE_ERROR_NOT_FOUND || error->code == GST_RESOURCE_ERROR_OPEN_READ))
    return platform::kMediaErrorFileNotFound;
  if (plugin_missing) return platform::kMediaErrorUnsupportedStream;
  if (!error) return platform::kMediaErrorPlaybackFailed;
  if (error->domain == GST_STREAM_ERROR) return StreamErrorCode(error->code);
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return platform::kMediaErrorUnsupportedStream;
  return platform::kMediaErrorPlaybackFailed;
}

MediaError MediaErrorOf(const std::string& path, const GError* error, bool plugin_missing) {
  // An absent or empty GError message falls back to a generic text; a missing plugin with no error
  // names the plugin instead.
  std::string message = error && error->message && *error->message ? error->message : "the file cannot be played.";
  if (plugin_missing && !error) message = "a plugin the file needs is not installed.";
  return {.code = ErrorCodeOf(error, plugin_missing), .description = FileName(path) + ": " + message};
}

MediaError FileNotFoundError(const std::string& path) {
  return {.code = platform::kMediaErrorFileNotFound, .description = FileName(path) + ": no such file."};
}

MediaError OpenTimeoutError(const std::string& path) {
  return {.code = platform::kMediaErrorInvalidFile, .description = FileName(path) + ": the file did not become ready to play."};
}

}  // namespace ixo::media
