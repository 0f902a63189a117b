// The http words that read or set the client's state: flags, addresses,
// counters, the cookie, the body and header texts, the settings and "stop".
#include <cctype>
#include <string>

#include "families/http/http_commands.h"
#include "interp/numeric_expression.h"

namespace ixo::http_commands {

namespace {

// Every state flag reads as "1" when true and "0" when false.
Result Flag(bool value) { return std::string(value ? "1" : "0"); }

// The cast to unsigned char keeps std::tolower defined for bytes above 127, which are negative
// when char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool MatchesAt(const std::string& text, size_t at, const std::string& find) {
  // Callers keep at below text.size(), so the subtraction cannot wrap. It answers false when fewer
  // characters remain than find holds: for text "abc", at 2 and find "cd", 1 < 2.
  if (text.size() - at < find.size()) return false;
  for (size_t i = 0; i < find.size(); ++i)
    if (Lower(text[at + i]) != Lower(find[i])) return false;
  return true;
}

}  // namespace

// Matches are taken left to right and scanning resumes after each one, so they never overlap and
// replaced text is never rescanned: "AaA" with find "aa" and replacement "b" gives "bA".
std::string ReplaceIgnoringCase(const std::string& text, const std::string& find, const std::string& replacement) {
  // MatchesAt matches an empty find at every position and at would never advance, so the text is
  // returned unchanged instead.
  if (find.empty()) return text;
  std::string result;
  result.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    if (MatchesAt(text, at, find)) {
      result += replacement;
      at += find.size();
    } else {
      result += text[at++];
    }
  }
  return result;
}

Result BeenTimedOutCommand(Engine& engine) { return Flag(HttpStateOf(engine).timed_out); }
Result BeenCanceledCommand(Engine& engine) { return Flag(HttpStateOf(engine).cancelled); }
Result LocalIpCommand(Engine& engine) { return HttpStateOf(engine).local_ip; }
Result RemoteIpCommand(Engine& engine) { return HttpStateOf(engine).remote_ip; }
Result CookieInCommand(Engine& engine) { return HttpStateOf(engine).cookie; }

Result GetBodyCommand(Engine& engine) {
  // The stored body is left untouched. An empty P1 hands it out as it is.
  return ReplaceIgnoringCase(HttpStateOf(engine).body, engine.slots.P(1), engine.slots.P(2));
}

Result GetHeaderCommand(Engine& engine) {
  return ReplaceIgnoringCase(HttpStateOf(engine).header, engine.slots.P(1), engine.slots.P(2));
}

Result SetBodyCommand(Engine& engine) {
  HttpStateOf(engine).body = engine.slots.P(1);
  return kNoResult;
}

Result GetStatusCommand(Engine& engine) { return HttpStateOf(engine).status; }
Result GetBytesReceivedCommand(Engine& engine) { return std::to_string(HttpStateOf(engine).bytes_received); }
Result GetBytesSentCommand(Engine& engine) { return std::to_string(HttpStateOf(engine).bytes_sent); }
Result GetBytesTotalCommand(Engine& engine) { return std::to_string(HttpStateOf(engine).bytes_total); }

Result SettingsCommand(Engine& engine) {
  HttpState& state = HttpStateOf(engine);
  // Each integer keeps its value when its parameter cannot be read as one.
  auto set = [&engine](int parameter, int32_t& setting) {
    // The current value is passed as the fallback of EvaluateNumber.
    if (!engine.slots.P(parameter).empty()) setting = EvaluateNumber(engine.slots.P(parameter), setting);
  };
  set(1, state.timeout_ms);
  set(2, state.port);
  // The proxy is taken as text, so an empty P3 leaves the earlier proxy in place rather than
  // clearing it.
  if (!engine.slots.P(3).empty()) state.proxy = engine.slots.P(3);
  set(4, state.proxy_port);
  set(5, state.report_level);
  return kNoResult;
}

// "stop" and "disconnect": the running request ends at its next look at the flag.
Result StopCommand(Engine& engine) {
  // Only the flag is set here; nothing ends the request at once.
  HttpStateOf(engine).cancelled = true;
  return kNoResult;
}

}  // namespace ixo::http_commands
