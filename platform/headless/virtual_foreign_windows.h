// Every window of the virtual desktops alive in this process, seen as a script
// sees other programs' windows: the engine's own, the windows of engines on
// other virtual desktops (two engines of one test talk to each other through
// them), and the foreign windows a test opened.
#pragma once

#include "platform/foreign_windows.h"
#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {

// The handle of the desktop behind every window: above every virtual window's
// handle, and not one that a negative number turns into.
inline constexpr WindowId kVirtualDesktopWindow = 0x40000000;

class VirtualForeignWindows : public ForeignWindows {
 public:
  // Searches begin with desktop's windows, then those of the others.
  explicit VirtualForeignWindows(VirtualDesktop& desktop) : desktop_(desktop) {}

  WindowId Find(std::string_view title, std::string_view class_name) override;
  bool Exists(WindowId window) override;
  bool IsVisible(WindowId window) override;
  bool IsEnabled(WindowId window) override;
  bool IsMinimized(WindowId window) override;
  std::string Title(WindowId window) override;
  std::optional<Rect> Bounds(WindowId window) override;
  std::string ProgramFile(WindowId window) override;
  WindowId TopLevelAt(Point screen_position) override;
  WindowId Foreground() override { return desktop_.focus(); }
  WindowId Desktop() override { return kVirtualDesktopWindow; }
  void Activate(WindowId window) override;
  void Restore(WindowId window) override;
  void RequestClose(WindowId window) override;
  void Post(WindowId window, uint32_t number, uint32_t first, uint32_t second) override;
  void Send(WindowId window, uint32_t number, uint32_t first, uint32_t second) override;

 private:
  // Every live desktop, this one first.
  std::vector<VirtualDesktop*> Desktops() const;

  VirtualDesktop& desktop_;
};

}  // namespace ixo::platform
