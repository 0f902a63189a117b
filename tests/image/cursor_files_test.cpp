// Static and animated cursor files: the entry chosen by size with its hot spot,
// the frames, sequence and rates of an animation and their defaults, and a table
// of hostile files that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "image/cursor_files.h"
#include "image/ico_codec.h"

namespace ixo::graphics {
namespace {

using Bytes = std::vector<uint8_t>;

// A picture whose every pixel differs from its neighbours, with the colour
// `tint` in its red byte, so that frames and scaled pixels can be told apart.
Image TintedPicture(int width, int height, uint8_t tint) {
  // Each pixel packs the tint in its lowest byte, x·7 in the next byte and y·11 in the byte above
  // that. At (2, 3) with tint 10 the value is 10 | 14 << 8 | 33 << 16.
  Image image(width, height, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, tint | (x * 7 & 255) << 8 | (y * 11 & 255) << 16);
  return image;
}

// One entry of a static cursor file: the picture to encode and the hot spot stored in its
// directory entry, in the picture's own pixels.
struct CursorEntry {
  Image picture;
  int hot_x;
  int hot_y;
};

// A cursor file with one entry per picture: the icon writer's bitmap of each,
// under a directory of type 2 whose entries carry the hot spots.
Bytes CursorBytes(const std::vector<CursorEntry>& entries) {
  Bytes out;
  // Directory header: a reserved zero, type 2 for a cursor, then the entry count.
  AppendLe16(out, 0);
  AppendLe16(out, 2);
  AppendLe16(out, static_cast<uint32_t>(entries.size()));
  Bytes pictures;
  for (const CursorEntry& entry : entries) {
    const Bytes icon = EncodeIcon(entry.picture);
    // The icon writer puts a 6-byte header and one 16-byte entry before the bitmap, so skipping 22
    // bytes leaves only the bitmap.
    const Bytes dib(icon.begin() + 22, icon.end());  // after the icon's header and one entry
    // Width and height are single bytes, so a side of 256 would be written as 0.
    out.push_back(static_cast<uint8_t>(entry.picture.width()));
    out.push_back(static_cast<uint8_t>(entry.picture.height()));
    out.push_back(0);
    out.push_back(0);
    // Where an icon entry holds planes and bit count, a cursor entry holds the hot spot's x and y.
    AppendLe16(out, static_cast<uint32_t>(entry.hot_x));
    AppendLe16(out, static_cast<uint32_t>(entry.hot_y));
    AppendLe32(out, static_cast<uint32_t>(dib.size()));
    // This bitmap's offset from the file start is the 6-byte header, plus 16 bytes per entry, plus
    // the bitmaps placed before it. With two entries the first starts at 38 and the second at 38
    // plus the first's size.
    AppendLe32(out, static_cast<uint32_t>(6 + 16 * entries.size() + pictures.size()));
    pictures.insert(pictures.end(), dib.begin(), dib.end());
  }
  out.insert(out.end(), pictures.begin(), pictures.end());
  return out;
}

// Builds a RIFF chunk: a four-character id, the little-endian body length without the pad, the
// body, and a zero pad after an odd body. A 3-byte body makes a 12-byte chunk.
Bytes Chunk(const std::string& id, const Bytes& body) {
  Bytes out(id.begin(), id.end());
  AppendLe32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) out.push_back(0);
  return out;
}

// Writes each value as four little-endian bytes, so n values give 4n bytes.
Bytes Words(const std::vector<uint32_t>& values) {
  Bytes out;
  for (uint32_t value : values) AppendLe32(out, value);
  return out;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The parts of an animated cursor; the header's counts are written as given,
// so that a test can make them disagree with the chunks.
struct Animation {
  uint32_t frame_count = 0;
  uint32_t step_count = 0;
  uint32_t default_rate = 0;
  uint32_t flags = 1;  // the frames are cursor files
  // A rates or sequence left empty omits that chunk entirely, which is how tests reach the
  // decoder's defaults.
  std::optional<std::vector<uint32_t>> rates;
  std::optional<std::vector<uint32_t>> sequence;
  std::vector<Bytes> frames;
};

Bytes AnimationBytes(const Animation& animation) {
  // Nine header words. The first, 36, is the header's own length in bytes (nine words of four),
  // and the counts, rate and flags are copied from the Animation unchecked.
  Bytes header = Words({36, animation.frame_count, animation.step_count, 0, 0, 0, 0, animation.default_rate,
                        animation.flags});
  // The frame list's body starts with its type "fram". copy_n takes only the four letters, not the
  // literal's terminating zero.
  Bytes frames(4);
  std::copy_n("fram", 4, frames.begin());
  for (const Bytes& frame : animation.frames) {
    const Bytes chunk = Chunk("icon", frame);
    frames.insert(frames.end(), chunk.begin(), chunk.end());
  }
  Bytes info(4);
  std::copy_n("INFO", 4, info.begin());
  const Bytes name = Chunk("INAM", {'a', 'r', 'r'});  // odd: followed by a pad byte
  info.insert(info.end(), name.begin(), name.end());
  // Inside the RIFF come the type ACON, an INFO list, the anih header, the optional rate and seq
  // chunks, then the frame list. The decoder thus has to pass over a list it does not use before
  // reaching the header.
  Bytes body = {'A', 'C', 'O', 'N'};
  body = Concat({body, Chunk("LIST", info), Chunk("anih", header)});
  if (animation.rates) body = Concat({body, Chunk("rate", Words(*animation.rates))});
  if (animation.sequence) body = Concat({body, Chunk("seq ", Words(*animation.sequence))});
  body = Concat({body, Chunk("LIST", frames)});
  return Chunk("RIFF", body);
}

// Three frames of 16 × 16 pixels, tinted 10, 20 and 30, with hot spots (1, 2),
// (3, 4) and (5, 6); the second has an odd length, so its chunk is padded.
std::vector<Bytes> ThreeFrames() {
  std::vector<Bytes> frames;
  for (int i = 0; i < 3; ++i)
    frames.push_back(CursorBytes({{TintedPicture(16, 16, static_cast<uint8_t>(10 * (i + 1))), 2 * i + 1, 2 * i + 2}}));
  // The extra byte lies after the second cursor's data and makes that frame's length odd. Its
  // chunk therefore gets a pad byte, and the cursor inside must still be read.
  frames[1].push_back(0xEE);
  return frames;
}

Animation ThreeFrameAnimation() {
  // Four steps over three frames need the sequence. The rates of 6, 12, 30 and 60 jiffies become
  // 100, 200, 500 and 1000 ms.
  return {.frame_count = 3,
          .step_count = 4,
          .default_rate = 10,
          .flags = 1,
          .rates = std::vector<uint32_t>{6, 12, 30, 60},
          .sequence = std::vector<uint32_t>{2, 0, 1, 0}, .frames = ThreeFrames()};
}

TEST(StaticCursorTest, ReadsTheClosestEntryWithItsHotSpotScaledWithThePicture) {
  const Image small = TintedPicture(16, 16, 40);
  const Image large = TintedPicture(32, 32, 80);
  const Bytes file = CursorBytes({{small, 3, 5}, {large, 20, 9}});
  struct Case {
    int size;
    const Image* source;
    int hot_x;
    int hot_y;
  };
  // Sizes 16 and 32 match an entry exactly, and 64 doubles the large one, moving the hot spot from
  // (20, 9) to (40, 18). Size 20 is 4 from the small entry and 12 from the large, so the small one
  // is scaled by 20/16: (3, 5) becomes (3.75, 6.25), truncated to (3, 6). Size 0 keeps the small
  // entry at its own 16 pixels.
  for (const Case& c : {Case{16, &small, 3, 5}, Case{32, &large, 20, 9}, Case{64, &large, 40, 18},
                        Case{20, &small, 3, 6}, Case{0, &small, 3, 5}}) {
    SCOPED_TRACE(c.size);
    const std::optional<CursorFile> cursor = DecodeCursorFile(file, c.size);
    ASSERT_TRUE(cursor.has_value());
    ASSERT_EQ(cursor->frames.size(), 1u);
    const CursorFrame& frame = cursor->frames[0];
    // Size 0 asks for no scaling, so the expected side is the source's own width.
    const int side = c.size > 0 ? c.size : c.source->width();
    ASSERT_EQ(frame.picture.width(), side);
    ASSERT_EQ(frame.picture.height(), side);
    EXPECT_EQ(frame.picture.bits_per_pixel(), 32);
    EXPECT_EQ(frame.hot_x, c.hot_x);
    EXPECT_EQ(frame.hot_y, c.hot_y);
    // The pixel under the hot spot comes from the chosen entry, and is opaque.
    const int from_x = frame.hot_x * c.source->width() / side;
    const int from_y = frame.hot_y * c.source->height() / side;
    EXPECT_EQ(frame.picture.Pixel(frame.hot_x, frame.hot_y), c.source->Pixel(from_x, from_y));
    // Byte 3 of a 32-bit pixel must be 255 at the hot spot.
    EXPECT_EQ(frame.picture.row(frame.hot_y)[4 * frame.hot_x + 3], 255);
    // A static cursor is a single step that shows frame 0 with rate 0.
    EXPECT_EQ(cursor->sequence, std::vector<int>{0});
    EXPECT_EQ(cursor->rates_ms, std::vector<int>{0});
  }
}

TEST(StaticCursorTest, KeepsTheHotSpotOnThePictureAndReadsIconsAsTopLeft) {
  // A hot spot of (200, 65535) on an 8-pixel picture is clamped to its last pixel, (7, 7).
  std::optional<CursorFile> cursor = DecodeCursorFile(CursorBytes({{TintedPicture(8, 8, 1), 200, 65535}}), 8);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->frames[0].hot_x, 7);
  EXPECT_EQ(cursor->frames[0].hot_y, 7);
  // An icon's directory holds planes and bit count (1 and 32) where a cursor's holds the hot spot.
  cursor = DecodeCursorFile(EncodeIcon(TintedPicture(8, 8, 1)), 8);
  ASSERT_TRUE(cursor.has_value());
  // For an icon those slots are not taken as a hot spot, which stays at (0, 0).
  EXPECT_EQ(cursor->frames[0].hot_x, 0);
  EXPECT_EQ(cursor->frames[0].hot_y, 0);
}

TEST(AnimatedCursorTest, ReadsFramesSequenceAndRates) {
  // Asking for 32 pixels doubles every 16-pixel frame.
  const std::optional<CursorFile> cursor = DecodeCursorFile(AnimationBytes(ThreeFrameAnimation()), 32);
  ASSERT_TRUE(cursor.has_value());
  ASSERT_EQ(cursor->frames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CursorFrame& frame = cursor->frames[i];
    ASSERT_EQ(frame.picture.width(), 32);
    // At (0, 0) the x and y terms of TintedPicture are zero, so the low byte is the tint alone:
    // 10, 20 or 30.
    EXPECT_EQ(frame.picture.Pixel(0, 0) & 255, 10u * (i + 1));
    // Hot spots of the 16-pixel frames, doubled with the pictures.
    EXPECT_EQ(frame.hot_x, 2 * (2 * i + 1));
    EXPECT_EQ(frame.hot_y, 2 * (2 * i + 2));
  }
  EXPECT_EQ(cursor->sequence, (std::vector<int>{2, 0, 1, 0}));
  // Jiffies are sixtieths of a second.
  EXPECT_EQ(cursor->rates_ms, (std::vector<int>{100, 200, 500, 1000}));
}

TEST(AnimatedCursorTest, WithoutRateOrSequenceEachStepShowsItsFrameForTheDefaultRate) {
  Animation animation = ThreeFrameAnimation();
  // With three steps over three frames and neither chunk, the sequence defaults to 0, 1, 2. Every
  // rate is the header's 10 jiffies: 10·1000/60 = 166.67, truncated to 166 ms.
  animation.step_count = 3;
  animation.rates.reset();
  animation.sequence.reset();
  std::optional<CursorFile> cursor = DecodeCursorFile(AnimationBytes(animation), 16);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->sequence, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cursor->rates_ms, (std::vector<int>{166, 166, 166}));

  // Fewer steps than frames: the last frame is never shown. A rate of 2^32 - 1
  // jiffies stays a positive number of milliseconds.
  animation.step_count = 2;
  animation.default_rate = 0xFFFFFFFF;
  cursor = DecodeCursorFile(AnimationBytes(animation), 16);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->sequence, (std::vector<int>{0, 1}));
  // 0xFFFFFFFF jiffies are about 71.6 million seconds, far past the int range of milliseconds, so
  // the rate saturates at the largest int.
  const int longest = std::numeric_limits<int>::max();
  EXPECT_EQ(cursor->rates_ms, (std::vector<int>{longest, longest}));
}

TEST(AnimatedCursorTest, RefusesAFileWhosePicturesWouldPassThePixelBudget) {
  // 17 one-pixel frames are a small file, but at 1024 × 1024 they are 17 Mi pixels.
  const Bytes one_pixel = CursorBytes({{TintedPicture(1, 1, 5), 0, 0}});
  // At size 32 the same 17 frames are 17 × 1024 = 17408 pixels and are accepted. The refusal
  // therefore comes from the scaled size, not from the frame count.
  const Animation animation{.frame_count = 17,
                            .step_count = 17,
                            .default_rate = 1,
                            .flags = 1,
                            .rates = std::nullopt,
                            .sequence = std::nullopt,
                            .frames = std::vector<Bytes>(17, one_pixel)};
  const Bytes file = AnimationBytes(animation);
  EXPECT_FALSE(DecodeCursorFile(file, 1024).has_value());
  EXPECT_TRUE(DecodeCursorFile(file, 32).has_value());
}

TEST(CursorFilesTest, RefusesEveryTruncation) {
  // Both a static and an animated file must fail for every prefix shorter than the whole, from
  // zero bytes up to one byte short.
  for (const Bytes& file : {CursorBytes({{TintedPicture(4, 4, 1), 1, 1}}), AnimationBytes(ThreeFrameAnimation())}) {
    for (size_t length = 0; length < file.size(); ++length)
      ASSERT_FALSE(DecodeCursorFile(std::span(file.data(), length), 32).has_value()) << length << " of " << file.size();
  }
}

TEST(CursorFilesTest, RefusesHostileAnimations) {
  // One past the cap, used for both frames and steps.
  const uint32_t too_many = kMaxCursorFrames + 1;
  struct Case {
    const char* name;
    std::function<void(Animation&)> change;
  };
  const std::vector<Case> cases = {
      {"no frames",
       [](Animation& a) {
         a.frame_count = 0;
         a.frames.clear();
       }},
      {"frame count above the cap", [&](Animation& a) { a.frame_count = too_many; }},
      {"step count zero", [](Animation& a) { a.step_count = 0; }},
      {"step count above the cap",
       [&](Animation& a) {
         a.step_count = too_many;
         // The sequence and rates grow with the step count so that only the cap is broken.
         a.sequence = std::vector<uint32_t>(too_many, 0);
         a.rates = std::vector<uint32_t>(too_many, 1);
       }},
      {"more frames than counted",
       [](Animation& a) {
         a.frame_count = 2;
         // Indices stay below 2 so that the only fault is 2 counted frames against 3 present.
         a.sequence = std::vector<uint32_t>{1, 0, 1, 0};
       }},
      {"fewer frames than counted", [](Animation& a) { a.frame_count = 4; }},
      {"sequence index past the frames", [](Animation& a) { a.sequence = std::vector<uint32_t>{2, 0, 3, 0}; }},
      {"sequence index negative", [](Animation& a) { a.sequence = std::vector<uint32_t>{2, 0, 0xFFFFFFFF, 0}; }},
      {"sequence shorter than the steps", [](Animation& a) { a.sequence = std::vector<uint32_t>{2, 0, 1}; }},
      {"rates shorter than the steps", [](Animation& a) { a.rates = std::vector<uint32_t>{6}; }},
      {"more steps than frames and no sequence", [](Animation& a) { a.sequence.reset(); }},
      {"frames are bare bitmaps", [](Animation& a) { a.flags = 2; }},
      {"a frame that is no cursor", [](Animation& a) { a.frames[1] = Bytes(40, 0x5A); }},
  };
  // 0xFFFFFFFF is the sequence entry the case calls negative. Flags 2 clears the bit that marks
  // frames as cursor files, and the 40 bytes of 0x5A replace a whole cursor.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the valid three-frame animation, so only its own change can cause the
    // refusal.
    Animation animation = ThreeFrameAnimation();
    c.change(animation);
    EXPECT_FALSE(DecodeCursorFile(AnimationBytes(animation), 32).has_value());
  }
  // Right at the cap, the steps are read.
  Animation longest = ThreeFrameAnimation();
  longest.step_count = kMaxCursorSteps;
  longest.sequence = std::vector<uint32_t>(kMaxCursorSteps, 2);
  // Every step shows frame 2, and 3 jiffies are 3·1000/60 = 50 ms.
  longest.rates = std::vector<uint32_t>(kMaxCursorSteps, 3);
  const std::optional<CursorFile> cursor = DecodeCursorFile(AnimationBytes(longest), 32);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->sequence.size(), size_t{kMaxCursorSteps});
  EXPECT_EQ(cursor->rates_ms.back(), 50);
}

// Adds a signed delta to the little-endian word at `at`, wraps modulo 2^32, and writes the result
// back in the same byte order.
void AddToLe32(Bytes& bytes, size_t at, int64_t delta) {
  const uint32_t value = static_cast<uint32_t>(ReadLe32(bytes, at) + delta);
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

TEST(CursorFilesTest, RefusesBrokenRiffStructure) {
  const Bytes good = AnimationBytes(ThreeFrameAnimation());
  const Bytes header = Chunk("anih", Words({36, 3, 4, 0, 0, 0, 0, 10, 1}));
  // std::search yields the end on a miss, so the assertion below checks that the header's exact
  // bytes, as ThreeFrameAnimation writes them, were found.
  const size_t header_at = std::search(good.begin(), good.end(), header.begin(), header.end()) - good.begin();
  ASSERT_LT(header_at, good.size());
  const Bytes frames_id = {'f', 'r', 'a', 'm'};
  // The frame list's id and size come 8 bytes before its "fram" type.
  const size_t list_at = std::search(good.begin(), good.end(), frames_id.begin(), frames_id.end()) - good.begin() - 8;
  ASSERT_LT(list_at + 8, good.size());
  // The first icon chunk follows the list's id, size and 4-byte type, 12 bytes in.
  const size_t first_frame_at = list_at + 12;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
  };
  const std::vector<Case> cases = {
      {"riff size past the end", [](Bytes& f) { AddToLe32(f, 4, 2); }},
      {"riff size below its type", [](Bytes& f) { f[4] = 3, f[5] = f[6] = f[7] = 0; }},
      {"riff size huge", [](Bytes& f) { f[7] = 0xFF; }},
      {"not an animation", [](Bytes& f) { f[8] = 'X'; }},
      {"chunk size past the end", [&](Bytes& f) { f[header_at + 7] = 0x7F; }},
      {"frame chunk past its list", [&](Bytes& f) { f[first_frame_at + 5] += 0x10; }},
      {"list size past the end", [&](Bytes& f) { f[list_at + 6] = 0x7F; }},
      {"header too short",
       [&](Bytes& f) {
         // Drops the last two bytes of the 36-byte header body and shrinks both the anih and RIFF
         // sizes by 2. The chunk structure stays consistent, so only the header's length is wrong.
         f.erase(f.begin() + header_at + 8 + 34, f.begin() + header_at + 8 + 36);
         AddToLe32(f, header_at + 4, -2);
         AddToLe32(f, 4, -2);
       }},
      {"no header", [&](Bytes& f) { f[header_at] = 'x'; }},
      {"no frame list", [&](Bytes& f) { f[list_at + 8] = 'x'; }},
      {"two headers",
       [&](Bytes& f) {
         // A second copy of the header chunk goes in front of the first, and the RIFF size grows
         // to cover it.
         f.insert(f.begin() + header_at, header.begin(), header.end());
         AddToLe32(f, 4, static_cast<int64_t>(header.size()));
       }},
      {"bytes that make no chunk",
       [](Bytes& f) {
         // Three bytes inside the RIFF size are too few for a chunk's 8-byte id and size.
         f.insert(f.end(), {'a', 'b', 'c'});
         AddToLe32(f, 4, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = good;
    // Bytes 4 to 7 hold the RIFF size and byte 8 starts its type. Adding 0x10 to the second byte
    // of the first frame chunk's size adds 4096, taking that chunk past its list.
    c.change(file);
    EXPECT_FALSE(DecodeCursorFile(file, 32).has_value());
  }
  // The unchanged file still decodes, so each refusal above comes from its own change.
  ASSERT_TRUE(DecodeCursorFile(good, 32).has_value());
}

}  // namespace
}  // namespace ixo::graphics
