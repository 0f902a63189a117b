/*
 * Converts between the client bounds the window system keeps and the outer rectangle that stored
 * positions place, by adding or removing the frame, and turns stored hundredths into whole pixels.
 */
#include "windows/window_geometry.h"

#include "interp/engine.h"

namespace ixo {

namespace {

// Truncates toward zero; values beyond int (a script can store any number) saturate.
int TruncateHundredths(float hundredths) {
  // Only NaN compares unequal to itself; it maps to 0.
  if (!(hundredths == hundredths)) return 0;
  if (hundredths >= 2147483520.0f) return INT32_MAX;
  if (hundredths <= -2147483520.0f) return INT32_MIN;
  return static_cast<int>(hundredths);
}

}  // namespace

platform::FrameExtents FrameOf(EngineWindows& windows, const EngineWindow& window) {
  platform::WindowFrames* frames = windows.engine.platform.frames;
  // Without a frames service the extents are zero, so the outer and client rectangles match.
  return frames ? frames->Frame(window.native) : platform::FrameExtents{};
}

platform::Rect OuterRect(EngineWindows& windows, const EngineWindow& window) {
  platform::Rect client = windows.window_system.Bounds(window.native);
  platform::FrameExtents frame = FrameOf(windows, window);
  return {client.left - frame.left, client.top - frame.top, client.width + frame.left + frame.right,
          client.height + frame.top + frame.bottom};
}

// The inverse of OuterRect: the frame is taken off again before the client bounds are set.
void SetOuterRect(EngineWindows& windows, const EngineWindow& window, platform::Rect outer) {
  platform::FrameExtents frame = FrameOf(windows, window);
  windows.window_system.SetBounds(window.native, {outer.left + frame.left, outer.top + frame.top,
                                                  outer.width - frame.left - frame.right,
                                                  outer.height - frame.top - frame.bottom});
}

platform::Point StoredPixelPosition(const EngineWindow& window) {
  // Truncation runs toward zero: 12345.6 gives 123 pixels, and -150 gives -1, not -2.
  return {TruncateHundredths(window.stored_x) / 100, TruncateHundredths(window.stored_y) / 100};
}

}  // namespace ixo
