// Cursor reader. A static cursor goes to the icon reader as it is. An animated
// cursor is a RIFF file: "RIFF", a 32-bit size, "ACON", then chunks, each a
// four-byte id, a 32-bit size, the body and a pad byte when the size is odd:
// "anih" (the header), "rate" and "seq " (a 32-bit value per step) and the list
// "LIST" "fram", whose "icon" chunks are the frames, each a whole cursor file.
#include "image/cursor_files.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/byte_order.h"
#include "image/ico_codec.h"

namespace ixo::graphics {

namespace {

// The frames of one file hold at most this many pixels in all (a 32 × 32 cursor
// with every frame the caps allow takes a sixteenth of it).
constexpr int64_t kMaxCursorPixels = int64_t{1} << 24;
// The header's flag that says the frames are cursor or icon files; without it
// they are bare bitmaps, which this reader refuses.
constexpr uint32_t kFramesAreIconFiles = 1;
constexpr size_t kAnimationHeaderSize = 36;
constexpr int64_t kJiffiesPerSecond = 60;

struct Chunk {
  std::span<const uint8_t> id;
  std::span<const uint8_t> body;
};

bool HasId(std::span<const uint8_t> bytes, const char (&id)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), id, 4) == 0;
}

// The chunks that fill the bytes, nullopt when one claims more than is there or
// bytes are left that make no chunk. The pad byte after the last chunk may be
// missing, as some writers leave it out.
std::optional<std::vector<Chunk>> SplitChunks(std::span<const uint8_t> bytes) {
  std::vector<Chunk> chunks;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) return std::nullopt;
    const uint32_t size = ReadLe32(bytes, at + 4);
    if (size > bytes.size() - at - 8) return std::nullopt;
    chunks.push_back({bytes.subspan(at, 4), bytes.subspan(at + 8, size)});
    at += 8 + size;
    if (size % 2 == 1 && at < bytes.size()) ++at;
  }
  return chunks;
}

// One 32-bit value per step, nullopt when the chunk holds fewer.
std::optional<std::vector<uint32_t>> ReadSteps(std::span<const uint8_t> body, size_t steps) {
  if (body.size() / 4 < steps) return std::nullopt;
  std::vector<uint32_t> values(steps);
  for (size_t i = 0; i < steps; ++i) values[i] = ReadLe32(body, 4 * i);
  return values;
}

int JiffiesToMs(uint32_t jiffies) {
  return static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{jiffies} * 1000 / kJiffiesPerSecond));
}

// The chunks an animated cursor is made of, each found at most once.
struct AnimationChunks {
  std::optional<std::span<const uint8_t>> header;
  std::optional<std::span<const uint8_t>> rates;
  std::optional<std::span<const uint8_t>> sequence;
  std::optional<std::span<const uint8_t>> frames;  // the "fram" list's chunks, after its type
};

// Sorts the top-level chunks; nullopt when one of them comes twice. Other
// chunks (the "INFO" list of names, anything unknown) are passed over.
std::optional<AnimationChunks> FindAnimationChunks(const std::vector<Chunk>& chunks) {
  AnimationChunks found;
  for (const Chunk& chunk : chunks) {
    std::optional<std::span<const uint8_t>>* slot = nullptr;
    std::span<const uint8_t> body = chunk.body;
    if (HasId(chunk.id, "anih")) {
      slot = &found.header;
    } else if (HasId(chunk.id, "rate")) {
      slot = &found.rates;
    } else if (HasId(chunk.id, "seq ")) {
      slot = &found.sequence;
    } else if (HasId(chunk.id, "LIST") && HasId(body, "fram")) {
      slot = &found.frames;
      body = body.subspan(4);
    }
    if (!slot) continue;
    if (slot->has_value()) return std::nullopt;
    *slot = body;
  }
  return found;
}

std::optional<CursorFile> DecodeAnimatedCursor(std::span<const uint8_t> file, int size) {
  if (file.size() < 12 || !HasId(file, "RIFF") || !HasId(file.subspan(8), "ACON")) return std::nullopt;
  const uint32_t riff_size = ReadLe32(file, 4);
  if (riff_size < 4 || riff_size > file.size() - 8) return std::nullopt;
  const std::optional<std::vector<Chunk>> chunks = SplitChunks(file.subspan(12, riff_size - 4));
  if (!chunks) return std::nullopt;
  const std::optional<AnimationChunks> found = FindAnimationChunks(*chunks);
  if (!found || !found->header || !found->frames || found->header->size() < kAnimationHeaderSize)
    return std::nullopt;

  const std::span<const uint8_t> header = *found->header;
  const uint32_t frame_count = ReadLe32(header, 4);
  const uint32_t step_count = ReadLe32(header, 8);
  const uint32_t default_rate = ReadLe32(header, 28);
  const uint32_t flags = ReadLe32(header, 32);
  if (!(flags & kFramesAreIconFiles)) return std::nullopt;
  if (frame_count == 0 || frame_count > kMaxCursorFrames || step_count == 0 || step_count > kMaxCursorSteps)
    return std::nullopt;

  // Without a sequence, step i shows frame i.
  CursorFile cursor;
  if (found->sequence) {
    const std::optional<std::vector<uint32_t>> sequence = ReadSteps(*found->sequence, step_count);
    if (!sequence) return std::nullopt;
    for (uint32_t index : *sequence) {
      if (index >= frame_count) return std::nullopt;
      cursor.sequence.push_back(static_cast<int>(index));
    }
  } else {
    if (step_count > frame_count) return std::nullopt;
    for (uint32_t i = 0; i < step_count; ++i) cursor.sequence.push_back(static_cast<int>(i));
  }
  if (found->rates) {
    const std::optional<std::vector<uint32_t>> rates = ReadSteps(*found->rates, step_count);
    if (!rates) return std::nullopt;
    for (uint32_t rate : *rates) cursor.rates_ms.push_back(JiffiesToMs(rate));
  } else {
    cursor.rates_ms.assign(step_count, JiffiesToMs(default_rate));
  }

  const std::optional<std::vector<Chunk>> frame_chunks = SplitChunks(*found->frames);
  if (!frame_chunks) return std::nullopt;
  int64_t pixels = 0;
  for (const Chunk& chunk : *frame_chunks) {
    if (!HasId(chunk.id, "icon")) continue;
    if (cursor.frames.size() == frame_count) return std::nullopt;
    std::optional<IconPicture> frame = DecodeIconWithHotSpot(chunk.body, size, size);
    if (!frame) return std::nullopt;
    pixels += int64_t{frame->picture.width()} * frame->picture.height();
    if (pixels > kMaxCursorPixels) return std::nullopt;
    cursor.frames.push_back({std::move(frame->picture), frame->hot_x, frame->hot_y});
  }
  if (cursor.frames.size() != frame_count) return std::nullopt;
  return cursor;
}

}  // namespace

std::optional<CursorFile> DecodeCursorFile(std::span<const uint8_t> file, int size) {
  if (HasId(file, "RIFF")) return DecodeAnimatedCursor(file, size);
  std::optional<IconPicture> icon = DecodeIconWithHotSpot(file, size, size);
  if (!icon) return std::nullopt;
  CursorFile cursor;
  cursor.frames.push_back({std::move(icon->picture), icon->hot_x, icon->hot_y});
  cursor.sequence = {0};
  cursor.rates_ms = {0};
  return cursor;
}

}  // namespace ixo::graphics
