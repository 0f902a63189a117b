// "disk" "file": copying, moving, compressing and expanding whole files, their
// sizes, deleting, testing and dating them. Files are streamed, never held whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "families/disk/disk_commands.h"
#include "families/disk/disk_file_io.h"
#include "interp/value_text.h"
#include "package/byte_stream.h"
#include "package/compression.h"
#include "package/lzhuf_compressor.h"
#include "package/new_file_sink.h"

namespace ixo::disk_commands {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Copies source over destination, which keeps its old content unless the copy
// is complete. A file is never copied onto itself (moving it would lose it).
// The copy may be written by its user whatever the source's permissions were.
bool CopyFile(Engine& engine, const std::string& source, const std::string& destination, bool fail_if_exists) {
  OpenFile input = OpenDataFile(source);
  struct stat source_info;
  if (!input || fstat(input.fd(), &source_info) != 0) return false;
  struct stat existing;
  if (stat(destination.c_str(), &existing) == 0) {
    if (fail_if_exists || SameFile(source_info, existing)) return false;
  }
  FileWriter output(*engine.platform.files, destination);
  if (!output.created()) return false;
  const bool read = ReadPieces(input, [&](std::string_view piece) { return output.Write(piece); });
  if (!read) {
    output.Abandon();
    return false;
  }
  if (output.Finish() != WriteFailure::kNone) return false;
  (void)chmod(destination.c_str(), (source_info.st_mode & 07777 & ~(S_ISUID | S_ISGID)) | S_IWUSR);
  return true;
}

// A file's bytes as a source for the coder.
class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(const OpenFile& file) : file_(file), buffer_(64 * 1024) {}
  std::string_view NextChunk() override {
    for (;;) {
      const ssize_t got = read(file_.fd(), buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed_ = true;
      return got <= 0 ? std::string_view() : std::string_view(buffer_.data(), static_cast<size_t>(got));
    }
  }
  bool failed() const { return failed_; }

 private:
  const OpenFile& file_;
  std::vector<char> buffer_;
  bool failed_ = false;
};

// The coder's compressed stream of source, written beside destination and put
// in place when complete. An empty source gives the stream's header alone and
// counts as a failure, as it always has.
bool CompressInto(Engine& engine, const std::string& source, const std::string& destination) {
  OpenFile input = OpenDataFile(source);
  struct stat info;
  if (!input || fstat(input.fd(), &info) != 0 || static_cast<uint64_t>(info.st_size) > UINT32_MAX) return false;
  FileWriter output(*engine.platform.files, destination);
  if (!output.created()) return false;
  DescriptorSource bytes(input);
  struct WriterSink : ByteSink {
    explicit WriterSink(FileWriter& writer) : writer(writer) {}
    bool Write(std::string_view piece) override { return writer.Write(piece); }
    FileWriter& writer;
  } sink(output);
  const bool coded = CompressStream(bytes, static_cast<uint32_t>(info.st_size), sink);
  if (!coded || bytes.failed()) {
    output.Abandon();
    return false;
  }
  return output.Finish() == WriteFailure::kNone && info.st_size > 0;
}

Result Flag(bool value) { return FlagText(value); }

}  // namespace

Result FileCopyCommand(Engine& engine) {
  return Flag(CopyFile(engine, DiskPath(engine.slots.P(1)), DiskPath(engine.slots.P(2)), Switch(engine, 3)));
}

Result FileMoveCommand(Engine& engine) {
  const std::string source = DiskPath(engine.slots.P(1));
  if (!CopyFile(engine, source, DiskPath(engine.slots.P(2)), Switch(engine, 3))) return Flag(false);
  return Flag(unlink(source.c_str()) == 0);
}

Result FileCompressCommand(Engine& engine) {
  return Flag(CompressInto(engine, DiskPath(engine.slots.P(1)), DiskPath(engine.slots.P(2))));
}

Result FileExpandCommand(Engine& engine) {
  const std::string source = DiskPath(engine.slots.P(1));
  if (!OpenDataFile(source)) return Flag(false);
  return Flag(static_cast<bool>(ExpandFile(*engine.platform.files, source, DiskPath(engine.slots.P(2)))));
}

Result FileSizeCommand(Engine& engine) {
  OpenFile file = OpenDataFile(DiskPath(engine.slots.P(1)));
  struct stat info;
  if (!file || fstat(file.fd(), &info) != 0) return std::string("0");
  return std::to_string(static_cast<uint64_t>(info.st_size));
}

Result FileDeleteCommand(Engine& engine) {
  const std::string path = DiskPath(engine.slots.P(1));
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return Flag(false);
  return Flag(unlink(path.c_str()) == 0);
}

Result FileExistsCommand(Engine& engine) {
  const std::string path = DiskPath(engine.slots.P(1));
  struct stat info;
  return Flag(!path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode));
}

// "older" FILE DAYS×1000: the file's last change moves to now plus the whole
// days, on the same local time of day, in steps of two seconds. Stamps hold the
// years 1980 to 2099; a time outside them is held at the nearest end.
Result FileOlderCommand(Engine& engine) {
  const std::string path = DiskPath(engine.slots.P(1));
  const int32_t days = EvaluateNumber(engine.slots.P(2), 0) / 1000;
  const time_t now = static_cast<time_t>(engine.platform.wall_clock->SecondsSinceEpoch());
  struct stat info;
  struct tm local;
  if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || !localtime_r(&now, &local))
    return kNoResult;
  local.tm_mday += days;
  local.tm_isdst = -1;
  time_t moved = mktime(&local);
  struct tm check;
  if (moved == static_cast<time_t>(-1) || !localtime_r(&moved, &check) || check.tm_year + 1900 < 1980) {
    local = tm{};
    local.tm_year = 1980 - 1900;
    local.tm_mday = 1;
    local.tm_isdst = -1;
  } else if (check.tm_year + 1900 > 2099) {
    local = tm{};
    local.tm_year = 2099 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    local.tm_isdst = -1;
  } else {
    local = check;
    local.tm_sec -= local.tm_sec % 2;
  }
  moved = mktime(&local);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {moved, 0}};
  (void)utimensat(AT_FDCWD, path.c_str(), times, 0);
  return kNoResult;
}

}  // namespace ixo::disk_commands
