/*
 * Drives the animation family on the main window through virtual time and checks the stored
 * position (in hundredths of a pixel), the heading and the raised events. A 100 by 100 window is
 * placed after loading and earlier events are cleared, so each count covers only the motion; each
 * 20 ms of advance is one tick here. Parameterized cases run one anim command, optionally after a
 * setup command, and compare the returned text, heading and position change. NormalizeAngle is
 * also checked on inputs beyond the int range.
 */
#include <algorithm>

#include "tests/windows/window_test.h"
#include "windows/animation.h"

namespace ixo {
namespace {

using Events = std::vector<std::string>;

class AnimationTest : public WindowTest {
 protected:
  // The main window, 100×100 at (left, top), with handlers for every animation
  // event and the given lines run at "load".
  void StartAt(int left, int top, const std::string& load_lines) {
    Start(Handlers({"anim:move", "anim:end", "hit:screenborder", "hit:screenborder:left", "hit:screenborder:right",
                    "hit:screenborder:top", "hit:screenborder:bottom"}) +
          "event.load()\n" + load_lines + "event.end()\n");
    Place(0, {left, top, 100, 100});
    ClearEvents();
  }

  // Only window 0's events carry no "@" suffix, so this counts the main window's events.
  long Count(const std::string& name) { return std::count(events().begin(), events().end(), name); }
};

TEST_F(AnimationTest, FrictionFiveStopsSpeedFiveHundredAfterTenTicks) {
  StartAt(100, 100, "  anim.main.sensibility(1)\n  anim.main.friction(5)\n  anim.main.speed(5)\n");
  // Speed 5 pixels is 500 hundredths, and friction 5 takes 50 off before each step. Ten steps
  // therefore run from 450 down to 0, and the stop is seen on the eleventh tick.
  Advance(20 * 10);
  EXPECT_EQ(Count("anim:move"), 10);
  EXPECT_EQ(Count("anim:end"), 0);
  Advance(20);
  EXPECT_EQ(Count("anim:end"), 1);
  // Heading 0 moves down: 450 + 400 + ... + 50 + 0 hundredths.
  EXPECT_FLOAT_EQ(window(0).stored_y, 10000 + 2250);
  EXPECT_EQ(window(0).animation_timer, 0u) << "the timer stops with the motion";
  Advance(100);
  EXPECT_EQ(Count("anim:move"), 10);
}

TEST_F(AnimationTest, InitialFrictionSpeedsUpAndInitialSensibilityHoldsStill) {
  StartAt(100, 100, "  anim.main.speed(5)\n");
  Advance(60);
  EXPECT_EQ(Count("anim:move"), 0) << "sensibility -1 keeps the window still";
  EXPECT_FLOAT_EQ(window(0).stored_y, 10000);

  Command({"anim", "main", "sensibility"}, {"1"});
  Advance(20);
  // Friction -1 adds 10 hundredths before the step.
  EXPECT_FLOAT_EQ(window(0).stored_y, 10000 + 510);
  EXPECT_EQ(window(0).animation.speed, 510);
}

TEST_F(AnimationTest, BouncesOffTheRightEdge) {
  StartAt(900, 300,
          "  anim.main.sensibility(1)\n  anim.main.friction(0)\n  anim.main.direction(0)\n  anim.main.speed(30)\n");
  Advance(20);
  // The window is 100 wide, so from 900 a 30-pixel step is held at 1024 - 100 = 924.
  EXPECT_FLOAT_EQ(window(0).stored_x, 92400) << "held at the right edge of a 1024 pixel screen";
  // The edge-specific event comes before the general one.
  EXPECT_EQ(events(), (Events{"anim:move", "hit:screenborder:right", "hit:screenborder"}));
  // direction(0) is stored as heading 270, which moves right. The bounce turns it to 90, and the
  // next tick shows that heading moving 30 pixels left.
  EXPECT_EQ(window(0).animation.direction, 90);
  Advance(20);
  EXPECT_NEAR(window(0).stored_x, 89400, 0.5);
  // Bounds reads the desktop window, which idle time has moved to the stored 894.
  EXPECT_EQ(Bounds(0).left, 894);
}

TEST_F(AnimationTest, BeyondAnEdgeAWindowThatMayGoOutIsTurnedEveryTick) {
  // direction(180) heads left, and starting 50 pixels off screen, each tick finds the window
  // beyond the left edge again.
  StartAt(-50, 300, "  anim.main.sensibility(1)\n  anim.main.friction(0)\n  anim.main.direction(180)\n");
  window(0).can_go_out = true;
  Command({"anim", "main", "speed"}, {"1"});
  Advance(20 * 3);
  EXPECT_EQ(Count("hit:screenborder:left"), 3);
  EXPECT_LT(window(0).stored_x, 0);
}

struct AnimCommandCase {
  const char* name;
  // Split by the test: every element but the last is the path, and the last is the one parameter.
  std::vector<std::string> before;  // a command run first: path, then its one parameter
  std::vector<std::string> path;
  std::string parameter;
  std::string result;  // what the command returns, "-" for no result
  int direction;
  float dx, dy;  // change of the stored position
};

class AnimCommandTest : public AnimationTest, public testing::WithParamInterface<AnimCommandCase> {};

TEST_P(AnimCommandTest, ChangesHeadingAndPosition) {
  const AnimCommandCase& c = GetParam();
  StartAt(100, 100, "");
  if (!c.before.empty()) Command({c.before.begin(), c.before.end() - 1}, {c.before.back()});
  Result result = Command(c.path, {c.parameter});
  // A command with no result becomes "-" for the comparison.
  EXPECT_EQ(result.value_or("-"), c.result);
  EXPECT_EQ(window(0).animation.direction, c.direction);
  // The window starts at (100, 100), which is 10000 hundredths on each axis.
  EXPECT_NEAR(window(0).stored_x - 10000, c.dx, 0.01);
  EXPECT_NEAR(window(0).stored_y - 10000, c.dy, 0.01);
  EXPECT_EQ(reports().size(), 0u) << AllReports();
}

// direction(-80) followed by turn right 400 wraps to 30. With no setup the heading is 0, so turn
// left 30 gives 330, and move 100 shifts y by -100, against heading 0, which moves down.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimCommandTest,
    testing::Values(
        AnimCommandCase{"DirectionIsReadBack", {"anim", "main", "direction", "0"}, {"anim", "main", "direction"}, "",
                        "270", 270, 0, 0},
        AnimCommandCase{"TurnRightWrapsPast360", {"anim", "main", "direction", "-80"}, {"anim", "main", "turn", "right"},
                        "400", "-", 30, 0, 0},
        AnimCommandCase{"TurnLeftWrapsBelowZero", {}, {"anim", "main", "turn", "left"}, "30", "-", 330, 0, 0},
        AnimCommandCase{"MoveGoesAgainstTheHeading", {}, {"anim", "main", "move"}, "100", "-", 0, 0, -100},
        AnimCommandCase{"MoveWithAFourthWordGoesAlongIt", {}, {"anim", "main", "move", "x"}, "100", "-", 0, 0, 100},
        AnimCommandCase{"SpeedIsReadInPixels", {"anim", "main", "speed", "7"}, {"anim", "main", "speed"}, "", "7", 0, 0,
                        0},
        AnimCommandCase{"FrictionIsReadBack", {"anim", "main", "friction", "4"}, {"anim", "main", "friction"}, "", "4",
                        0, 0, 0}),
    [](const testing::TestParamInfo<AnimCommandCase>& info) { return info.param.name; });

TEST_F(AnimationTest, UnknownWindowsAndCommandsAreReported) {
  StartAt(100, 100, "");
  // Window 7 was never created, main has no spin, and turn accepts only left or right. Each call
  // returns no result and adds one report.
  EXPECT_FALSE(Command({"anim", "7", "speed"}, {"1"}));
  EXPECT_FALSE(Command({"anim", "main", "spin"}, {}));
  EXPECT_FALSE(Command({"anim", "main", "turn", "around"}, {"5"}));
  ASSERT_EQ(reports().size(), 3u);
  EXPECT_NE(reports()[0].find("The window index is invalid."), std::string::npos);
  EXPECT_NE(reports()[1].find("Unknown or incomplete command : "), std::string::npos);
  EXPECT_NE(reports()[2].find("Unknown or incomplete command : "), std::string::npos);
}

TEST(NormalizeAngleTest, BringsAnyAngleIntoOneTurn) {
  EXPECT_EQ(NormalizeAngle(0), 0);
  EXPECT_EQ(NormalizeAngle(360), 0);
  EXPECT_EQ(NormalizeAngle(-90), 270);
  EXPECT_EQ(NormalizeAngle(750), 30);
  // These two inputs are a full turn apart, so they must normalize to the same angle even below
  // the int range.
  EXPECT_EQ(NormalizeAngle(-2147483648LL - 180), NormalizeAngle(-2147483648LL + 180));
}

}  // namespace
}  // namespace ixo
