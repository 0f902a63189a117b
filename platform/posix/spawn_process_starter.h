// Starts programs as child processes of their own, not waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/process_starter.h"

namespace ixo::platform {

class SpawnProcessStarter : public ProcessStarter {
 public:
  // leading_arguments come before the others (a host's own switches).
  explicit SpawnProcessStarter(std::vector<std::string> leading_arguments = {})
      : leading_arguments_(std::move(leading_arguments)) {}
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;

 private:
  std::vector<std::string> leading_arguments_;
};

}  // namespace ixo::platform
