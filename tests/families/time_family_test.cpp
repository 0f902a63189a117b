/*
 * Tests the "time" command family: converting between calendar dates and day numbers, reading the
 * local clock, and the tick counter and stopwatch driven by the runner's virtual clock.
 * TimeFamilyTest sets the engine's time base to the virtual counter's current value, as start-up
 * would, so ticks begin at 0. It also puts "time" in front of each command path. Day numbers put
 * 30 December 1899 at 0 and cover 1 January of year 1 to 31 December 9999; the tests check both
 * directions, use from scripts, and what happens outside that range. Some tests call helpers such
 * as DateOfDayNumber, CounterTicks and LocalTimeValue directly, and one replaces the engine's wall
 * clock with a fixed one.
 */
#include "families/time.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/day_number.h"
#include "interp/engine.h"
#include "interp/messages.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

class TimeFamilyTest : public ScriptTest {
 protected:
  TimeFamilyTest() {
    // What start-up does before the first events: the time base is the counter now.
    engine().startup.time_base_count = runner().clock().HighResolutionCount();
    engine().startup.time_base_frequency = runner().clock().HighResolutionFrequency();
  }

  // Returns the Result unchanged, so tests can tell kNoResult from an empty string.
  Result Time(const std::vector<std::string>& path, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> full = {"time"};
    full.insert(full.end(), path.begin(), path.end());
    return Command(full, parameters);
  }

  // Runs the command and expects no result and a report holding `message`.
  void ExpectReported(const std::vector<std::string>& path, const std::vector<std::string>& parameters,
                      const std::string& message) {
    // Clearing first means the check sees only this command's report.
    engine().context.last_error.clear();
    EXPECT_EQ(Time(path, parameters), kNoResult);
    EXPECT_NE(engine().context.last_error.find(message), std::string::npos) << engine().context.last_error;
  }

  void ExpectNoReport(const std::vector<std::string>& path) {
    engine().context.last_error.clear();
    Time(path);
    EXPECT_EQ(engine().context.last_error, "");
  }
};

// A calendar date and its expected day number, with 30 December 1899 as 0 and earlier dates
// negative.
struct DateCase {
  int32_t year, month, day;
  int32_t number;
};

// Worked out independently; the weekdays of some were checked against calendars.
const std::vector<DateCase> kKnownDates = {
    {1, 1, 1, -693593},       {1, 12, 31, -693229},    {100, 3, 1, -657375},
    {1582, 10, 15, -115858},  {1600, 2, 29, -109512},  {1700, 3, 1, -72987},
    {1899, 12, 29, -1},       {1899, 12, 30, 0},       {1899, 12, 31, 1},
    {1900, 1, 1, 2},          {1900, 2, 28, 60},       {1900, 3, 1, 61},
    {1970, 1, 1, 25569},      {2000, 1, 1, 36526},     {2000, 2, 29, 36585},
    {2000, 3, 1, 36586},      {2024, 2, 29, 45351},    {2100, 3, 1, 73110},
    {9999, 12, 31, 2958465},
};

TEST_F(TimeFamilyTest, ConvertsKnownDatesBothWays) {
  for (const DateCase& c : kKnownDates) {
    std::string year = std::to_string(c.year), month = std::to_string(c.month), day = std::to_string(c.day);
    std::string number = std::to_string(c.number);
    SCOPED_TRACE(year + "-" + month + "-" + day);
    // Every date must convert both ways. The cases include 1900-02-28 as 60 and 1900-03-01 as 61,
    // so 1900 has no 29 February.
    EXPECT_EQ(Time({"datetonumber"}, {year, month, day}), Result(number));
    EXPECT_EQ(Time({"numbertoyear"}, {number}), Result(year));
    EXPECT_EQ(Time({"numbertomonth"}, {number}), Result(month));
    EXPECT_EQ(Time({"numbertoday"}, {number}), Result(day));
  }
}

TEST_F(TimeFamilyTest, ReadsDateParametersAsNumericExpressions) {
  // Each parameter is computed before use: 2000-2-29 gives 36585, day -1 falls in 1899, and day -2
  // is 28 December.
  EXPECT_EQ(Time({"datetonumber"}, {"1999+1", "2*1", "30-1"}), Result("36585"));
  EXPECT_EQ(Time({"numbertoyear"}, {"36526-36527"}), Result("1899"));
  EXPECT_EQ(Time({"numbertoday"}, {"0-2"}), Result("28"));
}

// Every day from 1 January of year 1 to 31 December 9999 follows the one before
// it in the calendar, and converts back to its own number.
TEST(DayNumberTest, EveryDayFollowsTheDayBeforeAndConvertsBack) {
  // Steps one day at a time through the whole range, building each expected date by hand from
  // DaysInMonth, so any skipped or repeated day fails at its number.
  CalendarDate previous = *DateOfDayNumber(kFirstDayNumber);
  ASSERT_EQ(previous, (CalendarDate{1, 1, 1}));
  for (int32_t n = kFirstDayNumber + 1; n <= kLastDayNumber; ++n) {
    std::optional<CalendarDate> date = DateOfDayNumber(n);
    ASSERT_TRUE(date) << n;
    CalendarDate expected = previous;
    if (++expected.day > DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
    ASSERT_EQ(*date, expected) << n;
    ASSERT_EQ(DayNumberOf(*date), n);
    previous = *date;
  }
  EXPECT_EQ(previous, (CalendarDate{9999, 12, 31}));
}

TEST(DayNumberTest, KnowsTheGregorianLeapYears) {
  // A year divisible by 4 is a leap year, except a century not divisible by 400.
  for (int32_t year : {4, 1600, 1896, 2000, 2024, 2400})
    EXPECT_EQ(DaysInMonth(year, 2), 29) << year;
  for (int32_t year : {1, 100, 1700, 1800, 1900, 2023, 2100})
    EXPECT_EQ(DaysInMonth(year, 2), 28) << year;
  // 400 years are always 146097 days, across day 0 and well before it.
  for (int32_t year : {1, 1601, 1800, 1899, 1900, 2000})
    EXPECT_EQ(*DayNumberOf({year + 400, 3, 1}) - *DayNumberOf({year, 3, 1}), 146097) << year;
}

TEST_F(TimeFamilyTest, ImpossibleDatesEscapeTheCommand) {
  // Each case must throw "Invalid date." out of the command: a month outside 1..12, a day past the
  // month's end, 29 February in 1900, 2001 or 2100, a year outside 1..9999, or no parameters at
  // all.
  const std::vector<std::vector<std::string>> impossible = {
      {"2000", "13", "1"},  {"2000", "0", "1"},   {"2000", "-1", "1"}, {"2000", "4", "31"},
      {"2000", "1", "32"},  {"2000", "1", "0"},   {"2001", "2", "29"}, {"1900", "2", "29"},
      {"2100", "2", "29"},  {"0", "1", "1"},      {"-1", "12", "31"},  {"10000", "1", "1"},
      {},
  };
  for (const std::vector<std::string>& parameters : impossible) {
    SCOPED_TRACE(parameters.empty() ? "empty" : parameters[0] + "-" + parameters[1] + "-" + parameters[2]);
    try {
      Time({"datetonumber"}, parameters);
      ADD_FAILURE() << "no failure escaped";
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "Invalid date.");
    }
  }
}

// The rest of the line and of the event are abandoned, and "exception" runs
// with the failure's message as the last error.
TEST_F(TimeFamilyTest, AnImpossibleDateEndsTheEventAndRaisesException) {
  // The failure's message becomes last_error, and the exception event sets &seen.
  Run("event.initialize()\n"
      "  &day = time.datetonumber(2000,2,30)\n"
      "  &after = s(1)\n"
      "event.end()\n"
      "event.exception()\n"
      "  &seen = s(1)\n"
      "event.end()\n");
  // Neither &day nor &after is set, so both the assignment and the rest of the event were
  // abandoned.
  EXPECT_EQ(Var("day"), "<missing>");
  EXPECT_EQ(Var("after"), "<missing>");
  EXPECT_EQ(Var("seen"), "1");
  EXPECT_EQ(engine().context.last_error, "Invalid date.");
}

TEST_F(TimeFamilyTest, ReportsDayNumbersOutsideTheCalendar) {
  for (std::string part : {"numbertoyear", "numbertomonth", "numbertoday"}) {
    // One day before day -693593 (1 January of year 1), one day after 2958465 (31 December 9999),
    // and the lowest int32. Each gives no result and a report, not an exception.
    for (std::string number : {"-693594", "2958466", "-2147483648"}) {
      SCOPED_TRACE(part + " " + number);
      ExpectReported({part}, {number}, "Invalid day number.");
    }
  }
}

TEST_F(TimeFamilyTest, TicksCountFiveMicrosecondsFromTheTimeBase) {
  platform::VirtualClock& clock = runner().clock();
  // Advance counts milliseconds: 1000 ms is 200000 five-microsecond ticks, and one more
  // millisecond adds 200.
  EXPECT_EQ(Time({"tick", "get"}), Result("0"));
  clock.Advance(1000);
  EXPECT_EQ(Time({"tick", "get"}), Result("200000"));
  clock.Advance(1);
  EXPECT_EQ(Time({"tick", "get"}), Result("200200"));

  // reset gives no result and no report, and the ticks then start again from 0.
  ExpectNoReport({"tick", "reset"});
  EXPECT_EQ(Time({"tick", "reset"}), kNoResult);
  EXPECT_EQ(Time({"tick", "get"}), Result("0"));
  clock.Advance(7);
  EXPECT_EQ(Time({"tick", "get"}), Result("1400"));

  // The count keeps only its low 32 bits, shown as a signed number: just over
  // 2^31 ticks (about three hours) reads as a large negative number.
  clock.Advance(10737419 - 7);
  EXPECT_EQ(Time({"tick", "get"}), Result("-2147483496"));
}

TEST(CounterTicksTest, ScalesAnyFrequencyExactly) {
  struct Case {
    int64_t count;
    uint64_t frequency;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {3, 3, 200000},
      {1, 3, 66666},                                  // truncated
      {-1, 3, static_cast<uint32_t>(-66666)},         // truncated toward zero
      {10000000, 10000000, 200000},
      {1, 1000000000, 0},
      // 100000 seconds of a nanosecond counter: the product is past 2^64, the
      // result is 2 * 10^10 ticks modulo 2^32.
      {100000LL * 1000000000, 1000000000, 2820130816u},
      {12345, 0, 0},
  };
  // CounterTicks gives count / frequency seconds at 200000 ticks each, truncated toward zero and
  // kept modulo 2^32, with zero frequency giving 0. For example, 100000 seconds is 2 x 10^10,
  // which is 2820130816 modulo 2^32.
  for (const Case& c : cases)
    EXPECT_EQ(CounterTicks(c.count, c.frequency), c.expected) << c.count << " / " << c.frequency;
}

TEST_F(TimeFamilyTest, GivesTheLastResetIn32BitUnsignedArithmetic) {
  runner().clock().Advance(5000);
  Time({"tick", "reset"});
  // 5 000 000 x 200 000 modulo 2^32 is 3 567 587 328 (negative as a signed
  // 32-bit number); over 1 000 000 that is 3567.
  EXPECT_EQ(Time({"tick", "getlastreset"}), Result("3567"));

  struct Case {
    uint64_t count, frequency;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 1000000, "0"},
      // Only the low 32 bits of counter and frequency take part.
      {(uint64_t{7} << 32) + 5000000, (uint64_t{1} << 32) + 1000000, "3567"},
      // An unsigned quotient past 2^31 is shown as a signed number.
      {20000, 1, "-294967296"},
      {123, uint64_t{1} << 32, "0"},  // the frequency's low 32 bits are zero
  };
  for (const Case& c : cases) {
    // Setting the time base directly lets each case choose what getlastreset reads. For {20000,
    // 1}, 20000 x 200000 is 4 000 000 000, which is past 2^31 and shows as -294967296.
    engine().startup.time_base_count = c.count;
    engine().startup.time_base_frequency = c.frequency;
    EXPECT_EQ(Time({"tick", "getlastreset"}), Result(c.expected)) << c.count << " / " << c.frequency;
  }
}

TEST_F(TimeFamilyTest, StopwatchMeasuresMillisecondsFromItsStart) {
  platform::VirtualClock& clock = runner().clock();
  clock.Advance(1234);
  // Never started: the start is 0, so the stopwatch gives the whole tick count.
  EXPECT_EQ(Time({"chrono", "stop"}), Result("1234"));
  EXPECT_EQ(Time({"chrono", "get"}), Result("1234"));

  ExpectNoReport({"chrono", "start"});
  EXPECT_EQ(Time({"chrono", "start"}), kNoResult);
  clock.Advance(250);
  // start keeps the current millisecond tick. stop gives the milliseconds since then without
  // stopping the stopwatch, and get is the whole tick count: 1234 + 300 = 1534.
  EXPECT_EQ(Time({"chrono", "stop"}), Result("250"));
  clock.Advance(50);
  EXPECT_EQ(Time({"chrono", "stop"}), Result("300"));  // it keeps running
  EXPECT_EQ(Time({"chrono", "get"}), Result("1534"));

  // Across the wrap of the millisecond tick at 2^32.
  clock.Advance((uint64_t{1} << 32) - 100 - 1534);
  // The total reaches 2^32 - 100 ms, shown signed as -100. A stopwatch started there and stopped
  // 300 later still gives 300 because the subtraction wraps the same way, while get now reads 200.
  EXPECT_EQ(Time({"chrono", "get"}), Result("-100"));
  Time({"chrono", "start"});
  clock.Advance(300);
  EXPECT_EQ(Time({"chrono", "stop"}), Result("300"));
  EXPECT_EQ(Time({"chrono", "get"}), Result("200"));
}

TEST_F(TimeFamilyTest, ReportsUnknownCommands) {
  // Words are exact and case-sensitive, so "Hour" is unknown. A group name alone is incomplete,
  // and start, reset and getlastreset each belong only to their own group.
  const std::vector<std::vector<std::string>> unknown = {
      {"nosuch"}, {""},           {"Hour"},         {"tick"},           {"tick", "nosuch"},
      {"chrono"}, {"chrono", "reset"}, {"tick", "start"}, {"chrono", "getlastreset"},
  };
  for (const std::vector<std::string>& path : unknown) {
    SCOPED_TRACE(path.size() > 1 ? path[0] + "." + path[1] : path[0]);
    ExpectReported(path, {}, message::kUnknownCommand);
  }
}

TEST(LocalTimeTest, PicksTheFieldOfEachCommand) {
  // The date field gives the day number of the date, 45351 for 29 February 2024; a name that isn't
  // a field gives nullopt.
  LocalTime now;
  now.date = {2024, 2, 29};
  now.hour = 13;
  now.minute = 45;
  now.second = 7;
  now.millisecond = 89;
  now.day_of_week = 5;
  const std::vector<std::pair<std::string, int32_t>> fields = {
      {"hour", 13}, {"minute", 45}, {"second", 7},    {"millisecond", 89}, {"day", 29},
      {"month", 2}, {"year", 2024}, {"dayofweek", 5}, {"date", 45351},
  };
  for (const auto& [name, value] : fields) EXPECT_EQ(LocalTimeValue(name, now), value) << name;
  EXPECT_EQ(LocalTimeValue("tick", now), std::nullopt);
  EXPECT_EQ(LocalTimeValue("", now), std::nullopt);
}

TEST_F(TimeFamilyTest, ReadsTheLocalClock) {
  // A missing result reads as -1, which lies outside every range checked.
  auto value = [this](const std::string& name) { return std::stoi(Time({name}).value_or("-1")); };
  for (const auto& [name, low, high] : std::vector<std::tuple<std::string, int, int>>{
           {"hour", 0, 23}, {"minute", 0, 59}, {"second", 0, 59}, {"millisecond", 0, 999},
           {"day", 1, 31}, {"month", 1, 12}, {"year", 2020, 9999}, {"dayofweek", 1, 7}}) {
    int v = value(name);
    EXPECT_GE(v, low) << name;
    EXPECT_LE(v, high) << name;
  }
  // Today's number agrees with today's date and weekday (day 0 was a Saturday).
  // Read again should midnight pass in between.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int date = value("date");
    int year = value("year"), month = value("month"), day = value("day"), weekday = value("dayofweek");
    // If the date changed during these reads, midnight has passed and the values may mix two days,
    // so they are read again.
    if (value("date") != date) continue;
    EXPECT_EQ(DayNumberOf({year, month, day}), date);
    // Weekdays run from 1 for Sunday to 7 for Saturday: day 0 gives 7 and day 1 gives 1.
    EXPECT_EQ((date + 6) % 7 + 1, weekday);
    return;
  }
  ADD_FAILURE() << "the date kept changing";
}

// A wall clock that always reads the same moment.
class FixedWallClock : public platform::WallClock {
 public:
  explicit FixedWallClock(platform::LocalDateTime now) : now_(now) {}
  // The epoch seconds are fixed at 0; the fields come from LocalNow.
  int64_t SecondsSinceEpoch() override { return 0; }
  platform::LocalDateTime LocalNow() override { return now_; }

 private:
  platform::LocalDateTime now_;
};

TEST_F(TimeFamilyTest, ReadsEachFieldFromTheEngineWallClock) {
  FixedWallClock clock({.year = 2024, .month = 2, .day = 29, .hour = 13, .minute = 45, .second = 7,
                        .millisecond = 89, .day_of_week = 5});
  // The engine keeps a pointer, so clock must outlive the commands below.
  engine().platform.wall_clock = &clock;
  const std::pair<std::string, std::string> fields[] = {
      {"hour", "13"}, {"minute", "45"}, {"second", "7"},   {"millisecond", "89"},
      {"day", "29"},  {"month", "2"},   {"year", "2024"}, {"dayofweek", "5"},
      {"date", std::to_string(*DayNumberOf({2024, 2, 29}))}};
  for (const auto& [name, value] : fields) EXPECT_EQ(Time({name}), Result(value)) << name;
}

TEST_F(TimeFamilyTest, ScriptsConvertDatesAndMeasureTime) {
  Run(R"(
event.initialize()
  &n = time.datetonumber(1899,12,{num.compute(28+1)})
  &y = time.numbertoyear({&n})
  &m = time.numbertomonth({&n})
  &d = time.numbertoday({num.compute({&n}+3)})
  time.chrono.start()
  doevent.later(50)
event.end()

event.later()
  &elapsed = time.chrono.stop()
  &ticks = time.tick.get()
event.end()
)");
  // &n is 29 December 1899, day -1, and &d reads day 2, that is 1 January 1900. The later event
  // runs after 50 ms of virtual time, so the stopwatch reads 50 and the ticks 50 x 200 = 10000.
  EXPECT_EQ(Var("n"), "-1");
  EXPECT_EQ(Var("y"), "1899");
  EXPECT_EQ(Var("m"), "12");
  EXPECT_EQ(Var("d"), "1");
  EXPECT_EQ(Var("elapsed"), "50");
  EXPECT_EQ(Var("ticks"), "10000");
  EXPECT_EQ(AllReports(), "");
}

}  // namespace
}  // namespace ixo
