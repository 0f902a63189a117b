#include "families/time.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "families/subcommand_table.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"

namespace ixo {

namespace {

constexpr const char* kInvalidDate = "Invalid date.";
constexpr const char* kInvalidDayNumber = "Invalid day number. Dates run from year 1 to year 9999.";

int32_t Number(const Engine& engine, int parameter) { return EvaluateNumber(engine.slots.P(parameter), 0); }

// Every 32-bit count is shown the way every number is: as a signed decimal.
Result CountText(uint32_t count) { return NumberText(static_cast<int32_t>(count)); }

using TimeCommand = SubCommand<Result (*)(Engine&)>;

// Runs the action K3 names in a word's table of actions.
template <size_t N>
Result RunAction(Engine& engine, const TimeCommand (&actions)[N]) {
  const TimeCommand* action = FindSubCommand(actions, engine.slots.K(3));
  return action ? action->handler(engine) : UnknownCommand(engine);
}

// "tick": elapsed time since start-up or the last reset, in 5-microsecond ticks.
Result TickGet(Engine& engine) {
  const StartupState& startup = engine.startup;
  int64_t elapsed = static_cast<int64_t>(engine.platform.clock->HighResolutionCount() - startup.time_base_count);
  return CountText(CounterTicks(elapsed, startup.time_base_frequency));
}

Result TickGetLastReset(Engine& engine) {
  // Deliberately in 32-bit arithmetic: the low 32 bits of the counter, times the
  // ticks per second modulo 2^32, over the low 32 bits of the frequency.
  uint32_t scaled = static_cast<uint32_t>(engine.startup.time_base_count) * uint32_t{kTicksPerSecond};
  uint32_t frequency = static_cast<uint32_t>(engine.startup.time_base_frequency);
  return CountText(frequency == 0 ? 0 : scaled / frequency);
}

Result TickReset(Engine& engine) {
  engine.startup.time_base_count = engine.platform.clock->HighResolutionCount();
  return kNoResult;
}

// "chrono": a stopwatch on the millisecond tick, which wraps at 2^32.
Result ChronoStart(Engine& engine) {
  engine.startup.stopwatch_start = engine.platform.clock->TickCount();
  return kNoResult;
}

Result ChronoStop(Engine& engine) {
  return CountText(engine.platform.clock->TickCount() - engine.startup.stopwatch_start);
}

Result ChronoGet(Engine& engine) { return CountText(engine.platform.clock->TickCount()); }

// An impossible date is a failure of the date conversion, which escapes the
// command: the rest of the line and the running event are abandoned, and the
// object's "exception" handler hears of it.
Result DateToNumber(Engine& engine) {
  std::optional<int32_t> day_number = DayNumberOf({Number(engine, 1), Number(engine, 2), Number(engine, 3)});
  if (!day_number) throw std::runtime_error(kInvalidDate);
  return NumberText(*day_number);
}

Result DatePart(Engine& engine, int32_t CalendarDate::*part) {
  std::optional<CalendarDate> date = DateOfDayNumber(Number(engine, 1));
  if (!date) {
    ReportError(engine, kInvalidDayNumber);
    return kNoResult;
  }
  return NumberText((*date).*part);
}

constexpr TimeCommand kTickActions[] = {
    {"get", TickGet},
    {"getlastreset", TickGetLastReset},
    {"reset", TickReset},
};

constexpr TimeCommand kChronoActions[] = {
    {"start", ChronoStart},
    {"stop", ChronoStop},
    {"get", ChronoGet},
};

// The words before the time-of-day names (LocalTimeValue). "tick" and "chrono"
// with an action they do not know are an unknown command.
constexpr TimeCommand kTimeCommands[] = {
    {"tick", [](Engine& e) { return RunAction(e, kTickActions); }},
    {"chrono", [](Engine& e) { return RunAction(e, kChronoActions); }},
    {"datetonumber", DateToNumber},
    {"numbertoyear", [](Engine& e) { return DatePart(e, &CalendarDate::year); }},
    {"numbertomonth", [](Engine& e) { return DatePart(e, &CalendarDate::month); }},
    {"numbertoday", [](Engine& e) { return DatePart(e, &CalendarDate::day); }},
};

}  // namespace

uint32_t CounterTicks(int64_t count, uint64_t frequency) {
  if (frequency == 0) return 0;
  __int128 ticks = static_cast<__int128>(count) * kTicksPerSecond / static_cast<__int128>(frequency);
  return static_cast<uint32_t>(static_cast<unsigned __int128>(ticks));
}

LocalTime ReadLocalTime(platform::WallClock& clock) {
  const platform::LocalDateTime now = clock.LocalNow();
  LocalTime local;
  local.date = {now.year, now.month, now.day};
  local.hour = now.hour;
  local.minute = now.minute;
  local.second = now.second;
  local.millisecond = now.millisecond;
  local.day_of_week = now.day_of_week;
  return local;
}

std::optional<int32_t> LocalTimeValue(std::string_view name, const LocalTime& now) {
  if (name == "hour") return now.hour;
  if (name == "minute") return now.minute;
  if (name == "second") return now.second;
  if (name == "millisecond") return now.millisecond;
  if (name == "day") return now.date.day;
  if (name == "month") return now.date.month;
  if (name == "year") return now.date.year;
  if (name == "dayofweek") return now.day_of_week;
  if (name == "date") return DayNumberOf(now.date).value_or(0);
  return std::nullopt;
}

Result TimeFamily(Engine& engine) {
  const std::string& command = engine.slots.K(2);
  if (const TimeCommand* row = FindSubCommand(kTimeCommands, command)) return row->handler(engine);
  if (std::optional<int32_t> value = LocalTimeValue(command, ReadLocalTime(*engine.platform.wall_clock))) return NumberText(*value);
  return UnknownCommand(engine);
}

}  // namespace ixo
