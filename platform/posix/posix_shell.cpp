/*
 * Carries out open, print and explore with programs looked up on the search path. An existing
 * runnable file is started directly. Other existing files, folders and addresses with a scheme go
 * to xdg-open, and files to print go to lp. Results are shell codes: a missing helper or a failed
 * start gives kShellNoAssociation.
 */
#include "platform/posix/posix_shell.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/posix/command_line_words.h"
#include "platform/posix/program_search.h"

namespace ixo::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOpener = "xdg-open";
constexpr const char* kPrinter = "lp";

// An absolute path: a relative one would change meaning once the program runs in
// another folder, and could be taken for an option when it starts with "-".
std::string Absolute(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // On error the path is kept as given.
  return error ? path : absolute.lexically_normal().string();
}

bool IsRunnableProgram(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool IsAddressWithScheme(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t at = 1; at < colon; ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

int PosixShell::StartHelper(const char* helper, const std::string& argument) {
  const std::optional<std::string> program = FindProgram(environment_, helper);
  if (!program) return kShellNoAssociation;
  return starter_.Start(*program, {argument}) ? kShellStarted : kShellNoAssociation;
}

int PosixShell::Open(const std::string& file, const std::string& parameters, const std::string& folder) {
  if (file.empty()) return kShellFileNotFound;
  std::error_code error;
  // A folder that is given but is no folder fails before anything is looked up.
  if (!folder.empty() && !fs::is_directory(folder, error)) return kShellPathNotFound;
  // Only a name that does not exist is tried as an address or a bare program, so an existing file
  // named "ab:c" opens as a file.
  if (!fs::exists(file, error)) {
    if (IsAddressWithScheme(file)) return StartHelper(kOpener, file);
    // A bare name is a program looked for where a shell would look.
    const std::optional<std::string> program = FindProgram(environment_, file);
    if (!program) return kShellFileNotFound;
    // The parameters become an argument vector by the command-line rules, never through a shell.
    return starter_.StartIn(*program, SplitCommandLineWords(parameters), folder) ? kShellStarted
                                                                                 : kShellNoAssociation;
  }
  const std::string path = Absolute(file);
  // Only an executable regular file is run with the parameters; anything else is opened with
  // xdg-open, and the parameters and folder go unused.
  if (IsRunnableProgram(path))
    return starter_.StartIn(path, SplitCommandLineWords(parameters), folder) ? kShellStarted : kShellNoAssociation;
  return StartHelper(kOpener, path);
}

int PosixShell::Print(const std::string& file) {
  std::error_code error;
  if (file.empty() || !fs::is_regular_file(file, error)) return kShellFileNotFound;
  return StartHelper(kPrinter, Absolute(file));
}

int PosixShell::Explore(const std::string& folder) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return kShellFileNotFound;
  return StartHelper(kOpener, Absolute(folder));
}

}  // namespace ixo::platform
