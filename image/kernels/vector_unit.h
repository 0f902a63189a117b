// Which vector instructions the kernels use: chosen once from what the
// processor has, and lowered on request so that tests can run the narrower and
// the portable paths on a machine that has the wider ones.
#pragma once

#include <atomic>

namespace ixo::graphics::kernel {

enum class VectorUnit {
  kPortable,  // plain C++, whatever the compiler makes of it
  kSse2,      // sixteen bytes at a time (every x86-64)
  kAvx2,      // thirty-two bytes at a time
};

// The widest unit this processor runs.
VectorUnit BestVectorUnit();

// The unit in use, read once per row by the kernels: kept in a variable set when
// the program starts (before that it reads as the portable unit, which is
// always correct) and changed only by LimitVectorUnit.
extern std::atomic<VectorUnit> active_vector_unit;

// The unit kernels use now: the best one, or the limit when that is lower.
inline VectorUnit ActiveVectorUnit() { return active_vector_unit.load(std::memory_order_relaxed); }

// Caps the unit kernels use until the next call; BestVectorUnit() lifts the cap.
void LimitVectorUnit(VectorUnit limit);

}  // namespace ixo::graphics::kernel
