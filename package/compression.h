// The compression coder: LZSS over a 4 KB ring with a 15-byte look-ahead,
// literals and match lengths in an adaptive Huffman code, match positions in
// a static prefix code. See lzhuf_format.h for the stream layout.
//
// Expanding is strict about damaged input: a stream too short for its header,
// with a wrong magic byte, or whose bits run out before the declared length
// has been produced is rejected. Bytes after the point where the declared
// length is reached are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "package/byte_stream.h"
#include "platform/file_system.h"

namespace ixo {

// The compressed stream of `data`; empty data gives the 5-byte header alone.
// Throws std::length_error for data of 4 GiB or more, which the header's
// 32-bit length cannot describe.
std::string CompressBytes(std::string_view data);

// The data of a compressed stream, or nullopt when it is malformed. A header
// declaring length 0 gives empty data.
std::optional<std::string> ExpandBytes(std::string_view stream);

enum class ExpandOutcome {
  kComplete,     // exactly the declared length was produced
  kDamaged,      // the stream is malformed, cut short, or could not be read
  kWriteFailed,  // the sink refused the output
};

// Expands a stream from source into sink, chunk by chunk. The length its
// header declares goes to declared_length when given.
ExpandOutcome ExpandStream(ByteSource& source, ByteSink& sink, uint32_t* declared_length = nullptr);

// Compresses one file into another. Fails, saying why, when the source cannot be
// opened (the destination is then not created), is 4 GiB or larger, or is empty (the
// destination then holds the 5-byte header), when the destination cannot be
// created, or on a read or write error (the destination keeps what was
// written). Streams through fixed-size buffers.
Expected<void> CompressFile(const std::string& source, const std::string& destination);

// Expands one file into another. Fails, saying why, when the source cannot be opened, when
// the destination cannot be created, on a write error, or when the stream is
// malformed or cut short: then no destination file is left behind, and one
// that existed before is unchanged. It also fails when the stream declares length
// 0, which leaves an empty destination. Streams through fixed-size buffers;
// the destination appears only once it is complete, and is never written
// through a symbolic link.
Expected<void> ExpandFile(platform::FileSystem& files, const std::string& source, const std::string& destination);

}  // namespace ixo
