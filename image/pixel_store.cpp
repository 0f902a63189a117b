/*
 * Constructors charge the account before allocating and give the charge back if the allocation
 * throws, so a failure leaves nothing counted.
 */
#include "image/pixel_store.h"

#include <utility>

namespace ixo::graphics {

void PixelStore::Charge(size_t bytes) const {
  if (account_ && !account_->TryCharge(bytes)) throw MemoryLimitExceeded();
}

PixelStore::PixelStore(size_t size, MemoryBudget* account) : account_(account) {
  Charge(size);
  try {
    bytes_.assign(size, 0);
  } catch (...) {
    Release(size);
    throw;
  }
}

PixelStore::PixelStore(const PixelStore& other, MemoryBudget* account) : account_(account) {
  Charge(other.size());
  try {
    bytes_ = other.bytes_;
  } catch (...) {
    Release(other.size());
    throw;
  }
}

PixelStore::PixelStore(PixelStore&& other) noexcept : account_(other.account_) { bytes_.swap(other.bytes_); }

PixelStore& PixelStore::operator=(const PixelStore& other) {
  // The copy is charged to this account first, so the move below finds equal accounts and only
  // releases the old bytes' charge.
  if (this != &other) *this = PixelStore(other, account_);
  return *this;
}

PixelStore& PixelStore::operator=(PixelStore&& other) {
  if (this == &other) return *this;
  if (account_ != other.account_) {
    // A refusal throws here and leaves both stores unchanged; otherwise the charge passes from
    // other's account to this one.
    Charge(other.size());
    other.Release(other.size());
  }
  Release(size());
  std::vector<uint8_t> old;
  old.swap(bytes_);
  bytes_.swap(other.bytes_);
  return *this;
}

}  // namespace ixo::graphics
