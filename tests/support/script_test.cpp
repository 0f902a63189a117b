/*
 * Builds the fixture's headless runner with a family table of the standard commands plus five
 * test-only ones. The runner's settings and semaphores are in-memory stores, and its hooks feed
 * the fixture's report and event lists. Tests then load assembled source, run it or dispatch
 * single commands straight into the command slots, and read variables back.
 */
#include "tests/support/script_test.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "families/families.h"
#include "interp/dispatcher.h"
#include "interp/event_runner.h"
#include "interp/script_loader.h"
#include "interp/variables.h"
#include "source/script_source.h"
#include "windows/engine_windows.h"

namespace ixo {

namespace {

Result RaiseCommand(Engine& engine) {
  // Any second parameter starting with '1', such as "1" or "10", raises the event immediately.
  RaiseEvent(engine, engine.slots.P(1), engine.slots.P(2).starts_with('1'), 0, false);
  return kNoResult;
}

Result CloseCommand(Engine& engine) {
  engine.context.closing = true;
  return kNoResult;
}

Result CancelCloseCommand(Engine& engine) {
  WindowsOf(engine)->cancel_close = true;
  return kNoResult;
}

Result ThrowCommand(Engine& engine) { throw std::runtime_error(engine.slots.P(1)); }

Result OutOfMemoryCommand(Engine&) { throw std::bad_alloc(); }

const FamilyTable& TestFamilies() {
  // Built on first use and kept for the whole test program, so every fixture shares one table.
  static const FamilyTable table = [] {
    std::vector<FamilyEntry> entries = StandardFamilyEntries();
    entries.push_back({"raise", RaiseCommand});
    entries.push_back({"close", CloseCommand});
    entries.push_back({"cancelclose", CancelCloseCommand});
    entries.push_back({"throw", ThrowCommand});
    entries.push_back({"outofmemory", OutOfMemoryCommand});
    return FamilyTable(entries);
  }();
  return table;
}

}  // namespace

// out_, err_, settings_ and semaphores_ are declared before runner_, so they exist before the
// runner is built and handed them.
ScriptTest::ScriptTest() : runner_(out_, err_, TestFamilies()) {
  runner_.set_settings(settings_);
  runner_.set_semaphores(semaphores_);
  // The suites run once more with the line cache off: both ways must pass them.
  if (const char* cache = std::getenv("IXO_LINE_CACHE"); cache && std::string_view(cache) == "off")
    runner_.engine().decoded_lines.enabled = false;
  runner_.engine().hooks.on_error_report = [this](const std::string& report) { reports_.push_back(report); };
  runner_.engine().hooks.on_event_started = [this](const std::string& name, int window_index) {
    events_.push_back(window_index == 0 ? name : name + "@" + std::to_string(window_index));
  };
}

void ScriptTest::Load(const std::string& source) {
  source::AssembleResult assembled = source::Assemble(source, "test.ixs");
  ASSERT_FALSE(assembled.error) << assembled.error->ToString();
  LoadScriptLines(engine(), assembled.lines);
}

void ScriptTest::Run(const std::string& source) {
  Load(source);
  runner_.Run();
}

Result ScriptTest::Command(const std::vector<std::string>& path, const std::vector<std::string>& parameters) {
  return RunCommand(engine(), path, parameters);
}

Result RunCommand(Engine& engine, const std::vector<std::string>& path, const std::vector<std::string>& parameters) {
  CommandSlots& slots = engine.slots;
  // Every slot is written, the unused ones with "", so nothing from an earlier command lingers;
  // path parts beyond the slot count are dropped. For {"anim","main","speed"} with {"1"}, keyword
  // slots 0 to 2 and parameter slot 0 are filled.
  for (size_t i = 0; i < slots.keyword.size(); ++i) slots.keyword[i] = i < path.size() ? path[i] : "";
  for (size_t i = 0; i < slots.parameter.size(); ++i) slots.parameter[i] = i < parameters.size() ? parameters[i] : "";
  return Dispatch(engine);
}

std::string ScriptTest::Var(const std::string& name) {
  int index = engine().variables.Find(name);
  // Find gives a negative index for an unknown name.
  if (index < 0) return "<missing>";
  const Variable& variable = engine().variables.at(index);
  return variable.elements.empty() ? "" : variable.elements[0];
}

std::string ScriptTest::AllReports() const {
  std::string all;
  // Each report is followed by a line of four dashes, which keeps reports apart in the joined
  // text.
  for (const std::string& report : reports_) all += report + "\n----\n";
  return all;
}

}  // namespace ixo
