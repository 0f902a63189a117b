// Reading and writing the files of the disk family: files are read through a
// descriptor in fixed-size pieces and written through the engine's file service,
// beside their final name first, so a failed write leaves an earlier file whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "platform/file_system.h"

namespace ixo::disk_commands {

// An open file, closed with the object.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenFile& operator=(OpenFile&& other) noexcept;
  ~OpenFile();
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A file of data (not a folder) opened for reading; closed when it cannot be opened.
OpenFile OpenDataFile(const std::string& path);

// Hands every piece of the file, in order, to take; stops early when take
// answers false. False when reading failed.
bool ReadPieces(const OpenFile& file, const std::function<bool(std::string_view piece)>& take);

// Why a file could not be written: it could not be made at all, or writing it failed.
enum class WriteFailure { kNone, kCannotCreate, kWriteFailed };

// The file being written at path; nothing is under that name until Finish.
class FileWriter {
 public:
  FileWriter(platform::FileSystem& files, const std::string& path);
  bool created() const { return file_ != nullptr; }
  // False after any failure; every later write fails too.
  bool Write(std::string_view bytes);
  // Puts the complete file in place. Reports what went wrong, if anything.
  WriteFailure Finish();
  // Drops what was written; an earlier file of that name stays as it was.
  void Abandon() { file_.reset(); }

 private:
  std::unique_ptr<platform::NewFile> file_;
  bool failed_ = false;
};

}  // namespace ixo::disk_commands
