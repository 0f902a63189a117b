// Font heights follow the window system's convention: a negative height is the
// em size in pixels, a positive one the cell height (ascent plus descent), which
// is turned into an em size with the face's own proportions. A width stretches
// the text so that its average character is that wide.
#include "image/text_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "image/pango_cairo_functions.h"

namespace ixo::graphics {

namespace {

// The em size of the window system's default font, for a height of 0.
constexpr int kDefaultEmPixels = 13;

// Bytes 0x80 to 0x9F are looked up in the table; every other byte is taken as the code point of
// the same value, and zero bytes are dropped. All code points stay below 0x10000, so at most three
// UTF-8 bytes are needed: byte 0xE9 becomes 0xC3 0xA9.
std::string WindowsTextToUtf8(std::string_view text) {
  // The characters of the bytes 0x80 to 0x9F; the five undefined ones map to themselves.
  static constexpr std::array<char32_t, 32> kHigh = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  for (unsigned char byte : text) {
    char32_t c = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    if (c == 0) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Case is ignored for ASCII letters only; an empty needle is always found.
bool Contains(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != haystack.end();
}

// The generic family that stands in when no face of that name is installed.
const char* GenericFamily(std::string_view name) {
  // The monospace words are tested first and "sans" before "serif", so a name holding both "sans"
  // and "serif" gets sans-serif, as does a name matching nothing.
  if (Contains(name, "courier") || Contains(name, "mono") || Contains(name, "console") || Contains(name, "fixed") ||
      Contains(name, "terminal"))
    return "monospace";
  if (Contains(name, "sans")) return "sans-serif";
  if (Contains(name, "times") || Contains(name, "serif") || Contains(name, "roman") || Contains(name, "georgia") ||
      Contains(name, "garamond") || Contains(name, "book"))
    return "serif";
  return "sans-serif";
}

struct Face {
  std::string family;
  bool bold = false;
};

// "Arial Bold" names the bold face of "Arial".
Face ParseFaceName(std::string_view name) {
  Face face{std::string(name)};
  constexpr std::string_view kBold = " Bold";
  // The suffix is matched without regard to case, and only after some name: " Bold" alone stays
  // the family.
  if (face.family.size() > kBold.size() && Contains(face.family.substr(face.family.size() - kBold.size()), kBold)) {
    face.family.resize(face.family.size() - kBold.size());
    face.bold = true;
  }
  // Commas would split the name into a family list.
  std::replace(face.family.begin(), face.family.end(), ',', ' ');
  return face;
}

class Layout {
 public:
  Layout(const PangoCairoFunctions& lib, const FontDescription& font) : lib_(lib) {
    // The 1×1 alpha surface only gives the layout a Cairo context; nothing is drawn on it.
    surface_ = lib_.cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_ = lib_.cairo_create(surface_);
    layout_ = lib_.pango_cairo_create_layout(cairo_);
    const Face face = ParseFaceName(font.name);
    description_ = lib_.pango_font_description_new();
    // The face comes first and the generic family second, so the generic one serves only when the
    // face is not found.
    const std::string families = WindowsTextToUtf8(face.family) + "," + GenericFamily(face.family);
    lib_.pango_font_description_set_family(description_, families.c_str());
    // A weight of 0 or less means normal (400); others are kept within 100 to 1000, and a bold
    // face name raises the weight to at least 700.
    const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 1000);
    lib_.pango_font_description_set_weight(description_,
                                           static_cast<PangoWeight>(face.bold ? std::max(weight, 700) : weight));
    lib_.pango_font_description_set_style(description_, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Set first so that a height of 0 keeps the default size.
    SetEmPixels(kDefaultEmPixels);
    if (font.height < 0) {
      // Negated in 64 bits so the most negative int does not overflow; capped at 4096 pixels.
      SetEmPixels(std::min(-static_cast<int64_t>(font.height), int64_t{4096}));
    } else if (font.height > 0) {
      // The cell height of a 1000-pixel em gives the face's proportion.
      SetEmPixels(1000);
      PangoFontMetrics* metrics = Metrics();
      const double cell =
          double(lib_.pango_font_metrics_get_ascent(metrics) + lib_.pango_font_metrics_get_descent(metrics)) /
          PANGO_SCALE;
      lib_.pango_font_metrics_unref(metrics);
      // Em = height × 1000 / cell: if a 1000-pixel em has a 1150-pixel cell, a height of 23 gives
      // an em of 20. The divisor is at least 1 and the result stays within 1 to 4096.
      SetEmPixels(std::clamp(font.height * 1000.0 / std::max(cell, 1.0), 1.0, 4096.0));
    }
    lib_.pango_layout_set_font_description(layout_, description_);
    PangoAttrList* attributes = lib_.pango_attr_list_new();
    if (font.underline) lib_.pango_attr_list_insert(attributes, lib_.pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strike_out) lib_.pango_attr_list_insert(attributes, lib_.pango_attr_strikethrough_new(TRUE));
    lib_.pango_layout_set_attributes(layout_, attributes);
    // Pango's layout keeps its own reference to the list, so it is released here.
    lib_.pango_attr_list_unref(attributes);
    if (font.width > 0) {
      // The metrics are taken at the final em size: an average width of 8 with a requested width
      // of 12 gives a stretch of 1.5.
      PangoFontMetrics* metrics = Metrics();
      const double average = double(lib_.pango_font_metrics_get_approximate_char_width(metrics)) / PANGO_SCALE;
      lib_.pango_font_metrics_unref(metrics);
      if (average > 0) stretch_ = std::clamp(font.width / average, 0.01, 100.0);
    }
  }
  // Released in the reverse order of creation.
  ~Layout() {
    lib_.pango_font_description_free(description_);
    lib_.g_object_unref(layout_);
    lib_.cairo_destroy(cairo_);
    lib_.cairo_surface_destroy(surface_);
  }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  void SetText(std::string_view text) {
    const std::string utf8 = WindowsTextToUtf8(text);
    lib_.pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
  }

  TextSize Size() const {
    PangoRectangle logical;
    lib_.pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    // Only the width is stretched; the height is the logical line height.
    return {static_cast<int>(std::lround(logical.width * stretch_)), logical.height};
  }

  PangoLayout* layout() const { return layout_; }
  double stretch() const { return stretch_; }

 private:
  // The metrics of the font as described so far; the caller unrefs them.
  PangoFontMetrics* Metrics() const {
    return lib_.pango_context_get_metrics(lib_.pango_layout_get_context(layout_), description_, nullptr);
  }
  void SetEmPixels(double pixels) {
    lib_.pango_font_description_set_absolute_size(description_, pixels * PANGO_SCALE);
    // Re-applied after each change so the layout uses the new size.
    lib_.pango_layout_set_font_description(layout_, description_);
  }

  const PangoCairoFunctions& lib_;
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  PangoLayout* layout_;
  PangoFontDescription* description_;
  double stretch_ = 1.0;
};

}  // namespace

Expected<TextSize> MeasureText(const FontDescription& font, std::string_view text) {
  const Expected<PangoCairoFunctions>& loaded = LoadPangoCairo();
  if (!loaded) return loaded.failure();
  Layout layout(*loaded, font);
  layout.SetText(text);
  return layout.Size();
}

Expected<void> DrawText(Image& image, const FontDescription& font, int x, int y, std::string_view text) {
  const Expected<PangoCairoFunctions>& loaded = LoadPangoCairo();
  if (!loaded) return loaded.failure();
  const PangoCairoFunctions& lib = *loaded;
  EnsureDirectColour(image);
  Layout layout(lib, font);
  layout.SetText(text);
  PangoRectangle ink;
  lib.pango_layout_get_pixel_extents(layout.layout(), &ink, nullptr);
  // Text with no ink, such as an empty text, draws nothing and succeeds.
  if (ink.width <= 0 || ink.height <= 0) return {};

  // The ink box, stretched and turned about the text's origin, gives the mask's size.
  const double angle = -font.escapement / 10.0 * M_PI / 180.0;
  cairo_matrix_t matrix;
  lib.cairo_matrix_init_rotate(&matrix, angle);
  // Scaling after rotating applies the stretch along the text's own x axis, before the turn.
  lib.cairo_matrix_scale(&matrix, layout.stretch(), 1.0);
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (int corner = 0; corner < 4; ++corner) {
    double cx = ink.x + (corner & 1 ? ink.width : 0), cy = ink.y + (corner & 2 ? ink.height : 0);
    lib.cairo_matrix_transform_point(&matrix, &cx, &cy);
    left = std::min(left, cx);
    right = std::max(right, cx);
    top = std::min(top, cy);
    bottom = std::max(bottom, cy);
  }
  // A pixel of margin on each side holds antialiased edges: an unturned ink box from x 0 to 10
  // gives mask_left −1 and a mask width of 12.
  const int mask_left = static_cast<int>(std::floor(left)) - 1;
  const int mask_top = static_cast<int>(std::floor(top)) - 1;
  const int mask_width = static_cast<int>(std::ceil(right)) + 1 - mask_left;
  const int mask_height = static_cast<int>(std::ceil(bottom)) + 1 - mask_top;
  if (!IsAllowedSize(mask_width, mask_height) || mask_width <= 0 || mask_height <= 0) return {};

  cairo_surface_t* surface = lib.cairo_image_surface_create(CAIRO_FORMAT_A8, mask_width, mask_height);
  cairo_t* cairo = lib.cairo_create(surface);
  lib.cairo_translate(cairo, -mask_left, -mask_top);
  lib.cairo_transform(cairo, &matrix);
  // The context's transform has changed, so the layout is updated before it is shown.
  lib.pango_cairo_update_layout(cairo, layout.layout());
  lib.pango_cairo_show_layout(cairo, layout.layout());
  lib.cairo_destroy(cairo);
  // The context is destroyed and the surface flushed before its bytes are read.
  lib.cairo_surface_flush(surface);

  const uint8_t* mask = lib.cairo_image_surface_get_data(surface);
  const int stride = lib.cairo_image_surface_get_stride(surface);
  // The colour has red in its low byte; it is listed blue, green, red to match the pixel's byte
  // order.
  const int colour[3] = {static_cast<int>(font.colour >> 16 & 255), static_cast<int>(font.colour >> 8 & 255),
                         static_cast<int>(font.colour & 255)};
  const int bytes = image.bytes_per_pixel();
  for (int row = 0; row < mask_height; ++row) {
    // Mask pixel (column, row) lands at (x + mask_left + column, y + mask_top + row), the mask's
    // origin being the text's origin; 64-bit sums avoid overflow.
    const int64_t to_y = int64_t{y} + mask_top + row;
    if (to_y < 0 || to_y >= image.height()) continue;
    for (int column = 0; column < mask_width; ++column) {
      const int coverage = mask[static_cast<size_t>(row) * stride + column];
      const int64_t to_x = int64_t{x} + mask_left + column;
      if (coverage == 0 || to_x < 0 || to_x >= image.width()) continue;
      uint8_t* pixel = image.row(static_cast<int>(to_y)) + to_x * bytes;
      // Each of the first three bytes moves towards the colour by coverage / 255: a byte of 0,
      // colour 255 and coverage 128 give 128. A fourth byte is left as it is.
      for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>(pixel[k] + (colour[k] - pixel[k]) * coverage / 255);
    }
  }
  lib.cairo_surface_destroy(surface);
  return {};
}

}  // namespace ixo::graphics
