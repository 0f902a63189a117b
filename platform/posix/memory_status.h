// The machine's physical memory as /proc/meminfo tells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ixo::platform {

struct MemoryStatus {
  int load_percent = 0;       // the share of physical memory in use
  uint64_t total_kib = 0;
  uint64_t available_kib = 0;  // what programs can still have without swapping
};

// Reads the text of /proc/meminfo: "MemTotal" and "MemAvailable" (kernels
// older than 3.14 lack the latter: then free memory plus buffers and cache).
// Nothing when the total is missing or 0.
std::optional<MemoryStatus> ParseMemoryInfo(std::string_view meminfo);

// The status of this machine now; nothing when /proc/meminfo cannot be read.
std::optional<MemoryStatus> ReadMemoryStatus();

}  // namespace ixo::platform
