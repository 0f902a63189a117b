// What the families read from a command's parameter slots in the same way.
#pragma once

#include "interp/engine.h"

namespace ixo {

// A switch parameter is on when it begins with "1".
inline bool Switch(const Engine& engine, int parameter) { return engine.slots.P(parameter).starts_with('1'); }

}  // namespace ixo
