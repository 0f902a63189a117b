// Icon reader and writer. The file is a 6-byte header (0, type 1 or 2, count)
// and 16-byte directory entries (width, height, colours, reserved, planes, bits,
// size, offset); each picture is a bitmap whose header counts its rows twice
// (colour rows, then the one-bit mask where 1 is transparent), or a PNG stream.
#include "image/ico_codec.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

#include "base/byte_order.h"
#include "image/bmp_codec.h"
#include "image/pango_cairo_functions.h"

namespace ixo::graphics {

namespace {

// Icons larger than this are scaled down to it: no icon needs more.
constexpr int kMaxIconSide = 1024;

// A directory entry: sides with a stored 0 read as 256, the bit-count field, the hot spot (zero
// unless the file is a cursor) and the picture's bytes, which lie inside the file.
struct Entry {
  int width = 0;
  int height = 0;
  int bits = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::span<const uint8_t> data;
};

// Reads a PNG stream through Cairo into a 32-bit image with straight colours and opacity in the
// fourth byte; nullopt when Cairo is missing, the stream is damaged or the size is refused.
std::optional<Image> DecodePng(std::span<const uint8_t> data) {
  // Without Cairo a PNG icon cannot be read, as a damaged one cannot.
  const Expected<PangoCairoFunctions>& loaded = LoadPangoCairo();
  if (!loaded) return std::nullopt;
  const PangoCairoFunctions& lib = *loaded;
  struct Reader {
    std::span<const uint8_t> data;
    size_t at = 0;
  } reader{data};
  // Cairo pulls the stream through this callback; asking for more than remains reports a read
  // error, so decoding stops at the end of the span.
  auto read = [](void* closure, unsigned char* out, unsigned int length) {
    Reader& r = *static_cast<Reader*>(closure);
    if (r.data.size() - r.at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r.data.data() + r.at, length);
    r.at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  // Cairo reports failure through an error surface rather than null, so the status is checked and
  // the surface destroyed on every path.
  cairo_surface_t* surface = lib.cairo_image_surface_create_from_png_stream(read, &reader);
  std::optional<Image> result;
  if (lib.cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    const int width = lib.cairo_image_surface_get_width(surface);
    const int height = lib.cairo_image_surface_get_height(surface);
    Image image(width, height, 32);
    // The constructor leaves a refused size unset, so a mismatch means the picture is too large
    // and the result stays nullopt.
    if (image.width() == width && image.height() == height) {
      // Flushing comes before reading the data directly; rows are addressed by Cairo's stride,
      // which may exceed four bytes per pixel.
      lib.cairo_surface_flush(surface);
      const uint8_t* pixels = lib.cairo_image_surface_get_data(surface);
      const int stride = lib.cairo_image_surface_get_stride(surface);
      for (int y = 0; y < height; ++y) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        uint8_t* to = image.row(y);
        for (int x = 0; x < width; ++x, to += 4) {
          // Cairo keeps colours multiplied by their opacity.
          const uint32_t argb = from[x];
          const uint32_t alpha = argb >> 24;
          // Bytes 0 to 2 of the word are blue, green and red, the image's own order. A channel of
          // 64 at opacity 128 becomes 64 × 255 / 128 = 127; fully transparent pixels become black.
          for (int k = 0; k < 3; ++k) {
            const uint32_t channel = (argb >> (8 * k)) & 255;
            to[k] = static_cast<uint8_t>(alpha == 0 ? 0 : std::min<uint32_t>(255, channel * 255 / alpha));
          }
          to[3] = static_cast<uint8_t>(alpha);
        }
      }
      result = std::move(image);
    }
  }
  lib.cairo_surface_destroy(surface);
  return result;
}

// The picture as 32 bits with opacity: from the alpha bytes of a 32-bit picture
// that has any, else from the mask.
std::optional<Image> DecodeBitmapEntry(std::span<const uint8_t> data) {
  std::optional<Image> picture = DecodeDib(data, 2);
  const std::optional<size_t> pixels_at = DibPixelOffset(data, 2);
  if (!picture || !pixels_at) return std::nullopt;
  const int source_bits = picture->bits_per_pixel();
  bool has_alpha = false;
  // A 32-bit source whose fourth bytes are all zero carries no opacity, so the mask decides as for
  // lower depths; the test runs before conversion.
  if (source_bits == 32)
    for (int y = 0; y < picture->height() && !has_alpha; ++y)
      for (int x = 0; x < picture->width() && !has_alpha; ++x) has_alpha = picture->row(y)[4 * x + 3] != 0;
  picture->ConvertTo(32);
  // The mask follows the colour rows as stored, so their size comes from the source depth, 15 bits
  // taking 16, rows padded to four bytes: 20 pixels at 24 bits take (480 + 31) / 32 × 4 = 60
  // bytes.
  const int stored_bits = source_bits == 15 ? 16 : source_bits;
  const size_t colour_bytes = ((static_cast<size_t>(picture->width()) * stored_bits + 31) / 32) * 4 * picture->height();
  const size_t mask_stride = ((static_cast<size_t>(picture->width()) + 31) / 32) * 4;
  const size_t mask_at = *pixels_at + colour_bytes;
  // A missing or short mask leaves every pixel opaque instead of refusing the picture.
  const bool has_mask = mask_at <= data.size() && (data.size() - mask_at) / mask_stride >= size_t(picture->height());
  for (int y = 0; y < picture->height(); ++y) {
    uint8_t* pixel = picture->row(y);
    // Rows are stored bottom-up; within a byte the leftmost pixel is the high bit, and a set bit
    // is transparent.
    const uint8_t* mask = has_mask ? data.data() + mask_at + (picture->height() - 1 - y) * mask_stride : nullptr;
    for (int x = 0; x < picture->width(); ++x, pixel += 4) {
      if (has_alpha) continue;
      const bool transparent = mask && (mask[x >> 3] >> (7 - (x & 7)) & 1);
      pixel[3] = transparent ? 0 : 255;
    }
  }
  return picture;
}

// Target pixel (x, y) copies source (x × source width / width, y × source height / height): from
// 16 to 32 pixels, column 5 takes column 2. The source is read four bytes per pixel.
Image ScaleNearest(const Image& picture, int width, int height) {
  Image scaled(width, height, 32);
  for (int y = 0; y < scaled.height(); ++y)
    for (int x = 0; x < scaled.width(); ++x)
      std::memcpy(scaled.row(y) + 4 * x,
                  picture.row(static_cast<int>(int64_t{y} * picture.height() / height)) +
                      4 * (int64_t{x} * picture.width() / width),
                  4);
  return scaled;
}

// A hot spot on a picture of `from` pixels moved onto one of `to` pixels.
int ScaleHotSpot(int hot, int from, int to) {
  // Kept inside the source first, then scaled: 31 on a 32-pixel side scaled to 16 gives 15. The
  // caller skips empty pictures, so from is positive.
  return static_cast<int>(int64_t{std::clamp(hot, 0, from - 1)} * to / from);
}

}  // namespace

std::optional<IconPicture> DecodeIconWithHotSpot(std::span<const uint8_t> file, int width, int height) {
  if (file.size() < 6 || ReadLe16(file, 0) != 0) return std::nullopt;
  const uint32_t type = ReadLe16(file, 2);
  const size_t count = ReadLe16(file, 4);
  if ((type != 1 && type != 2) || count == 0 || file.size() < 6 + 16 * count) return std::nullopt;
  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + 16 * i;
    const uint32_t size = ReadLe32(file, at + 8);
    const uint32_t offset = ReadLe32(file, at + 12);
    // Entries pointing outside the file are skipped, not fatal; offset is tested first so the size
    // test cannot overflow.
    if (offset > file.size() || size > file.size() - offset) continue;
    const int planes_or_x = static_cast<int>(ReadLe16(file, at + 4));
    const int bits_or_y = static_cast<int>(ReadLe16(file, at + 6));
    entries.push_back({file[at] == 0 ? 256 : file[at], file[at + 1] == 0 ? 256 : file[at + 1], bits_or_y,
                       type == 2 ? planes_or_x : 0, type == 2 ? bits_or_y : 0, file.subspan(offset, size)});
  }
  // Nearest size first, then the deepest picture.
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    const int da = std::abs(a.width - width) + std::abs(a.height - height);
    const int db = std::abs(b.width - width) + std::abs(b.height - height);
    return da != db ? da < db : a.bits > b.bits;
  });
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A picture that fails or is empty falls through to the next entry; nullopt only when none can
  // be read.
  for (const Entry& entry : entries) {
    const bool png = entry.data.size() >= 8 && std::memcmp(entry.data.data(), kPngSignature, 8) == 0;
    std::optional<Image> picture = png ? DecodePng(entry.data) : DecodeBitmapEntry(entry.data);
    if (!picture || picture->width() == 0 || picture->height() == 0) continue;
    // A size of 0 or less keeps the picture's own; either way each side stays within 1 and
    // kMaxIconSide.
    const int target_width = std::clamp(width > 0 ? width : picture->width(), 1, kMaxIconSide);
    const int target_height = std::clamp(height > 0 ? height : picture->height(), 1, kMaxIconSide);
    const int hot_x = ScaleHotSpot(entry.hot_x, picture->width(), target_width);
    const int hot_y = ScaleHotSpot(entry.hot_y, picture->height(), target_height);
    if (picture->width() == target_width && picture->height() == target_height)
      return IconPicture{std::move(*picture), hot_x, hot_y};
    return IconPicture{ScaleNearest(*picture, target_width, target_height), hot_x, hot_y};
  }
  return std::nullopt;
}

std::optional<Image> DecodeIcon(std::span<const uint8_t> file, int width, int height) {
  std::optional<IconPicture> icon = DecodeIconWithHotSpot(file, width, height);
  if (!icon) return std::nullopt;
  return std::move(icon->picture);
}

// Header, one entry, a 40-byte bitmap header at offset 22 whose height counts mask rows too,
// bottom-up 32-bit rows, then an all-zero mask.
std::vector<uint8_t> EncodeIcon(const Image& image) {
  Image picture = image;
  picture.ConvertTo(32);
  const size_t mask_stride = ((static_cast<size_t>(picture.width()) + 31) / 32) * 4;
  const size_t size = 40 + static_cast<size_t>(picture.stride()) * picture.height() + mask_stride * picture.height();
  std::vector<uint8_t> out;
  AppendLe16(out, 0);
  AppendLe16(out, 1);
  AppendLe16(out, 1);
  out.push_back(static_cast<uint8_t>(picture.width() >= 256 ? 0 : picture.width()));
  out.push_back(static_cast<uint8_t>(picture.height() >= 256 ? 0 : picture.height()));
  out.push_back(0);
  out.push_back(0);
  AppendLe16(out, 1);
  AppendLe16(out, 32);
  AppendLe32(out, static_cast<uint32_t>(size));
  AppendLe32(out, 22);
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(picture.width()));
  AppendLe32(out, static_cast<uint32_t>(picture.height() * 2));
  AppendLe16(out, 1);
  AppendLe16(out, 32);
  for (int i = 0; i < 6; ++i) AppendLe32(out, 0);
  for (int y = picture.height() - 1; y >= 0; --y) {
    const uint8_t* pixel = picture.row(y);
    for (int x = 0; x < picture.width(); ++x, pixel += 4) {
      out.insert(out.end(), pixel, pixel + 3);
      out.push_back(255);
    }
  }
  out.insert(out.end(), mask_stride * picture.height(), 0);
  return out;
}

// Paletted or 15/16-bit targets become 24 bits first; the icon is read as four bytes per pixel
// with opacity last, and a 32-bit target keeps its fourth byte.
void DrawIcon(const Image& icon, Image& image, int x, int y) {
  EnsureDirectColour(image);
  const int bytes = image.bytes_per_pixel();
  for (int row = 0; row < icon.height(); ++row) {
    // Widened so positions near the int limits cannot overflow before clipping.
    const int64_t to_y = int64_t{y} + row;
    if (to_y < 0 || to_y >= image.height()) continue;
    const uint8_t* from = icon.row(row);
    uint8_t* line = image.row(static_cast<int>(to_y));
    for (int column = 0; column < icon.width(); ++column, from += 4) {
      const int64_t to_x = int64_t{x} + column;
      if (to_x < 0 || to_x >= image.width() || from[3] == 0) continue;
      uint8_t* to = line + to_x * bytes;
      // Linear blend: over 200, a source 0 at opacity 128 gives 200 − 200 × 128 / 255 = 100.
      for (int k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>(to[k] + (from[k] - to[k]) * from[3] / 255);
    }
  }
}

}  // namespace ixo::graphics
