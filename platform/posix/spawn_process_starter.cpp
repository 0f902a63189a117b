#include "platform/posix/spawn_process_starter.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace ixo::platform {

namespace {

// The argument vector: the program's name, then the words, then the null end.
std::vector<char*> ArgumentVector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

void SpawnProcessStarter::ReapEnded() {
  std::erase_if(started_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

bool SpawnProcessStarter::Start(const std::string& program, const std::vector<std::string>& arguments) {
  return StartIn(program, arguments, "");
}

bool SpawnProcessStarter::StartIn(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& folder) {
  ReapEnded();
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = ArgumentVector(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes folder after it is made and before the program runs; a
  // folder it cannot enter makes the start fail.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  started_.push_back(child);
  return true;
}

bool SpawnProcessStarter::StartEngine(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = engine_switches_;
  words.insert(words.end(), arguments.begin(), arguments.end());
  return Start(program, words);
}

std::optional<int> SpawnProcessStarter::RunToEnd(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = ArgumentVector(words);
  pid_t child = 0;
  // posix_spawnp searches PATH for a bare name only; a name with "/" is taken as it is.
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace ixo::platform
