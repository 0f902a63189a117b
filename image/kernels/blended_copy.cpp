// Blended copy. Each destination pixel takes its source pixel as the scaled copy
// picks it, then moves each enabled channel opacity percent of the way towards
// it. Unscaled copies between images of one depth blend whole runs of bytes (a
// keyed copy: the runs between key-coloured pixels; mode 2: into a scratch row
// whose colours are then held); scaled copies in mode 0 without channel shifts
// run through per-channel tables of the blend, mode 2 through its own row loop,
// and the other modes through the general loop.
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "image/kernels/byte_blend.h"
#include "image/kernels/held_colour.h"
#include "image/kernels/kernel_support.h"
#include "image/kernels/kernels.h"
#include "image/kernels/pixel_runs.h"

namespace ixo::graphics {

using kernel::ClampColumn;
using kernel::DeformRow;

namespace {

// (S - D) × opacity / 100 for every difference S - D, truncated toward zero and
// kept modulo 256: the result is stored as a byte, so only that part counts.
using BlendTable = std::array<uint8_t, 511>;

BlendTable MakeBlendTable(int opacity) {
  BlendTable table{};
  for (int difference = -255; difference <= 255; ++difference)
    table[difference + 255] = static_cast<uint8_t>(int64_t{difference} * opacity / 100);
  return table;
}

class Blender {
 public:
  Blender(const Image& source, Image& destination, const CopyArea& area, bool transparent, uint32_t key,
          const EffectParameters& effects)
      : source_(source), destination_(destination), area_(area), transparent_(transparent), effects_(effects) {
    for (int k = 0; k < 3; ++k) {
      enabled_[k] = effects.opacity[k] > 0;
      tables_[k] = MakeBlendTable(effects.opacity[k]);
      key_[k] = kernel::ChannelOf(key, k);
    }
    source_row_bytes_ = int64_t{source.width()} * source.bytes_per_pixel();
  }

  // The source byte a shifted channel reads, kept inside the source row.
  uint8_t SourceByte(const uint8_t* line, int64_t pixel_offset, int channel) const {
    const int64_t at = std::clamp<int64_t>(pixel_offset + channel + effects_.shift[channel], 0, source_row_bytes_ - 1);
    return line[at];
  }

  uint8_t Blend(int channel, uint8_t destination, uint8_t source) const {
    return static_cast<uint8_t>(destination + tables_[channel][source - destination + 255]);
  }

  bool IsKeyed(const uint8_t* line, int64_t pixel_offset) const {
    return transparent_ && SourceByte(line, pixel_offset, 0) == key_[0] &&
           SourceByte(line, pixel_offset, 1) == key_[1] && SourceByte(line, pixel_offset, 2) == key_[2];
  }

  // One source pixel onto destination (x, y), which lies inside the image.
  void Apply(const uint8_t* line, int64_t pixel_offset, int x, int y) {
    uint8_t* pixel = destination_.row(y) + int64_t{x} * destination_.bytes_per_pixel();
    switch (effects_.mode) {
      case 0:
        for (int k = 0; k < 3; ++k)
          if (enabled_[k]) pixel[k] = Blend(k, pixel[k], SourceByte(line, pixel_offset, k));
        break;
      case 1:
        AdvanceCounter();
        if (counter_ <= 2 && enabled_[counter_])
          pixel[counter_] = Blend(counter_, pixel[counter_], SourceByte(line, pixel_offset, counter_));
        break;
      case 2:
        AdvanceCounter();
        if (counter_ == 0)
          for (int k = 0; k < 3; ++k)
            if (enabled_[k]) held_[k] = Blend(k, pixel[k], SourceByte(line, pixel_offset, k));
        for (int k = 0; k < 3; ++k) pixel[k] = held_[k];
        break;
      case 3:
        for (int k = 0; k < 3; ++k) {
          if (!enabled_[k]) continue;
          const uint8_t value = Blend(k, pixel[k], SourceByte(line, pixel_offset, k));
          for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx)
              if (destination_.contains(x + bx, y + by))
                destination_.row(y + by)[int64_t{x + bx} * destination_.bytes_per_pixel() + k] = value;
        }
        break;
      default:
        break;
    }
  }

  // Mode 2 without shifts: one row of already clipped, unskipped columns.
  void HoldRow(const uint8_t* line, const int64_t* columns, const int* xs, size_t count, uint8_t* out) {
    const int out_bytes = destination_.bytes_per_pixel();
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* from = line + columns[i];
      if (transparent_ && from[0] == key_[0] && from[1] == key_[1] && from[2] == key_[2]) continue;
      uint8_t* to = out + int64_t{xs[i]} * out_bytes;
      AdvanceCounter();
      if (counter_ == 0)
        for (int k = 0; k < 3; ++k)
          if (enabled_[k]) held_[k] = Blend(k, to[k], from[k]);
      to[0] = held_[0];
      to[1] = held_[1];
      to[2] = held_[2];
    }
  }

  // Mode 0 without shifts: one row of already clipped, unskipped columns.
  void BlendRow(const uint8_t* line, const int64_t* columns, const int* xs, size_t count, uint8_t* out) const {
    const int out_bytes = destination_.bytes_per_pixel();
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* from = line + columns[i];
      if (transparent_ && from[0] == key_[0] && from[1] == key_[1] && from[2] == key_[2]) continue;
      uint8_t* to = out + int64_t{xs[i]} * out_bytes;
      if (enabled_[0]) to[0] = Blend(0, to[0], from[0]);
      if (enabled_[1]) to[1] = Blend(1, to[1], from[1]);
      if (enabled_[2]) to[2] = Blend(2, to[2], from[2]);
    }
  }

 private:
  void AdvanceCounter() {
    ++counter_;
    if (counter_ > effects_.cycle_length) counter_ = 0;
  }

  const Image& source_;
  Image& destination_;
  const CopyArea& area_;
  bool transparent_;
  const EffectParameters& effects_;
  std::array<bool, 3> enabled_{};
  std::array<BlendTable, 3> tables_{};
  std::array<uint8_t, 3> key_{};
  std::array<uint8_t, 3> held_{};
  int counter_ = 0;
  int64_t source_row_bytes_ = 0;
};

// Rows up to this long have the next destination row fetched ahead.
constexpr size_t kPrefetchedBytes = 1024;

}  // namespace

void BlendedCopy(Image& source, Image& destination, const CopyArea& area, bool transparent, int32_t key,
                 const EffectParameters& effects, const DeformParameters& deform) {
  EnsureDirectColour(source);
  EnsureDirectColour(destination);
  if (source.width() < area.sx || source.height() < area.sy) return;
  if (area.sw <= 0 || area.sh <= 0 || area.dw <= 0 || area.dh <= 0) return;
  source.GrowTo(area.sx + area.sw, area.sy + area.sh);
  kernel::ReadableSource from(source, destination);
  destination.GrowTo(area.dx + area.dw, area.dy + area.dh);
  if (from->width() == 0 || from->height() == 0) return;

  uint32_t key_colour = static_cast<uint32_t>(key);
  if (key == kAutomaticKey)
    key_colour = from->Pixel(ClampColumn(area.sx, from->width()), ClampColumn(area.sy, from->height()));
  // The blend tables cost more than a small unscaled copy; only the other paths build them.
  std::optional<Blender> blender;
  auto tables = [&]() -> Blender& {
    if (!blender) blender.emplace(*from, destination, area, transparent, key_colour, effects);
    return *blender;
  };

  const bool doubled = effects.mode == 3;
  const int x_step = kernel::PositiveStep(doubled ? effects.x_step + 1 : effects.x_step);
  const int y_step = kernel::PositiveStep(doubled ? effects.y_step + 1 : effects.y_step);
  const int source_bytes = from->bytes_per_pixel();
  const int bytes = destination.bytes_per_pixel();
  const bool deformed = kernel::HasDeform(deform);
  const bool unshifted = effects.shift == std::array<int, 3>{0, 0, 0};
  const bool plain = effects.mode == 0 && unshifted;

  const int64_t first_u = kernel::FirstMultipleAtLeast(std::max<int64_t>(-int64_t{area.dx}, -int64_t{area.sx}), x_step);

  // An unscaled copy between images of one depth, with no opacity above 100,
  // blends whole runs of bytes: an opacity per byte (0 for disabled channels;
  // for 32-bit pixels one pixel's worth, 0 on the fourth byte, repeated), one
  // opacity for every byte, or a copy of the colour bytes at opacity 100. Its
  // columns are one span from first_u, starting past negative source and
  // destination columns and ending at the destination's edge.
  std::array<int, 3> weights{};
  for (int k = 0; k < 3; ++k) weights[k] = std::max(effects.opacity[k], 0);
  const int64_t end_u = std::min<int64_t>(area.dw, int64_t{destination.width()} - area.dx);
  const size_t span = first_u < end_u ? static_cast<size_t>(end_u - first_u) : 0;
  const bool unscaled_runs = unshifted && !deformed && x_step == 1 && y_step == 1 && area.sw == area.dw &&
                             area.sh == area.dh && source_bytes == bytes && span > 0 &&
                             area.sx + end_u - 1 < from->width() &&
                             std::max({weights[0], weights[1], weights[2]}) <= 100;
  const bool rows = unscaled_runs && effects.mode == 0;
  // Mode 2 blends each row into a scratch row the same way and holds colours from it.
  const bool held_rows = unscaled_runs && effects.mode == 2 && !transparent &&
                         std::min({weights[0], weights[1], weights[2]}) >= 1;
  const int64_t span_x = area.dx + first_u, span_column = (area.sx + first_u) * source_bytes;

  // The other paths list the columns that are visited: not skipped for a
  // negative source or destination column and inside the destination image.
  // The lists live on between calls so that small copies do not allocate them.
  thread_local std::vector<int> us, xs;
  thread_local std::vector<int64_t> columns;
  us.clear();
  for (int64_t u = first_u; u < area.dw && !rows && !held_rows; u += x_step) {
    const int64_t x = int64_t{area.dx} + u;
    if (x >= destination.width()) break;
    if (area.sx + int64_t{u} < 0 || x < 0) continue;
    us.push_back(static_cast<int>(u));
  }
  xs.resize(us.size());
  for (size_t i = 0; i < us.size(); ++i) xs[i] = area.dx + us[i];
  columns.resize(us.size());
  auto map_columns = [&](const DeformRow& terms) {
    for (size_t i = 0; i < us.size(); ++i)
      columns[i] = int64_t{ClampColumn(terms.Column(area, us[i]), from->width())} * source_bytes;
  };
  if (!deformed) map_columns(DeformRow(area, deform, 0));

  const bool uniform = weights[0] == weights[1] && weights[1] == weights[2];
  const bool copies = uniform && weights[0] == 100;
  const bool whole_bytes = uniform && bytes == 3 && weights[0] >= 1;
  thread_local std::vector<uint8_t> byte_weights;
  const uint8_t pixel_weights[4] = {static_cast<uint8_t>(weights[0]), static_cast<uint8_t>(weights[1]),
                                    static_cast<uint8_t>(weights[2]), 0};
  if ((rows || held_rows) && !copies && !whole_bytes && bytes == 3) {
    byte_weights.assign(span * bytes, 0);
    for (size_t i = 0; i < byte_weights.size(); i += bytes)
      for (int k = 0; k < 3; ++k) byte_weights[i + k] = static_cast<uint8_t>(weights[k]);
  }
  const bool untouched = uniform && weights[0] == 0;
  auto blend_run = [&](uint8_t* to, const uint8_t* pixels, size_t count) {
    if (copies) kernel::CopyColours(to, pixels, count, bytes);
    else if (whole_bytes) kernel::BlendBytes(to, pixels, count * bytes, weights[0]);
    else if (bytes == 4) kernel::BlendPixels32(to, pixels, pixel_weights, count * 4);
    else kernel::BlendBytesWeighted(to, pixels, byte_weights.data(), count * bytes);
  };
  kernel::HeldColour held(effects.cycle_length, bytes);
  thread_local std::vector<uint8_t> blended;
  const uint8_t key_bytes[3] = {kernel::BlueOf(key_colour), kernel::GreenOf(key_colour), kernel::RedOf(key_colour)};

  const int64_t first_v = kernel::FirstMultipleAtLeast(std::max<int64_t>(-int64_t{area.dy}, -int64_t{area.sy}), y_step);
  for (int64_t v64 = first_v; v64 < area.dh; v64 += y_step) {
    const int v = static_cast<int>(v64);
    const int64_t y = int64_t{area.dy} + v;
    if (y >= destination.height()) break;
    if (area.sy + int64_t{v} < 0 || y < 0) continue;
    const int64_t source_row = kernel::SourceRow(area, v);
    if (source_row < 0 || source_row >= from->height()) continue;
    if (deformed) map_columns(DeformRow(area, deform, v));
    const uint8_t* line = from->row(static_cast<int>(source_row));
    if (rows) {
      if (untouched) break;
      const uint8_t* pixels = line + span_column;
      uint8_t* to = destination.row(static_cast<int>(y)) + span_x * bytes;
      // Rows of a small copy lie a whole image row apart, too far for the
      // processor to fetch the next one ahead by itself.
      if (y + 1 < destination.height() && span * bytes <= kPrefetchedBytes)
        for (size_t at = 0; at < span * bytes; at += 64) __builtin_prefetch(to + destination.stride() + at, 1);
      if (!transparent) {
        blend_run(to, pixels, span);
        continue;
      }
      for (size_t i = 0; i < span;) {
        i += kernel::CountKeyed(pixels + i * bytes, span - i, bytes, key_bytes);
        const size_t run = kernel::CountUnkeyed(pixels + i * bytes, span - i, bytes, key_bytes);
        blend_run(to + i * bytes, pixels + i * bytes, run);
        i += run;
      }
      continue;
    }
    if (held_rows) {
      uint8_t* to = destination.row(static_cast<int>(y)) + span_x * bytes;
      blended.resize(span * bytes + 32);
      std::memcpy(blended.data(), to, span * bytes);
      blend_run(blended.data(), line + span_column, span);
      held.Row(to, blended.data(), span);
      continue;
    }
    if (plain) {
      tables().BlendRow(line, columns.data(), xs.data(), us.size(), destination.row(static_cast<int>(y)));
      continue;
    }
    if (effects.mode == 2 && unshifted) {
      tables().HoldRow(line, columns.data(), xs.data(), us.size(), destination.row(static_cast<int>(y)));
      continue;
    }
    Blender& general = tables();
    for (size_t i = 0; i < us.size(); ++i) {
      if (general.IsKeyed(line, columns[i])) continue;
      general.Apply(line, columns[i], xs[i], static_cast<int>(y));
    }
  }
}

}  // namespace ixo::graphics
