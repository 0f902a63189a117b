// Feeds every input to the cursor reader, static and animated: none may crash,
// read out of bounds, run away or allocate beyond what the file justifies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "image/cursor_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // The last byte picks the cursor size asked for, so that the choice among
  // sizes and the scaling of pictures and hot spots are exercised too.
  const int side = size > 0 ? data[size - 1] % 70 : 32;
  std::optional<ixo::graphics::CursorFile> cursor = ixo::graphics::DecodeCursorFile(bytes, side);
  if (!cursor) return 0;
  // What a caller relies on: every step names a frame and has a time, every hot
  // spot lies on its picture.
  if (cursor->frames.empty() || cursor->sequence.size() != cursor->rates_ms.size()) __builtin_trap();
  for (int index : cursor->sequence)
    if (index < 0 || static_cast<size_t>(index) >= cursor->frames.size()) __builtin_trap();
  for (const ixo::graphics::CursorFrame& frame : cursor->frames)
    if (!frame.picture.contains(frame.hot_x, frame.hot_y) || frame.picture.bits_per_pixel() != 32) __builtin_trap();
  return 0;
}
