// "text" and its sub-commands (K4): plain text placed in a box, the font's size,
// height, character set, style and name, and "ex" with a whole new font.
#include <algorithm>

#include "families/draw/draw_command.h"
#include "image/text_renderer.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/value_text.h"

namespace ixo::graphics {

namespace {

// Face names are cut to the length font requests allow.
constexpr size_t kMaxFaceName = 31;

// True only when the parameter's text is exactly "1", so "01" or "true" count as off.
bool IsOne(const Engine& engine, int n) { return Parameter(engine, n) == "1"; }

// Without the text library the command does nothing but say why.
Result CannotDrawText(Engine& engine, const std::string& why) {
  ReportError(engine, message::kCannotDrawText + why);
  return kNoResult;
}

// The text is measured first so that parameters 7 and 8 can place it within the box of width P3
// and height P4: with a box 100 wide, text 30 wide and "center", x moves by 50 − 15 = 35.
Result PlainText(Engine& engine, Image& image) {
  FontDescription& font = image.drawing.font;
  const std::string& text = Parameter(engine, 5);
  const Expected<TextSize> measured = MeasureText(font, text);
  if (!measured) return CannotDrawText(engine, measured.error());
  const TextSize& size = *measured;
  int64_t x = Number(engine, 1, 0);
  int64_t y = Number(engine, 2, 0);
  if (!IsEmpty(engine, 3)) {
    const int64_t box_width = Number(engine, 3, 0);
    if (Parameter(engine, 7) == "center") x += box_width / 2 - size.width / 2;
    if (Parameter(engine, 7) == "right") x += box_width - size.width;
  }
  if (!IsEmpty(engine, 4)) {
    const int64_t box_height = Number(engine, 4, 0);
    if (Parameter(engine, 8) == "center") y += box_height / 2 - size.height / 2;
    if (Parameter(engine, 8) == "bottom") y += box_height - size.height;
  }
  // The colour is stored in the image's font and stays for later text.
  font.colour = static_cast<uint32_t>(Number(engine, 6, 0)) & 0xFFFFFF;
  // Positions are held within plus or minus the largest image side so that adding the text size
  // for GrowTo stays in range.
  const int left = static_cast<int>(std::clamp<int64_t>(x, -kMaxImageSide, kMaxImageSide));
  const int top = static_cast<int>(std::clamp<int64_t>(y, -kMaxImageSide, kMaxImageSide));
  image.GrowTo(left + size.width, top + size.height);
  if (Expected<void> drawn = DrawText(image, font, left, top, text); !drawn) return CannotDrawText(engine, drawn.error());
  return kNoResult;
}

// A new font replaces the image's font entirely, even when only measuring: empty height gives 0,
// empty colour keeps the current one, weight 1 means 700 and any other number is used as it
// stands, and escapement is tenths of the given value, clamped.
Result ExtendedText(Engine& engine, Image& image) {
  FontDescription font;
  font.height = IsEmpty(engine, 5) ? 0 : Number(engine, 5, 0);
  font.colour = IsEmpty(engine, 6) ? image.drawing.font.colour : static_cast<uint32_t>(Number(engine, 6, 0)) & 0xFFFFFF;
  font.weight = 0;
  if (!IsEmpty(engine, 7)) font.weight = Number(engine, 7, 0) == 1 ? 700 : Number(engine, 7, 0);
  if (!IsEmpty(engine, 8)) font.width = Number(engine, 8, 0);
  if (!IsEmpty(engine, 9)) font.escapement = static_cast<int>(std::clamp<int64_t>(int64_t{Number(engine, 9, 0)} * 10, -3600000, 3600000));
  if (!IsEmpty(engine, 10)) font.italic = IsOne(engine, 10);
  if (!IsEmpty(engine, 11)) font.underline = IsOne(engine, 11);
  font.name = Parameter(engine, 4).substr(0, kMaxFaceName);
  image.drawing.font = font;
  const std::string& text = Parameter(engine, 3);
  // With K5 "getwidth" nothing is drawn; in both cases the result is the text's measured width.
  if (engine.slots.K(5) != "getwidth") {
    Expected<void> drawn = DrawText(image, font, Number(engine, 1, 0), Number(engine, 2, 0), text);
    if (!drawn) return CannotDrawText(engine, drawn.error());
  }
  const Expected<TextSize> measured = MeasureText(font, text);
  if (!measured) return CannotDrawText(engine, measured.error());
  return NumberText(measured->width);
}

}  // namespace

// K4 chooses the part: none draws plain text, "getwidth" measures P1 in the current font, and the
// rest change the image's font for later text; an unknown part is reported and gives no result.
Result DrawTextCommand(Engine& engine, Image& image) {
  FontDescription& font = image.drawing.font;
  const std::string& part = engine.slots.K(4);
  if (part.empty()) return PlainText(engine, image);
  if (part == "getwidth") {
    const Expected<TextSize> measured = MeasureText(font, Parameter(engine, 1));
    return measured ? NumberText(measured->width) : CannotDrawText(engine, measured.error());
  }
  if (part == "size") {
    // "size" takes points, default 10, kept within ±3000 before conversion, while "height" stores
    // its number unchanged.
    font.height = FontHeightForPoints(std::clamp(Number(engine, 1, 10), -3000, 3000));
  } else if (part == "height") {
    font.height = Number(engine, 1, 10);
  } else if (part == "charset") {
    font.charset = Number(engine, 1, 0) & 255;
  } else if (part == "style") {
    // Bold is 700 and anything else 400; each of the four styles is on only when its parameter is
    // exactly "1".
    font.weight = IsOne(engine, 1) ? 700 : 400;
    font.italic = IsOne(engine, 2);
    font.underline = IsOne(engine, 3);
    font.strike_out = IsOne(engine, 4);
  } else if (part == "font") {
    font.name = Parameter(engine, 1) + (IsOne(engine, 2) ? " Bold" : "");
  } else if (part == "ex") {
    return ExtendedText(engine, image);
  } else {
    ReportError(engine, ixo::message::kUnknownCommand);
  }
  return kNoResult;
}

}  // namespace ixo::graphics
