// Environment variables a test hands the engine, instead of changing its own process's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace ixo::test {

class MemoryEnvironment : public platform::Environment {
 public:
  MemoryEnvironment() = default;
  explicit MemoryEnvironment(std::map<std::string, std::string, std::less<>> variables)
      : variables_(std::move(variables)) {}

  std::optional<std::string> Variable(std::string_view name) const override {
    auto found = variables_.find(name);
    return found == variables_.end() ? std::nullopt : std::optional<std::string>(found->second);
  }

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

}  // namespace ixo::test
