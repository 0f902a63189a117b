/*
 * Turns a shortcut's target and arguments, as a script writes them, into the words of the command
 * a desktop entry runs. Script text is converted from Windows-1252 and mapped to a host path.
 * LooksLikePath, IsPackage and a check of the working folder decide whether the target names a
 * file. ShortcutCommand then builds one of three shapes: the engine followed by the package, the
 * program followed by its split arguments, or xdg-open with a single address or file.
 * EngineProgram prefers the installed engine file and otherwise falls back to the bare name for a
 * PATH lookup.
 */
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/ascii_case.h"
#include "base/charset.h"
#include "families/shortcut/shortcut_commands.h"
#include "install/user_folders.h"
#include "platform/posix/command_line_words.h"
#include "platform/posix/host_path.h"
#include "platform/posix/posix_shell.h"

namespace ixo::shortcut_commands {

namespace {

namespace fs = std::filesystem;

constexpr char kOpener[] = "xdg-open";
constexpr char kEngineName[] = "ixoengine";

// Only ASCII letters count, so a prefix such as "C:" or "d:" is enough for LooksLikePath.
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The installed engine when it is there; otherwise the one PATH finds.
std::string EngineProgram(const Engine& engine) {
  if (!engine.platform.environment) return kEngineName;
  const fs::path installed = install::UserFoldersOf(*engine.platform.environment).program;
  std::error_code error;
  // A filesystem error leaves is_regular_file false, so the bare name is used and found on PATH.
  return fs::is_regular_file(installed, error) ? installed.string() : kEngineName;
}

bool IsProgramFile(const std::string& path) {
  std::error_code error;
  // The target must be a regular file that the current user may execute; a document without the
  // execute bit is not a program.
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string HostFilePath(const std::string& script_path) {
  std::string path = HostPath(WindowsTextToUtf8(script_path));
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // When absolute() fails, the converted path is kept as it is rather than dropped.
  return error ? path : absolute.string();
}

bool LooksLikePath(const std::string& script_text) {
  // For example "C:x", "a\b" and "./run" look like paths, while "notepad" and "report.txt" do not.
  return script_text.find_first_of("/\\") != std::string::npos ||
         (script_text.size() >= 2 && IsDriveLetter(script_text[0]) && script_text[1] == ':');
}

bool IsPackage(const std::string& host_path) {
  const std::string extension = LowerAscii(fs::path(host_path).extension().string());
  return extension == ".ixo" || extension == ".ixe";
}

std::vector<std::string> ShortcutCommand(Engine& engine, const std::string& target, const std::string& arguments) {
  // An address ("https://...", "mailto:...") opens in the desktop's application for it.
  if (platform::IsAddressWithScheme(target)) return {kOpener, WindowsTextToUtf8(target)};
  // A bare name is a file when the working folder holds one, else a program on PATH.
  std::string program = WindowsTextToUtf8(target);
  std::error_code error;
  // Any of three tests makes the target a file: text that looks like a path, a package extension,
  // or an entry of that name in the working folder.
  const bool names_file = LooksLikePath(target) || IsPackage(program) || fs::exists(HostPath(program), error);
  if (names_file) program = HostFilePath(target);

  // A package, even a missing one, runs in the engine; an existing file that is not a program
  // opens with xdg-open and drops the arguments; otherwise the target runs itself.
  std::vector<std::string> words{program};
  if (IsPackage(program))
    words = {EngineProgram(engine), program};
  else if (names_file && fs::exists(program, error) && !IsProgramFile(program))
    return {kOpener, program};
  // The arguments are appended after the program or package, each converted to UTF-8.
  for (const std::string& word : platform::SplitCommandLineWords(arguments)) words.push_back(WindowsTextToUtf8(word));
  return words;
}

}  // namespace ixo::shortcut_commands
