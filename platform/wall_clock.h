// The calendar time of the machine: the local date and time scripts read, and
// the seconds since 1970 the script's generator is seeded from.
#pragma once

#include <cstdint>

namespace ixo::platform {

struct LocalDateTime {
  int32_t year = 1970;
  int32_t month = 1;        // 1 to 12
  int32_t day = 1;          // 1 to 31
  int32_t hour = 0;         // 0 to 23
  int32_t minute = 0;
  int32_t second = 0;       // 0 to 59: a leap second reads as the last second of its minute
  int32_t millisecond = 0;
  int32_t day_of_week = 1;  // 1 = Sunday to 7 = Saturday
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t SecondsSinceEpoch() = 0;
  virtual LocalDateTime LocalNow() = 0;
};

}  // namespace ixo::platform
