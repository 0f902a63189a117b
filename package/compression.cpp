#include "package/compression.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "package/byte_stream.h"
#include "package/lzhuf_compressor.h"
#include "package/lzhuf_expander.h"
#include "package/lzhuf_format.h"
#include "package/new_file_sink.h"

namespace ixo {

namespace {

constexpr size_t kOutputChunk = 64 * 1024;
constexpr uint64_t kMaxLength = UINT32_MAX;

// Closes the file when the scope ends; files are always local to one call.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle Open(const std::string& path, const char* mode) {
  return FileHandle(std::fopen(path.c_str(), mode));
}

// Size of an open file, or nullopt when it cannot be measured.
std::optional<uint64_t> FileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return std::nullopt;
  off_t size = ftello(file);
  if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) return std::nullopt;
  return static_cast<uint64_t>(size);
}

// Closes the destination and reports whether everything reached the file.
bool CloseDestination(FileHandle destination) {
  return std::fclose(destination.release()) == 0;
}

}  // namespace

std::string CompressBytes(std::string_view data) {
  if (data.size() > kMaxLength) throw std::length_error("CompressBytes: data of 4 GiB or more");
  std::string stream;
  stream.reserve(lzhuf::kHeaderSize + data.size() / 2);
  MemorySource source(data);
  StringSink sink(stream);
  CompressStream(source, static_cast<uint32_t>(data.size()), sink);
  return stream;
}

namespace {

// Room for the whole output, from the header's length but never more than the
// stream can produce: a symbol takes at least one bit and yields at most one
// byte, a match at least ten bits (one of its length code, three and six of
// its position) for at most 15 bytes, so each code byte gives at most 12.
// A hostile header declaring gigabytes over a few bytes of bits thus reserves
// no more than a dozen times the stream.
size_t ExpectedOutputSize(std::string_view stream) {
  if (stream.size() < lzhuf::kHeaderSize) return 0;
  uint32_t declared = 0;
  for (size_t i = 1; i < lzhuf::kHeaderSize; ++i) declared = (declared << 8) | static_cast<uint8_t>(stream[i]);
  constexpr size_t kMostBytesPerCodeByte = 8 * lzhuf::kLookAhead / 10;
  return std::min<size_t>(declared, (stream.size() - lzhuf::kHeaderSize) * kMostBytesPerCodeByte);
}

}  // namespace

std::optional<std::string> ExpandBytes(std::string_view stream) {
  MemorySource source(stream);
  LzhufExpander expander(source);
  std::string data;
  // One extra byte: a full buffer then proves the output really ended.
  size_t capacity = ExpectedOutputSize(stream) + 1;
  for (;;) {
    size_t used = data.size();
    data.resize(capacity);
    size_t produced = expander.Read(data.data() + used, capacity - used);
    data.resize(used + produced);
    if (used + produced < capacity) break;
    // Only reached if the bound above were wrong: grow as the output comes.
    capacity += std::max(capacity, kOutputChunk);
  }
  if (expander.status() != LzhufExpander::Status::kFinished) return std::nullopt;
  return data;
}

Expected<void> CompressFile(const std::string& source, const std::string& destination) {
  FileHandle input = Open(source, "rb");
  if (!input) return Fail("cannot read " + source);
  std::optional<uint64_t> size = FileSize(input.get());
  if (!size) return Fail("cannot read " + source);
  if (*size > kMaxLength) return Fail(source + " is 4 GB or larger");
  FileHandle output = Open(destination, "wb");
  if (!output) return Fail("cannot create " + destination);
  FileSource file_source(input.get());
  FileSink file_sink(output.get());
  const bool coded = CompressStream(file_source, static_cast<uint32_t>(*size), file_sink);
  const bool closed = CloseDestination(std::move(output));
  if (file_source.failed()) return Fail("cannot read " + source);
  if (!coded || !closed) return Fail("cannot write " + destination);
  if (*size == 0) return Fail(source + " is empty");
  return {};
}

ExpandOutcome ExpandStream(ByteSource& source, ByteSink& sink, uint32_t* declared_length) {
  LzhufExpander expander(source);
  std::vector<char> buffer(kOutputChunk);
  for (;;) {
    size_t produced = expander.Read(buffer.data(), buffer.size());
    if (produced > 0 && !sink.Write(std::string_view(buffer.data(), produced))) return ExpandOutcome::kWriteFailed;
    if (produced < buffer.size()) break;
  }
  if (declared_length) *declared_length = expander.declared_length();
  return expander.status() == LzhufExpander::Status::kFinished ? ExpandOutcome::kComplete : ExpandOutcome::kDamaged;
}

Expected<void> ExpandFile(platform::FileSystem& files, const std::string& source, const std::string& destination) {
  FileHandle input = Open(source, "rb");
  if (!input) return Fail("cannot read " + source);
  const std::filesystem::path target(destination);
  Expected<std::unique_ptr<platform::FileFolder>> folder =
      files.OpenFolder(target.has_parent_path() ? target.parent_path().string() : ".");
  if (!folder) return folder.failure();
  Expected<std::unique_ptr<platform::NewFile>> output = (*folder)->Create(target.filename().string());
  if (!output) return output.failure();
  FileSource file_source(input.get());
  package::NewFileSink sink(**output);
  uint32_t length = 0;
  switch (ExpandStream(file_source, sink, &length)) {
    case ExpandOutcome::kComplete:
      break;
    case ExpandOutcome::kWriteFailed:
      return Fail(sink.error().empty() ? "cannot write " + destination : sink.error());
    case ExpandOutcome::kDamaged:
      return Fail("the compressed stream in " + source + " is damaged or cut short");
  }
  if (file_source.failed()) return Fail("cannot read " + source);
  if (Expected<void> committed = (*output)->Commit(); !committed) return committed;
  // A stream of length 0 is complete but, as compressing an empty file does,
  // reports failure.
  if (length == 0) return Fail("the compressed stream in " + source + " holds no data");
  return {};
}

}  // namespace ixo
