// How a window looks and behaves to the user: caption, hint, handle, frame,
// state, visibility, whether it takes input, and repainting.
#include "families/window/window_commands.h"
#include "interp/value_text.h"

namespace ixo::window_commands {

namespace {

platform::BorderStyle BorderStyleOf(const std::string& digit) {
  if (digit == "0") return platform::BorderStyle::kDialog;
  if (digit == "2") return platform::BorderStyle::kSingle;
  if (digit == "3") return platform::BorderStyle::kSizeable;
  if (digit == "4") return platform::BorderStyle::kToolSizeable;
  if (digit == "5") return platform::BorderStyle::kToolFixed;
  return platform::BorderStyle::kNone;
}

}  // namespace

Result TitleCommand(Target& t) {
  if (platform::WindowFrames* frames = t.engine.platform.frames) frames->SetTitle(t.native(), t.P(1));
  return kNoResult;
}

Result TooltipCommand(Target& t) {
  if (platform::WindowFrames* frames = t.engine.platform.frames) frames->SetTooltip(t.native(), t.P(1));
  return kNoResult;
}

Result HandleCommand(Target& t) { return std::to_string(t.native()); }

// Only a window without frame stays under the script's control; a framed one is
// left where the user drags it by its caption, unless P2 keeps it managed.
Result BorderStyleCommand(Target& t) {
  const std::string& digit = t.P(1);
  t.window.border = BorderStyleOf(digit);
  if (platform::WindowFrames* frames = t.engine.platform.frames)
    frames->SetBorder(t.native(), t.window.border, t.window.border_icons);
  t.window.managed_position = digit == "1" || t.P(2) == "1";
  return kNoResult;
}

Result BorderIconsCommand(Target& t) {
  t.window.border_icons = {t.P(1) == "1", t.P(2) == "1", t.P(3) == "1", t.P(4) == "1"};
  // The frame keeps its style; only its buttons change.
  if (platform::WindowFrames* frames = t.engine.platform.frames)
    frames->SetBorder(t.native(), t.window.border, t.window.border_icons);
  return kNoResult;
}

Result StateCommand(Target& t) {
  platform::WindowFrames* frames = t.engine.platform.frames;
  if (t.P(1).empty()) return NumberText(frames ? static_cast<int>(frames->State(t.native())) : 0);
  const int32_t state = t.Number(1, 0);
  if (frames && state >= 0 && state <= 2) frames->SetState(t.native(), static_cast<platform::WindowState>(state));
  return kNoResult;
}

Result RepaintCommand(Target& t) {
  t.windows.window_system.Invalidate(t.native());
  return kNoResult;
}

Result VisibleCommand(Target& t) {
  platform::WindowSystem& system = t.windows.window_system;
  if (t.P(1).empty()) return FlagText(system.IsVisible(t.native()));
  if (t.P(1) == "0")
    system.Hide(t.native());
  else
    system.Show(t.native());
  return kNoResult;
}

Result EnabledCommand(Target& t) {
  platform::WindowFrames* frames = t.engine.platform.frames;
  if (t.P(1).empty()) return FlagText(!frames || frames->IsEnabled(t.native()));
  if (frames) frames->SetEnabled(t.native(), t.P(1) == "1");
  return kNoResult;
}

}  // namespace ixo::window_commands
