/*
 * Drives the script interpreter's control flow through ScriptTest: most tests run a small script,
 * then read its variables, the collected reports and the engine's control state. The for, while
 * and if blocks are checked for visiting order, exits, nesting, capacity and structure errors.
 * Functions are checked for recursion, return values and call-depth limits, and doevent is checked
 * for order and timing on the runner's virtual clock. Several tests also check that for_depth,
 * while_depth, call_depth and current_line are back at -1 once the script is done, so no control
 * state is carried into later runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "interp/function_call.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

class ControlTest : public ScriptTest {};

// Each case gives the for arguments as text spliced into the script, the visited values joined by
// ";", and the loop variable's value once the loop is done.
struct ForCase {
  const char* range;  // "start, end, step"
  const char* visited;
  const char* after;  // the loop variable after the loop
};

class ForRangeTest : public ScriptTest, public testing::WithParamInterface<ForCase> {};

// The body appends "{&i};" on each pass, so "0, 3, 1" gives "0;1;2;". The after-value is the last
// visited value, not the first one past the end, and a loop that never runs ("5, 5, 1") leaves the
// start value.
TEST_P(ForRangeTest, VisitsTheRangeWithTheEndExcluded) {
  Run(std::string("event.initialize()\n"
                  "  &seen = s()\n"
                  "  for(i, ") +
      GetParam().range +
      ")\n"
      "    &seen = s({&seen}{&i};)\n"
      "  for.next()\n"
      "event.end()\n");
  EXPECT_EQ(Var("seen"), GetParam().visited);
  EXPECT_EQ(Var("i"), GetParam().after);
  EXPECT_TRUE(reports().empty()) << AllReports();
}

// With the step left empty ("0, 3,") the loop counts as with step 1, and "2, 0, -5" visits 2 once
// because 2-5 already passes 0. In the last case the second value would be 2147484392, beyond both
// the end and the largest 32-bit int, yet the test expects one visit and i left at the start.
INSTANTIATE_TEST_SUITE_P(Cases, ForRangeTest,
                         testing::Values(ForCase{"0, 3, 1", "0;1;2;", "2"}, ForCase{"3, 0, -1", "3;2;1;", "1"},
                                         ForCase{"5, 5, 1", "", "5"}, ForCase{"0, 3,", "0;1;2;", "2"},
                                         ForCase{"0, 10, 4", "0;4;8;", "8"}, ForCase{"2, 0, -5", "2;", "2"},
                                         ForCase{"2147483392, 2147483520, 1000", "2147483392;", "2147483392"}));

// The body sets i to 100 on every pass, which would end at once a loop that tested i against 3.
// The expected n of 3 shows that the passes are counted apart from the variable.
TEST_F(ControlTest, ChangingTheLoopVariableDoesNotChangeTheCount) {
  Run(
      "event.initialize()\n"
      "  for(i, 0, 3)\n"
      "    var.inc(n)\n"
      "    &i = s(100)\n"
      "  for.next()\n"
      "event.end()\n");
  EXPECT_EQ(Var("n"), "3");
}

// for.exit leaves only the inner j loop once j reaches 2, so each i adds j values 0 and 1.
// while.exit stops w at 5, long before 100, and both depths back at -1 show that the exits unwound
// their loop stacks.
TEST_F(ControlTest, NestedLoopsAndExits) {
  Run(
      "event.initialize()\n"
      "  &out = s()\n"
      "  for(i, 0, 3)\n"
      "    for(j, 0, 10)\n"
      "      if({? {&j} = 2})\n"
      "        for.exit()\n"
      "      if.end()\n"
      "      &out = s({&out}{&i}{&j} )\n"
      "    for.next()\n"
      "  for.next()\n"
      "  &w = s(0)\n"
      "  while({? {&w} < 100})\n"
      "    var.inc(w)\n"
      "    if({? {&w} = 5})\n"
      "      while.exit()\n"
      "    if.end()\n"
      "  while.end()\n"
      "event.end()\n");
  EXPECT_EQ(Var("out"), "00 01 10 11 20 21 ");
  EXPECT_EQ(Var("w"), "5");
  EXPECT_EQ(engine().control.for_depth, -1);
  EXPECT_EQ(engine().control.while_depth, -1);
}

// The outer, false while must skip past its own while.end and not the inner one, so the skip has
// to count nesting. "inner" never being set and "after" being set both confirm this.
TEST_F(ControlTest, AFalseWhileSkipsItsBodyWithNestedLoops) {
  Run(
      "event.initialize()\n"
      "  while({? 1 = 2})\n"
      "    while(1)\n"
      "      &inner = s(1)\n"
      "    while.end()\n"
      "  while.end()\n"
      "  &after = s(1)\n"
      "  &n = s(0)\n"
      "  while({? {&n} < 3})\n"
      "    var.inc(n)\n"
      "  while.end()\n"
      "event.end()\n");
  EXPECT_EQ(Var("inner"), "<missing>");
  EXPECT_EQ(Var("after"), "1");
  EXPECT_EQ(Var("n"), "3");
}

// The four combinations of a and b each take exactly one branch, giving the four strings in order.
// An if() with no condition counts as true, while a while() with no condition is never entered.
TEST_F(ControlTest, IfAndElseChooseOneBranchAtEveryNestingLevel) {
  Run(
      "event.initialize()\n"
      "  &out = s()\n"
      "  for(a, 0, 2)\n"
      "    for(b, 0, 2)\n"
      "      if({? {&a} = 1})\n"
      "        if({? {&b} = 1})\n"
      "          &out = s({&out}11 )\n"
      "        if.else()\n"
      "          &out = s({&out}10 )\n"
      "        if.end()\n"
      "      if.else()\n"
      "        if({? {&b} = 1})\n"
      "          &out = s({&out}01 )\n"
      "        if.else()\n"
      "          &out = s({&out}00 )\n"
      "        if.end()\n"
      "      if.end()\n"
      "    for.next()\n"
      "  for.next()\n"
      "  if()\n"
      "    &empty_if = s(taken)\n"
      "  if.end()\n"
      "  while()\n"
      "    &empty_while = s(taken)\n"
      "  while.end()\n"
      "event.end()\n");
  EXPECT_EQ(Var("out"), "00 01 10 11 ");
  EXPECT_EQ(Var("empty_if"), "taken");
  EXPECT_EQ(Var("empty_while"), "<missing>");
}

struct StructureErrorCase {
  const char* line;
  const char* message;
  // This stays null for the unknown or misplaced command cases, where "after" is not checked.
  const char* after = nullptr;  // what the next line sets "after" to, when that is checked
};

class StructureErrorTest : public ScriptTest, public testing::WithParamInterface<StructureErrorCase> {};

// A closing line without its opening one is reported and the run goes on; an
// opening line without its partner also ends the event, since nothing after it can be placed.
TEST_P(StructureErrorTest, IsReported) {
  Run(std::string("event.initialize()\n  ") + GetParam().line + "\n  &after = s(1)\nevent.end()\n");
  EXPECT_NE(AllReports().find(GetParam().message), std::string::npos) << GetParam().line << AllReports();
  if (GetParam().after) {
    EXPECT_EQ(Var("after"), GetParam().after) << GetParam().line;
  }
}

// The opening lines "while({? 1 = 2})", "for(i, 0, 0)" and "if(0)" have no closing partner to skip
// to, so they end the event and leave "after" unset. "if.else()" with no if does the same, and
// "return(1)" outside a function reports a misplaced Function.End.
INSTANTIATE_TEST_SUITE_P(
    Cases, StructureErrorTest,
    testing::Values(StructureErrorCase{"while.end()", "Error in While/End structure.", "1"},
                    StructureErrorCase{"while.exit()", "Error in While/End structure.", "1"},
                    StructureErrorCase{"while({? 1 = 2})", "Error in While/End structure.", "<missing>"},
                    StructureErrorCase{"for.next()", "Error in For/Next structure.", "1"},
                    StructureErrorCase{"for(i, 0, 0)", "Error in For/Next structure.", "<missing>"},
                    StructureErrorCase{"if(0)", "Error in If/End structure.", "<missing>"},
                    StructureErrorCase{"if.else()", "Error in If/End structure.", "<missing>"},
                    StructureErrorCase{"while.other()", "Unknown or incomplete command : "},
                    StructureErrorCase{"for.other()", "Unknown or incomplete command : "},
                    StructureErrorCase{"event.other()", "Unknown or incomplete command : "},
                    StructureErrorCase{"return(1)", "Misplaced command : Function.End"},
                    StructureErrorCase{"function.start()", "Unknown or incomplete command : "}));

// fact computes n*fact(n-1) with num.compute: "<1>" comes from the base case and fact(10) is
// 3628800. This shows that calls nested inside a text line return their values in place.
TEST_F(ControlTest, RecursiveFunctionsReturnThroughNestedCalls) {
  Run(
      "event.initialize()\n"
      "  &f = s({fact(5)})\n"
      "  &g = s(<{fact(1)}> and <{fact(10)}>)\n"
      "event.end()\n"
      "function.fact(n)\n"
      "  if({? {&n} <= 1})\n"
      "    return(1)\n"
      "  if.end()\n"
      "  return({num.compute({&n}*{fact({num.compute({&n}-1)})})})\n");
  EXPECT_EQ(Var("f"), "120");
  EXPECT_EQ(Var("g"), "<1> and <3628800>");
}

// Here return is given "{&n}*{...}" without num.compute, and the test still expects 720 for
// fact(6). whole ends through function.end(dropped) without a return value, and its caller still
// runs on. "_window(7)" is expected to reach function.window and give "w7".
TEST_F(ControlTest, FunctionsComputeWithNestedCallsInReturn) {
  Run(
      "event.initialize()\n"
      "  &f = s({fact(6)})\n"
      "  whole(9)\n"
      "  &after = s({&last})\n"
      "  &window = s({_window(7)})\n"
      "event.end()\n"
      "function.fact(n)\n"
      "  if({? {&n} <= 1})\n"
      "    return(1)\n"
      "  if.end()\n"
      "  return({&n}*{fact({s({&n}-1)})})\n"
      "function.whole(x)\n"
      "  &last = s({&x})\n"
      "  function.end(dropped)\n"
      "function.window(v)\n"
      "  return(w{&v})\n");
  EXPECT_EQ(Var("f"), "720");
  EXPECT_EQ(Var("after"), "9");
  EXPECT_EQ(Var("window"), "w7");
  EXPECT_EQ(engine().control.call_depth, -1);
  EXPECT_EQ(engine().context.current_function, "");
  EXPECT_TRUE(reports().empty()) << AllReports();
}

// Every return hands a line's storage around; the frames it leaves behind keep
// none of it, however long the lines grew on the way.
TEST_F(ControlTest, ReturnedFramesKeepNoLineStorage) {
  // grow(1000) nests 1000 calls, each return prefixing 50 x's, so the final value is 50,000 x's
  // then "end". kept sums capacity, not size, so storage that was cleared but not released still
  // counts against the 64,000-byte bound.
  Run("event.initialize()\n"
      "  &r = s({grow(1000)})\n"
      "event.end()\n"
      "function.grow(n)\n"
      "  if({? {&n} <= 0})\n"
      "    return(end)\n"
      "  if.end()\n"
      "  return(" + std::string(50, 'x') + "{grow({num.compute({&n}-1)})})\n");
  EXPECT_EQ(Var("r"), std::string(50 * 1000, 'x') + "end");
  size_t kept = 0;
  for (const CallFrame& frame : engine().control.frames) kept += frame.saved_line.capacity();
  EXPECT_LT(kept, 1000u * 64) << "bytes kept by returned frames";
}

// down(20000) nests calls far deeper than kMemoryFullCallDepth. The engine is expected to stop
// below that depth, raise event.memoryfull, and report the refused call as an unknown keyword or
// function call.
TEST_F(ControlTest, DeepRecursionIsRefusedWithMemoryFull) {
  Run(
      "event.initialize()\n"
      "  &r = s({down(20000)})\n"
      "event.end()\n"
      "event.memoryfull()\n"
      "  &full = s(1)\n"
      "event.end()\n"
      "function.down(n)\n"
      "  if({? {&n} = 0})\n"
      "    return(0)\n"
      "  if.end()\n"
      "  return({down({s({&n}-1)})})\n");
  EXPECT_EQ(Var("full"), "1");
  EXPECT_NE(AllReports().find("Unknown keyword or function call."), std::string::npos);
  EXPECT_LT(engine().control.call_depth, kMemoryFullCallDepth);
}

// soon, due at 500 ms, runs before later, due at 5000 ms, and the clock stops at 5000 instead of
// running on. &t is never set, so it expands to nothing after "later@".
TEST_F(ControlTest, DoEventRunsOnTheVirtualClockAfterItsDelay) {
  Run(
      "event.initialize()\n"
      "  doevent.later(5000)\n"
      "  doevent.soon(500)\n"
      "  doevent.nohandler(10)\n"
      "event.end()\n"
      "event.later()\n"
      "  &order = s({&order}later@{&t})\n"
      "event.end()\n"
      "event.soon()\n"
      "  &order = s({&order}soon;)\n"
      "event.end()\n");
  EXPECT_EQ(Var("order"), "soon;later@");
  EXPECT_EQ(runner().clock().elapsed_ms(), 5000u);
  EXPECT_EQ(engine().queue.size(), 1u);  // the entry without handler stays
}

// Run(3500) lets the virtual clock reach 3500 ms, so the ticks due at 1000, 2000 and 3000 run, and
// the one queued again for 4000 does not.
TEST_F(ControlTest, RunForBoundsTheVirtualClock) {
  Load(
      "event.initialize()\n"
      "  doevent.tick(1000)\n"
      "event.end()\n"
      "event.tick()\n"
      "  var.inc(ticks)\n"
      "  doevent.tick(1000)\n"
      "event.end()\n");
  runner().Run(3500);
  EXPECT_EQ(Var("ticks"), "3");
}

// "spin" queues itself again with no delay every time it runs, for ever.
TEST_F(ControlTest, RunForEndsOnTimeWhileAnEventQueuesItselfAtOnce) {
  Load(
      "event.initialize()\n"
      "  doevent.spin()\n"
      "  doevent.later(250)\n"
      "event.end()\n"
      "event.spin()\n"
      "  var.inc(spins)\n"
      "  doevent.spin()\n"
      "event.end()\n"
      "event.later()\n"
      "  &later_at = time.tick.get()\n"
      "event.end()\n");
  runner().Run(1000);
  EXPECT_EQ(runner().clock().elapsed_ms(), 1000u);
  EXPECT_EQ(Var("later_at"), "50000") << "the delayed event runs when due: 250 ms in 5-microsecond ticks";
  const int spins = std::stoi(Var("spins"));
  EXPECT_GT(spins, 900) << "it ran all along";
  EXPECT_LE(spins, 1001) << "and each run took virtual time";
}

// The host calls a function by name, with the arguments bound to its parameters in order. An
// unknown name returns false, and call_depth is back at -1 after both calls.
TEST_F(ControlTest, TheHostCallsScriptFunctions) {
  Load(
      "function.greet(who,times)\n"
      "  &greeting = s(hello {&who} x{&times})\n"
      "  return()\n");
  EXPECT_TRUE(CallScriptFunction(engine(), "greet", {"you", "2"}));
  EXPECT_EQ(Var("greeting"), "hello you x2");
  EXPECT_FALSE(CallScriptFunction(engine(), "missing", {}));
  EXPECT_EQ(engine().control.call_depth, -1);
}

}  // namespace
}  // namespace ixo

namespace ixo {
namespace {

struct CapacityCase {
  const char* open;
  const char* close;
  const char* message;
};

class LoopCapacityTest : public ScriptTest, public testing::WithParamInterface<CapacityCase> {};

// A recursive function that opens a loop at every level nests loops without end.
TEST_P(LoopCapacityTest, NestingPastTheCapacityIsReportedAndEndsTheEvent) {
  // Each level calls deeper() inside a loop it has not yet closed, so every level adds one open
  // loop. The refused level ends the whole event, which leaves after unset and current_line at -1.
  Run(std::string("event.initialize()\n"
                  "  &r = s({deeper()})\n"
                  "  &after = s(1)\n"
                  "event.end()\n"
                  "function.deeper()\n"
                  "  var.inc(depth)\n  ") +
      GetParam().open +
      "\n"
      "    &r = s({deeper()})\n  " +
      GetParam().close +
      "\n"
      "  return(0)\n");
  EXPECT_NE(AllReports().find(GetParam().message), std::string::npos);
  EXPECT_EQ(Var("depth"), "3001");  // the 3001st level is the one refused
  EXPECT_EQ(Var("after"), "<missing>");
  EXPECT_EQ(engine().context.current_line, -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopCapacityTest,
                         testing::Values(CapacityCase{"while(1)", "while.end()", "Too many whiles."},
                                         CapacityCase{"for(i,0,1)", "for.next()", "Too many Fors."}));

// "_nobody" cannot be assigned, so an invalid dynamic name is reported, yet the loop still makes
// its three passes.
TEST_F(ControlTest, ALoopWhoseVariableCannotBeAssignedStillCounts) {
  Run(
      "event.initialize()\n"
      "  for(_nobody,0,3)\n"
      "    var.inc(n)\n"
      "  for.next()\n"
      "event.end()\n");
  EXPECT_EQ(Var("n"), "3");
  EXPECT_NE(AllReports().find("Invalid dynamic name."), std::string::npos);
}

// Freeing i inside the body must not let the next pass write to the slot i used to hold. i is
// still missing after the loop, and nothing is reported.
TEST_F(ControlTest, AFreedLoopVariableIsNotWrittenThroughAStaleIndex) {
  Run(
      "event.initialize()\n"
      "  for(i,0,3)\n"
      "    var.free(i)\n"
      "  for.next()\n"
      "event.end()\n");
  EXPECT_EQ(Var("i"), "<missing>");
  EXPECT_TRUE(reports().empty()) << AllReports();
}

// A loop left in the same line that ended its event has no line to continue
// from: the exit is a structure error, nothing after it runs, and later
// events run as usual.
class ExitAfterEventEndTest : public ScriptTest, public testing::WithParamInterface<const char*> {};

// "{event.end()}" ends the event in the middle of the line, and the exit that follows in the same
// line then has no line to continue from. "after" must stay unset, and event.load must still run.
TEST_P(ExitAfterEventEndTest, FindsNoLineAndEndsQuietly) {
  Run(std::string("event.initialize()\n"
                  "  for(i, 0, 3)\n"
                  "    while(1)\n"
                  "      &x = s({event.end()}{") +
      GetParam() +
      "})\n"
      "      &after = s(1)\n"
      "    while.end()\n"
      "  for.next()\n"
      "event.end()\n"
      "event.load()\n"
      "  &loaded = s(1)\n"
      "event.end()\n");
  EXPECT_EQ(Var("after"), "<missing>");
  EXPECT_EQ(Var("loaded"), "1");
}

// A loop the host runs with no event running has no line to go back to.
TEST_F(ControlTest, AWhileEndOutsideAnyEventKeepsTheLineWhereItIs) {
  // Only Load runs here, so no event is in progress and current_line stays -1 after while and
  // while.end. The single report that follows comes from the unknown command, which shows that the
  // two loop commands reported nothing and that errors outside an event are External errors.
  Load("event.initialize()\nevent.end()\n");
  Command({"while"}, {"1"});
  Command({"while", "end"}, {});
  EXPECT_EQ(engine().context.current_line, -1);
  Command({"str", "nothing"}, {});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].rfind("External error :", 0), 0u) << reports()[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitAfterEventEndTest, testing::Values("for.exit()", "while.exit()"));

}  // namespace
}  // namespace ixo
