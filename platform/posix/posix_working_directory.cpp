/*
 * Reads and changes this process's current folder with std::filesystem's error-code overloads,
 * turning any error into a failure that carries the system's message.
 */
#include "platform/posix/posix_working_directory.h"

#include <filesystem>
#include <system_error>

namespace ixo::platform {

Expected<std::string> PosixWorkingDirectory::Current() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return Fail("cannot read the current folder: " + error.message());
  return current.string();
}

Expected<void> PosixWorkingDirectory::ChangeTo(const std::string& folder) {
  std::error_code error;
  // The change applies to the whole process, so every thread sees it.
  std::filesystem::current_path(folder, error);
  if (error) return Fail("cannot change to the folder " + folder + ": " + error.message());
  return {};
}

}  // namespace ixo::platform
