// Pixel formats and the picture files: conversions, bitmap round trips at every
// depth, JPEG round trips, icons, and hostile files that must be refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/byte_order.h"
#include "image/bmp_codec.h"
#include "image/ico_codec.h"
#include "image/jpeg_codec.h"
#include "tests/support/seeded_random.h"

namespace ixo::graphics {
namespace {

// A picture with smooth areas and sharp edges, in colours every depth can hold
// (the standard sixteen), so that a round trip through any format is exact.
Image StandardColourPicture(int width, int height) {
  Image image(width, height);
  // DefaultPalette(4) gives the sixteen colours a 4-bit picture holds. The index (x / 3 + y) % 16
  // changes every three columns and every row, so x = 7, y = 2 picks entry 7 / 3 + 2 = 4.
  const std::vector<uint32_t>& palette = DefaultPalette(4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, palette[(x / 3 + y) % 16]);
  return image;
}

// Stores the colour in a 1×1 image of the given depth and reads it back. The result is the colour
// as that depth keeps it, which the tests expect in place of the original colour.
uint32_t ExactIn(int bits, uint32_t colour) {
  Image one(1, 1, bits);
  one.SetPixel(0, 0, colour);
  return one.Pixel(0, 0);
}

// Each depth is reached from a 24-bit picture and then converted back to 24 bits. Every pixel must
// come back exactly as the single-pixel trip through that depth gives it.
TEST(PixelFormatTest, ConversionsKeepTheColoursEachFormatCanHold) {
  const Image original = StandardColourPicture(13, 7);
  for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    Image converted = original;
    converted.ConvertTo(bits);
    EXPECT_EQ(converted.bits_per_pixel(), bits);
    converted.ConvertTo(24);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        const uint32_t expected = bits == 1 ? ExactIn(1, original.Pixel(x, y)) : ExactIn(bits, original.Pixel(x, y));
        ASSERT_EQ(converted.Pixel(x, y), expected) << x << "," << y;
      }
  }
}

// Width grows from 9 to 17 while height shrinks from 5 to 3. The 9×3 block that both sizes share
// must keep its pixels at every depth.
TEST(PixelFormatTest, ResizeKeepsSharedPixelsInEveryFormat) {
  for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    Image image = StandardColourPicture(9, 5);
    image.ConvertTo(bits);
    const Image before = image;
    ASSERT_TRUE(image.Resize(17, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(image.Pixel(x, y), before.Pixel(x, y));
    // (16, 2) lies in the added columns, which were never written, so it must read 0.
    EXPECT_EQ(image.Pixel(16, 2), 0u);
  }
  Image image(2, 2);
  // Refused sizes make Resize return false, and the width check shows the image kept its former
  // 2×2.
  EXPECT_FALSE(image.Resize(kMaxImageSide + 1, 1));
  EXPECT_FALSE(image.Resize(60000, 60000));
  EXPECT_EQ(image.width(), 2);
}

// The depth asked of the encoder must be the depth the decoder reports. Each pixel must match what
// ExactIn gives for that depth.
TEST(BmpCodecTest, RoundTripsAtEveryDepth) {
  const Image original = StandardColourPicture(13, 7);
  for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::vector<uint8_t> file = EncodeBmp(original, bits);
    std::optional<Image> read = DecodeBmp(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bits_per_pixel(), bits);
    ASSERT_EQ(read->width(), 13);
    ASSERT_EQ(read->height(), 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(read->Pixel(x, y), ExactIn(bits, original.Pixel(x, y))) << x << "," << y;
  }
}

// Builds a bitmap file from an info header and the bytes after it.
std::vector<uint8_t> BitmapFile(int width, int height, int bits, uint32_t compression, uint32_t colours,
                                const std::vector<uint8_t>& rest) {
  std::vector<uint8_t> file = {'B', 'M'};
  AppendLe32(file, static_cast<uint32_t>(54 + rest.size()));
  AppendLe32(file, 0);
  AppendLe32(file, 0);  // no offset: the pixels follow the palette
  // With the 40-byte info header after the 14-byte file header, the width starts at byte 18 and
  // the bit depth at byte 28. The hostile-file test patches those offsets.
  AppendLe32(file, 40);
  AppendLe32(file, static_cast<uint32_t>(width));
  AppendLe32(file, static_cast<uint32_t>(height));
  AppendLe16(file, 1);
  AppendLe16(file, static_cast<uint32_t>(bits));
  AppendLe32(file, compression);
  for (int i = 0; i < 3; ++i) AppendLe32(file, 0);
  // The number of 4-byte palette entries the decoder takes from rest before the pixels. The
  // important-colours count after it stays 0.
  AppendLe32(file, colours);
  AppendLe32(file, 0);
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

TEST(BmpCodecTest, ReadsRunLengthTopDownAndMaskedPictures) {
  // 8-bit run-length: palette entries red and white (stored blue, green, red), a
  // run of 3 of entry 1, end of row, an absolute run of 1, 0, 1, end of picture.
  std::vector<uint8_t> rle = {0, 0, 255, 0, 255, 255, 255, 0};
  // Absolute run (0, 3) takes three indices and then one 0 byte that pads the run to an even
  // length. (0, 1) after that ends the picture.
  for (uint8_t b : {3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1}) rle.push_back(b);
  // Width 3, height 2, 8 bits, compression 1 (8-bit run-length), two palette entries.
  std::optional<Image> picture = DecodeBmp(BitmapFile(3, 2, 8, 1, 2, rle));
  ASSERT_TRUE(picture.has_value());
  // The first stored row is y = 1, three whites. The second is white, red, white, so (1, 0) is
  // red, which this image keeps in its lowest byte.
  EXPECT_EQ(picture->Pixel(0, 1), 0xFFFFFFu);  // bottom row first
  EXPECT_EQ(picture->Pixel(1, 0), 0x0000FFu);
  EXPECT_EQ(picture->Pixel(0, 0), 0xFFFFFFu);

  // A 24-bit picture stored top-down (negative height).
  picture = DecodeBmp(BitmapFile(1, -2, 24, 0, 0, {0, 0, 255, 0, 255, 0, 0, 0}));
  ASSERT_TRUE(picture.has_value());
  // Each 24-bit row is 3 bytes padded to 4. With a negative height the first stored row (blue 0,
  // green 0, red 255) is the top one, so (0, 0) is red and (0, 1) is blue.
  EXPECT_EQ(picture->Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(picture->Pixel(0, 1), 0xFF0000u);

  // 32 bits with unusual masks: red in the top byte.
  std::vector<uint8_t> masked;
  // Compression 3 reads these three masks right after the info header: red, green, blue.
  AppendLe32(masked, 0xFF000000);
  AppendLe32(masked, 0x00FF0000);
  AppendLe32(masked, 0x0000FF00);
  AppendLe32(masked, 0x11223344);
  picture = DecodeBmp(BitmapFile(1, 1, 32, 3, 0, masked));
  ASSERT_TRUE(picture.has_value());
  // 0x11223344 gives red 0x11, green 0x22 and blue 0x33, which with red in the low byte is
  // 0x332211.
  EXPECT_EQ(picture->Pixel(0, 0), 0x332211u);
}

TEST(BmpCodecTest, RefusesHostileFiles) {
  // The patched cases start from a valid 5×5 24-bit file, so only the one changed field makes each
  // of them wrong.
  const std::vector<uint8_t> good = EncodeBmp(StandardColourPicture(5, 5), 24);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() - 10);
  std::vector<uint8_t> huge = good;
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
  std::vector<uint8_t> negative_width = good;
  // Setting the top byte of the little-endian width 5 makes it negative as a signed 32-bit value.
  negative_width[21] = 0xFF;
  std::vector<uint8_t> odd_depth = good;
  // Byte 28 is the low byte of the bit depth.
  odd_depth[28] = 7;
  std::vector<uint8_t> header_past_end = good;
  // Bytes 14 and 15 are the low half of the info header size, which turns 40 into 65535, more than
  // the file holds.
  header_past_end[14] = 0xFF, header_past_end[15] = 0xFF;
  const Case cases[] = {
      {"empty", {}},
      {"no signature", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"pixels cut short", cut},
      {"width beyond any image", huge},
      {"negative width", negative_width},
      {"depth of 7 bits", odd_depth},
      {"header longer than the file", header_past_end},
      {"palette past the end", BitmapFile(2, 2, 8, 0, 200, {1, 2, 3})},
      {"run-length top-down", BitmapFile(2, -2, 8, 1, 0, std::vector<uint8_t>(1024, 0))},
  };
  // Each case must yield no image. The name in the message tells which case was accepted.
  for (const Case& c : cases) EXPECT_FALSE(DecodeBmp(c.bytes).has_value()) << c.name;
}

TEST(JpegCodecTest, RoundTripsColourAndGreyWithinTheQuality) {
  Image original(33, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) original.SetPixel(x, y, static_cast<uint32_t>((x * 7) | (y * 15) << 8 | 0x40 << 16));
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey);
    const std::optional<std::vector<uint8_t>> file = EncodeJpeg(original, 95, grey);
    ASSERT_TRUE(file.has_value());
    const std::optional<Image> read = DecodeJpeg(*file);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->width(), 33);
    ASSERT_EQ(read->height(), 17);
    EXPECT_EQ(read->bits_per_pixel(), 24);
    const uint32_t pixel = read->Pixel(20, 10);
    const int red = pixel & 255, green = pixel >> 8 & 255, blue = pixel >> 16 & 255;
    if (grey) {
      EXPECT_EQ(red, green);
      EXPECT_EQ(green, blue);
    } else {
      EXPECT_NEAR(red, 140, 8);
      EXPECT_NEAR(green, 150, 8);
      EXPECT_NEAR(blue, 0x40, 8);
    }
  }
  // Lower quality, smaller file.
  EXPECT_LT(EncodeJpeg(original, 10, false)->size(), EncodeJpeg(original, 95, false)->size());
}

TEST(JpegCodecTest, RefusesBrokenStreams) {
  // A valid 16×16 stream supplies the first 20 bytes. The decoder runs out of data after them.
  const std::vector<uint8_t> good = *EncodeJpeg(StandardColourPicture(16, 16), 80, false);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 20);
  std::vector<uint8_t> noise(300);
  testing_support::SeededRandom random(7);
  for (uint8_t& b : noise) b = random.Byte();
  // The noise starts with the JPEG start-of-image marker, so it is not refused at the signature
  // alone. Seed 7 makes the bytes the same on every run.
  noise[0] = 0xFF, noise[1] = 0xD8;
  EXPECT_FALSE(DecodeJpeg({}).has_value());
  EXPECT_FALSE(DecodeJpeg(cut).has_value());
  EXPECT_FALSE(DecodeJpeg(noise).has_value());
  EXPECT_FALSE(EncodeJpeg(Image(0, 0), 80, false).has_value());
}

TEST(IcoCodecTest, ReadsItsOwnIconsAtTheAskedSizeWithTheirMask) {
  const Image picture = StandardColourPicture(16, 16);
  const std::vector<uint8_t> file = EncodeIcon(picture);
  std::optional<Image> icon = DecodeIcon(file, 16, 16);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->Pixel(5, 3), picture.Pixel(5, 3));
  // Rows hold 4 bytes per pixel. Byte 3 of pixel 5 is its fourth channel, which must be 255 where
  // the mask leaves the icon opaque.
  EXPECT_EQ(icon->row(3)[4 * 5 + 3], 255);
  icon = DecodeIcon(file, 32, 32);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width(), 32);
  // Asked for 32×32, the 16×16 icon doubles, so (11, 7) comes from (11 / 2, 7 / 2) = (5, 3).
  EXPECT_EQ(icon->Pixel(11, 7), picture.Pixel(5, 3));

  // An 8-bit icon with a mask: the masked pixel is transparent when drawn.
  std::vector<uint8_t> dib;
  // The icon image's info header: 40 bytes, width 2, and a height of 4 that covers both the colour
  // rows and the mask rows.
  AppendLe32(dib, 40);
  AppendLe32(dib, 2);
  AppendLe32(dib, 4);  // twice the height
  AppendLe16(dib, 1);
  AppendLe16(dib, 8);
  // Compression, image size, both resolutions, colours used and important colours are all 0, so
  // the 8-bit palette has its full 256 entries.
  for (int i = 0; i < 6; ++i) AppendLe32(dib, 0);
  for (int i = 0; i < 256; ++i) AppendLe32(dib, i == 1 ? 0x0000FF : 0);  // entry 1 is blue
  // Bottom-up rows of two indices, each padded to 4 bytes: every pixel is entry 1.
  for (uint8_t b : {1, 1, 0, 0, 1, 1, 0, 0}) dib.push_back(b);            // colour rows
  for (uint8_t b : {0x40, 0, 0, 0, 0, 0, 0, 0}) dib.push_back(b);         // mask rows: (1, 1) transparent
  // Icon directory: reserved 0, type 1, one entry. The entry gives width 2, height 2, colour count
  // 0, a reserved byte, 1 plane and 8 bits, then its size and its offset.
  std::vector<uint8_t> eight = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 8, 0};
  AppendLe32(eight, static_cast<uint32_t>(dib.size()));
  // The image starts right after the 6-byte directory header and the single 16-byte entry.
  AppendLe32(eight, 22);
  eight.insert(eight.end(), dib.begin(), dib.end());
  icon = DecodeIcon(eight, 2, 2);
  ASSERT_TRUE(icon.has_value());
  Image target(2, 2);
  target.Fill(255, 255, 255);
  DrawIcon(*icon, target, 0, 0);
  // Unmasked pixels draw as blue, which is 0xFF0000 with blue in the top byte. The masked pixel
  // leaves the white target unchanged.
  EXPECT_EQ(target.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(target.Pixel(1, 1), 0xFFFFFFu);
}

TEST(IcoCodecTest, RefusesHostileFiles) {
  std::vector<uint8_t> good = EncodeIcon(StandardColourPicture(4, 4));
  std::vector<uint8_t> offset_past_end = good;
  // Byte 18 is the low byte of the first entry's image offset.
  offset_past_end[18] = 0xFF;
  std::vector<uint8_t> many_entries = good;
  // Byte 4 is the low byte of the entry count.
  many_entries[4] = 0xFF;
  std::vector<uint8_t> cut = good;
  // 60 bytes keep the 22-byte directory but end inside the image it points to.
  cut.resize(60);
  EXPECT_FALSE(DecodeIcon({}, 32, 32).has_value());
  EXPECT_FALSE(DecodeIcon(offset_past_end, 32, 32).has_value());
  EXPECT_FALSE(DecodeIcon(many_entries, 32, 32).has_value());
  EXPECT_FALSE(DecodeIcon(cut, 32, 32).has_value());
}

}  // namespace
}  // namespace ixo::graphics
