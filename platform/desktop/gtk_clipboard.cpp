/*
 * Moves text and pictures between the engine and GTK's CLIPBOARD selection, converting on every
 * read and write. Pictures cross as packed rows of 3 bytes per pixel, blue first, on the engine's
 * side and as GdkPixbuf on GTK's side. Each write sets owned_ and marks the content storable, and
 * the destructor uses owned_ to decide whether to store it; Clear resets owned_.
 */
#include "platform/desktop/gtk_clipboard.h"

#include <gtk/gtk.h>

#include "base/charset.h"

namespace ixo::platform {

namespace {

::GtkClipboard* Selection() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// Lets a clipboard manager take a copy of what this program put there.
void AllowStoring(::GtkClipboard* clipboard) { gtk_clipboard_set_can_store(clipboard, nullptr, 0); }

}  // namespace

DesktopClipboard::~DesktopClipboard() {
  // The store is skipped when no default display is open.
  if (owned_ && gdk_display_get_default()) gtk_clipboard_store(Selection());
}

void DesktopClipboard::Clear() {
  // Only the owner can empty the selection: take it with an empty text first,
  // then give it up, so that nobody owns it any more.
  gtk_clipboard_set_text(Selection(), "", 0);
  gtk_clipboard_clear(Selection());
  // Nothing of this engine's is left, so the destructor has nothing to store.
  owned_ = false;
}

bool DesktopClipboard::HoldsText() { return gtk_clipboard_wait_is_text_available(Selection()); }

bool DesktopClipboard::HoldsPicture() { return gtk_clipboard_wait_is_image_available(Selection()); }

std::optional<std::string> DesktopClipboard::Text() {
  // Blocks until the selection's owner answers; null when no text is offered.
  gchar* text = gtk_clipboard_wait_for_text(Selection());
  if (!text) return std::nullopt;
  std::string converted = Utf8ToWindowsText(text);
  g_free(text);
  return converted;
}

void DesktopClipboard::SetText(std::string_view text) {
  const std::string utf8 = WindowsTextToUtf8(text);
  gtk_clipboard_set_text(Selection(), utf8.data(), static_cast<gint>(utf8.size()));
  AllowStoring(Selection());
  owned_ = true;
}

std::optional<ClipboardPicture> DesktopClipboard::Picture() {
  GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(Selection());
  if (!pixbuf) return std::nullopt;
  ClipboardPicture picture;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
      channels >= 3) {
    picture.width = gdk_pixbuf_get_width(pixbuf);
    picture.height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Rows are packed with no padding, unlike the pixbuf's rowstride: a 2×2 picture takes 12
    // bytes.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    uint8_t* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
      const guchar* in = pixels + static_cast<size_t>(y) * stride;
      for (int x = 0; x < picture.width; ++x, in += channels, out += 3) {
        // Transparent parts come out over white, as a picture without alpha shows them.
        const unsigned opacity = alpha ? in[3] : 255;
        // Writing out[2 - c] turns RGB into BGR. Blend example: in[c]=100 with opacity 128 gives
        // (12800+32385)/255 = 177.
        for (int c = 0; c < 3; ++c) out[2 - c] = static_cast<uint8_t>((in[c] * opacity + 255 * (255 - opacity)) / 255);
      }
    }
  }
  g_object_unref(pixbuf);
  // A pixbuf that is not 8-bit RGB with at least 3 channels leaves width at 0, so it reads as no
  // picture.
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  return picture;
}

void DesktopClipboard::SetPicture(const ClipboardPicture& picture) {
  // Rejects empty sizes and buffers shorter than width×height×3.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 3)
    return;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.width, picture.height);
  if (!pixbuf) return;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const uint8_t* in = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    // Target rows start at the pixbuf's own stride, which may be padded; the source stays packed.
    guchar* out = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  gtk_clipboard_set_image(Selection(), pixbuf);
  g_object_unref(pixbuf);
  // Set after the content, because it applies to what the selection holds now.
  AllowStoring(Selection());
  owned_ = true;
}

}  // namespace ixo::platform
