// "inet" "connect" ("https" | "ftp" | WORD) SERVER _ USER PASSWORD TIMEOUT:
// one connection to a server, tried within the time-out. The command waits for
// the attempt without handling events, and never longer than the time-out.
#include <curl/curl.h>

#include <cctype>

#include "families/inet/inet_state.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"

namespace ixo::inet_commands {

namespace {

constexpr int32_t kDefaultTimeoutMs = 5000;

// A host name or dotted address: anything else could change the meaning of
// the address it is put into.
bool PlainHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

// "host:port" names its own port; the server word alone gets the service's.
bool SplitServer(const std::string& server, Connection& connection) {
  const size_t colon = server.rfind(':');
  connection.server = server.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string digits = server.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    connection.port = std::stoi(digits);
    if (connection.port < 1 || connection.port > 65535) return false;
  }
  return PlainHostName(connection.server);
}

}  // namespace

bool CanConnect(const std::string& host, int port, int32_t timeout_ms) {
  if (!PlainHostName(host) || port < 1 || port > 65535) return false;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  const std::string url = "http://" + host + ":" + std::to_string(port) + "/";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_ms > 0 ? timeout_ms : 1));
  const bool connected = curl_easy_perform(easy) == CURLE_OK;
  curl_easy_cleanup(easy);
  return connected;
}

Result ConnectCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  if (!state.handle_open) return UnknownCommand(engine);
  state.request.reset();
  state.connection.reset();

  const std::string& word = engine.slots.K(3);
  Connection connection;
  connection.secure = word == "https";
  connection.ftp = word == "ftp";
  connection.port = connection.secure ? 443 : connection.ftp ? 21 : 80;
  // An empty user or password is a single space, as servers expect a name of some kind.
  connection.user = engine.slots.P(3).empty() ? " " : engine.slots.P(3);
  connection.password = engine.slots.P(4).empty() ? " " : engine.slots.P(4);
  if (!SplitServer(engine.slots.P(1), connection) || GlobalOffline(engine)) return FlagText(false);

  const int32_t timeout_ms = EvaluateNumber(engine.slots.P(5), kDefaultTimeoutMs);
  if (!CanConnect(connection.server, connection.port, timeout_ms)) return FlagText(false);
  state.connection = connection;
  return FlagText(true);
}

}  // namespace ixo::inet_commands
