// What the network families share: one driver per engine, and the wait of a
// command that lets the loop run until its transfer ends.
#include "families/families.h"
#include "families/network/network_host.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

class NetworkHostTest : public ScriptTest {};

TEST_F(NetworkHostTest, AnEngineHasOneDriverAndNoneWithoutWatchedDescriptors) {
  net::CurlDriver* driver = CurlDriverOf(engine());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(CurlDriverOf(engine()), driver);

  std::ostringstream out, err;
  HeadlessRunner other(out, err, StandardFamilies());
  other.engine().platform.descriptors = nullptr;
  EXPECT_EQ(CurlDriverOf(other.engine()), nullptr);
}

TEST_F(NetworkHostTest, TheWaitRunsTimersUntilDoneAndGivesUpWhenTheObjectEnds) {
  int ticks = 0;
  runner().desktop().StartTimer(10, [&] { ++ticks; });
  EXPECT_TRUE(WaitUntil(engine(), [&] { return ticks >= 3; }));
  EXPECT_EQ(ticks, 3);

  engine().context.shutting_down = true;
  EXPECT_FALSE(WaitUntil(engine(), [] { return false; }));
  EXPECT_EQ(ticks, 3) << "an ending object waits for nothing";
  engine().context.shutting_down = false;
}

}  // namespace
}  // namespace ixo
