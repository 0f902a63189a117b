// The sound family's sub-commands, in the files that hold them.
#pragma once

#include <string_view>

#include "families/sound/media_channel.h"
#include "interp/engine.h"
#include "interp/result.h"

namespace ixo::sound_family {

// "sound" "play" FILE LOOP, "sound" "stop", "sound" "volume" SIDE LEVEL
// (wave_commands.cpp); null when word is none of them.
using WaveHandler = Result (*)(Engine& engine);
WaveHandler FindWaveCommand(std::string_view word);

// "sound" ID word ...: one channel's sub-command (channel_commands.cpp); an
// unknown word is reported.
Result RunChannelCommand(Engine& engine, MediaChannel& channel, std::string_view word);

// Empties the channel's slot after stopping its player without a word.
void CloseChannel(Engine& engine, MediaChannel& channel);

}  // namespace ixo::sound_family
