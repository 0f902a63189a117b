// The draw family's state for one engine: memory images, the effect and deform
// parameters of the copies and the position of the last difference found.
#pragma once

#include "image/kernels/kernels.h"
#include "image/memory_images.h"

namespace ixo {
class Engine;
}  // namespace ixo

namespace ixo::graphics {

struct DrawState {
  explicit DrawState(MemoryBudget& budget) : memory(budget) {}

  MemoryImages memory;
  EffectParameters effects;
  DeformParameters deform;
  int difference_x = 0;
  int difference_y = 0;
};

// The engine's draw state, created on first use.
DrawState& DrawStateOf(Engine& engine);

}  // namespace ixo::graphics
