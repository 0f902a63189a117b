// The limit of an object's data (base/memory_budget.h) as the user sets it:
// IXO_SCRIPT_MEMORY_MB, a whole number of megabytes. Hosts apply it once, when
// they create the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "interp/engine.h"

namespace ixo {

inline constexpr const char* kScriptMemoryVariable = "IXO_SCRIPT_MEMORY_MB";
// A terabyte: more than any machine this runs on, and far from overflowing bytes.
inline constexpr uint64_t kMaxScriptMemoryMegabytes = uint64_t{1} << 20;

// The megabytes a setting names: digits only, from 1 to kMaxScriptMemoryMegabytes.
inline std::optional<uint64_t> ParseScriptMemoryMegabytes(std::string_view text) {
  if (text.empty() || text.size() > 7) return std::nullopt;
  uint64_t megabytes = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    megabytes = megabytes * 10 + static_cast<uint64_t>(c - '0');
  }
  if (megabytes == 0 || megabytes > kMaxScriptMemoryMegabytes) return std::nullopt;
  return megabytes;
}

// Sets the engine's limit from the engine's environment; a setting that is no number of
// megabytes is named on err and the default stays.
inline void ApplyScriptMemoryLimit(Engine& engine, std::ostream& err) {
  const std::optional<std::string> setting = engine.platform.environment->Variable(kScriptMemoryVariable);
  if (!setting) return;
  std::optional<uint64_t> megabytes = ParseScriptMemoryMegabytes(*setting);
  if (!megabytes) {
    err << "ixoengine: " << kScriptMemoryVariable << "=" << *setting << " is not a number of megabytes from 1 to "
        << kMaxScriptMemoryMegabytes << "; the limit stays " << (engine.memory.limit() >> 20) << " MB.\n";
    return;
  }
  engine.memory.set_limit(*megabytes << 20);
}

}  // namespace ixo
