/*
 * Picks named fields out of /proc/meminfo text. ParseMemoryInfo does all the arithmetic on any
 * text, and ReadMemoryStatus only supplies the file's contents.
 */
#include "platform/posix/memory_status.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace ixo::platform {

namespace {

// The number of KiB on the line that starts with "name:", if there is one.
std::optional<uint64_t> Field(std::string_view text, std::string_view name) {
  size_t line = 0;
  while (line < text.size()) {
    size_t end = text.find('\n', line);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(line, end - line);
    // The name must start the line and be followed at once by ":", so "Cached" does not match
    // "SwapCached:".
    if (row.size() > name.size() && row.starts_with(name) && row[name.size()] == ':') {
      // The first line of that name decides; if it holds no digit, the result is nothing and later
      // lines are not searched.
      size_t digits = row.find_first_of("0123456789", name.size() + 1);
      if (digits == std::string_view::npos) return std::nullopt;
      uint64_t value = 0;
      const auto [stop, error] = std::from_chars(row.data() + digits, row.data() + row.size(), value);
      if (error != std::errc()) return std::nullopt;
      return value;
    }
    line = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MemoryStatus> ParseMemoryInfo(std::string_view meminfo) {
  const std::optional<uint64_t> total = Field(meminfo, "MemTotal");
  if (!total || *total == 0) return std::nullopt;
  std::optional<uint64_t> available = Field(meminfo, "MemAvailable");
  if (!available) {
    available = Field(meminfo, "MemFree").value_or(0) + Field(meminfo, "Buffers").value_or(0) +
                Field(meminfo, "Cached").value_or(0);
  }
  // Capped at the total so that total minus free cannot wrap around below zero.
  const uint64_t free = std::min(*available, *total);
  MemoryStatus status;
  status.total_kib = *total;
  status.available_kib = free;
  // Rounded to the nearest percent, as a load shown to a user would be.
  status.load_percent = static_cast<int>(((*total - free) * 200 / *total + 1) / 2);
  return status;
}

std::optional<MemoryStatus> ReadMemoryStatus() {
  std::ifstream file("/proc/meminfo");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return ParseMemoryInfo(text.str());
}

}  // namespace ixo::platform
