// How much memory ExpandBytes asks for: the output once, at the size the
// header declares, and never more than the stream could really produce,
// whatever the header says. The allocation functions of this test program
// are replaced to record the requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "package/compression.h"
#include "tests/support/seeded_random.h"

namespace {

size_t g_requested_bytes = 0;  // the sum of all requests since the last reset
size_t g_largest_request = 0;

void* Allocate(size_t size) {
  g_requested_bytes += size;
  if (size > g_largest_request) g_largest_request = size;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void ResetCounts() {
  g_requested_bytes = 0;
  g_largest_request = 0;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

namespace ixo {
namespace {

std::string Text(size_t size) {
  static constexpr const char* kWords[] = {"event ", "load ", "window ", "the ", "end\n", "0123", "  "};
  testing_support::SeededRandom rng(3);
  std::string text;
  while (text.size() < size) text += kWords[rng.Below(7)];
  text.resize(size);
  return text;
}

// Doubling as the output grows would request about twice the output in all.
TEST(ExpandAllocationTest, OutputIsAllocatedOnceAtTheDeclaredSize) {
  const std::string data = Text(3'000'000);
  const std::string stream = CompressBytes(data);
  ResetCounts();
  std::optional<std::string> expanded = ExpandBytes(stream);
  const size_t requested = g_requested_bytes, largest = g_largest_request;
  ASSERT_TRUE(expanded == data);
  EXPECT_LE(largest, data.size() + 64);
  EXPECT_LT(requested, data.size() + 256 * 1024);  // the output and the expander's tables
}

// A header that declares 4 GiB over a short stream: the request stays within
// what those bits could produce (at most 12 bytes for each byte of codes).
TEST(ExpandAllocationTest, HostileDeclaredLengthIsNotAllocated) {
  std::string stream = CompressBytes(Text(20'000));
  for (int i = 1; i <= 4; ++i) stream[i] = '\xFF';
  ResetCounts();
  EXPECT_EQ(ExpandBytes(stream), std::nullopt);
  EXPECT_LE(g_largest_request, 12 * stream.size() + 64);
}

}  // namespace
}  // namespace ixo
