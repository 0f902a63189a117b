#include "platform/posix/system_wall_clock.h"

#include <time.h>

#include <ctime>

namespace ixo::platform {

int64_t SystemWallClock::SecondsSinceEpoch() { return static_cast<int64_t>(std::time(nullptr)); }

LocalDateTime SystemWallClock::LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm fields{};
  // Without a usable time zone the time is read as UTC rather than not at all.
  if (!localtime_r(&now.tv_sec, &fields)) gmtime_r(&now.tv_sec, &fields);
  LocalDateTime local;
  local.year = fields.tm_year + 1900;
  local.month = fields.tm_mon + 1;
  local.day = fields.tm_mday;
  local.hour = fields.tm_hour;
  local.minute = fields.tm_min;
  local.second = fields.tm_sec > 59 ? 59 : fields.tm_sec;
  local.millisecond = static_cast<int32_t>(now.tv_nsec / 1000000);
  local.day_of_week = fields.tm_wday + 1;
  return local;
}

}  // namespace ixo::platform
