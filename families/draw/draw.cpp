// The "draw" family. K2 is "mem", "isequal", "mx", or an image reference naming
// the current image whose operation K3 names ("paint" in K3 names a window):
//   "m..."         the back buffer of window 0
//   0 .. 254       the back buffer of that window, when it exists and has one
//   -1 .. -256     memory image 1 .. 256, created 1×1 black when its slot is empty
// Everything else names no image.
#include "families/draw/draw_state.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "families/draw/draw_command.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/value_text.h"
#include "interp/variables.h"
#include "windows/engine_windows.h"

namespace ixo {

namespace graphics {

// On first use, registers a shutdown hook that erases the state, then obtains it through Get with
// the engine's memory. Later calls return at the Find, so the hook is added once. The hook holds
// engine by reference.
DrawState& DrawStateOf(Engine& engine) {
  if (DrawState* state = engine.extensions.Find<DrawState>()) return *state;
  // The memory images go when the object shuts down, before its windows.
  engine.hooks.on_shutdown.push_back([&engine] { engine.extensions.Erase<DrawState>(); });
  return engine.extensions.Get<DrawState>(engine.memory);
}

Image* ResolveImage(Engine& engine, std::string_view reference) {
  int32_t number = 0;
  // A reference starting with 'm' always means window 0. Anything else is evaluated, and text that
  // is not a number falls back to -10000, which lies in neither range below and so names no image.
  if (!reference.empty() && reference[0] == 'm') {
    number = 0;
  } else {
    number = EvaluateNumber(reference, -10000);
  }
  // A missing window collection, a missing window and a window without a back buffer all give
  // nullptr.
  if (number >= 0 && number <= 254) {
    EngineWindows* windows = WindowsOf(engine);
    EngineWindow* window = windows ? windows->at(number) : nullptr;
    return window ? window->back_buffer.get() : nullptr;
  }
  // -number - 1 maps -1 to slot 0 and -256 to slot 255; for example, -3 gives slot 2.
  if (number >= -256 && number <= -1) return DrawStateOf(engine).memory.Get(-number - 1);
  return nullptr;
}

Image* ResolveImageOrReport(Engine& engine, std::string_view reference) {
  Image* image = ResolveImage(engine, reference);
  if (!image) ReportError(engine, message::kInvalidImage);
  return image;
}

namespace {

// Scans every slot comparing addresses. An image counts as a memory image only if some held slot
// returns that very pointer.
bool IsMemoryImage(Engine& engine, const Image* image) {
  MemoryImages& memory = DrawStateOf(engine).memory;
  for (int slot = 0; slot < kMemoryImageSlots; ++slot)
    if (memory.Holds(slot) && memory.Get(slot) == image) return true;
  return false;
}

// The slot "mem" "exists" and "delete" mean: abs(n + 1), so -1 .. -256 name their own.
int64_t MemorySlot(const Engine& engine) { return std::llabs(int64_t{Number(engine, 1, 2)} + 1); }

Result Memory(Engine& engine) {
  DrawState& state = DrawStateOf(engine);
  const std::string& operation = engine.slots.K(3);
  if (operation == "create") {
    // Create answers a 0-based slot, negative for none. The script sees -(slot + 1), so slot 0
    // comes back as -1, a valid memory reference.
    const int slot = state.memory.Create();
    if (slot < 0) return kNoResult;
    return NumberText(-(slot + 1));
  }
  if (operation == "exists") {
    const int64_t slot = MemorySlot(engine);
    // Slots past 255 answer -1 rather than a flag; for example, P1 = -300 gives abs(-299) = 299.
    if (slot > 255) return NumberText(-1);
    return FlagText(state.memory.Holds(static_cast<int>(slot)));
  }
  if (operation == "delete") {
    const int64_t slot = MemorySlot(engine);
    // Unlike "exists", an out-of-range "delete" is reported as an invalid image.
    if (slot > 255) {
      ReportError(engine, message::kInvalidImage);
    } else {
      state.memory.Release(static_cast<int>(slot));
    }
  }
  return kNoResult;
}

// Sets a parameter from P(n) unless that slot is empty.
void Keep(const Engine& engine, int n, int& value) {
  if (!IsEmpty(engine, n)) value = Number(engine, n, 0);
}

Result Matrix(Engine& engine) {
  DrawState& state = DrawStateOf(engine);
  const std::string& operation = engine.slots.K(3);
  // Only the fields whose slots are non-empty change, so a script can update one corner by leaving
  // the others empty. Other K3 values change nothing.
  if (operation == "deform") {
    Keep(engine, 1, state.deform.top_left);
    Keep(engine, 2, state.deform.top_right);
    Keep(engine, 3, state.deform.bottom_left);
    Keep(engine, 4, state.deform.bottom_right);
  } else if (operation == "effects") {
    EffectParameters& effects = state.effects;
    Keep(engine, 1, effects.mode);
    Keep(engine, 2, effects.x_step);
    Keep(engine, 3, effects.y_step);
    // P4..P6 fill opacity[0..2], and P7..P9 fill shift[0..2].
    for (int k = 0; k < 3; ++k) Keep(engine, 4 + k, effects.opacity[k]);
    for (int k = 0; k < 3; ++k) Keep(engine, 7 + k, effects.shift[k]);
    Keep(engine, 10, effects.cycle_length);
  }
  return kNoResult;
}

Result LastDifference(Engine& engine) {
  const DrawState& state = DrawStateOf(engine);
  // Answers the position stored by the last comparison. Other K3 values give no result.
  if (engine.slots.K(3) == "x") return NumberText(state.difference_x);
  if (engine.slots.K(3) == "y") return NumberText(state.difference_y);
  return kNoResult;
}

Result GetPixels(Engine& engine, Image& image) {
  std::string colours;
  // Up to six (x, y) pairs from P1..P12. The first pair is always read, and each later pair only
  // while its x slot is non-empty. For example, P1=1 P2=2 P3=5 P4=6 gives two colours joined by
  // kListSeparator. A point outside the image gives -1.
  for (int pair = 0; pair < 6; ++pair) {
    const int x_parameter = 1 + 2 * pair;
    if (pair > 0) {
      if (IsEmpty(engine, x_parameter)) break;
      colours += kListSeparator;
    }
    const int x = Number(engine, x_parameter, 0);
    const int y = Number(engine, x_parameter + 1, 0);
    colours += NumberText(image.contains(x, y) ? static_cast<int32_t>(image.Pixel(x, y)) : -1);
  }
  return colours;
}

Result SetPixel(Engine& engine, Image& image) {
  const int x = Number(engine, 1, 0);
  const int y = Number(engine, 2, 0);
  // A point outside the image is ignored without an error.
  if (image.contains(x, y)) image.SetPixel(x, y, static_cast<uint32_t>(Number(engine, 3, 0)));
  return kNoResult;
}

Result CopyMode(Engine& engine, Image& image) {
  static constexpr std::pair<std::string_view, RasterOperation> kModes[] = {
      {"srccopy", RasterOperation::kSourceCopy},       {"srcand", RasterOperation::kSourceAnd},
      {"srcinvert", RasterOperation::kSourceInvert},   {"srcerase", RasterOperation::kSourceErase},
      {"notsrccopy", RasterOperation::kNotSourceCopy}, {"notsrcerase", RasterOperation::kNotSourceErase},
      {"mergecopy", RasterOperation::kMergeCopy},      {"mergepaint", RasterOperation::kMergePaint},
      {"patcopy", RasterOperation::kPatternCopy},      {"patinvert", RasterOperation::kPatternInvert},
      {"dstinvert", RasterOperation::kDestinationInvert}};
  // An unknown keyword matches no entry and leaves the copy mode unchanged.
  for (const auto& [keyword, operation] : kModes)
    if (Parameter(engine, 1) == keyword) image.drawing.copy_mode = operation;
  return kNoResult;
}

Result Width(Engine& engine, Image& image) {
  // An empty P1 reads the width. Otherwise the image is resized, keeping its current height.
  if (IsEmpty(engine, 1)) return NumberText(image.width());
  image.Resize(Number(engine, 1, 0), image.height());
  return kNoResult;
}

Result Height(Engine& engine, Image& image) {
  if (IsEmpty(engine, 1)) return NumberText(image.height());
  image.Resize(image.width(), Number(engine, 1, 0));
  return kNoResult;
}

Result Size(Engine& engine, Image& image) {
  // An empty slot gives 0 for that dimension.
  image.Resize(Number(engine, 1, 0), Number(engine, 2, 0));
  return kNoResult;
}

Result PixelFormat(Engine& engine, Image& image) {
  image.ConvertTo(Number(engine, 1, 0));
  return kNoResult;
}

using Operation = SubCommand<Result (*)(Engine&, Image&)>;

// In the order they are tried.
constexpr Operation kOperations[] = {
    {"rotate", RotateCommand},        {"copyfrom", CopyFromCommand},     {"brushfrom", BrushFromCommand},
    {"line", DrawLineCommand},        {"rect", DrawRectCommand},         {"polygon", DrawPolygonCommand},
    {"ellipse", DrawEllipseCommand},  {"isegual", CompareCommand},       {"getpixel", GetPixels},
    {"setpixel", SetPixel},           {"copymode", CopyMode},            {"width", Width},
    {"height", Height},               {"size", Size},                    {"pixelformat", PixelFormat},
    {"text", DrawTextCommand},        {"load", LoadPictureCommand},      {"save", SavePictureCommand},
};

}  // namespace

}  // namespace graphics

// The order of tests matters. "mem" is tested before "paint", so "mem" "paint" reaches Memory. A
// "paint" K3 wins over the "isequal" and "mx" targets, because PaintCommand reads K2 as a window.
Result DrawFamily(Engine& engine) {
  using namespace graphics;
  const std::string& target = engine.slots.K(2);
  if (target == "mem") return Memory(engine);
  if (engine.slots.K(3) == "paint") return PaintCommand(engine);
  if (target == "isequal") return LastDifference(engine);
  if (target == "mx") return Matrix(engine);
  Image* image = ResolveImageOrReport(engine, target);
  if (!image) return kNoResult;
  const Operation* operation = FindSubCommand(kOperations, engine.slots.K(3));
  if (!operation) {
    return UnknownCommand(engine);
  }
  Result result = operation->handler(engine, *image);
  // Windows show 24-bit pictures: a back buffer given another depth keeps the
  // colours that depth left it and goes back to 24 bits at once.
  if (!IsMemoryImage(engine, image)) image->ConvertTo(24);
  return result;
}

}  // namespace ixo
