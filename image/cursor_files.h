// Cursor files: a static cursor (an icon file of type 2, each entry carrying its
// hot spot) or an animated one (a RIFF "ACON" file whose frames are such files,
// shown in a sequence of steps, each for its own time).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/image.h"

namespace ixo::graphics {

// Caps on an animated cursor's frame and step counts; files above them are refused.
inline constexpr int kMaxCursorFrames = 1024;
inline constexpr int kMaxCursorSteps = 1024;

struct CursorFrame {
  Image picture;  // 32 bits, the fourth byte the pixel's opacity (as DecodeIcon gives)
  int hot_x = 0;
  int hot_y = 0;
};

struct CursorFile {
  std::vector<CursorFrame> frames;
  // The order the frames are shown in, as indices into frames ({0} for a static cursor).
  std::vector<int> sequence;
  // How long each step of the sequence shows, in milliseconds ({0} for a static cursor).
  std::vector<int> rates_ms;
};

// Reads a static or an animated cursor, each picture the one closest to
// size × size scaled to exactly that size (size 0 or less: each at its own size),
// the hot spots scaled with them. An icon file is read as a cursor whose hot spot
// is the top left corner. nullopt when the bytes are no cursor this reader
// understands, are cut short, or hold more than the caps allow.
std::optional<CursorFile> DecodeCursorFile(std::span<const uint8_t> file, int size);

}  // namespace ixo::graphics
