// "sound" "play" / "stop" / "volume": the wave sound, one at a time, and the
// wave output volume. A script level step is 650 of the device's units
// (0 to 65535 per side); levels above 100 stay at the device's maximum.
#include <algorithm>
#include <cstdint>
#include <string>

#include "families/command_parameters.h"
#include "families/sound/sound_commands.h"
#include "families/sound/sound_state.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "platform/posix/host_path.h"

namespace ixo::sound_family {

namespace {

// 650 × 100 = 65000, so level 100 sits just under the device's 65535, and level 101 (65650) is
// clamped to it.
constexpr int32_t kUnitsPerLevel = 650;

// A file that does not exist plays nothing.
Result PlayCommand(Engine& engine) {
  platform::WaveSounds* sounds = engine.platform.wave_sounds;
  // P2 is the LOOP parameter, passed as a switch; a host without wave sounds plays nothing.
  if (sounds) sounds->Play(HostPath(engine.slots.P(1)), Switch(engine, 2));
  return kNoResult;
}

Result StopCommand(Engine& engine) {
  if (platform::WaveSounds* sounds = engine.platform.wave_sounds) sounds->Stop();
  return kNoResult;
}

platform::WaveVolume CurrentVolume(Engine& engine) {
  platform::WaveSounds* sounds = engine.platform.wave_sounds;
  // Without wave sounds the volume is kept in the family's state, so a later read returns what was
  // last set.
  return sounds ? sounds->Volume() : SoundStateOf(engine).kept_volume;
}

void SetVolume(Engine& engine, platform::WaveVolume volume) {
  if (platform::WaveSounds* sounds = engine.platform.wave_sounds)
    sounds->SetVolume(volume);
  else
    SoundStateOf(engine).kept_volume = volume;
}

Result VolumeCommand(Engine& engine) {
  const std::string& side = engine.slots.K(3);
  const bool left = side == "left";
  const bool right = side == "right";
  // An empty side word means both sides.
  const bool both = side.empty();
  if (engine.slots.P(1).empty()) {
    // A read with an unknown side is an unknown command. Units are divided down to levels, so a
    // left volume of 32500 reads 50. With both sides, the larger of the two answers.
    if (!left && !right && !both) return UnknownCommand(engine);
    const platform::WaveVolume volume = CurrentVolume(engine);
    const int32_t left_level = volume.left / kUnitsPerLevel;
    const int32_t right_level = volume.right / kUnitsPerLevel;
    return std::to_string(left ? left_level : right ? right_level : std::max(left_level, right_level));
  }
  // A set with an unknown side does nothing and reports nothing.
  if (!left && !right && !both) return kNoResult;
  // The level is widened before multiplying so that a large level cannot overflow int32 before the
  // clamp; a negative level becomes 0.
  const int64_t units = int64_t{EvaluateNumber(engine.slots.P(1), 0)} * kUnitsPerLevel;
  const auto level = static_cast<uint16_t>(std::clamp<int64_t>(units, 0, 65535));
  platform::WaveVolume volume = CurrentVolume(engine);
  // Only the named side changes, and both change when no side is named; the other side keeps its
  // current value.
  if (!right) volume.left = level;
  if (!left) volume.right = level;
  SetVolume(engine, volume);
  return kNoResult;
}

constexpr SubCommand<WaveHandler> kWaveCommands[] = {
    {"play", PlayCommand},
    {"stop", StopCommand},
    {"volume", VolumeCommand},
};

}  // namespace

WaveHandler FindWaveCommand(std::string_view word) {
  const SubCommand<WaveHandler>* row = FindSubCommand(kWaveCommands, word);
  return row ? row->handler : nullptr;
}

}  // namespace ixo::sound_family
