/*
 * Both counts come from the monotonic clock, so changes to the wall clock never move them.
 */
#include "platform/posix/system_clock.h"

#include <time.h>

namespace ixo::platform {

uint64_t SystemClock::HighResolutionCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// Milliseconds cut to 32 bits, which wrap after about 49.7 days.
uint32_t SystemClock::TickCount() { return static_cast<uint32_t>(HighResolutionCount() / 1000000); }

}  // namespace ixo::platform
