// Starts programs as child processes of their own: either left to run, or
// waited for to their end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/process_starter.h"

namespace ixo::platform {

class SpawnProcessStarter : public ProcessStarter {
 public:
  // leading_arguments come before the others of the programs Start starts (a
  // host's own switches, for the engines it starts); RunToEnd runs tools,
  // which get only their own arguments.
  explicit SpawnProcessStarter(std::vector<std::string> leading_arguments = {})
      : leading_arguments_(std::move(leading_arguments)) {}
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
  std::optional<int> RunToEnd(const std::string& program, const std::vector<std::string>& arguments) override;

 private:
  std::vector<std::string> leading_arguments_;
};

}  // namespace ixo::platform
