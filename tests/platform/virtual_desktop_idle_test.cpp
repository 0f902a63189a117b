// The virtual desktop's loop against idle work scripted by the test: work that
// stays ready takes virtual time and lets timers run, so neither a run nor an
// injected input can hang on it; what escapes idle work reaches the
// application's hook.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/virtual_clock.h"
#include "platform/headless/virtual_desktop.h"

namespace ixo::platform {
namespace {

class ScriptedApplication : public ApplicationListener {
 public:
  std::function<IdleAnswer()> on_idle = [] { return IdleAnswer::kDone; };
  int passes = 0;
  std::vector<std::string> exceptions;

  IdleAnswer OnIdle() override {
    ++passes;
    return on_idle();
  }
  void OnException(std::string_view message) override { exceptions.emplace_back(message); }
  void OnActivation(bool) override {}
  void OnMinimize() override {}
  void OnRestore() override {}
  bool OnShutdownQuery() override { return true; }
  void OnShutdown() override {}
  void OnWorkAreaChanged() override {}
  void OnDisplayChanged() override {}
};

class VirtualDesktopIdleTest : public testing::Test {
 protected:
  VirtualDesktopIdleTest() { desktop_.SetListener(&application_); }

  // Idle work that is ready again after every pass for `passes` passes; for
  // ever when not given, as an event that queues itself again at once.
  void StayBusy(int passes = -1) {
    application_.on_idle = [this, passes] {
      return passes < 0 || application_.passes <= passes ? IdleAnswer::kRunAgain : IdleAnswer::kDone;
    };
  }

  VirtualClock clock_;
  VirtualDesktop desktop_{clock_};
  ScriptedApplication application_;
};

TEST_F(VirtualDesktopIdleTest, BusyIdleWorkTakesAMillisecondAPassAndTimersRunBetween) {
  StayBusy();
  int ticks = 0;
  desktop_.StartTimer(50, [&] { ++ticks; });
  desktop_.RunFor(1000);
  EXPECT_EQ(clock_.elapsed_ms(), 1000u) << "the run ends when its time is up, not later";
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(application_.passes, 1001) << "one pass at the start, then one a millisecond";

  desktop_.RunFor(0);
  EXPECT_EQ(clock_.elapsed_ms(), 1000u) << "no time asked, none taken";
}

struct SettleCase {
  const char* name;
  int ready_passes;  // how many passes leave work ready; -1: all of them
  uint64_t clock_after;
  int passes;
};

class InputSettleTest : public VirtualDesktopIdleTest, public testing::WithParamInterface<SettleCase> {};

TEST_P(InputSettleTest, InputReturnsOnceItsWorkIsDoneOrItsTimeIsUp) {
  StayBusy(GetParam().ready_passes);
  desktop_.MovePointer({10, 10});
  EXPECT_EQ(clock_.elapsed_ms(), GetParam().clock_after);
  EXPECT_EQ(application_.passes, GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputSettleTest,
    // The events the input queued all run before it returns; a queue that keeps
    // refilling itself gets a bounded time, and the rest waits for the next run.
    testing::Values(SettleCase{"QueuedEventsAllRun", 3, 3, 4},
                    SettleCase{"EndlessWorkIsCutOff", -1, kInputSettleMs, static_cast<int>(kInputSettleMs) + 1}),
    [](const testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

struct ThrowCase {
  const char* name;
  std::function<void()> raise;
  std::string message;
};

class IdleExceptionTest : public VirtualDesktopIdleTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(IdleExceptionTest, GoesToTheApplicationHookAndTheLoopGoesOn) {
  application_.on_idle = [this] {
    if (application_.passes == 1) GetParam().raise();
    return IdleAnswer::kDone;
  };
  int ticks = 0;
  desktop_.StartTimer(10, [&] { ++ticks; });
  desktop_.RunFor(100);
  EXPECT_EQ(application_.exceptions, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(clock_.elapsed_ms(), 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleExceptionTest,
    testing::Values(ThrowCase{"RuntimeError", [] { throw std::runtime_error("idle broke"); }, "idle broke"},
                    ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, std::bad_alloc().what()}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ixo::platform
