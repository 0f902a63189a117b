// "clipboard" clear | get format|text|image | set text|image: the desktop's
// clipboard. Pictures go to and come from the draw family's images (windows'
// back buffers and memory images) as 24-bit pictures.
#include <cstring>
#include <optional>
#include <string>

#include "families/draw/draw_command.h"
#include "families/system/system_commands.h"
#include "interp/error_report.h"

namespace ixo::system_commands {

namespace {

constexpr const char* kNoClipboard = "The clipboard cannot be reached on this desktop.";

platform::ClipboardPicture PictureOf(const graphics::Image& image) {
  graphics::Image direct = image;
  direct.ConvertTo(24);
  platform::ClipboardPicture picture;
  picture.width = direct.width();
  picture.height = direct.height();
  const size_t row_bytes = static_cast<size_t>(picture.width) * 3;
  picture.pixels.resize(row_bytes * picture.height);
  for (int y = 0; y < picture.height; ++y) std::memcpy(picture.pixels.data() + y * row_bytes, direct.row(y), row_bytes);
  return picture;
}

// The clipboard's picture in place of the image's pixels; the image keeps its
// place (and its account in the engine's memory budget).
void CopyInto(const platform::ClipboardPicture& picture, graphics::Image& image) {
  graphics::Image copy(picture.width, picture.height, 24);
  if (copy.width() != picture.width || copy.height() != picture.height) return;  // a size no image may have
  const size_t row_bytes = static_cast<size_t>(picture.width) * 3;
  if (picture.pixels.size() < row_bytes * picture.height) return;
  for (int y = 0; y < picture.height; ++y) std::memcpy(copy.row(y), picture.pixels.data() + y * row_bytes, row_bytes);
  copy.drawing = image.drawing;
  image = std::move(copy);
}

Result Get(Engine& engine, platform::Clipboard& clipboard) {
  const std::string& what = engine.slots.K(4);
  if (what == "format") {
    if (clipboard.HoldsPicture()) return std::string("bitmap");
    return std::string(clipboard.HoldsText() ? "text" : "unknown");
  }
  if (what == "text") {
    std::string text = clipboard.Text().value_or("");
    // A longer text is cut to what a result could hold where objects were written.
    if (text.size() > kMaxClipboardText) text.resize(kMaxClipboardText);
    return text;
  }
  if (what == "image") {
    graphics::Image* image = graphics::ResolveImageOrReport(engine, engine.slots.P(1));
    if (!image) return kNoResult;
    if (const std::optional<platform::ClipboardPicture> picture = clipboard.Picture()) CopyInto(*picture, *image);
    return kNoResult;
  }
  return UnknownCommand(engine);
}

Result Set(Engine& engine, platform::Clipboard& clipboard) {
  const std::string& what = engine.slots.K(4);
  if (what == "text") {
    clipboard.SetText(engine.slots.P(1));
    return kNoResult;
  }
  if (what == "image") {
    const graphics::Image* image = graphics::ResolveImageOrReport(engine, engine.slots.P(1));
    if (image) clipboard.SetPicture(PictureOf(*image));
    return kNoResult;
  }
  return UnknownCommand(engine);
}

}  // namespace

Result ClipboardCommand(Engine& engine) {
  const std::string& operation = engine.slots.K(3);
  if (operation != "clear" && operation != "get" && operation != "set") return UnknownCommand(engine);
  if (!engine.platform.clipboard) {
    ReportError(engine, kNoClipboard);
    return kNoResult;
  }
  platform::Clipboard& clipboard = *engine.platform.clipboard;
  if (operation == "clear") {
    clipboard.Clear();
    return kNoResult;
  }
  return operation == "get" ? Get(engine, clipboard) : Set(engine, clipboard);
}

}  // namespace ixo::system_commands
