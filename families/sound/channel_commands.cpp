// "sound" ID WORD ...: what one media channel does. Levels cross between the
// script's scales and the player's: volume 0 to 1000 is -10000 to 0
// hundredths of a decibel, balance is tenths of the player's units, the rate
// counts steps of 0.004 (250 is normal speed), times are milliseconds.
#include <algorithm>
#include <cstdint>
#include <string>

#include "families/command_parameters.h"
#include "families/sound/sound_commands.h"
#include "families/sound/sound_messages.h"
#include "families/sound/sound_state.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"

namespace ixo::sound_family {

namespace {

using ChannelHandler = Result (*)(Engine& engine, MediaChannel& channel);

bool HasParameter(const Engine& engine) { return !engine.slots.P(1).empty(); }

// Seconds as whole milliseconds; the small allowance keeps 0.3 s from reading
// as 299 ms.
std::string Milliseconds(double seconds) {
  return std::to_string(static_cast<int64_t>(std::max(0.0, seconds) * 1000 + 1e-6));
}

Result CloseCommand(Engine& engine, MediaChannel& channel) {
  CloseChannel(engine, channel);
  return kNoResult;
}

// A channel that plays is stopped first; that stop ends the "play" it belongs
// to, so its repetition does not go on.
Result PlayCommand(Engine& engine, MediaChannel& channel) {
  platform::MediaPlayer& player = channel.player();
  if (player.PlayState() == platform::kMediaPlaying) channel.StopPlaying();
  const std::string file = engine.slots.P(1);
  if (!file.empty()) channel.Open(file, true);
  player.SetMute(true);
  player.Play();
  player.SetMute(false);
  channel.play_counter = 0;
  return kNoResult;
}

Result LoadCommand(Engine& engine, MediaChannel& channel) {
  channel.Open(engine.slots.P(1), false);
  channel.play_counter = 0;
  return kNoResult;
}

Result StopCommand(Engine&, MediaChannel& channel) {
  channel.StopPlaying();
  return kNoResult;
}

Result PauseCommand(Engine&, MediaChannel& channel) {
  channel.player().Pause();
  return kNoResult;
}

Result MuteCommand(Engine& engine, MediaChannel& channel) {
  channel.player().SetMute(Switch(engine, 1));
  return kNoResult;
}

Result VolumeCommand(Engine& engine, MediaChannel& channel) {
  if (!HasParameter(engine)) return std::to_string(1000 + channel.volume / 10);
  const int64_t level = EvaluateNumber(engine.slots.P(1), 500);
  channel.volume = static_cast<int32_t>(std::clamp<int64_t>(10 * level - 10000, -10000, 0));
  channel.player().SetVolume(channel.volume);
  return kNoResult;
}

Result BalanceCommand(Engine& engine, MediaChannel& channel) {
  if (!HasParameter(engine)) return std::to_string(channel.balance / 10);
  const int64_t balance = EvaluateNumber(engine.slots.P(1), 0);
  channel.balance = static_cast<int32_t>(std::clamp<int64_t>(10 * balance, -10000, 10000));
  channel.player().SetBalance(channel.balance);
  return kNoResult;
}

// Read back as the steps given, which the rate times 250 is.
Result RateCommand(Engine& engine, MediaChannel& channel) {
  if (!HasParameter(engine)) return std::to_string(channel.rate_steps);
  channel.rate_steps = std::max(1, EvaluateNumber(engine.slots.P(1), 250));
  channel.player().SetRate(channel.rate_steps * 0.004);
  return kNoResult;
}

// Whole seconds of the milliseconds given; an end before the start plays ten
// seconds from the start.
Result SelectionCommand(Engine& engine, MediaChannel& channel) {
  auto seconds = [](int32_t ms) { return ms >= 0 ? ms / 1000 : ms; };
  const int32_t start = seconds(EvaluateNumber(engine.slots.P(1), -1));
  int32_t end = seconds(EvaluateNumber(engine.slots.P(2), -1));
  if (end < start) end = start + 10;
  channel.player().SetSelection(start, end);
  return kNoResult;
}

Result PositionCommand(Engine& engine, MediaChannel& channel) {
  if (!HasParameter(engine)) return Milliseconds(channel.player().Position());
  const int32_t ms = EvaluateNumber(engine.slots.P(1), 0);
  channel.player().SetPosition(ms > 0 ? ms * 0.001 : 0);
  return kNoResult;
}

Result LengthCommand(Engine&, MediaChannel& channel) { return Milliseconds(channel.player().Duration()); }

Result StatusCommand(Engine&, MediaChannel& channel) {
  switch (channel.player().PlayState()) {
    case platform::kMediaStopped:
      return std::string("Ready");
    case platform::kMediaPaused:
      return std::string("Paused");
    case platform::kMediaPlaying:
      return std::string("Playing");
    default:
      return std::string("Undefined");
  }
}

Result RepeatCommand(Engine& engine, MediaChannel& channel) {
  const int32_t count = EvaluateNumber(engine.slots.P(1), 0);
  channel.repeat_count = count == 0 ? kEndlessRepeat : count;
  channel.play_counter = 0;
  return kNoResult;
}

Result ErrorCommand(Engine& engine, MediaChannel& channel) {
  const std::string& what = engine.slots.K(4);
  if (what == "description") return channel.player().ErrorDescription();
  if (what == "code") return std::to_string(SoundStateOf(engine).last_error_code);
  ReportError(engine, kInvalidChannel);
  return kNoResult;
}

constexpr SubCommand<ChannelHandler> kChannelCommands[] = {
    {"close", CloseCommand},         {"play", PlayCommand},         {"load", LoadCommand},
    {"stop", StopCommand},           {"pause", PauseCommand},       {"mute", MuteCommand},
    {"volume", VolumeCommand},       {"balance", BalanceCommand},   {"rate", RateCommand},
    {"selection", SelectionCommand}, {"position", PositionCommand}, {"length", LengthCommand},
    {"status", StatusCommand},       {"repeat", RepeatCommand},     {"error", ErrorCommand},
};

}  // namespace

Result RunChannelCommand(Engine& engine, MediaChannel& channel, std::string_view word) {
  if (const SubCommand<ChannelHandler>* row = FindSubCommand(kChannelCommands, word))
    return row->handler(engine, channel);
  ReportError(engine, kInvalidChannel);
  return kNoResult;
}

}  // namespace ixo::sound_family
