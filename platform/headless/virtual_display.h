// The virtual desktops that share one space of window handles, as the programs
// on one display do: engines on desktops of one display find each other's
// windows and exchange messages. A desktop made without a display has one of
// its own.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/window_system.h"

namespace ixo::platform {

class VirtualDesktop;

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The first handle a joining desktop hands out; its later ones follow it.
  // Handles stay within 32 bits, the width in which engines exchange them.
  WindowId Join(VirtualDesktop& desktop);
  void Leave(const VirtualDesktop& desktop);

  // Every desktop of the display, in the order they joined (gaps left out).
  std::vector<VirtualDesktop*> Desktops() const;
  // The desktop that holds the window; nullptr when none does.
  VirtualDesktop* Holding(WindowId window) const;

 private:
  std::vector<VirtualDesktop*> slots_;  // nullptr where a desktop left
};

}  // namespace ixo::platform
