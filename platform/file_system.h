// The files the engine reads and writes where data could be lost: the files a
// package is extracted into, the package a folder is built into, and pictures.
//
// Nothing is written in place. A file is written beside its final name under a
// temporary one and renamed into place only once it is complete, so a write
// that fails (a full disk, a short write, a refused rename) leaves nothing
// under the final name and an earlier file of that name whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace ixo::platform {

// One file being written; dropped again unless Commit succeeds. It may outlive
// the folder it was created in.
class NewFile {
 public:
  virtual ~NewFile() = default;
  // Appends the bytes. After a failure every later write and the commit fail too.
  virtual Expected<void> Write(std::string_view bytes) = 0;
  // Makes sure every byte reached the file and gives the file its final name.
  // On failure nothing of the file is left.
  virtual Expected<void> Commit() = 0;
};

// A folder opened once, so that every file is made inside it whatever happens
// to its path meanwhile.
class FileFolder {
 public:
  virtual ~FileFolder() = default;
  // Starts a file that will be called name, a plain file name. Refused when the
  // name is a symbolic link (nothing is written through one) or a folder.
  virtual Expected<std::unique_ptr<NewFile>> Create(std::string_view name) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole content of a file; refused when it is longer than max_size bytes.
  virtual Expected<std::string> ReadFile(const std::string& path, uint64_t max_size) = 0;
  // An existing folder, to create files in.
  virtual Expected<std::unique_ptr<FileFolder>> OpenFolder(const std::string& path) = 0;

  // Starts the file at path, in the folder the path names.
  Expected<std::unique_ptr<NewFile>> CreateFile(const std::string& path);
  // Writes a whole file at path in one go, beside it first as every write is.
  Expected<void> WriteFile(const std::string& path, std::string_view bytes);
};

}  // namespace ixo::platform
