/*
 * Reads whole files up to a size limit and writes new files into an opened folder.
 * PosixFolder::Create checks the final name, then creates a hidden temporary file exclusively
 * beside it. It hands a PosixNewFile its own duplicate of the folder handle. Write appends to the
 * temporary file, and Commit closes it and renames it over the final name. Destroying a file that
 * was not committed deletes its temporary.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ixo::platform {

namespace {

// How many taken temporary names are skipped before giving up.
constexpr int kTemporaryNameAttempts = 1000;

std::string Reason(int error_number) { return std::strerror(error_number); }

class PosixNewFile : public NewFile {
 public:
  PosixNewFile(int folder, int fd, std::string temporary_name, std::string final_name)
      : folder_(folder), fd_(fd), temporary_name_(std::move(temporary_name)), final_name_(std::move(final_name)) {}
  PosixNewFile(const PosixNewFile&) = delete;
  PosixNewFile& operator=(const PosixNewFile&) = delete;
  // After a Commit fd_ is -1, so Discard leaves the renamed file alone; without a Commit the
  // temporary is deleted.
  ~PosixNewFile() override {
    Discard();
    close(folder_);
  }

  Expected<void> Write(std::string_view bytes) override {
    // Short writes go on with the rest, EINTR is retried, and a zero return counts as a full disk.
    // The first error sticks, so every later Write and Commit reports it.
    while (!bytes.empty() && write_error_ == 0 && fd_ >= 0) {
      ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) write_error_ = errno;
      else if (written == 0) write_error_ = ENOSPC;
      else bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (fd_ < 0) return Fail("cannot write " + final_name_ + ": the file was already given up");
    if (write_error_ != 0) return Fail("cannot write " + final_name_ + ": " + Reason(write_error_));
    return {};
  }

  Expected<void> Commit() override {
    if (fd_ < 0) return Fail("cannot write " + final_name_ + ": the file was already given up");
    // A file with a failed write is dropped rather than renamed into place half written.
    if (write_error_ != 0) {
      Discard();
      return Fail("cannot write " + final_name_ + ": " + Reason(write_error_));
    }
    if (close(fd_) != 0) {
      const int error = errno;
      // fd_ is cleared even when close fails, so the destructor does not close the descriptor
      // again.
      fd_ = -1;
      unlinkat(folder_, temporary_name_.c_str(), 0);
      return Fail("cannot write " + final_name_ + ": " + Reason(error));
    }
    fd_ = -1;
    // rename replaces whatever holds the final name, a link included, without opening it.
    if (renameat(folder_, temporary_name_.c_str(), folder_, final_name_.c_str()) != 0) {
      const int error = errno;
      // On failure only the temporary is removed; whatever held the final name stays as it was.
      unlinkat(folder_, temporary_name_.c_str(), 0);
      return Fail("cannot create " + final_name_ + ": " + Reason(error));
    }
    return {};
  }

 private:
  void Discard() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlinkat(folder_, temporary_name_.c_str(), 0);
  }

  int folder_;  // a handle of the file's own, so that the file may outlive its FileFolder
  int fd_;
  std::string temporary_name_;
  std::string final_name_;
  int write_error_ = 0;  // the first failed write's errno
};

class PosixFolder : public FileFolder {
 public:
  explicit PosixFolder(int fd) : fd_(fd) {}
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;
  ~PosixFolder() override { close(fd_); }

  Expected<std::unique_ptr<NewFile>> Create(std::string_view name) override {
    const std::string final_name(name);
    struct stat existing;
    // AT_SYMLINK_NOFOLLOW reports a link as itself, not its target. A name that does not exist, or
    // cannot be examined, lets creation go on.
    if (fstatat(fd_, final_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(existing.st_mode)) return Fail(final_name + " is a symbolic link; nothing is written through it");
      if (S_ISDIR(existing.st_mode)) return Fail(final_name + " is a folder");
    }
    // A dot name keeps the file out of listings while it is incomplete.
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      // Example: ".ixo-partial-4321-0", then "-1" and so on while names are taken. Any open error
      // other than EEXIST stops at once.
      std::string temporary = ".ixo-partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      // O_EXCL with O_NOFOLLOW never opens an existing file or link.
      int fd = openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) return Fail("cannot create " + final_name + ": " + Reason(errno));
      if (fd < 0) continue;
      // The new file gets its own descriptor, which stays open after this folder closes fd_.
      const int folder = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (folder < 0) {
        const int error = errno;
        close(fd);
        unlinkat(fd_, temporary.c_str(), 0);
        return Fail("cannot create " + final_name + ": " + Reason(error));
      }
      return std::unique_ptr<NewFile>(new PosixNewFile(folder, fd, std::move(temporary), final_name));
    }
    return Fail("cannot create " + final_name + ": no free temporary name");
  }

 private:
  int fd_;
};

}  // namespace

Expected<std::string> PosixFileSystem::ReadFile(const std::string& path, uint64_t max_size) {
  // Opened at the end, so tellg gives the size before anything is read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Fail("cannot read " + path);
  const std::streamoff size = in.tellg();
  if (size < 0) return Fail("cannot read " + path);
  // Too large a file is refused without reading it.
  if (static_cast<uint64_t>(size) > max_size)
    return Fail(path + " is larger than " + std::to_string(max_size) + " bytes");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return Fail("cannot read " + path);
  return bytes;
}

Expected<std::unique_ptr<FileFolder>> PosixFileSystem::OpenFolder(const std::string& path) {
  // O_DIRECTORY makes a path that is not a folder fail here.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open the folder " + path + ": " + Reason(errno));
  return std::unique_ptr<FileFolder>(new PosixFolder(fd));
}

}  // namespace ixo::platform
