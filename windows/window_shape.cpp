/*
 * Computes the outline that the desktop is given for one window. Without a key colour or a back
 * buffer, the window's region passes straight through, or null when there is none. Otherwise the
 * back buffer is scanned row by row for runs of pixels that are not the key colour. Those runs are
 * intersected with the region when one is set and are handed over as rectangles.
 */
#include "windows/window_shape.h"

#include "image/region_builder.h"
#include "interp/engine.h"
#include "windows/engine_windows.h"

namespace ixo {

namespace {

// The pixels of the back buffer that are not the key colour, within the window.
graphics::RowSpans SolidPixels(const graphics::Image& buffer, platform::Rect bounds, uint32_t key) {
  graphics::RowSpans solid;
  // Clipping to the smaller of buffer and window keeps the scan from reading rows or columns
  // outside either one.
  const int width = std::min(buffer.width(), bounds.width);
  const int height = std::min(buffer.height(), bounds.height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = buffer.row(y);
    int run_start = -1;
    for (int x = 0; x < width; ++x) {
      // Pixels are three bytes apart, so pixel x starts at byte 3x of the row.
      const bool is_solid = !graphics::IsKeyColour(row + static_cast<size_t>(x) * 3, key);
      if (is_solid && run_start < 0) run_start = x;
      // Runs are end-exclusive: with pixels 2 to 4 solid and pixel 5 keyed, this adds (y, 2, 5).
      if (!is_solid && run_start >= 0) {
        solid.Add(y, run_start, x);
        run_start = -1;
      }
    }
    // A run still open at the right edge is closed at width.
    if (run_start >= 0) solid.Add(y, run_start, width);
  }
  return solid;
}

}  // namespace

void ApplyWindowShape(EngineWindows& windows, int index) {
  EngineWindow* window = windows.at(index);
  platform::WindowShapes* shapes = windows.engine.platform.shapes;
  if (!window || !shapes) return;
  if (!window->colour_key || !window->back_buffer) {
    // A null shape is passed when the window has no region.
    shapes->SetShape(window->native, window->region ? &*window->region : nullptr);
    return;
  }
  platform::Rect bounds = windows.window_system.Bounds(window->native);
  graphics::RowSpans outline = SolidPixels(*window->back_buffer, bounds, *window->colour_key);
  if (window->region) {
    graphics::RowSpans region;
    for (const platform::Rect& rect : *window->region)
      for (int y = rect.top; y < rect.top + rect.height; ++y) region.Add(y, rect.left, rect.left + rect.width);
    outline.IntersectWith(region);
  }
  std::vector<platform::Rect> rectangles = outline.Rectangles();
  shapes->SetShape(window->native, &rectangles);
}

}  // namespace ixo
