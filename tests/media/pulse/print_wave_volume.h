// Wave volumes in test messages as {left, right}.
#pragma once

#include <ostream>

#include "platform/wave_sounds.h"

namespace ixo::platform {

inline void PrintTo(const WaveVolume& volume, std::ostream* out) {
  *out << "{" << volume.left << ", " << volume.right << "}";
}

}  // namespace ixo::platform
