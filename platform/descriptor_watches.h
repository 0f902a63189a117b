// Descriptors (sockets) watched by the message loop: while one is watched, the
// loop wakes when it is ready and calls its handler between other messages, so
// network transfers go on while the engine waits for input and timers.
#pragma once

#include <cstdint>
#include <functional>

namespace ixo::platform {

using WatchId = uint64_t;  // 0 is never a watch

// What a watch waits for and what is ready: a combination of these.
enum DescriptorReadiness : unsigned {
  kReadable = 1,
  kWritable = 2,
};

class DescriptorWatches {
 public:
  virtual ~DescriptorWatches() = default;
  // on_ready gets what is ready (an error or hang-up counts as both). The
  // handler may change or end any watch, its own included.
  virtual WatchId Watch(int descriptor, unsigned interest, std::function<void(unsigned ready)> on_ready) = 0;
  virtual void ChangeInterest(WatchId watch, unsigned interest) = 0;
  // Ending a watch that has already ended does nothing.
  virtual void StopWatching(WatchId watch) = 0;
};

}  // namespace ixo::platform
