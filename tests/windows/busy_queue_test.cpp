// An event that queues itself again at once keeps idle time busy for as long as
// the object runs: the window timer and input must still get their turn, and
// both a run and an injected input must end.
#include "tests/windows/window_test.h"

namespace ixo {
namespace {

class BusyQueueTest : public WindowTest {};

TEST_F(BusyQueueTest, TimersAndInputStillRunWhileAnEventQueuesItself) {
  Start("event.load()\n"
        "  window.main.timer.delay(100)\n"
        "  window.main.timer.enabled(1)\n"
        "  doevent.spin()\n"
        "event.end()\n"
        "event.spin()\n"
        "  var.inc(spins)\n"
        "  doevent.spin()\n"
        "event.end()\n"
        "event.window:timer()\n"
        "  var.inc(ticks)\n"
        "event.end()\n"
        "event.mouse:wheel:up()\n"
        "  var.inc(wheels)\n"
        "event.end()\n");
  const uint64_t started = runner().clock().elapsed_ms();
  Advance(1000);
  EXPECT_EQ(runner().clock().elapsed_ms() - started, 1000u);
  EXPECT_EQ(Var("ticks"), "10");

  Place(0, {100, 100, 50, 50});
  desktop().MovePointer({120, 120});
  const uint64_t before_wheel = runner().clock().elapsed_ms();
  desktop().TurnWheel(true);
  EXPECT_EQ(Var("wheels"), "1");
  EXPECT_LE(runner().clock().elapsed_ms() - before_wheel, platform::kInputSettleMs)
      << "the input returns although the queue never empties";

  const std::string spins = Var("spins");
  Advance(100);
  EXPECT_NE(Var("spins"), spins) << "the event goes on queueing itself";
}

}  // namespace
}  // namespace ixo
