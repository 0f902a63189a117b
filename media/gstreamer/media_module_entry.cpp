// The entry point of the media module (media/media_module.h).
#include "media/gstreamer/gstreamer_media_module.h"
#include "media/media_module.h"

extern "C" __attribute__((visibility("default"))) ixo::media::MediaModule* ixo_open_media_module(std::string& why) {
  return ixo::media::OpenGStreamerMediaModule(why).release();
}
