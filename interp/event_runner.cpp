#include "interp/event_runner.h"

#include "base/memory_budget.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/line_evaluation.h"
#include "interp/messages.h"
#include "interp/variables.h"

namespace ixo {

namespace {

// The lines of the running event, from the current one until it ends.
void RunLines(Engine& engine) {
  ExecutionContext& context = engine.context;
  const ScriptImage& script = engine.script;
  ++context.run_generation;
  while (true) {
    if (context.current_line < 0 || context.current_line >= script.line_count()) {
      context.current_line = -1;
      return;
    }
    if (context.line_budget != 0 && --context.line_budget == 0) {
      context.shutting_down = true;
      context.current_line = -1;
      return;
    }
    context.work_buffer = script.line(context.current_line).text;
    context.rerun = false;
    Result result = engine.decoded_lines.Run(engine, context.current_line);
    context.abort_line = false;
    // A function call or return has put another line into the work buffer. The
    // first line of a called function is that line as written, which its plan knows.
    while (context.rerun) {
      context.rerun = false;
      const int line = context.current_line;
      if (line >= 0 && line < script.line_count() && context.work_buffer == script.line(line).text)
        result = engine.decoded_lines.Run(engine, line);
      else
        result = EvaluateLine(engine, context.work_buffer, true);
      context.abort_line = false;
    }

    // The label read is that of the line where execution stands after the command.
    if (context.current_line >= 0 && context.current_line < script.line_count() && result) {
      // A labelled line assigns its result to the variable its label names.
      if (!script.line(context.current_line).label.empty())
        engine.decoded_lines.AssignToLabel(engine, context.current_line, *result);
    }
    // The application's close ends the event that asked for it. The flag is used
    // up here: when the close was refused, the object runs on and its next
    // events run whole.
    if (context.closing) {
      context.closing = false;
      context.current_line = -1;
      return;
    }
    if (context.current_line == -1) return;
    if (++context.current_line >= script.line_count()) {
      ReportError(engine, message::kEndOfCode);
      // The event ends, but only "event" "end" and "exit" clear its name: until
      // another event runs, a raise of the same name is still refused.
      context.current_line = -1;
      return;
    }
  }
}

// Whether raising the event may start its handler: a name that occurs nowhere
// in the event list has none (the quick test), and an event does not raise
// itself while it runs. "load" is exempt because every new window raises it,
// possibly from another window's "load".
bool MayRaise(const Engine& engine, const std::string& full_name) {
  if (engine.script.event_list().find(full_name) == std::string::npos) return false;
  return full_name != engine.context.current_event || full_name == "load";
}

}  // namespace

bool RaiseWouldRunHandler(const Engine& engine, const std::string& name) {
  return !engine.context.shutting_down && MayRaise(engine, name) && engine.script.FindEvent(name) >= 0;
}

bool RaiseEvent(Engine& engine, std::string_view name, bool immediate, int window_index, bool group_suffix) {
  ExecutionContext& context = engine.context;
  if (context.shutting_down) return false;
  std::string full_name(name);
  if (group_suffix && window_index >= 0 && engine.hooks.window_group_name) {
    std::string group = engine.hooks.window_group_name(window_index);
    if (!group.empty()) full_name += ":" + group;
  }
  if (full_name.size() > kMaxEventNameLength) full_name.resize(kMaxEventNameLength);

  if (!MayRaise(engine, full_name)) return false;

  if (immediate || context.current_line == -1) {
    int header = engine.script.FindEvent(full_name);
    if (header >= 0) {
      if (engine.hooks.on_event_started) engine.hooks.on_event_started(full_name, window_index);
      context.current_event = std::move(full_name);
      context.current_line = header + 1;
      context.event_window_index = window_index;
      RunEventLines(engine);
    }
    return true;
  }
  engine.queue.Push(std::move(full_name), 0, window_index);
  return false;
}

bool RunDueQueuedEvent(Engine& engine) {
  uint32_t now = engine.platform.clock->TickCount();
  // Entries whose raise finds no handler stay queued; the walk goes on past them.
  for (size_t i = 0; i < engine.queue.size() && engine.context.current_line == -1; ++i) {
    const QueuedEvent& entry = engine.queue.entries()[i];
    if (now < entry.due_tick) continue;
    std::string name = entry.name;
    if (RaiseEvent(engine, name, true, entry.window_index, false)) {
      // While the event ran, entries could only be appended, so this one is still at i.
      engine.queue.Remove(i);
      return true;
    }
  }
  return false;
}

void EndRunningEvent(Engine& engine) {
  engine.context.current_line = -1;
  engine.context.current_event.clear();
}

void RunEventLines(Engine& engine) {
  // A failed allocation ends the event as any escaped failure does, through the
  // host's catch; on its way out it takes a text that reads well as the last error.
  try {
    RunLines(engine);
  } catch (const NotEnoughMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw NotEnoughMemory();
  }
}

}  // namespace ixo
