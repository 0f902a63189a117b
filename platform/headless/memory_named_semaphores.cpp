/*
 * Implements named counting semaphores over one name-to-count map shared by every semaphore handed
 * out. Open adds a name at the initial count unless it already has one, so reopening keeps the
 * count. Release adds one up to the maximum and gives the count before it; Wait takes one if any
 * is left and never blocks, whatever timeout it is given.
 */
#include "platform/headless/memory_named_semaphores.h"

namespace ixo::platform {

namespace {

class MemorySemaphore : public CountingSemaphore {
 public:
  MemorySemaphore(std::shared_ptr<std::map<std::string, int, std::less<>>> counts, std::string name)
      : counts_(std::move(counts)), name_(std::move(name)) {}

  std::optional<int> Release() override {
    int& count = (*counts_)[name_];
    if (count >= kSemaphoreMaximumCount) return std::nullopt;
    return count++;
  }

  // Nothing else runs while a test waits, so a count that does not allow it now never will.
  bool Wait(int) override {
    int& count = (*counts_)[name_];
    if (count <= 0) return false;
    --count;
    return true;
  }

 private:
  std::shared_ptr<std::map<std::string, int, std::less<>>> counts_;
  std::string name_;
};

}  // namespace

Expected<std::unique_ptr<CountingSemaphore>> MemoryNamedSemaphores::Open(std::string_view name) {
  counts_->try_emplace(std::string(name), kSemaphoreInitialCount);
  return std::unique_ptr<CountingSemaphore>(new MemorySemaphore(counts_, std::string(name)));
}

int MemoryNamedSemaphores::CountOf(std::string_view name) const {
  // The transparent comparator lets a string_view be looked up without building a string.
  auto found = counts_->find(name);
  return found == counts_->end() ? kSemaphoreInitialCount : found->second;
}

}  // namespace ixo::platform
