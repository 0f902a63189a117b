// Fuzz target: a script file from a stranger is loaded, every line is evaluated on
// its own, and the object runs its events with a bounded number of lines.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_runner.h"
#include "families/families.h"
#include "interp/event_runner.h"
#include "interp/line_evaluation.h"
#include "interp/script_file.h"
#include "interp/script_loader.h"

namespace {

constexpr uint64_t kLineBudget = 20000;

// Families whose commands reach outside the engine: files and folders anywhere,
// programs started, the user's installation. A fuzzer that finds their words
// would delete or start things on the machine it runs on, so here their words
// are plain function calls; their own tests cover them. (The extern family stays:
// on the headless host it reaches only the virtual desktops of this process; so
// does the browser family, which has no browsers there.)
constexpr std::string_view kReachingOutside[] = {"disk", "app",  "system", "reg", "path",
                                                 "shortcut", "http", "ftp", "udp", "inet", "sound"};

const ixo::FamilyTable& ContainedFamilies() {
  static const ixo::FamilyTable table = [] {
    std::vector<ixo::FamilyEntry> entries = ixo::StandardFamilyEntries();
    for (ixo::FamilyEntry& entry : entries)
      if (std::ranges::find(kReachingOutside, entry.word) != std::end(kReachingOutside)) entry.handler = nullptr;
    return ixo::FamilyTable(entries);
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostringstream out, err;
  ixo::HeadlessRunner runner(out, err, ContainedFamilies());
  ixo::Engine& engine = runner.engine();
  ixo::LoadScriptLines(engine, ixo::DecodeScriptFile(std::string(reinterpret_cast<const char*>(data), size)));

  engine.context.line_budget = kLineBudget;
  // Lines and events run here outside a host, so this harness stands in for the
  // host's exception hook: an error a command lets escape (an impossible date,
  // a picture that cannot be decoded) abandons what was running, as it does there.
  const auto guarded = [](const auto& run) {
    try {
      run();
    } catch (const std::exception&) {
    }
  };
  for (int i = 0; i < engine.script.line_count() && !engine.context.shutting_down; ++i) {
    std::string line = engine.script.line(i).text;
    guarded([&] { ixo::EvaluateLine(engine, line, true); });
    engine.context.abort_line = false;
    engine.context.rerun = false;
  }

  engine.context = ixo::ExecutionContext();
  engine.context.line_budget = kLineBudget;
  runner.Run(60000);
  for (const ixo::HeaderEntry& event : engine.script.events()) {
    if (engine.context.shutting_down) break;
    guarded([&] { ixo::RaiseEvent(engine, event.name, true, 0, false); });
  }
  return 0;
}
