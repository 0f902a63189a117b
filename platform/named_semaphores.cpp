#include "platform/named_semaphores.h"

namespace ixo::platform {

HeldCount::HeldCount(NamedSemaphores& semaphores, std::string_view name) {
  Expected<std::unique_ptr<CountingSemaphore>> opened = semaphores.Open(name);
  if (!opened) return;
  semaphore_ = *std::move(opened);
  previous_count_ = semaphore_->Release();
}

HeldCount::~HeldCount() {
  // Only a count that was added is taken back: a holder turned away at the
  // maximum must not lower another's.
  if (semaphore_ && previous_count_) semaphore_->Wait(kSemaphoreWaitMilliseconds);
}

int CountHolders(NamedSemaphores& semaphores, std::string_view name) {
  Expected<std::unique_ptr<CountingSemaphore>> opened = semaphores.Open(name);
  if (!opened) return 0;
  CountingSemaphore& semaphore = **opened;
  std::optional<int> previous = semaphore.Release();
  if (!previous) return kSemaphoreMaximumCount - kSemaphoreInitialCount;
  semaphore.Wait(kSemaphoreWaitMilliseconds);
  return *previous - kSemaphoreInitialCount;
}

}  // namespace ixo::platform
