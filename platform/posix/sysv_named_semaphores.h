// Named semaphores shared by every process of the user, as System V semaphores.
// Each name has a file in one folder holding the key of its semaphore; the
// file's lock makes opening, creating and removing one step for all engines.
// Counts are added and taken with SEM_UNDO, so the kernel gives back the count
// of an engine that dies, however it dies.
#pragma once

#include <filesystem>

#include "platform/named_semaphores.h"

namespace ixo::platform {

class SysvNamedSemaphores : public NamedSemaphores {
 public:
  // The folder is made when the first semaphore is opened.
  explicit SysvNamedSemaphores(std::filesystem::path folder) : folder_(std::move(folder)) {}

  Expected<std::unique_ptr<CountingSemaphore>> Open(std::string_view name) override;

  // The file of a name: the name's letters, digits, "_" and "-" as they are and
  // every other byte as "%XX", cut and told apart by a hash when very long.
  static std::string FileNameOf(std::string_view name);

 private:
  std::filesystem::path folder_;
};

}  // namespace ixo::platform
