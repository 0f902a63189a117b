// "sound" WORD ...: wave sounds played straight from a file, the wave volume
// per side, and 64 media channels, numbered players that each play a media
// file a given number of times and report it as "sound:channel:..." events.
// The channels need the host's media players (the media control present flag
// of start-up); without them every channel command but "isavailable" does
// nothing, while wave sounds and the volume still work.
#include "families/families.h"
#include "families/sound/sound_commands.h"
#include "families/sound/sound_messages.h"
#include "families/sound/sound_state.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"

namespace ixo {

namespace sound_family {

SoundState& SoundStateOf(Engine& engine) {
  if (SoundState* state = engine.extensions.Find<SoundState>()) return *state;
  // At shutdown every channel closes and the wave sound stops.
  engine.hooks.on_shutdown.push_back([&engine] {
    if (SoundState* state = engine.extensions.Find<SoundState>())
      for (std::unique_ptr<MediaChannel>& channel : state->channels)
        if (channel) CloseChannel(engine, *channel);
    if (engine.platform.wave_sounds) engine.platform.wave_sounds->Stop();
    engine.extensions.Erase<SoundState>();
  });
  return engine.extensions.Get<SoundState>();
}

void CloseChannel(Engine& engine, MediaChannel& channel) {
  const int id = channel.id();
  channel.Close();
  SoundStateOf(engine).channels[id].reset();
}

namespace {

bool MediaPresent(const Engine& engine) { return engine.startup.media_present && engine.platform.media; }

// The lowest empty slot gets the channel; P1, when given, is opened without
// playing.
Result CreateChannel(Engine& engine) {
  SoundState& state = SoundStateOf(engine);
  int id = 0;
  while (id < kChannelSlots && state.channels[id]) ++id;
  if (id == kChannelSlots) {
    ReportError(engine, kInvalidChannel);
    return kNoResult;
  }
  auto channel = std::make_unique<MediaChannel>(engine, id);
  std::string why;
  if (!channel->CreatePlayer(*engine.platform.media, why)) {
    // Without its media framework the host has no channels from now on.
    engine.startup.media_present = false;
    ReportError(engine, "No media can be played: " + why);
    return kNoResult;
  }
  const std::string file = engine.slots.P(1);
  MediaChannel& created = *(state.channels[id] = std::move(channel));
  if (!file.empty()) created.Open(file, false);
  return std::to_string(id);
}

Result ChannelCommand(Engine& engine) {
  const int32_t id = EvaluateNumber(engine.slots.K(2), -1);
  if (id < 0 || id >= kChannelSlots) {
    ReportError(engine, kInvalidChannel);
    return kNoResult;
  }
  MediaChannel* channel = SoundStateOf(engine).channels[id].get();
  if (!channel) {
    ReportError(engine, kEmptyChannel);
    return kNoResult;
  }
  return RunChannelCommand(engine, *channel, engine.slots.K(3));
}

}  // namespace

}  // namespace sound_family

Result SoundFamily(Engine& engine) {
  using namespace sound_family;
  const std::string& word = engine.slots.K(2);
  if (word == "channel") {
    const std::string& what = engine.slots.K(3);
    if (what == "isavailable") return MediaPresent(engine) ? "1" : "0";
    if (!MediaPresent(engine)) return kNoResult;
    if (what == "create") return CreateChannel(engine);
    // Any other word reads as a channel ID, which "channel" is not.
  } else if (WaveHandler wave = FindWaveCommand(word)) {
    return wave(engine);
  } else if (!MediaPresent(engine)) {
    return kNoResult;
  }
  return ChannelCommand(engine);
}

}  // namespace ixo
