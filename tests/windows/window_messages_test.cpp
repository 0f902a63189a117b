/*
 * Tests how desktop and application messages reaching engine windows turn into script events and
 * shutdown steps, and also covers the per-window timer. The fixture's Post sends a private message
 * to a slot's native window and dispatches it at once. Activation, close requests, session end,
 * status-icon and app-bar messages, quit requests and size or display changes are each checked
 * against the recorded events and the engine and desktop state. Other tests check that a throw or
 * a failed allocation in a handler becomes last_error plus an "exception" event, and that the
 * object then goes on running.
 */
#include "interp/event_runner.h"
#include "interp/variables.h"
#include "tests/windows/window_test.h"
#include "windows/window_messages.h"

namespace ixo {
namespace {

using Events = std::vector<std::string>;

class WindowMessagesTest : public WindowTest {
 protected:
  // The application listener is the one registered with the virtual desktop; tests call its
  // handlers directly to simulate application-wide notices.
  platform::ApplicationListener& application() { return *desktop().application_listener(); }
  // Advance(0) delivers the posted message before the caller checks the events, without letting
  // virtual time pass.
  void Post(int index, platform::PrivateMessage message, uint64_t first, uint64_t second) {
    desktop().PostPrivateMessage(window(index).native, platform::PrivateMessageNumber(message), first, second);
    Advance(0);
  }
};

// The sequence true, false, true, false gives activate and deactivate first. Focus events follow
// only from the third activation on, each ahead of its activate or deactivate event.
TEST_F(WindowMessagesTest, TheFirstTwoActivationsOfTheMainWindowAreIgnored) {
  Start(Handlers({"window:gotfocus", "window:lostfocus", "window:activate", "window:deactivate"}));
  ClearEvents();
  for (bool active : {true, false, true, false}) desktop().SendActivation(window(0).native, active);
  EXPECT_EQ(events(), (Events{"window:activate", "window:deactivate", "window:gotfocus", "window:activate",
                              "window:lostfocus", "window:deactivate"}));
}

// Application focus events are held back while the main window's activation_ignore_count is above
// 0; once it is set to 0, both the gain and the loss are reported.
TEST_F(WindowMessagesTest, ApplicationActivationWaitsForTheMainWindowsIgnoreCount) {
  Start(Handlers({"gotfocus", "lostfocus"}));
  application().OnActivation(true);
  EXPECT_TRUE(events().empty());
  window(0).activation_ignore_count = 0;
  application().OnActivation(true);
  application().OnActivation(false);
  EXPECT_EQ(events(), (Events{"gotfocus", "lostfocus"}));
}

// After a cancel the windows' cancel_close flag stays set, so it is cleared by hand before the
// second request. The close that succeeds empties slot 2 without raising "unload".
TEST_F(WindowMessagesTest, ACloseRequestCanBeCancelled) {
  Start("event.window:close()\n  if({? {&keep} = 1})\n    cancelclose()\n  if.end()\nevent.end()\n" +
        Handlers({"unload"}));
  CreateWindow(2, {0, 0, 10, 10});
  ClearEvents();
  AssignVariable(engine(), "keep", "1");
  desktop().RequestClose(window(2).native);
  EXPECT_NE(windows().at(2), nullptr);

  windows().cancel_close = false;
  AssignVariable(engine(), "keep", "0");
  desktop().RequestClose(window(2).native);
  EXPECT_EQ(windows().at(2), nullptr);
  EXPECT_EQ(events(), (Events{"window:close@2", "window:close@2"})) << "closed without unload";
}

// Closing slot 0 runs the window's close, then "unload" and "terminate", and asks the desktop to
// end.
TEST_F(WindowMessagesTest, ClosingTheMainWindowEndsTheObject) {
  Start(Handlers({"window:close", "unload", "terminate"}));
  ClearEvents();
  desktop().RequestClose(window(0).native);
  EXPECT_EQ(events(), (Events{"window:close", "unload", "terminate"}));
  EXPECT_TRUE(engine().context.shutting_down);
  EXPECT_TRUE(desktop().TerminateRequested());
}

// The query handler's cancelclose() makes OnShutdownQuery return false, but the final OnShutdown
// still shuts down.
TEST_F(WindowMessagesTest, SessionEndAsksTheScriptFirst) {
  Start("event.system:shutdown:query()\n  cancelclose()\nevent.end()\n" + Handlers({"system:shutdown"}));
  EXPECT_FALSE(application().OnShutdownQuery());
  application().OnShutdown();
  EXPECT_TRUE(engine().context.shutting_down) << "the final notice is not cancelled by a stale flag";
  EXPECT_EQ(events(), (Events{"system:shutdown:query", "system:shutdown"}));
}

// The right-button press becomes "rightclick". The unknown code 0x999 and the app-bar code 2 raise
// nothing, so six messages give six events.
TEST_F(WindowMessagesTest, StatusIconAndAppBarMessagesBecomeEvents) {
  Start(Handlers({"statusicon:mouse:down", "statusicon:mouse:up", "statusicon:mouse:rightclick",
                  "statusicon:mouse:dblclick", "statusicon:mouse:move", "appbar:poschanged"}));
  CreateWindow(1, {0, 0, 10, 10});
  ClearEvents();
  using namespace platform;
  for (uint64_t mouse : {kIconLeftDown, kIconLeftUp, kIconRightDown, kIconLeftDoubleClick, kIconMouseMove, 0x999ul})
    Post(1, PrivateMessage::kStatusIcon, 0, mouse);
  Post(1, PrivateMessage::kAppBar, 2, 0);
  Post(1, PrivateMessage::kAppBar, kAppBarPositionChanged, 0);
  EXPECT_EQ(events(), (Events{"statusicon:mouse:down@1", "statusicon:mouse:up@1", "statusicon:mouse:rightclick@1",
                              "statusicon:mouse:dblclick@1", "statusicon:mouse:move@1", "appbar:poschanged@1"}));
}

// A quit message skips "unload" and "terminate" but still empties slot 0 and asks the desktop to
// end.
TEST_F(WindowMessagesTest, AQuitRequestEndsTheObjectWithoutEvents) {
  Start(Handlers({"unload", "terminate"}));
  ClearEvents();
  Post(0, platform::PrivateMessage::kQuit, 0, 0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(windows().at(0), nullptr);
  EXPECT_TRUE(desktop().TerminateRequested());
}

// The thrown text becomes last_error and the "exception" handler runs; PressButton alone
// dispatches the event, with no Advance.
TEST_F(WindowMessagesTest, AnEscapedErrorBecomesTheLastErrorAndAnEvent) {
  Start("event.mouse:down()\n  throw(disk on fire)\nevent.end()\n"
        "event.exception()\n  &seen = s(1)\nevent.end()\n");
  Place(0, {0, 0, 50, 50});
  desktop().MovePointer({10, 10});
  desktop().PressButton(platform::MouseButton::kLeft);
  EXPECT_EQ(engine().context.last_error, "disk on fire");
  EXPECT_EQ(Var("seen"), "1");
}

// Each press runs the handler up to outofmemory(): downs reaches 2, the line after it never runs,
// and "exception" runs once per press.
TEST_F(WindowMessagesTest, AFailedAllocationEndsTheEventAsNotEnoughMemoryAndTheObjectGoesOn) {
  Start("event.mouse:down()\n  var.inc(downs)\n  outofmemory()\n  &never = s(1)\nevent.end()\n"
        "event.exception()\n  var.inc(seen)\nevent.end()\n");
  Place(0, {0, 0, 50, 50});
  for (int press = 0; press < 2; ++press) {
    desktop().MovePointer({10, 10});
    desktop().PressButton(platform::MouseButton::kLeft);
    desktop().ReleaseButton(platform::MouseButton::kLeft);
  }
  EXPECT_EQ(engine().context.last_error, "Not enough memory.");
  EXPECT_EQ(Var("downs"), "2");
  EXPECT_EQ(Var("seen"), "2");
  EXPECT_EQ(Var("never"), "<missing>");
}

// The start and the end of an object run outside any host's dispatch.
TEST_F(WindowMessagesTest, GuardedCallsTakeTheExceptionPath) {
  struct Case {
    const char* event;
    const char* last_error;
  };
  Start("event.fails()\n  throw(disk on fire)\nevent.end()\n"
        "event.runsout()\n  outofmemory()\nevent.end()\n"
        "event.exception()\n  var.inc(seen)\n  if({? {&seen} = 3})\n    outofmemory()\n  if.end()\nevent.end()\n");
  int seen = 0;
  for (const Case& c : {Case{"fails", "disk on fire"}, Case{"runsout", "Not enough memory."},
                        // The handler of "exception" fails in turn: that goes no further either.
                        Case{"fails", "Not enough memory."}}) {
    SCOPED_TRACE(c.event);
    EXPECT_NO_THROW(RunGuarded(windows(), [&] { RaiseEvent(engine(), c.event, true, 0, false); }));
    EXPECT_EQ(engine().context.last_error, c.last_error);
    EXPECT_EQ(Var("seen"), std::to_string(++seen));
    EXPECT_EQ(engine().context.current_line, -1);
  }
}

// Resizing the main window gives "resize", and each listener call gives its own event, in call
// order.
TEST_F(WindowMessagesTest, SizeAndDesktopChangesAreReported) {
  Start(Handlers({"resize", "system:desktop:changed", "system:display:changed", "minimize", "restore"}));
  ClearEvents();
  desktop().SetBounds(window(0).native, {0, 0, 30, 30});
  application().OnWorkAreaChanged();
  application().OnDisplayChanged();
  application().OnMinimize();
  application().OnRestore();
  EXPECT_EQ(events(),
            (Events{"resize", "system:desktop:changed", "system:display:changed", "minimize", "restore"}));
}

}  // namespace
}  // namespace ixo

namespace ixo {
namespace {

class WindowTimerTest : public WindowTest {};

// A 250 ms delay gives 1000 / 250 = 4 ticks; after the change to 500 ms the next second adds 2,
// making 6. Disabling stops the ticks and leaves no timer on the desktop, the poll timer included.
TEST_F(WindowTimerTest, RaisesItsEventEveryIntervalWhileEnabled) {
  Start("event.load()\n  window.main.timer.delay(250)\n  window.main.timer.enabled(1)\nevent.end()\n"
        "event.window:timer()\n  var.inc(ticks)\nevent.end()\n");
  EXPECT_EQ(Command({"window", "main", "timer", "delay"}, {}), "250");
  EXPECT_EQ(Command({"window", "main", "timer", "enabled"}, {}), "1");
  Advance(1000);
  EXPECT_EQ(Var("ticks"), "4");
  Command({"window", "main", "timer", "delay"}, {"500"});
  Advance(1000);
  EXPECT_EQ(Var("ticks"), "6");
  Command({"window", "main", "timer", "enabled"}, {"0"});
  Advance(1000);
  EXPECT_EQ(Var("ticks"), "6");
  EXPECT_EQ(desktop().timer_count(), 0u);
}

}  // namespace
}  // namespace ixo
