// The sound family's own messages.
#pragma once

namespace ixo::sound_family {

inline constexpr char kInvalidChannel[] = "Invalid Channel ID or unknown keyword.";
inline constexpr char kEmptyChannel[] = "Invalid channel ID. Channel not created or has been closed.";

}  // namespace ixo::sound_family
