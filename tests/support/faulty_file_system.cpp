/*
 * Wraps a real file system so that its folders, and the files they create, ask one shared
 * FaultyFileSystem before each create, write and commit. Files are numbered in creation order, and
 * the plan's faults are keyed by that number. The free-space count spans every write of every
 * file. The FaultyFileSystem must outlive everything it hands out, because those folders and files
 * hold a reference to it.
 */
#include "tests/support/faulty_file_system.h"

namespace ixo::test {

namespace {

class FaultyNewFile : public platform::NewFile {
 public:
  FaultyNewFile(FaultyFileSystem& faults, std::unique_ptr<platform::NewFile> real, int number)
      : faults_(faults), real_(std::move(real)), number_(number) {}

  // AllowWrite may shorten bytes in place, so the real file gets only the allowed prefix, and
  // nothing at all once the disk counts as full.
  Expected<void> Write(std::string_view bytes) override {
    Expected<void> allowed = faults_.AllowWrite(number_, bytes, first_write_);
    // What fits reaches the real file before the fault, as on a real disk.
    if (!bytes.empty())
      if (Expected<void> written = real_->Write(bytes); !written) return written;
    return allowed;
  }

  Expected<void> Commit() override {
    if (Expected<void> allowed = faults_.AllowCommit(number_); !allowed) {
      real_.reset();  // dropped unfinished, as a refused rename leaves it
      return allowed;
    }
    return real_->Commit();
  }

 private:
  FaultyFileSystem& faults_;
  std::unique_ptr<platform::NewFile> real_;
  int number_;
  // Cleared by the first AllowWrite call, so only a file's first write can be cut short.
  bool first_write_ = true;
};

class FaultyFolder : public platform::FileFolder {
 public:
  FaultyFolder(FaultyFileSystem& faults, std::unique_ptr<platform::FileFolder> real)
      : faults_(faults), real_(std::move(real)) {}

  Expected<std::unique_ptr<platform::NewFile>> Create(std::string_view name) override {
    // Set by AllowCreate even when it refuses, so a refused create still uses up a number.
    int number = 0;
    if (Expected<void> allowed = faults_.AllowCreate(number); !allowed)
      return Fail("cannot create " + std::string(name) + ": " + allowed.error());
    Expected<std::unique_ptr<platform::NewFile>> file = real_->Create(name);
    if (!file) return file;
    return std::unique_ptr<platform::NewFile>(new FaultyNewFile(faults_, std::move(*file), number));
  }

 private:
  FaultyFileSystem& faults_;
  std::unique_ptr<platform::FileFolder> real_;
};

}  // namespace

Expected<std::unique_ptr<platform::FileFolder>> FaultyFileSystem::OpenFolder(const std::string& path) {
  Expected<std::unique_ptr<platform::FileFolder>> folder = real_.OpenFolder(path);
  if (!folder) return folder;
  return std::unique_ptr<platform::FileFolder>(new FaultyFolder(*this, std::move(*folder)));
}

Expected<void> FaultyFileSystem::AllowCreate(int& number) {
  number = files_created_++;
  if (plan_.create_fails_at == number) return Fail("Too many open files");
  return {};
}

Expected<void> FaultyFileSystem::AllowWrite(int number, std::string_view& bytes, bool& first_write) {
  const bool first = first_write;
  first_write = false;
  if (first && plan_.short_write_at == number) {
    bytes = bytes.substr(0, bytes.size() / 2);
    bytes_written_ += bytes.size();
    return Fail("Input/output error");
  }
  if (plan_.free_space && bytes_written_ + bytes.size() > *plan_.free_space) {
    // With free_space 100 and 90 bytes already written, a 25-byte write keeps 10. The count is
    // then 100, so each later write keeps nothing.
    bytes = bytes.substr(0, static_cast<size_t>(*plan_.free_space - bytes_written_));
    bytes_written_ += bytes.size();
    return Fail("No space left on device");
  }
  bytes_written_ += bytes.size();
  return {};
}

Expected<void> FaultyFileSystem::AllowCommit(int number) {
  if (plan_.commit_fails_at == number) return Fail("Read-only file system");
  return {};
}

}  // namespace ixo::test
