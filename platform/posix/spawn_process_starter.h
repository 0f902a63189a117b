// Starts programs as child processes of their own: either left to run, or
// waited for to their end.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process_starter.h"

namespace ixo::platform {

class SpawnProcessStarter : public ProcessStarter {
 public:
  // engine_switches come before the other arguments of the engines StartEngine
  // starts (a host's own switches); other programs get only their own arguments.
  explicit SpawnProcessStarter(std::vector<std::string> engine_switches = {})
      : engine_switches_(std::move(engine_switches)) {}
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
  bool StartIn(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder) override;
  bool StartEngine(const std::string& program, const std::vector<std::string>& arguments) override;
  std::optional<int> RunToEnd(const std::string& program, const std::vector<std::string>& arguments) override;

 private:
  // Collects the ends of started programs that have ended, so that none stays
  // behind as a zombie while the engine runs on.
  void ReapEnded();

  std::vector<std::string> engine_switches_;
  std::vector<pid_t> started_;
};

}  // namespace ixo::platform
