// The virtual desktop's watched descriptors: real sockets wake the loop and
// their handlers run between messages; the virtual clock moves with the real
// time waited only while something is watched.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/headless/virtual_clock.h"
#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {
namespace {

// Owns a connected pair of local stream sockets. End 0 is watched, and writing one byte into end 1
// makes it readable.
class SocketPair {
 public:
  // SOCK_CLOEXEC keeps both ends from passing into any program started through exec.
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0); }
  ~SocketPair() {
    close(ends_[0]);
    close(ends_[1]);
  }
  int watched() const { return ends_[0]; }
  void Write() { ASSERT_EQ(write(ends_[1], "x", 1), 1); }
  // Handlers read the byte back; otherwise the waiting byte would leave the socket readable and
  // ready again.
  void Drain() {
    char byte;
    ASSERT_EQ(read(ends_[0], &byte, 1), 1);
  }

 private:
  int ends_[2] = {-1, -1};
};

class VirtualDesktopDescriptorsTest : public testing::Test {
 protected:
  VirtualClock clock_;
  // Declared after clock_, so the clock exists when the desktop is built from it.
  VirtualDesktop desktop_{clock_};
  SocketPair pair_;
};

TEST_F(VirtualDesktopDescriptorsTest, AReadableSocketRunsItsHandlerFromRunForAndFromTheWaitForMessages) {
  std::vector<unsigned> calls;
  desktop_.Watch(pair_.watched(), kReadable, [&](unsigned ready) {
    calls.push_back(ready);
    pair_.Drain();
  });
  desktop_.RunFor(10);
  EXPECT_TRUE(calls.empty()) << "nothing was written yet";

  pair_.Write();
  desktop_.RunFor(10);
  ASSERT_EQ(calls.size(), 1u);
  // The handler receives the readiness bits, and kReadable is among them.
  EXPECT_TRUE(calls[0] & kReadable);

  pair_.Write();
  // WaitForMessages also runs a ready handler, so the second byte brings a second call.
  desktop_.WaitForMessages();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(VirtualDesktopDescriptorsTest, InterestDecidesWhatWakesAWatch) {
  int writable = 0;
  const WatchId watch = desktop_.Watch(pair_.watched(), kWritable, [&](unsigned ready) {
    if (ready & kWritable) ++writable;
  });
  desktop_.RunFor(5);
  EXPECT_GT(writable, 0) << "an empty socket can be written to";
  // With interest now readable only, the socket no longer wakes the watch, because nothing was
  // written to it.
  desktop_.ChangeInterest(watch, kReadable);
  writable = 0;
  desktop_.RunFor(5);
  EXPECT_EQ(writable, 0);
}

TEST_F(VirtualDesktopDescriptorsTest, AWatchEndedByAHandlerIsNotCalledAgainNorInTheSameRound) {
  SocketPair other;
  int first_calls = 0;
  int other_calls = 0;
  WatchId first = 0;
  WatchId second = 0;
  // Each handler ends both watches: whichever runs first, the other must not run after it.
  auto end_both = [&] {
    desktop_.StopWatching(first);
    desktop_.StopWatching(second);
    desktop_.StopWatching(first);  // ending an ended watch does nothing
  };
  first = desktop_.Watch(pair_.watched(), kReadable, [&](unsigned) {
    ++first_calls;
    end_both();
  });
  second = desktop_.Watch(other.watched(), kReadable, [&](unsigned) {
    ++other_calls;
    end_both();
  });
  pair_.Write();
  other.Write();
  desktop_.RunFor(10);
  // Both sockets are readable in the same round, yet only one handler runs, because it ended the
  // other watch first.
  EXPECT_EQ(first_calls + other_calls, 1);
  desktop_.RunFor(10);
  EXPECT_EQ(first_calls + other_calls, 1) << "the data still waiting wakes no ended watch";
}

TEST_F(VirtualDesktopDescriptorsTest, WithoutWatchesTheClockJumpsAndWithOneItMovesWithTheRealTimeWaited) {
  const auto real_start = std::chrono::steady_clock::now();
  desktop_.RunFor(60'000);
  // With nothing watched, the run moves the virtual clock the whole minute without sleeping
  // through it.
  EXPECT_EQ(clock_.elapsed_ms(), 60'000u);
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(30)) << "a minute passed for real";

  bool woke = false;
  desktop_.Watch(pair_.watched(), kReadable, [&](unsigned) {
    woke = true;
    pair_.Drain();
  });
  const uint64_t before = clock_.elapsed_ms();
  // The writer makes the socket readable after about 100 real milliseconds, and the virtual clock
  // follows the real time spent waiting, hence at least 90.
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pair_.Write();
  });
  desktop_.WaitForMessages();  // nothing but the socket can end this wait
  writer.join();
  EXPECT_TRUE(woke);
  EXPECT_GE(clock_.elapsed_ms() - before, 90u) << "the clock stood still while the loop waited for the socket";
}

TEST_F(VirtualDesktopDescriptorsTest, TimersStillRunOnTimeWhileASocketIsWatched) {
  desktop_.Watch(pair_.watched(), kReadable, [](unsigned) {});
  int ticks = 0;
  desktop_.StartTimer(20, [&] { ++ticks; });
  desktop_.RunFor(70);
  // Timers fire at 20, 40 and 60 within the 70 millisecond run, and the watch does not push the
  // clock past 70.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock_.elapsed_ms(), 70u);
}

}  // namespace
}  // namespace ixo::platform
