// Files replaced whole: the new content is written to a fresh file beside the
// target, flushed to the disk and then renamed over the target, so that the
// target is at every moment either the old file or the complete new one. A
// running program can be replaced this way (its old file lives on until it
// ends), and a program can copy itself.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "base/expected.h"

namespace ixo::install {

// Writes bytes as the target with the given permissions, creating its folder
// when missing. A target that is a link (a settings file kept elsewhere) has
// the file it points to replaced and stays a link. The failure says what could
// not be done and why.
Expected<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// The same with the content read from an open file, from its start; a target
// that is a link is replaced by the copy (a program installed over a link to
// another copy never overwrites that copy).
Expected<void> CopyFileAtomically(int source, const std::filesystem::path& target, mode_t mode);

// The same with the content of the file at source.
Expected<void> CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                                  mode_t mode);

}  // namespace ixo::install
