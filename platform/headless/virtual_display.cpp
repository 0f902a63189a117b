#include "platform/headless/virtual_display.h"

#include <algorithm>

#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {

namespace {

// A desktop's handles begin with its slot above this many bits.
constexpr int kSlotShift = 20;

}  // namespace

WindowId VirtualDisplay::Join(VirtualDesktop& desktop) {
  // The lowest free slot: a desktop alone on its display hands out 1, 2, 3...
  auto free = std::find(slots_.begin(), slots_.end(), nullptr);
  const size_t slot = static_cast<size_t>(free - slots_.begin());
  if (free == slots_.end()) slots_.push_back(&desktop);
  else *free = &desktop;
  return (static_cast<WindowId>(slot) << kSlotShift) + 1;
}

void VirtualDisplay::Leave(const VirtualDesktop& desktop) {
  std::replace(slots_.begin(), slots_.end(), const_cast<VirtualDesktop*>(&desktop), static_cast<VirtualDesktop*>(nullptr));
  while (!slots_.empty() && !slots_.back()) slots_.pop_back();
}

std::vector<VirtualDesktop*> VirtualDisplay::Desktops() const {
  std::vector<VirtualDesktop*> desktops;
  std::copy_if(slots_.begin(), slots_.end(), std::back_inserter(desktops), [](VirtualDesktop* d) { return d; });
  return desktops;
}

VirtualDesktop* VirtualDisplay::Holding(WindowId window) const {
  const WindowId slot = window >> kSlotShift;
  if (slot >= slots_.size() || !slots_[slot] || !slots_[slot]->window(window)) return nullptr;
  return slots_[slot];
}

}  // namespace ixo::platform
