#include "platform/posix/spawn_process_starter.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace ixo::platform {

bool SpawnProcessStarter::Start(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), leading_arguments_.begin(), leading_arguments_.end());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  return posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace ixo::platform
