// The environment of this process.
#pragma once

#include "platform/environment.h"

namespace ixo::platform {

class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(std::string_view name) const override;
};

}  // namespace ixo::platform
