// The fast match finder must choose exactly the matches the reference tree
// walk chooses: the whole compressed stream of each input is compared, so a
// different length, a different one of two equally long matches or a
// different tree shape later on shows as a differing byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "package/byte_stream.h"
#include "package/lzhuf_compressor.h"
#include "tests/support/seeded_random.h"

namespace ixo {
namespace {

std::string StreamOf(std::string_view data, bool reference) {
  std::string stream;
  MemorySource source(data);
  StringSink sink(stream);
  const uint32_t length = static_cast<uint32_t>(data.size());
  reference ? CompressStreamWithReferenceFinder(source, length, sink) : CompressStream(source, length, sink);
  return stream;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  testing_support::SeededRandom rng(seed);
  std::string data(size, '\0');
  for (char& byte : data) byte = static_cast<char>(rng.Byte());
  return data;
}

// Words from a small vocabulary: many matches of every length, and many
// equally long ones to choose between.
std::string Words(size_t size, uint32_t seed) {
  static constexpr const char* kWords[] = {"event ", "load ", "window ", "the ", "end\n", "  ", "wind", "0123"};
  testing_support::SeededRandom rng(seed);
  std::string data;
  while (data.size() < size) data += kWords[rng.Below(8)];
  data.resize(size);
  return data;
}

// Strings that share exactly `shared` leading bytes with many earlier ones:
// the first difference falls in each byte of the compared key in turn, on
// both sides of the split between its two 8-byte halves and in its last byte.
std::string SharedPrefixes(uint32_t seed) {
  testing_support::SeededRandom rng(seed);
  std::string data;
  for (int round = 0; round < 40; ++round) {
    for (int shared = 1; shared <= 16; ++shared) {
      data.append(static_cast<size_t>(shared), static_cast<char>('A' + shared));
      data.push_back(static_cast<char>(rng.Below(4)));  // a few distinct next bytes, each seen again
    }
  }
  return data;
}

// Bytes at both ends of the range, so that the order of keys depends on
// unsigned comparisons of 0x00 against 0xFF and 0x7F against 0x80.
std::string ExtremeBytes(size_t size, uint32_t seed) {
  static constexpr char kBytes[] = {'\x00', '\xFF', '\x7F', '\x80'};
  testing_support::SeededRandom rng(seed);
  std::string data;
  while (data.size() < size) data.append(1 + rng.Below(20), kBytes[rng.Below(4)]);
  data.resize(size);
  return data;
}

// A block repeated `period` bytes apart: matches at the largest distances and
// across the end of the ring.
std::string Periodic(size_t period, size_t size, uint32_t seed) {
  std::string block = Words(period, seed);
  std::string data;
  while (data.size() < size) data += block;
  data.resize(size);
  return data;
}

struct FinderCase {
  const char* name;
  std::string data;
};

class MatchFinderAgreementTest : public testing::TestWithParam<FinderCase> {};

TEST_P(MatchFinderAgreementTest, StreamIsTheReferenceStream) {
  const std::string& data = GetParam().data;
  const std::string fast = StreamOf(data, false);
  const std::string reference = StreamOf(data, true);
  ASSERT_EQ(fast.size(), reference.size());
  const auto [at, unused] = std::mismatch(fast.begin(), fast.end(), reference.begin());
  EXPECT_TRUE(at == fast.end()) << "streams differ first at byte " << (at - fast.begin()) << " of " << fast.size();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MatchFinderAgreementTest,
    testing::Values(
        // Fewer bytes than the look-ahead: the keys end in stale ring bytes.
        FinderCase{"short", "abcabcab"}, FinderCase{"spaces_then_text", std::string(40, ' ') + "text  text"},
        FinderCase{"words", Words(300000, 1)}, FinderCase{"shared_prefixes", SharedPrefixes(2)},
        FinderCase{"extreme_bytes", ExtremeBytes(100000, 3)}, FinderCase{"random", RandomBytes(100000, 4)},
        FinderCase{"one_byte_run", std::string(70000, '\0')},
        FinderCase{"period_4095", Periodic(4095, 30000, 5)}, FinderCase{"period_4096", Periodic(4096, 30000, 6)},
        FinderCase{"period_4097", Periodic(4097, 30000, 7)},
        FinderCase{"random_then_words", RandomBytes(5000, 8) + Words(20000, 9) + RandomBytes(5000, 10)}),
    [](const testing::TestParamInfo<FinderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ixo
