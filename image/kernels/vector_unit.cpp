#include "image/kernels/vector_unit.h"

#include <algorithm>
#include <atomic>

namespace ixo::graphics::kernel {

namespace {

VectorUnit Detect() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2") ? VectorUnit::kAvx2 : VectorUnit::kSse2;
#else
  return VectorUnit::kPortable;
#endif
}

std::atomic<VectorUnit>& Limit() {
  static std::atomic<VectorUnit> limit{VectorUnit::kAvx2};
  return limit;
}

}  // namespace

VectorUnit BestVectorUnit() {
  static const VectorUnit best = Detect();
  return best;
}

VectorUnit ActiveVectorUnit() { return std::min(BestVectorUnit(), Limit().load(std::memory_order_relaxed)); }

void LimitVectorUnit(VectorUnit limit) { Limit().store(limit, std::memory_order_relaxed); }

}  // namespace ixo::graphics::kernel
