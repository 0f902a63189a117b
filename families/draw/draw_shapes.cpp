// "line", "rect", "ellipse" and "polygon" on the current image. Shapes with an
// opacity below 100 are drawn on a work image in front of a key colour and
// blended onto the image, the key colour left out.
#include <algorithm>
#include <limits>
#include <vector>

#include "families/draw/draw_command.h"
#include "image/kernels/kernels.h"
#include "image/rasterizer.h"
#include "interp/variables.h"

namespace ixo::graphics {

namespace {

// Narrows a 64-bit sum to int, stopping at the int limits, so x + width beyond the largest int
// gives the largest int instead of wrapping round.
int Clamp(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The parameters shared by "rect" and "ellipse": position, size, colour, pen width and opacity in
// percent.
struct ShapeBox {
  int x, y, width, height;
  uint32_t colour;
  int pen_width;
  int opacity;
  int corner_width = 0;  // "rect" only
  int corner_height = 0;
};

// Parameters 1 to 9 in order: x and y default to 0, width and height to 50, pen width to 0 and
// opacity to 100; the colour keeps only its low 24 bits, and corner sizes are read only when
// corners is true.
ShapeBox ReadShapeBox(const Engine& engine, bool corners) {
  return {Number(engine, 1, 0),  Number(engine, 2, 0),   Number(engine, 3, 50),
          Number(engine, 4, 50), static_cast<uint32_t>(Number(engine, 5, 0)) & 0xFFFFFF,
          Number(engine, 6, 0),  Number(engine, 7, 100), corners ? Number(engine, 8, 0) : 0,
          corners ? Number(engine, 9, 0) : 0};
}

// Pen and brush for a shape in one colour: filled without a pen width, outlined with one.
void TakeColour(Image& image, const ShapeBox& box) {
  image.drawing.pen = {box.colour, box.pen_width};
  image.drawing.brush = {box.colour, box.pen_width == 0};
}

using ShapeDrawer = void (*)(Image& image, int left, int top, int right, int bottom, const ShapeBox& box);

// Draws the shape on a w × h work image filled with the key colour, then blends
// it onto the image with all three channel opacities set to the shape's.
void BlendShape(Engine& engine, Image& image, const ShapeBox& box, ShapeDrawer draw) {
  if (box.width <= 0 || box.height <= 0 || !IsAllowedSize(box.width, box.height)) return;
  // The key is blue (255) for a black shape and black otherwise, so it always differs from the
  // shape's colour and can be left out of the blend.
  const uint32_t key = box.colour == 0 ? 255 : 0;
  Image work(box.width, box.height);
  work.Fill(static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key));
  TakeColour(work, box);
  // The shape is inset by half the pen width so its outline stays inside the work image: a pen of
  // width 6 draws within 3 and width minus 3.
  const int d = box.pen_width / 2;
  draw(work, d, d, box.width - d, box.height - d, box);
  DrawState& state = DrawStateOf(engine);
  // The shape's opacity is written into the engine's shared effect parameters and is not put back
  // afterwards.
  state.effects.opacity = {box.opacity, box.opacity, box.opacity};
  BlendedCopy(work, image, {0, 0, box.width, box.height, box.x, box.y, box.width, box.height}, true,
              static_cast<int32_t>(key), state.effects, state.deform);
}

// Fits the ShapeDrawer signature; it draws with the pen and brush TakeColour set on the work
// image.
void RoundRectangle(Image& image, int left, int top, int right, int bottom, const ShapeBox& box) {
  DrawRectangle(image, left, top, right, bottom, box.corner_width, box.corner_height, image.drawing.pen,
                image.drawing.brush);
}

void Ellipse(Image& image, int left, int top, int right, int bottom, const ShapeBox&) {
  DrawEllipse(image, left, top, right, bottom, image.drawing.pen, image.drawing.brush);
}

}  // namespace

// The end point sets how far the image grows; the start is parameters 1 and 2 when parameter 1 is
// given, otherwise the previous line's end, so lines can be chained.
Result DrawLineCommand(Engine& engine, Image& image) {
  const int x2 = Number(engine, 3, 0);
  const int y2 = Number(engine, 4, 0);
  image.GrowTo(x2, y2);
  // Pen colour comes from parameter 6 and width from parameter 5, defaulting to 1.
  image.drawing.pen = {static_cast<uint32_t>(Number(engine, 6, 0)) & 0xFFFFFF, Number(engine, 5, 1)};
  if (!IsEmpty(engine, 1)) image.drawing.pen_position = {Number(engine, 1, 0), Number(engine, 2, 0)};
  const PenPosition from = image.drawing.pen_position;
  DrawLine(image, {from.x, from.y}, {x2, y2}, image.drawing.pen);
  image.drawing.pen_position = {x2, y2};
  return kNoResult;
}

Result DrawRectCommand(Engine& engine, Image& image) {
  const ShapeBox box = ReadShapeBox(engine, true);
  image.GrowTo(Clamp(int64_t{box.x} + box.width), Clamp(int64_t{box.y} + box.height));
  // Rounded corners are chosen by parameter 8 being present, not by its value, so a corner width
  // of "0" still takes the rounded-rectangle path.
  const bool corners = !IsEmpty(engine, 8);
  const int d = box.pen_width / 2;
  // Opaque shapes are drawn directly; a translucent filled square-cornered box is tinted in place;
  // any other translucent rectangle goes through the work image.
  if (box.opacity == 100) {
    TakeColour(image, box);
    if (corners || box.pen_width != 0) {
      RoundRectangle(image, Clamp(int64_t{box.x} + d), Clamp(int64_t{box.y} + d),
                     Clamp(int64_t{box.x} + box.width - d), Clamp(int64_t{box.y} + box.height - d), box);
    } else {
      // An opaque filled square-cornered box needs no pen, so it is filled straight in its colour
      // with no inset.
      FillRectangle(image, box.x, box.y, Clamp(int64_t{box.x} + box.width), Clamp(int64_t{box.y} + box.height),
                    box.colour);
    }
  } else if (!corners && box.pen_width == 0) {
    TintedFill(image, box.x, box.y, box.width, box.height, box.colour, box.opacity);
  } else {
    BlendShape(engine, image, box, RoundRectangle);
  }
  return kNoResult;
}

Result DrawEllipseCommand(Engine& engine, Image& image) {
  const ShapeBox box = ReadShapeBox(engine, false);
  image.GrowTo(Clamp(int64_t{box.x} + box.width), Clamp(int64_t{box.y} + box.height));
  // Any opacity other than 100, including values above it, is drawn through the work image.
  if (box.opacity != 100) {
    BlendShape(engine, image, box, Ellipse);
    return kNoResult;
  }
  TakeColour(image, box);
  const int d = box.pen_width / 2;
  DrawEllipse(image, Clamp(int64_t{box.x} + d), Clamp(int64_t{box.y} + d), Clamp(int64_t{box.x} + box.width - d),
              Clamp(int64_t{box.y} + box.height - d), image.drawing.pen, image.drawing.brush);
  return kNoResult;
}

// The points come from the elements of the variable named by parameter 3, taken in pairs, scaled
// by zoom percent and offset by x and y; with x 5, zoom 150 and element "10", the point's x is 5 +
// 150 × 10 / 100 = 20; an odd last element is ignored.
Result DrawPolygonCommand(Engine& engine, Image& image) {
  const int x = Number(engine, 1, 0);
  const int y = Number(engine, 2, 0);
  const uint32_t colour = static_cast<uint32_t>(Number(engine, 4, 0)) & 0xFFFFFF;
  const int pen_width = Number(engine, 5, 0);
  const int64_t zoom = Number(engine, 6, 100);
  const int variable = FindOrCreateVariable(engine, Parameter(engine, 3));
  // A negative index means no variable could be found or made, and nothing is drawn.
  if (variable < 0) return kNoResult;
  const std::vector<std::string>& elements = engine.variables.at(variable).elements;
  std::vector<Point> points;
  for (size_t i = 0; i + 1 < elements.size(); i += 2)
    points.push_back({Clamp(x + zoom * EvaluateNumber(elements[i], 0) / 100),
                      Clamp(y + zoom * EvaluateNumber(elements[i + 1], 0) / 100)});
  // A pen width draws the points as an open line; without one the polygon is filled with a 1-pixel
  // outline in the same colour.
  if (pen_width != 0) {
    DrawPolyline(image, points, {colour, pen_width});
  } else {
    DrawPolygon(image, points, colour, {colour, 1});
  }
  return kNoResult;
}

}  // namespace ixo::graphics
