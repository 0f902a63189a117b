/*
 * Searches PATH's folders in order for a bare program name and returns the first executable
 * regular file it finds.
 */
#include "platform/posix/program_search.h"

#include <unistd.h>

#include <filesystem>

namespace ixo::platform {

namespace {
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
}  // namespace

std::optional<std::string> FindProgram(const Environment& environment, const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string search = environment.Variable("PATH").value_or(kDefaultSearchPath);
  // Using <= also visits the empty entry after a trailing colon; after the last entry, start
  // passes the size and the loop ends.
  for (size_t start = 0; start <= search.size();) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string folder = search.substr(start, end - start);
    // An empty entry, as in "/bin::/usr/bin", means the current folder.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace ixo::platform
