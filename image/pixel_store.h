// The pixel bytes of an image, charged to the memory budget of the place that
// holds the image: a memory-image slot or a window's back buffer. The account
// belongs to the place, not to the pixels. Pixels assigned into a store are
// charged to its own account, and the store keeps that account; a copy made
// anywhere else (a temporary) has none and is not counted. Every charge comes
// before its allocation, and a refusal (MemoryLimitExceeded) or a failed
// allocation leaves the store as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/memory_budget.h"

namespace ixo::graphics {

class PixelStore {
 public:
  PixelStore() = default;
  explicit PixelStore(MemoryBudget* account) : account_(account) {}
  // size zero bytes, charged to the account.
  PixelStore(size_t size, MemoryBudget* account);
  // A copy without an account.
  PixelStore(const PixelStore& other) : bytes_(other.bytes_) {}
  // A copy charged to the account.
  PixelStore(const PixelStore& other, MemoryBudget* account);
  // Takes the bytes along with the account they are charged to.
  PixelStore(PixelStore&& other) noexcept;
  // Both keep this store's account; the bytes taken are charged to it unless
  // they were charged to it already.
  PixelStore& operator=(const PixelStore& other);
  PixelStore& operator=(PixelStore&& other);
  ~PixelStore() { Release(bytes_.size()); }

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  MemoryBudget* account() const { return account_; }

 private:
  void Charge(size_t bytes) const;
  void Release(size_t bytes) const {
    if (account_) account_->Release(bytes);
  }

  std::vector<uint8_t> bytes_;
  MemoryBudget* account_ = nullptr;
};

}  // namespace ixo::graphics
