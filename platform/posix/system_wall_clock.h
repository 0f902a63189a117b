// The machine's real-time clock in the local time zone.
#pragma once

#include "platform/wall_clock.h"

namespace ixo::platform {

class SystemWallClock : public WallClock {
 public:
  int64_t SecondsSinceEpoch() override;
  LocalDateTime LocalNow() override;
};

}  // namespace ixo::platform
