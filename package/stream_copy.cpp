/*
 * Copies bytes through one reused buffer of at most 64 KiB, stopping at the first short read or
 * failed write.
 */
#include "package/stream_copy.h"

#include <algorithm>
#include <string>

namespace ixo::package {

bool CopyBytes(std::istream& in, ByteSink& out, uint64_t size) {
  constexpr size_t kChunk = 64 * 1024;
  // A 100-byte copy allocates 100 bytes, not a full chunk.
  std::string chunk(static_cast<size_t>(std::min<uint64_t>(size, kChunk)), '\0');
  while (size > 0) {
    size_t part = static_cast<size_t>(std::min<uint64_t>(size, kChunk));
    if (!in.read(chunk.data(), static_cast<std::streamsize>(part))) return false;
    if (!out.Write(std::string_view(chunk.data(), part))) return false;
    size -= part;
  }
  return true;
}

}  // namespace ixo::package
