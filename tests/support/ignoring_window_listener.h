// A window listener that ignores everything: a test's listener derives from it
// and overrides only what it looks at.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

namespace ixo {

class IgnoringWindowListener : public platform::WindowListener {
 public:
  void OnMouseDown(platform::MouseButton, platform::Point) override {}
  void OnMouseMove(platform::Point) override {}
  void OnMouseUp(platform::MouseButton, platform::Point) override {}
  void OnDoubleClick(platform::Point) override {}
  void OnWheel(bool) override {}
  void OnKeyDown(int) override {}
  void OnKeyPress(unsigned char) override {}
  void OnKeyUp(int) override {}
  void OnPaint() override {}
  void OnMoved() override {}
  void OnResized() override {}
  void OnActivation(bool) override {}
  void OnCloseRequest() override {}
  void OnPrivateMessage(uint32_t, uint64_t, uint64_t) override {}
};

}  // namespace ixo
