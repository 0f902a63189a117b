/*
 * Wraps POSIX descriptors so each one is closed once, reads files in 64 KiB chunks handed to a
 * callback, and writes through platform::NewFile with a failure flag that stays set. A FileWriter
 * is used as construct, then any number of Write calls, then Finish or Abandon. Finish commits
 * only when every write succeeded.
 */
#include "families/disk/disk_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace ixo::disk_commands {

namespace {
constexpr size_t kPieceSize = 64 * 1024;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) close(fd_);
}

OpenFile OpenDataFile(const std::string& path) {
  if (path.empty()) return OpenFile();
  OpenFile file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  // Opening a folder read-only succeeds, so fstat is what rejects it. Returning an empty OpenFile
  // destroys file, which closes the descriptor.
  if (!file || fstat(file.fd(), &info) != 0 || S_ISDIR(info.st_mode)) return OpenFile();
  return file;
}

bool ReadPieces(const OpenFile& file, const std::function<bool(std::string_view piece)>& take) {
  std::vector<char> buffer(kPieceSize);
  for (;;) {
    const ssize_t got = read(file.fd(), buffer.data(), buffer.size());
    // A read interrupted by a signal is retried, not reported as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // When take answers false, reading ends as a success, not a failure.
    if (!take(std::string_view(buffer.data(), static_cast<size_t>(got)))) return true;
  }
}

FileWriter::FileWriter(platform::FileSystem& files, const std::string& path) {
  // No name, or the name of a folder: there is no file to make.
  if (path.empty() || path.back() == '/') return;
  Expected<std::unique_ptr<platform::NewFile>> file = files.CreateFile(path);
  if (file) file_ = std::move(*file);
}

bool FileWriter::Write(std::string_view bytes) {
  if (!file_ || failed_) return false;
  if (!bytes.empty() && !file_->Write(bytes)) failed_ = true;
  return !failed_;
}

WriteFailure FileWriter::Finish() {
  if (!file_) return WriteFailure::kCannotCreate;
  if (failed_) {
    file_.reset();
    return WriteFailure::kWriteFailed;
  }
  // Commit is judged only as a bool. Either way the file is released before the result is
  // returned.
  const bool committed = static_cast<bool>(file_->Commit());
  file_.reset();
  return committed ? WriteFailure::kNone : WriteFailure::kWriteFailed;
}

}  // namespace ixo::disk_commands
