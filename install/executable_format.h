// Whether a file is a program this machine runs: an ELF executable of the
// running engine's own class (32 or 64 bits), byte order and machine, which
// its owner may run.
#pragma once

#include <string_view>

#include "base/expected.h"

namespace ixo::install {

// The first bytes of an ELF file that tell its format apart.
inline constexpr size_t kElfHeaderPrefix = 20;

// Compares the header bytes of a candidate with those of a program known to
// run here: the ELF magic, class, byte order and machine must match, and the
// candidate must be an executable (or a position-independent one). The
// failure says what differs.
Expected<void> SameExecutableFormat(std::string_view candidate_header, std::string_view own_header);

// Checks the open file fd: a regular file of this user's with the owner's run
// bit, in the format of the running program (/proc/self/exe).
Expected<void> CheckRunnableHere(int fd);

}  // namespace ixo::install
