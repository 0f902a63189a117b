/*
 * Opens a folder once and creates every file relative to its descriptor, under an exclusively
 * created dot name that Commit renames to the final name. Create refuses a final name that is a
 * symbolic link or a folder; NewFile then collects the writes and remembers the first errno.
 * Commit closes and renames, and any failure, or destruction without Commit, unlinks the temporary
 * file. The FolderWriter's descriptor is used by its NewFiles, so each NewFile must be committed
 * or destroyed before its FolderWriter.
 */
#include "package/folder_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ixo::package {

namespace {

// How many taken temporary names are skipped before giving up.
constexpr int kTemporaryNameAttempts = 1000;

std::string Reason(int error_number) { return std::strerror(error_number); }

}  // namespace

std::optional<FolderWriter> FolderWriter::Open(const std::string& folder, std::string& error) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + folder + ": " + Reason(errno);
    return std::nullopt;
  }
  return FolderWriter(fd);
}

FolderWriter::~FolderWriter() {
  if (fd_ >= 0) close(fd_);
}

std::optional<NewFile> FolderWriter::Create(std::string_view name, std::string& error) {
  const std::string final_name(name);
  struct stat existing;
  // The check does not follow links; a missing name is accepted, and an existing plain file is
  // replaced by the rename in Commit.
  if (fstatat(fd_, final_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(existing.st_mode)) {
      error = final_name + " is a symbolic link; nothing is written through it";
      return std::nullopt;
    }
    if (S_ISDIR(existing.st_mode)) {
      error = final_name + " is a folder";
      return std::nullopt;
    }
  }
  // A dot name keeps the file out of listings while it is incomplete.
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    // Names differ by process id and attempt number; O_EXCL turns a name taken by any file or link
    // into EEXIST, and the next number is tried.
    std::string temporary = ".ixo-partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    int fd = openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return NewFile(fd_, fd, std::move(temporary), final_name);
    if (errno != EEXIST) {
      error = "cannot create " + final_name + ": " + Reason(errno);
      return std::nullopt;
    }
  }
  error = "cannot create " + final_name + ": no free temporary name";
  return std::nullopt;
}

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(other.folder_),
      fd_(other.fd_),
      temporary_name_(std::move(other.temporary_name_)),
      final_name_(std::move(other.final_name_)),
      write_error_(other.write_error_) {
  // Leaves the moved-from file without a descriptor, so its destructor neither closes nor unlinks
  // anything.
  other.fd_ = -1;
}

NewFile::~NewFile() { Discard(); }

void NewFile::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlinkat(folder_, temporary_name_.c_str(), 0);
}

bool NewFile::Write(std::string_view bytes) {
  // Once a write has failed, later writes do nothing and return false; a write of zero bytes is
  // counted as a full disk.
  while (!bytes.empty() && write_error_ == 0) {
    ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) write_error_ = errno;
    else if (written == 0) write_error_ = ENOSPC;
    else bytes.remove_prefix(static_cast<size_t>(written));
  }
  return write_error_ == 0;
}

bool NewFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + final_name_ + ": the file was already given up";
    return false;
  }
  if (write_error_ != 0) {
    error = "cannot write " + final_name_ + ": " + Reason(write_error_);
    Discard();
    return false;
  }
  // close can report a delayed write error, so its result is checked before the file is renamed
  // into place.
  if (close(fd_) != 0) {
    error = "cannot write " + final_name_ + ": " + Reason(errno);
    fd_ = -1;
    unlinkat(folder_, temporary_name_.c_str(), 0);
    return false;
  }
  fd_ = -1;
  // Renaming replaces a link that appeared meanwhile instead of following it.
  if (renameat(folder_, temporary_name_.c_str(), folder_, final_name_.c_str()) != 0) {
    error = "cannot create " + final_name_ + ": " + Reason(errno);
    unlinkat(folder_, temporary_name_.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace ixo::package
