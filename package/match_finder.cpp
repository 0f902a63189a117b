#include "package/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ixo {

namespace {

constexpr int kCompared = lzhuf::kLookAhead;  // bytes compared; a match this long is a full match

// The 15 ring bytes from a position as one number: bytes 0..7 and 7..14, each
// big-endian, the first above the second. Comparing two such numbers orders
// the strings as a byte-by-byte comparison would (byte 7 is compared again
// only when it is already known equal). Byte 0 is the same throughout a tree.
unsigned __int128 LoadKey(const uint8_t* bytes) {
  uint64_t high, low;
  std::memcpy(&high, bytes, sizeof high);
  std::memcpy(&low, bytes + 7, sizeof low);
  if constexpr (std::endian::native == std::endian::little) {
    high = __builtin_bswap64(high);
    low = __builtin_bswap64(low);
  }
  return (static_cast<unsigned __int128>(high) << 64) | low;
}

// How many leading bytes two different keys share (0..14).
int SharedBytes(unsigned __int128 difference) {
  uint64_t high = static_cast<uint64_t>(difference >> 64);
  uint64_t low = static_cast<uint64_t>(difference) | 1;  // never zero: the walk below needs no zero test
  // Written with masks rather than a condition, which the compiler would turn into a branch.
  const uint64_t high_is_zero = high == 0;
  const uint64_t first_set = high | (low & (0 - high_is_zero));
  return (__builtin_clzll(first_set) + static_cast<int>(high_is_zero) * 56) / 8;
}

}  // namespace

MatchFinder::MatchFinder() {
  std::memset(ring_.data(), lzhuf::kFillByte, lzhuf::kStartPosition);
  for (int root = kRootBase; root < kLinkCount; ++root) links_[root][kRight] = kNone;
  for (int position = 0; position < lzhuf::kRingSize; ++position) parent_[position] = kNone;
}

// Each node met is compared with the key as one 128-bit number, and the best
// match so far is one number too: its length above the position's distance
// ahead of r, so that "longer, or as long and nearer" is a plain maximum.
// The only branches are the end of the walk and a full match, so the walk
// descends without mispredictions. Its speed is then the chain of loads from
// one node to the next; to shorten that chain, the keys of both children are
// loaded while the current node is still being compared, and the comparison
// only picks one of them (an empty child's key is loaded from the padding).
void MatchFinder::Insert(int r) {
  const uint8_t* key_bytes = &ring_[r];
  const unsigned __int128 key = LoadKey(key_bytes);
  links_[r] = {kNone, kNone};
  unsigned best = 0;  // length << 12 | (p - r) & kRingMask
  int p = kRootBase + key_bytes[0];
  int go_right = 1;  // a root has only a right link
  unsigned node = links_[p][go_right];
  unsigned __int128 other = LoadKey(&ring_[node]);
  while (node != kNone) {
    p = static_cast<int>(node);
    const unsigned left = links_[p][kLeft];
    const unsigned right = links_[p][kRight];
    const unsigned __int128 left_key = LoadKey(&ring_[left]);
    const unsigned __int128 right_key = LoadKey(&ring_[right]);
    const unsigned ahead = static_cast<unsigned>(p - r) & lzhuf::kRingMask;  // 4095 - distance
    if (other == key) {
      // A full match: the new position takes the old one's place in the tree.
      best = std::max(best, unsigned{kCompared} << 12 | ahead);
      ReplaceNode(p, r);
      Finish(best);
      return;
    }
    go_right = key > other;
    const unsigned length = static_cast<unsigned>(SharedBytes(key ^ other));
    best = std::max(best, length << 12 | ahead);
    // Picked with a mask: a condition here becomes a branch that mispredicts half the time.
    const unsigned __int128 pick_right = 0 - static_cast<unsigned __int128>(go_right);
    node = left ^ ((left ^ right) & static_cast<unsigned>(pick_right));
    other = left_key ^ ((left_key ^ right_key) & pick_right);
  }
  links_[p][go_right] = static_cast<uint16_t>(r);
  parent_[r] = static_cast<uint16_t>(p);
  Finish(best);
}

void MatchFinder::Finish(unsigned best) {
  // The best of all nodes met is no more than kThreshold long only when none
  // was longer: short matches can be taken into the maximum and dropped here.
  if ((best >> 12) > lzhuf::kThreshold) {
    match_length_ = static_cast<int>(best >> 12);
    match_position_ = lzhuf::kRingMask - static_cast<int>(best & lzhuf::kRingMask);
  } else {
    match_length_ = 0;  // the position of an earlier match stays, as it always has
  }
}

void MatchFinder::ReplaceNode(int old_node, int new_node) {
  int up = parent_[old_node];
  parent_[new_node] = static_cast<uint16_t>(up);
  links_[new_node][kLeft] = links_[old_node][kLeft];
  links_[new_node][kRight] = links_[old_node][kRight];
  parent_[links_[old_node][kLeft]] = static_cast<uint16_t>(new_node);
  parent_[links_[old_node][kRight]] = static_cast<uint16_t>(new_node);
  if (links_[up][kRight] == old_node) {
    links_[up][kRight] = static_cast<uint16_t>(new_node);
  } else {
    links_[up][kLeft] = static_cast<uint16_t>(new_node);
  }
  parent_[old_node] = kNone;
}

void MatchFinder::Remove(int p) {
  if (parent_[p] == kNone) return;
  int q;
  if (links_[p][kRight] == kNone) {
    q = links_[p][kLeft];
  } else if (links_[p][kLeft] == kNone) {
    q = links_[p][kRight];
  } else {
    q = links_[p][kLeft];
    if (links_[q][kRight] != kNone) {
      // Splice out the rightmost node of the left subtree; it takes p's left subtree.
      do q = links_[q][kRight]; while (links_[q][kRight] != kNone);
      links_[parent_[q]][kRight] = links_[q][kLeft];
      parent_[links_[q][kLeft]] = parent_[q];
      links_[q][kLeft] = links_[p][kLeft];
      parent_[links_[p][kLeft]] = static_cast<uint16_t>(q);
    }
    links_[q][kRight] = links_[p][kRight];
    parent_[links_[p][kRight]] = static_cast<uint16_t>(q);
  }
  int up = parent_[p];
  parent_[q] = static_cast<uint16_t>(up);
  if (links_[up][kRight] == p) {
    links_[up][kRight] = static_cast<uint16_t>(q);
  } else {
    links_[up][kLeft] = static_cast<uint16_t>(q);
  }
  parent_[p] = kNone;
}

}  // namespace ixo
