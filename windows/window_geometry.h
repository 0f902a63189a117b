// Where an engine window is: its frame, its outer rectangle and its stored
// position. Positions are stored in hundredths of a pixel so that slow movement
// accumulates; everything the desktop sees is in whole pixels.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/window_frames.h"
#include "windows/engine_windows.h"

namespace ixo {

// The frame around the window's client area; none on a desktop without frames.
// Stored positions and dragging place the frame's outer corner.
platform::FrameExtents FrameOf(EngineWindows& windows, const EngineWindow& window);

// The window's outer rectangle (its frame included) in screen pixels.
platform::Rect OuterRect(EngineWindows& windows, const EngineWindow& window);

// Moves and sizes the window by its outer rectangle, at once.
void SetOuterRect(EngineWindows& windows, const EngineWindow& window, platform::Rect outer);

// A pixel coordinate as a stored coordinate.
inline float PixelsToHundredths(int64_t pixels) { return static_cast<float>(pixels * 100); }

// Stores the outer corner the next idle pass moves the window to.
inline void StorePosition(EngineWindow& window, int64_t left, int64_t top) {
  window.stored_x = PixelsToHundredths(left);
  window.stored_y = PixelsToHundredths(top);
}

// The window's left and top, as idle processing would set them from its stored position.
platform::Point StoredPixelPosition(const EngineWindow& window);

}  // namespace ixo
