// Writing files from a package into a folder without ever leaving it.
//
// The folder is opened once and every file is made relative to that handle, so
// renaming or replacing the folder's path meanwhile changes nothing. A file is
// written under a temporary name created exclusively and renamed into place
// only when it is complete: a failed or damaged file leaves nothing behind and
// an older file of that name stays as it was. A name that exists as a symbolic
// link is refused, so nothing is ever written through a link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "package/byte_stream.h"

namespace ixo::package {

class FolderWriter;

// One file being written; removed again unless Commit succeeds.
class NewFile : public ByteSink {
 public:
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  ~NewFile() override;

  bool Write(std::string_view bytes) override;
  // Flushes the file and gives it its final name. False (and nothing left
  // behind) when a write failed or the rename is refused.
  bool Commit(std::string& error);

 private:
  friend class FolderWriter;
  NewFile(int folder, int fd, std::string temporary_name, std::string final_name)
      : folder_(folder), fd_(fd), temporary_name_(std::move(temporary_name)), final_name_(std::move(final_name)) {}
  void Discard();

  int folder_;
  int fd_;
  std::string temporary_name_;
  std::string final_name_;
  int write_error_ = 0;  // the first failed write's errno
};

class FolderWriter {
 public:
  // Opens an existing folder; nothing when it cannot be opened (error says why).
  static std::optional<FolderWriter> Open(const std::string& folder, std::string& error);

  FolderWriter(FolderWriter&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderWriter& operator=(FolderWriter&&) = delete;
  ~FolderWriter();

  // Starts a file that will be called name, a plain file name. Nothing when
  // the name is a symbolic link or a folder, or the folder cannot be written.
  std::optional<NewFile> Create(std::string_view name, std::string& error);

 private:
  explicit FolderWriter(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace ixo::package
