/*
 * Adapts memory blocks, strings and open files to the chunked source and sink interfaces; each
 * file source reuses one 64 KiB buffer, so a returned view is overwritten by the next read.
 */
#include "package/byte_stream.h"

#include <algorithm>

namespace ixo {

namespace {
constexpr size_t kFileChunkSize = 64 * 1024;
}

std::string_view MemorySource::NextChunk() {
  // A second call returns an empty view, which ends the input; an empty block ends it at once.
  if (delivered_) return {};
  delivered_ = true;
  return data_;
}

bool StringSink::Write(std::string_view bytes) {
  out_.append(bytes);
  return true;
}

FileSource::FileSource(std::FILE* file) : file_(file), buffer_(kFileChunkSize) {}

std::string_view FileSource::NextChunk() {
  size_t read = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (read == 0 && std::ferror(file_)) failed_ = true;
  return std::string_view(buffer_.data(), read);
}

FileRangeSource::FileRangeSource(std::FILE* file, uint64_t length)
    : file_(file), remaining_(length), buffer_(kFileChunkSize) {}

std::string_view FileRangeSource::NextChunk() {
  if (remaining_ == 0 || failed_) return {};
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining_, buffer_.size()));
  size_t read = std::fread(buffer_.data(), 1, wanted, file_);
  // A short read marks failure, so the next call returns empty even when bytes remain.
  if (read < wanted) failed_ = true;
  remaining_ -= read;
  return std::string_view(buffer_.data(), read);
}

bool FileSink::Write(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

}  // namespace ixo
