#include "image/kernels/vector_unit.h"

#include <algorithm>
#include <atomic>

namespace ixo::graphics::kernel {

namespace {

VectorUnit Detect() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // this may run among the static initializers, before the library's own
  return __builtin_cpu_supports("avx2") ? VectorUnit::kAvx2 : VectorUnit::kSse2;
#else
  return VectorUnit::kPortable;
#endif
}

}  // namespace

VectorUnit BestVectorUnit() {
  static const VectorUnit best = Detect();
  return best;
}

std::atomic<VectorUnit> active_vector_unit{BestVectorUnit()};

void LimitVectorUnit(VectorUnit limit) {
  active_vector_unit.store(std::min(BestVectorUnit(), limit), std::memory_order_relaxed);
}

}  // namespace ixo::graphics::kernel
