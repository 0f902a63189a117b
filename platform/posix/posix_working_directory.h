// The current folder of this process.
#pragma once

#include "platform/working_directory.h"

namespace ixo::platform {

class PosixWorkingDirectory : public WorkingDirectory {
 public:
  Expected<std::string> Current() override;
  Expected<void> ChangeTo(const std::string& folder) override;
};

}  // namespace ixo::platform
