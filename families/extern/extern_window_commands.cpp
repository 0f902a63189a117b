// Other programs' top-level windows: found by title (and class), brought
// forward, restored, closed, and looked at through their handles.
#include <string>

#include "families/extern/extern_commands.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"

namespace ixo::extern_commands {

namespace {

// Answers are the texts "1" and "0".
std::string Flag(bool on) { return on ? "1" : "0"; }

// A handle is given to the script as a decimal number, 0 when no window was found.
std::string HandleText(platform::WindowId window) { return std::to_string(window); }

// Titles and program files are cut to kMaxWindowText (511) bytes.
std::string Cut(std::string text) {
  if (text.size() > kMaxWindowText) text.resize(kMaxWindowText);
  return text;
}

// The point is parameters 1 and 2, each 0 when it is not a number.
platform::Point PointParameters(const Engine& engine) {
  return {EvaluateNumber(engine.slots.P(1), 0), EvaluateNumber(engine.slots.P(2), 0)};
}

// Finds a window by the title in parameter 1 with an empty class; "exists" alone also passes a
// class.
platform::WindowId FindByTitle(const Engine& engine, ForeignWindows& windows) {
  return windows.Find(engine.slots.P(1), "");
}

}  // namespace

// The number is cast to 32 bits unsigned before it becomes a handle, so -1 turns into 4294967295;
// the fallback is used when the parameter is not a number.
platform::WindowId HandleParameter(const Engine& engine, int parameter, int32_t fallback) {
  return static_cast<uint32_t>(EvaluateNumber(engine.slots.P(parameter), fallback));
}

// Answers "1" only when a window with that title was found, and only then is it brought forward.
Result ActivateCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId found = FindByTitle(engine, windows);
  if (found) windows.Activate(found);
  return Flag(found != 0);
}

// Always answers "1", whether or not the handle names a window.
Result OpenIconCommand(Engine& engine, ForeignWindows& windows) {
  windows.Restore(HandleParameter(engine, 1));
  return Flag(true);
}

Result IsIconicCommand(Engine& engine, ForeignWindows& windows) {
  return Flag(windows.IsMinimized(HandleParameter(engine, 1)));
}

Result CloseCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId found = FindByTitle(engine, windows);
  if (found) windows.RequestClose(found);
  return Flag(found != 0);
}

Result ExistsCommand(Engine& engine, ForeignWindows& windows) {
  return Flag(windows.Find(engine.slots.P(1), engine.slots.P(2)) != 0);
}

// Handle 0 answers "0" without asking the windows.
Result IsHandleCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  return Flag(window != 0 && windows.Exists(window));
}

Result IsVisibleCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  return Flag(window != 0 && windows.IsVisible(window));
}

Result IsEnabledCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  return Flag(window != 0 && windows.IsEnabled(window));
}

// An empty title when no top-level window lies under the point.
Result TitleFromPointCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = windows.TopLevelAt(PointParameters(engine));
  return window ? Cut(windows.Title(window)) : std::string();
}

Result HandleFromPointCommand(Engine& engine, ForeignWindows& windows) {
  return HandleText(windows.TopLevelAt(PointParameters(engine)));
}

Result TitleFromHandleCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  return window ? Cut(windows.Title(window)) : std::string();
}

Result ForegroundWindowCommand(Engine&, ForeignWindows& windows) { return HandleText(windows.Foreground()); }

Result DesktopWindowCommand(Engine&, ForeignWindows& windows) { return HandleText(windows.Desktop()); }

Result HandleCommand(Engine& engine, ForeignWindows& windows) { return HandleText(FindByTitle(engine, windows)); }

Result ModuleFileNameCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  return window ? Cut(windows.ProgramFile(window)) : std::string();
}

Result PositionCommand(Engine& engine, ForeignWindows& windows) {
  const platform::WindowId window = HandleParameter(engine, 1);
  // A handle that is no window has an empty rectangle.
  const platform::Rect rect = window ? windows.Bounds(window).value_or(platform::Rect{}) : platform::Rect{};
  // The four numbers are joined by "^^".
  return NumberText(rect.left) + "^^" + NumberText(rect.top) + "^^" + NumberText(rect.width) + "^^" +
         NumberText(rect.height);
}

}  // namespace ixo::extern_commands
