// The engine's version, as scripts, packages' file types and users see it.
#pragma once

namespace ixo {

inline constexpr const char* kEngineVersion = "252";
inline constexpr int kEngineVersionNumber = 252;

}  // namespace ixo
