// What the http family's sub-commands share: the client's state, kept per
// engine in the extension store, and the handlers of its words; http.cpp holds
// the table.
#pragma once

#include <cstdint>
#include <string>

#include "interp/engine.h"
#include "interp/result.h"

namespace ixo::http_commands {

using Handler = Result (*)(Engine& engine);

// The HTTP client as scripts see it.
struct HttpState {
  // Memory mode: the last response's body and header lines. File mode: the
  // names of the files that receive them.
  std::string body = "Default.htm";
  std::string header = "Head.txt";
  bool input_file_mode = false;
  // The data of a PUT names a file whose content is sent.
  bool output_file_mode = false;
  // Milliseconds the whole request may take; 0: no limit.
  int32_t timeout_ms = 0;
  // The port of the last request's URL.
  int32_t port = 13;
  std::string proxy;
  int32_t proxy_port = 8080;
  // Status messages of a level at most this one are reported.
  int32_t report_level = 0;
  std::string status;
  std::string cookie;
  int64_t bytes_total = 0;
  int64_t bytes_sent = 0;
  int64_t bytes_received = 0;
  bool timed_out = false;
  bool cancelled = false;
  std::string local_ip;
  std::string remote_ip;
  // A request is waiting for its transfer; "stop" ends that wait.
  bool busy = false;
};
HttpState& HttpStateOf(Engine& engine);

// Reports a status message of that level: the status text and the two
// status events, when the report level lets it through.
void ReportStatus(Engine& engine, int level, const std::string& message);

// The requests (http_request.cpp).
Result GetCommand(Engine& engine);
Result GetFileCommand(Engine& engine);
Result PutFileCommand(Engine& engine);

// The client's state (http_state_commands.cpp).
Result BeenTimedOutCommand(Engine& engine);
Result BeenCanceledCommand(Engine& engine);
Result LocalIpCommand(Engine& engine);
Result RemoteIpCommand(Engine& engine);
Result CookieInCommand(Engine& engine);
Result GetBodyCommand(Engine& engine);
Result GetHeaderCommand(Engine& engine);
Result SetBodyCommand(Engine& engine);
Result GetStatusCommand(Engine& engine);
Result GetBytesReceivedCommand(Engine& engine);
Result GetBytesSentCommand(Engine& engine);
Result GetBytesTotalCommand(Engine& engine);
Result SettingsCommand(Engine& engine);
Result StopCommand(Engine& engine);

// Every match of find in text, letters compared without regard to case,
// replaced by replacement; the search goes on after each replacement. An
// empty find leaves the text as it is.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& find, const std::string& replacement);

}  // namespace ixo::http_commands
