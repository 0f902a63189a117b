// The memory a running object's data may take: the texts and element slots of
// its variables, its memory images and its windows' back buffers. Each place that
// grows charges the budget before it allocates and gives the bytes back when it
// shrinks or goes, so a script that would pass the limit is refused with an error
// instead of exhausting the machine. One per engine; header-only, so that the
// picture model can charge it without linking the interpreter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>

namespace ixo {

class MemoryBudget {
 public:
  static constexpr uint64_t kDefaultLimit = uint64_t{1} << 30;

  explicit MemoryBudget(uint64_t limit = kDefaultLimit) : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  uint64_t limit() const { return limit_; }
  uint64_t used() const { return used_; }
  // A lower limit than what is in use refuses every growth until enough is freed.
  void set_limit(uint64_t limit) { limit_ = limit; }

  bool Allows(uint64_t bytes) const { return used_ <= limit_ && bytes <= limit_ - used_; }

  // Charges the bytes when they fit under the limit; otherwise charges nothing.
  bool TryCharge(uint64_t bytes) {
    if (!Allows(bytes)) return false;
    used_ += bytes;
    return true;
  }

  void Release(uint64_t bytes) { used_ -= std::min(bytes, used_); }

  // An allocation took taken bytes where charged were asked for (a container may
  // round its capacity): the difference is recorded without asking, so that
  // what is charged always equals what is later released.
  void Settle(uint64_t charged, uint64_t taken) {
    if (taken >= charged) used_ += taken - charged;
    else Release(charged - taken);
  }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
};

// Thrown by code far from any script line (the picture model) when its budget
// refuses a growth; the dispatcher turns it into the script error of the command.
class MemoryLimitExceeded : public std::exception {
 public:
  const char* what() const noexcept override { return "Not enough memory : the object's data would pass its limit."; }
};

// A failed allocation while a script ran. It is still a bad_alloc to whoever
// catches one, but its text reads well as the object's last error.
class NotEnoughMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "Not enough memory."; }
};

}  // namespace ixo
