// Repeating millisecond timers on the message loop. A timer first fires one
// interval after it starts and then every interval, never catching up on ticks
// it missed while the loop was busy.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace ixo::platform {

using TimerId = uint64_t;  // 0 is never a timer

class Timers {
 public:
  virtual ~Timers() = default;
  virtual TimerId StartTimer(uint32_t interval_ms, std::function<void()> on_tick) = 0;
  // Stopping a timer that has already stopped does nothing.
  virtual void StopTimer(TimerId timer) = 0;

  // A timer for ticks that look at the pointer and the mouse buttons through
  // InputState. It first fires one interval after it starts. After that a host
  // that can watch the pointer lets it sleep: it fires every interval only while
  // a button is held, and otherwise once soon after anything that may change
  // what lies under the pointer or the buttons' state (the pointer entering or
  // leaving one of the program's windows, a button pressed anywhere, a window
  // hidden), so that an idle program does not wake and the ticks still see
  // every change a tick every interval would have seen. Other hosts run it as
  // an ordinary timer.
  virtual TimerId StartPointerTimer(uint32_t interval_ms, std::function<void()> on_tick) {
    return StartTimer(interval_ms, std::move(on_tick));
  }
  // What a pointer timer's ticks look at changed without the pointer moving
  // (a window started to care about the pointer): it fires soon, once.
  virtual void WakePointerTimer(TimerId) {}
};

}  // namespace ixo::platform
