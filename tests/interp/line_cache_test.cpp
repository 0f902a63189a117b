// The line cache must change nothing a script can see: every script here runs
// twice, with the cache on and off, and must leave the same variables, print
// the same output and report the same errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "interp/script_loader.h"
#include "platform/process_starter.h"
#include "settings/memory_settings_store.h"
#include "source/script_source.h"

namespace ixo {
namespace {

// Enough lines for every script here to finish, few enough for the long
// benchmark loops to stop early (both runs stop at the same line).
constexpr uint64_t kLineBudget = 50000;
constexpr uint64_t kRunForMs = 5000;

// Scripts may start programs: here they are only written down.
class RecordingStarter : public platform::ProcessStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    started += program;
    for (const std::string& argument : arguments) started += " " + argument;
    started += "\n";
    return true;
  }
  // Scripts start programs without waiting for them.
  std::optional<int> RunToEnd(const std::string&, const std::vector<std::string>&) override { return std::nullopt; }
  std::string started;
};

struct Outcome {
  std::string variables;
  std::string output;
  std::string reports;
};

Outcome RunScript(const std::vector<std::string>& lines, bool cache) {
  std::ostringstream out, err;
  system::MemorySettingsStore settings;
  RecordingStarter starter;
  HeadlessRunner runner(out, err);
  runner.set_settings(settings);
  runner.set_process_starter(starter);
  Outcome outcome;
  runner.engine().hooks.on_error_report = [&](const std::string& report) { outcome.reports += report + "\n--\n"; };
  runner.engine().decoded_lines.enabled = cache;
  runner.engine().context.line_budget = kLineBudget;
  LoadScriptLines(runner.engine(), lines);
  runner.Run(kRunForMs);
  std::ostringstream variables;
  runner.DumpVariables(variables);
  outcome.variables = variables.str();
  outcome.output = out.str() + starter.started;
  return outcome;
}

void ExpectSameWithAndWithoutCache(const std::vector<std::string>& lines, const std::string& name) {
  Outcome cached = RunScript(lines, true);
  Outcome long_way = RunScript(lines, false);
  EXPECT_EQ(cached.variables, long_way.variables) << name;
  EXPECT_EQ(cached.output, long_way.output) << name;
  EXPECT_EQ(cached.reports, long_way.reports) << name;
}

// The assembled lines, with OPEN and CLOSE turned into the nesting bytes 14 and
// 15: so lines that the assembler would refuse, unbalanced ones, can be made.
std::vector<std::string> Assembled(const std::string& source) {
  source::AssembleResult assembled = source::Assemble(source, "test.ixs");
  EXPECT_FALSE(assembled.error) << assembled.error->ToString();
  for (std::string& line : assembled.lines) {
    for (const auto& [marker, byte] : {std::pair{"OPEN", '\x0e'}, std::pair{"CLOSE", '\x0f'}})
      for (size_t at = line.find(marker); at != std::string::npos; at = line.find(marker))
        line.replace(at, std::string_view(marker).size(), 1, byte);
  }
  return assembled.lines;
}

// Scripts written for the places where a plan could go wrong.
TEST(LineCacheTest, TrickyLinesRunAsTheLongWayRunsThem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"values that bring nesting bytes",
       "event.initialize()\n"
       "  &inner = s(s\\(7\\))\n"
       "  &code = str.char(14)\n"
       "  &end = str.char(15)\n"
       "  &built = s({&code}&inner{&end})\n"
       "  &twice = s({&built}{&built}-{&inner})\n"
       "  &spliced = s({str.char(14)}num.compute\\(2*3\\){str.char(15)}!)\n"
       "event.end()\n"},
      {"the kind of an expression comes from a value",
       "event.initialize()\n"
       "  &amp = s(&)\n"
       "  &x = s(42)\n"
       "  &read = s({{&amp}x})\n"
       "  &q = str.char(16)\n"
       "  &truth = s({{&q}1 = 1})\n"
       "  &command = s({{&name}.upper(abc)})\n"
       "  &name = s(str)\n"
       "  &command2 = s({{&name}.upper(abc)})\n"
       "event.end()\n"},
      {"slots of variables that are freed, moved and made again",
       "event.initialize()\n"
       "  &a = s(1)\n"
       "  &b = s(2)\n"
       "  &c = s(3)\n"
       "  for(i,0,6)\n"
       "    &seen = s({&seen}{&b}{&c}{&items[{&i}]},)\n"
       "    &c = num.compute({&c}+1)\n"
       "    var.free(a)\n"
       "    var.free(b)\n"
       "    &b = s(b{&i})\n"
       "    &items[{&i}] = s({&i})\n"
       "    &items[2] = s(two)\n"
       "    var.inc(count)\n"
       "  for.next()\n"
       "event.end()\n"},
      {"labels plain, indexed, dynamic and nested",
       "event.initialize()\n"
       "  &target = s(pointed)\n"
       "  &_target = s(through)\n"
       "  &list[3] = s(third)\n"
       "  &{&target}2 = s(built)\n"
       "  &list[] = s(a^^b^^c)\n"
       "  &list[x] = s(bad)\n"
       "  &_missing = s(none)\n"
       "event.end()\n"},
      {"function calls inside nested expressions",
       "event.initialize()\n"
       "  &r = s({f(a)}{f(b)}{f({f(c)}d)}|{g({f(e)})})\n"
       "  &n = s({count(5)})\n"
       "event.end()\n"
       "function.f(x)\n"
       "  &log = s({&log}{&x},)\n"
       "  return(<{&x}>)\n"
       "function.g(y)\n"
       "  return({str.upper({&y})})\n"
       "function.count(k)\n"
       "  if({? {&k} = 0})\n"
       "    return(0)\n"
       "  if.end()\n"
       "  return({num.compute(1+{count({num.compute({&k}-1)})})})\n"},
      {"errors inside nested expressions and unbalanced lines",
       "event.error()\n"
       "  var.inc(errors)\n"
       "event.end()\n"
       "event.initialize()\n"
       "  &twice = s(1{str.char(2)}2{str.char(2)}3)\n"
       "  &a = s({&list[zz]}{nosuch.command(1)}{? {&twice}}after)\n"
       "  &b = s(OPENnum.compute\\(1+2\\))\n"
       "  &c = s(xCLOSEyOPEN&aCLOSE)\n"
       "  &d = s({&a}OPEN)\n"
       "  &e = s(OPENCLOSE)\n"
       "  &f = OPENnum.compute\\(2\\)CLOSE\n"
       "  &g = s({var.inc(made)}{&made}{var.inc(made)}{&made})\n"
       "event.end()\n"},
      {"a value too long for the work buffer",
       "event.initialize()\n"
       "  &t = s(0123456789012345678901234567890123456789012345678901234567890123456789)\n"
       "  for(i,0,13)\n"
       "    &t = s({&t}{&t})\n"
       "  for.next()\n"
       "  &size = str.len({&t})\n"
       "  &after = s({&t}{&t}{&t})\n"
       "event.end()\n"},
  };
  for (const auto& [name, source] : cases) ExpectSameWithAndWithoutCache(Assembled(source), name);
}

// Every script of the project: the benchmark workloads, the example objects,
// the test objects and the fuzzing corpus of scripts. The objects that fill
// the memory are left out: each of their lines takes long, and they test the
// memory budget, not lines.
TEST(LineCacheTest, TheProjectsScriptsRunAsTheLongWayRunsThem) {
  const std::filesystem::path root = IXO_SOURCE_DIR;
  std::vector<std::filesystem::path> scripts;
  for (const char* folder : {"bench/interpreter", "examples", "tests/objects", "tests/fuzz/corpus/fuzz_source"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
      if (entry.path().extension() == ".ixs" && entry.path().parent_path().filename() != "memory")
        scripts.push_back(entry.path());
  ASSERT_GT(scripts.size(), 30u);
  for (const std::filesystem::path& script : scripts) {
    std::string error;
    std::optional<std::vector<std::string>> lines = ReadScriptLines(script.string(), error);
    if (!lines) continue;  // some fuzzing seeds are meant not to assemble
    ExpectSameWithAndWithoutCache(*lines, script.string());
  }
}

}  // namespace
}  // namespace ixo
