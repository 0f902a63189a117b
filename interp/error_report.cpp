/*
 * Turns a script error into report text built from the command slots, the execution context and
 * the script line. ReportError stores that text as the last error, passes it to the host's hook
 * and raises "error". EngineMessageBox shows the engine's own messages.
 */
#include "interp/error_report.h"

#include "interp/engine.h"
#include "interp/event_runner.h"
#include "interp/messages.h"
#include "interp/tokens.h"

namespace ixo {

namespace {

// The command in the slots as K1.K2...(P1,P2,...), each list up to its first empty entry.
std::string CodeText(const CommandSlots& slots) {
  std::string code = slots.keyword[0];
  // For example, keywords "a", "b", "", "c" and parameters "1", "" give "a.b(1)": the "c" after
  // the empty entry is never shown.
  for (int i = 1; i < kKeywordParts && !slots.keyword[i].empty(); ++i) code += "." + slots.keyword[i];
  code += "(" + slots.parameter[0];
  for (int i = 1; i < kParameters && !slots.parameter[i].empty(); ++i) code += "," + slots.parameter[i];
  return code + ")";
}

// Line breaks for "#", and the token bytes as the characters that read as source.
std::string ShowTokensAsSource(std::string_view report) {
  std::string shown;
  shown.reserve(report.size());
  for (char c : report) {
    switch (static_cast<unsigned char>(c)) {
      // Every "#" is replaced here, including any in the message or the source line text.
      case '#': shown += '\n'; break;
      case token::kOpen: shown += '('; break;
      case token::kClose: shown += ')'; break;
      case token::kNestOpen: shown += '['; break;
      case token::kNestClose: shown += ']'; break;
      case token::kCondition: shown += ' '; break;
      case token::kSeparator: shown += '.'; break;
      default: shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string BuildErrorReport(const Engine& engine, std::string_view message) {
  const ExecutionContext& context = engine.context;
  // The "#" marks become line breaks only at the end, in ShowTokensAsSource.
  std::string block = "#" + std::string(message) + "##Code line :#" + CodeText(engine.slots);
  std::string report;
  // Below line 0 no event is running: a command given by the host, or a line
  // that went on after its event ended.
  if (context.current_line < 0) {
    // A report from outside an event gives the message twice, after the block and again at the
    // end, and has no source line.
    report = "External error :##" + block + "#" + std::string(message);
  } else {
    // An event line with no event name gives the bare message, followed only by the source line
    // part.
    if (context.current_event.empty()) report = message;
    else if (!context.current_function.empty()) report = "Error in Function." + context.current_function + block;
    else report = "Error in Event." + context.current_event + block;
    report += "##Source code (line " + std::to_string(context.current_line) + ") :#";
    // A current line past the script's end still shows its number, with no label or text after it.
    if (context.current_line < engine.script.line_count()) {
      const ScriptLine& line = engine.script.line(context.current_line);
      report += line.label + " = " + line.text;
    }
  }
  return ShowTokensAsSource(report);
}

void ReportError(Engine& engine, std::string_view message) {
  ExecutionContext& context = engine.context;
  // When silent, the previous last error text is kept.
  if (!context.error_reporting || context.current_event == "_initialize") return;
  context.last_error = BuildErrorReport(engine, message);
  if (engine.hooks.on_error_report) engine.hooks.on_error_report(context.last_error);
  // Not immediate: while an event runs, "error" is queued; with none running it runs at once.
  RaiseEvent(engine, "error", false, 0, false);
}

Result UnknownCommand(Engine& engine) {
  ReportError(engine, message::kUnknownCommand);
  return kNoResult;
}

void ReportMemoryLimit(Engine& engine) { ReportError(engine, message::MemoryLimit(engine.memory.limit())); }

int EngineMessageBox(Engine& engine, std::string_view text, unsigned style) {
  if (engine.hooks.before_message_box) engine.hooks.before_message_box();
  std::string shown(text);
  for (char& c : shown)
    if (c == '#') c = '\n';
  return engine.platform.message_box->Show(shown, style);
}

}  // namespace ixo
