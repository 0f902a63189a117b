// Named counting semaphores shared by every engine of the user. Each running
// engine adds one to the semaphores of what it runs (the engine itself, its
// object, its family) and takes it back at exit, so a count says how many
// engines hold a name. A holder that dies gives its count back.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/expected.h"

namespace ixo::platform {

// Every engine semaphore starts at this count; each holder adds one, up to the maximum.
inline constexpr int kSemaphoreInitialCount = 100;
inline constexpr int kSemaphoreMaximumCount = 200;
inline constexpr int kSemaphoreWaitMilliseconds = 500;

// One open semaphore; closing it (destroying the object) leaves the count as it is.
class CountingSemaphore {
 public:
  virtual ~CountingSemaphore() = default;
  // Adds one; the count before, or nothing when the maximum is reached or it failed.
  virtual std::optional<int> Release() = 0;
  // Takes one, waiting at most that long for the count to allow it; whether it did.
  virtual bool Wait(int timeout_ms) = 0;
};

class NamedSemaphores {
 public:
  virtual ~NamedSemaphores() = default;
  // Opens the semaphore of that name, creating it with the initial count when
  // no engine holds it. Names are compared exactly and may hold any byte.
  virtual Expected<std::unique_ptr<CountingSemaphore>> Open(std::string_view name) = 0;
};

// A count held on one name while the object lives: released once when made,
// waited on once (giving the count back) and closed when destroyed.
class HeldCount {
 public:
  // Nothing is held when the semaphore cannot be opened.
  HeldCount(NamedSemaphores& semaphores, std::string_view name);
  ~HeldCount();
  HeldCount(const HeldCount&) = delete;
  HeldCount& operator=(const HeldCount&) = delete;

  // The count before this holder added its one; nothing when it could not.
  std::optional<int> previous_count() const { return previous_count_; }

 private:
  std::unique_ptr<CountingSemaphore> semaphore_;
  std::optional<int> previous_count_;
};

// How many engines hold the name: release once, read the count before, take it back.
// 0 when the semaphore cannot be opened.
int CountHolders(NamedSemaphores& semaphores, std::string_view name);

// The names engines hold: the engine's own, and those of an object id and a family id.
inline constexpr std::string_view kInstanceSemaphoreName = "sem_zodizarez";

}  // namespace ixo::platform
