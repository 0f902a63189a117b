// GDK counts in logical pixels, the X server in device pixels: on a desktop
// scaled by an integer factor (GDK_SCALE, or the desktop's own setting) one
// logical pixel is factor × factor device pixels. The engine and its scripts
// see logical pixels only; every direct X call converts its numbers here.
// Private to platform/desktop.
#pragma once

#include <gdk/gdk.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/geometry.h"

namespace ixo::platform {

// The desktop's scale now: GDK keeps it on every window, the root's included.
inline int DeviceScale() { return std::max(gdk_window_get_scale_factor(gdk_get_default_root_window()), 1); }

inline int ToDevice(int logical) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{logical} * DeviceScale(), INT_MIN, INT_MAX));
}

inline Rect ToDevice(Rect logical) {
  return {ToDevice(logical.left), ToDevice(logical.top), ToDevice(logical.width), ToDevice(logical.height)};
}

// Rounds towards minus infinity: a device pixel belongs to the logical pixel
// that covers it, on either side of the screen's origin.
inline int ToLogical(int device) {
  const int scale = DeviceScale();
  return device >= 0 ? device / scale : -static_cast<int>((-int64_t{device} + scale - 1) / scale);
}

inline Point ToLogical(Point device) { return {ToLogical(device.x), ToLogical(device.y)}; }

}  // namespace ixo::platform
