/*
 * Checks that meminfo-style text yields total and available kibibytes plus a load percent, that a
 * missing MemAvailable falls back to MemFree plus Buffers plus Cached, that text without a nonzero
 * MemTotal gives nothing, and that the live reader returns plausible figures.
 */
#include "platform/posix/memory_status.h"

#include <gtest/gtest.h>

namespace ixo::platform {
namespace {

TEST(MemoryStatusTest, ReadsTotalAndAvailableAndTheLoadBetweenThem) {
  const std::optional<MemoryStatus> status = ParseMemoryInfo(
      "MemTotal:        8000000 kB\nMemFree:          100000 kB\nMemAvailable:    2000000 kB\nBuffers: 1 kB\n");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->total_kib, 8000000u);
  EXPECT_EQ(status->available_kib, 2000000u);
  // Load is the used share: (8000000 - 2000000) / 8000000 = 75 percent.
  EXPECT_EQ(status->load_percent, 75);
}

TEST(MemoryStatusTest, WithoutAvailableCountsFreeBuffersAndCache) {
  const std::optional<MemoryStatus> status =
      ParseMemoryInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\nSwapCached: 999 kB\n");
  ASSERT_TRUE(status);
  // 100 + 50 + 250 = 400, with SwapCached left out, so the load is (1000 - 400) / 1000 = 60.
  EXPECT_EQ(status->available_kib, 400u);
  EXPECT_EQ(status->load_percent, 60);
}

TEST(MemoryStatusTest, ATextWithoutATotalGivesNothing) {
  EXPECT_FALSE(ParseMemoryInfo(""));
  EXPECT_FALSE(ParseMemoryInfo("MemTotal: 0 kB\nMemAvailable: 5 kB\n"));
  // A key that only begins with MemTotal does not count as the total.
  EXPECT_FALSE(ParseMemoryInfo("MemTotalish: 100 kB\n"));
}

TEST(MemoryStatusTest, MoreAvailableThanTotalIsHeldToTheTotal) {
  const std::optional<MemoryStatus> status = ParseMemoryInfo("MemTotal: 100 kB\nMemAvailable: 500 kB\n");
  ASSERT_TRUE(status);
  // Available is held to 100, so the load is 0 rather than negative.
  EXPECT_EQ(status->available_kib, 100u);
  EXPECT_EQ(status->load_percent, 0);
}

TEST(MemoryStatusTest, ThisMachineHasMemory) {
  const std::optional<MemoryStatus> status = ReadMemoryStatus();
  ASSERT_TRUE(status);
  EXPECT_GT(status->total_kib, 0u);
  EXPECT_LE(status->available_kib, status->total_kib);
}

}  // namespace
}  // namespace ixo::platform
