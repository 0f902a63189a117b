// Wildcard names as scripts write them: "*" stands for any run of characters,
// "?" for one, letters match without regard to case, and "*.*" means every name.
#pragma once

#include <string_view>

namespace ixo::disk_commands {

bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace ixo::disk_commands
