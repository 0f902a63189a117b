// Named semaphores that live in memory: the engines that share one instance
// (in one test) see each other's counts, and nothing reaches other processes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/named_semaphores.h"

namespace ixo::platform {

class MemoryNamedSemaphores : public NamedSemaphores {
 public:
  Expected<std::unique_ptr<CountingSemaphore>> Open(std::string_view name) override;

  // The count of a name, the initial count when nobody opened it yet.
  int CountOf(std::string_view name) const;

 private:
  // Shared with the semaphores handed out, which may outlive this object.
  std::shared_ptr<std::map<std::string, int, std::less<>>> counts_ =
      std::make_shared<std::map<std::string, int, std::less<>>>();
};

}  // namespace ixo::platform
