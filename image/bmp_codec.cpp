// Bitmap reader and writer. A bitmap is an info header (12 bytes in the old core
// form, 40 or more otherwise), optional colour masks, a palette for depths up
// to 8 bits, and rows of pixels padded to four bytes, stored bottom-up unless the
// height is negative. Every field read is checked against the bytes there are.
#include "image/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "base/byte_order.h"

namespace ixo::graphics {

namespace {

// These are the values of the info header's compression field, read at offset 16.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// The parsed header, shared by the file reader, the raw-DIB reader and the pixel decoder.
struct Header {
  int width = 0;
  int height = 0;  // always positive here; top_down says the row order
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kUncompressed;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  std::vector<uint32_t> palette;
  size_t header_end = 0;  // where the palette ends: pixels follow in an icon
};

// Rows are padded to 32 bits. For example, width 10 at 24 bits gives (240 + 31) / 32 = 8 words, or
// 32 bytes, and width 3 at 1 bit gives 4 bytes.
size_t RowBytes(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// The stored height is divided by height_divisor. For example, 64 with divisor 2 gives 32. Headers
// of 12 bytes, or of 40 bytes up to the span's length, are accepted.
std::optional<Header> ReadHeader(std::span<const uint8_t> dib, int height_divisor) {
  if (dib.size() < 12) return std::nullopt;
  const uint32_t header_size = ReadLe32(dib, 0);
  Header header;
  int64_t height = 0;
  size_t palette_entry = 4;
  uint32_t colours_used = 0;
  // The old core header holds 16-bit sizes, no compression, and palette entries of 3 bytes. Its
  // width is read unsigned.
  if (header_size == 12) {
    header.width = static_cast<int>(ReadLe16(dib, 4));
    height = static_cast<int16_t>(ReadLe16(dib, 6));
    header.bits = static_cast<int>(ReadLe16(dib, 10));
    palette_entry = 3;
  } else if (header_size >= 40 && header_size <= dib.size()) {
    header.width = static_cast<int32_t>(ReadLe32(dib, 4));
    height = static_cast<int32_t>(ReadLe32(dib, 8));
    header.bits = static_cast<int>(ReadLe16(dib, 14));
    header.compression = ReadLe32(dib, 16);
    colours_used = ReadLe32(dib, 32);
  } else {
    return std::nullopt;
  }
  size_t at = header_size;
  // Headers of 52 bytes or more hold the masks at byte 40. Otherwise the masks follow a 40-byte
  // header, and alpha bitfields add a fourth mask that is skipped.
  if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
    if (header_size >= 52) {
      for (int i = 0; i < 3; ++i) header.masks[i] = ReadLe32(dib, 40 + 4 * i);
    } else {
      const size_t mask_bytes = header.compression == kAlphaBitFields ? 16 : 12;
      if (dib.size() < at + mask_bytes) return std::nullopt;
      for (int i = 0; i < 3; ++i) header.masks[i] = ReadLe32(dib, at + 4 * i);
      at += mask_bytes;
    }
  }
  header.top_down = height < 0;
  // The height is kept in 64 bits so that negating the smallest int32 cannot overflow. For
  // example, -100 becomes 100 with top_down set, or 50 with divisor 2.
  height = (height < 0 ? -height : height) / height_divisor;
  // The height is capped at 1 << 30 only for the size check, so the cast to int cannot wrap.
  if (header.width <= 0 || height <= 0 || !IsAllowedSize(header.width, static_cast<int>(std::min<int64_t>(height, 1 << 30))))
    return std::nullopt;
  header.height = static_cast<int>(height);

  const bool known_depth = header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 16 ||
                           header.bits == 24 || header.bits == 32;
  if (!known_depth) return std::nullopt;
  switch (header.compression) {
    case kUncompressed: break;
    // Run-length data needs the matching depth and a bottom-up picture.
    case kRunLength8: if (header.bits != 8 || header.top_down) return std::nullopt; break;
    case kRunLength4: if (header.bits != 4 || header.top_down) return std::nullopt; break;
    case kBitFields:
    case kAlphaBitFields: if (header.bits != 16 && header.bits != 32) return std::nullopt; break;
    default: return std::nullopt;
  }
  if (header.bits <= 8) {
    // The palette always has 2^bits entries. colours_used, capped at 256, sets how many are read,
    // and the rest stay 0. For example, 8 bits with 16 used reads 16 and zero-fills 240. Entries
    // stored blue, green, red become 0x00BBGGRR.
    const size_t capacity = size_t{1} << header.bits;
    const size_t stored = colours_used == 0 ? capacity : std::min<size_t>(colours_used, 256);
    if (dib.size() < at + stored * palette_entry) return std::nullopt;
    header.palette.assign(capacity, 0);
    for (size_t i = 0; i < std::min(stored, capacity); ++i) {
      const uint8_t* entry = dib.data() + at + i * palette_entry;
      header.palette[i] = entry[2] | entry[1] << 8 | entry[0] << 16;
    }
    at += stored * palette_entry;
  }
  header.header_end = at;
  return header;
}

// Pixels packed by run-length codes: (count, value) pairs, or 0 followed by an
// escape: 0 end of row, 1 end of picture, 2 a move right and up, n an absolute
// run of n pixels padded to a word. Pixels outside the picture are dropped.
void DecodeRunLength(std::span<const uint8_t> data, Image& image, int bits) {
  // Decoding starts at the picture's bottom row.
  int x = 0;
  int y = image.height() - 1;  // run-length pictures are always bottom-up
  auto put = [&](uint32_t index) {
    if (image.contains(x, y)) {
      uint8_t* line = image.row(y);
      if (bits == 8) {
        line[x] = static_cast<uint8_t>(index);
      } else {
        // An even x goes in the high nibble and an odd x in the low nibble. For example, x = 3
        // writes the low nibble of byte 1.
        const int shift = (x & 1) ? 0 : 4;
        line[x >> 1] = static_cast<uint8_t>((line[x >> 1] & ~(15 << shift)) | (index & 15) << shift);
      }
    }
    ++x;
  };
  size_t at = 0;
  // Decoding stops when fewer than two bytes remain or the rows run out.
  while (at + 1 < data.size() && y >= 0) {
    const uint8_t count = data[at];
    const uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count && x < image.width(); ++i)
        put(bits == 8 ? value : (i & 1 ? value & 15 : value >> 4));
      continue;
    }
    if (value == 0) {
      x = 0;
      --y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      // A move needs both of its bytes, and y falls because rows go up the picture.
      if (at + 1 >= data.size()) return;
      x += data[at];
      y -= data[at + 1];
      at += 2;
    } else {
      // An absolute run takes value pixels and is padded to an even byte count. For example, 5
      // pixels in 4 bits use 3 bytes and advance 4.
      const size_t bytes = bits == 8 ? value : (value + 1) / 2;
      if (at + bytes > data.size()) return;
      for (int i = 0; i < value; ++i)
        put(bits == 8 ? data[at + i] : (i & 1 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4));
      at += (bytes + 1) & ~size_t{1};
    }
  }
}

// A channel held by a mask, spread over 0..255.
uint8_t MaskedChannel(uint32_t value, uint32_t mask) {
  // The field is shifted down and scaled by its maximum. For example, mask 0x7C00 gives top 31, so
  // a field of 31 gives 255 and 16 gives 131.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t top = mask >> shift;
  return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
}

std::optional<Image> DecodePixels(const Header& header, std::span<const uint8_t> data) {
  int format = header.bits;
  const bool masked = header.compression == kBitFields || header.compression == kAlphaBitFields;
  const uint32_t masks_555[3] = {0x7C00, 0x03E0, 0x001F};
  const uint32_t masks_565[3] = {0xF800, 0x07E0, 0x001F};
  const uint32_t masks_888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  auto masks_are = [&](const uint32_t* expected) { return std::equal(header.masks, header.masks + 3, expected); };
  bool generic = false;
  // Sixteen bits with no masks, or 5-5-5 masks, give format 15, and 5-6-5 masks give 16. Other
  // masks, or 32 bits with non-8-8-8 masks, are expanded channel by channel into 32 bits.
  if (header.bits == 16) {
    if (!masked || masks_are(masks_555)) format = 15;
    else if (masks_are(masks_565)) format = 16;
    else generic = true;
  } else if (header.bits == 32 && masked && !masks_are(masks_888)) {
    generic = true;
  }
  const bool run_length = header.compression == kRunLength8 || header.compression == kRunLength4;
  const size_t row_bytes = RowBytes(header.width, header.bits);
  // The check divides rather than multiplies, so a huge height cannot overflow. row_bytes is never
  // 0 here, because width and bits are positive.
  if (!run_length && data.size() / row_bytes < static_cast<size_t>(header.height)) return std::nullopt;
  Image image(header.width, header.height, generic ? 32 : format);
  if (image.width() != header.width) return std::nullopt;
  if (header.bits <= 8) image.set_palette(header.palette);

  if (run_length) {
    DecodeRunLength(data, image, header.bits);
    return image;
  }
  for (int y = 0; y < header.height; ++y) {
    // In a bottom-up file the last stored row becomes y = 0.
    const uint8_t* from = data.data() + static_cast<size_t>(header.top_down ? y : header.height - 1 - y) * row_bytes;
    uint8_t* to = image.row(y);
    if (!generic) {
      // Known layouts are copied as stored, up to the smaller of the file row and the image
      // stride.
      std::memcpy(to, from, std::min(row_bytes, image.stride()));
      continue;
    }
    const int step = header.bits / 8;
    for (int x = 0; x < header.width; ++x, from += step, to += 4) {
      // Each pixel is read little-endian, and blue, green and red are written to bytes 0, 1 and 2.
      // Byte 3 is not written.
      const uint32_t value = step == 2 ? ReadLe16({from, 2}, 0) : ReadLe32({from, 4}, 0);
      to[0] = MaskedChannel(value, header.masks[2]);
      to[1] = MaskedChannel(value, header.masks[1]);
      to[2] = MaskedChannel(value, header.masks[0]);
    }
  }
  return image;
}

}  // namespace

std::optional<Image> DecodeDib(std::span<const uint8_t> dib, int height_divisor) {
  // A divisor below 1 is raised to 1, so the height is never divided by zero.
  const std::optional<Header> header = ReadHeader(dib, std::max(height_divisor, 1));
  if (!header) return std::nullopt;
  return DecodePixels(*header, dib.subspan(header->header_end));
}

// The offset returned is where the pixels start, just past the masks and the palette.
std::optional<size_t> DibPixelOffset(std::span<const uint8_t> dib, int height_divisor) {
  const std::optional<Header> header = ReadHeader(dib, std::max(height_divisor, 1));
  if (!header) return std::nullopt;
  return header->header_end;
}

std::optional<Image> DecodeBmp(std::span<const uint8_t> file) {
  // The 14-byte file header starts with "BM" and holds the pixel offset at byte 10.
  if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const size_t pixels_at = ReadLe32(file, 10);
  const std::span<const uint8_t> dib = file.subspan(14);
  const std::optional<Header> header = ReadHeader(dib, 1);
  if (!header) return std::nullopt;
  // Writers disagree about the offset field; 0 or one inside the headers means
  // the pixels follow the palette.
  size_t start = 14 + header->header_end;
  // For example, an 8-bit file with a full palette starts at 14 + 40 + 1024 = 1078 whenever the
  // stored offset is 0.
  if (pixels_at >= start && pixels_at <= file.size()) start = pixels_at;
  return DecodePixels(*header, file.subspan(start));
}

std::vector<uint8_t> EncodeBmp(const Image& image, int bits) {
  // An unknown depth is written as 32 bits.
  if (!IsPixelFormat(bits)) bits = 32;
  Image converted = image;
  converted.ConvertTo(bits);
  // Format 15 is stored as plain 16 bits, which the reader takes as 5-5-5. Format 16 is written
  // with 5-6-5 bitfield masks.
  const int stored_bits = bits == 15 ? 16 : bits;
  const size_t palette_entries = bits <= 8 ? size_t{1} << bits : 0;
  const size_t mask_bytes = bits == 16 ? 12 : 0;
  const size_t row_bytes = RowBytes(converted.width(), stored_bits);
  // For example, 8 bits gives 14 + 40 + 256 * 4 = 1078.
  const size_t pixels_at = 14 + 40 + mask_bytes + palette_entries * 4;
  const size_t file_size = pixels_at + row_bytes * static_cast<size_t>(converted.height());

  std::vector<uint8_t> out;
  out.reserve(file_size);
  out.push_back('B');
  out.push_back('M');
  // A size beyond 32 bits is written as the largest value that fits.
  AppendLe32(out, static_cast<uint32_t>(std::min<size_t>(file_size, std::numeric_limits<uint32_t>::max())));
  AppendLe32(out, 0);
  AppendLe32(out, static_cast<uint32_t>(pixels_at));
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(converted.width()));
  // A positive height marks the rows as bottom-up, which matches the loop that writes from the
  // last row.
  AppendLe32(out, static_cast<uint32_t>(converted.height()));
  AppendLe16(out, 1);
  AppendLe16(out, static_cast<uint32_t>(stored_bits));
  AppendLe32(out, bits == 16 ? kBitFields : kUncompressed);
  AppendLe32(out, static_cast<uint32_t>(row_bytes * static_cast<size_t>(converted.height())));
  AppendLe32(out, 3780);  // 96 dots per inch, in dots per metre
  AppendLe32(out, 3780);
  // The colours-used field is the full palette count, and the important-colours field is 0.
  AppendLe32(out, static_cast<uint32_t>(palette_entries));
  AppendLe32(out, 0);
  if (bits == 16) {
    AppendLe32(out, 0xF800);
    AppendLe32(out, 0x07E0);
    AppendLe32(out, 0x001F);
  }
  for (size_t i = 0; i < palette_entries; ++i) {
    // Missing palette entries are written as black, in blue, green, red, reserved order.
    const uint32_t colour = i < converted.palette().size() ? converted.palette()[i] : 0;
    out.push_back(static_cast<uint8_t>(colour >> 16));
    out.push_back(static_cast<uint8_t>(colour >> 8));
    out.push_back(static_cast<uint8_t>(colour));
    out.push_back(0);
  }
  // The bottom row goes first, to match the positive height in the header.
  for (int y = converted.height() - 1; y >= 0; --y)
    out.insert(out.end(), converted.row(y), converted.row(y) + row_bytes);
  return out;
}

}  // namespace ixo::graphics
