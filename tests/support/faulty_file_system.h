// A file system that passes everything to a real one until a planned fault: a
// disk that fills up, a file that cannot be created, a write cut short, a
// rename refused. Tests use it to check that no fault loses data that was
// there before or leaves half a file under its final name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace ixo::test {

struct FaultPlan {
  // Creating the file of this number (0 for the first created) fails.
  std::optional<int> create_fails_at = std::nullopt;
  // Bytes the disk still has room for, over all files: the write that passes
  // them writes what fits and then fails as a full disk does.
  std::optional<uint64_t> free_space = std::nullopt;
  // The first write to the file of this number stores only half its bytes, then fails.
  std::optional<int> short_write_at = std::nullopt;
  // Committing the file of this number fails, as a refused rename does.
  std::optional<int> commit_fails_at = std::nullopt;
};

class FaultyFileSystem : public platform::FileSystem {
 public:
  FaultyFileSystem(platform::FileSystem& real, FaultPlan plan) : real_(real), plan_(plan) {}

  Expected<std::string> ReadFile(const std::string& path, uint64_t max_size) override {
    return real_.ReadFile(path, max_size);
  }
  Expected<std::unique_ptr<platform::FileFolder>> OpenFolder(const std::string& path) override;

  // What the plan allows next, as the wrapped folders and files ask it.
  Expected<void> AllowCreate(int& number);
  Expected<void> AllowWrite(int number, std::string_view& bytes, bool& first_write);
  Expected<void> AllowCommit(int number);

 private:
  platform::FileSystem& real_;
  FaultPlan plan_;
  int files_created_ = 0;
  uint64_t bytes_written_ = 0;
};

}  // namespace ixo::test
