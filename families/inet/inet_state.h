// What the inet family keeps for the engine: the internet handle, the one
// connection, the one request and the download buffer that "read" fills.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interp/engine.h"
#include "interp/result.h"
#include "net/curl_driver.h"
#include "net/network_awareness.h"

namespace ixo::inet_commands {

using Handler = Result (*)(Engine& engine);

// The most one "read" moves; a larger count is served this much at a time.
inline constexpr int32_t kReadPiece = 65000;

struct Connection {
  std::string server;
  int port = 80;
  std::string user;
  std::string password;
  bool secure = false;
  bool ftp = false;
};

// One HTTP request on the engine's transfer driver. Its body is held back once
// kHeldBody bytes wait unread, so a large body never has to fit in memory.
class Request {
 public:
  static constexpr size_t kHeldBody = 1 << 20;

  Request(Engine& engine, const Connection& connection, bool secure);
  ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Sets the request up; false when it cannot be made (no transfer driver, a
  // verb that is no single word, an object that makes no address).
  bool Open(const std::string& agent, const std::string& verb, const std::string& object,
            const std::string& referrer);
  // Sends it with the extra header lines and the data as its body, and waits
  // (events going on) until its response header has come or it has failed;
  // false when it was ended meanwhile or the object is ending.
  bool Send(const std::string& extra_headers, const std::string& data);

  // The value of a header of the final response, empty when it has none.
  std::optional<std::string> Header(std::string_view name) const;
  const std::string& StatusText() const { return status_text_; }
  // Every header line of the final response, status line first, each ending in CR LF.
  std::string HeaderLines() const;

  // Waits until some of the body can be handed out or the body ends; how much can.
  size_t WaitAvailable();
  // Waits until count bytes of the body can be handed out or the body ends;
  // nullopt when the transfer failed and nothing is left to hand out.
  std::optional<std::string> Read(size_t count);

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* request);
  static size_t OnBody(char* data, size_t size, size_t count, void* request);
  void Resume();
  // Waits (events going on) until ready answers true, the transfer ends or the
  // object ends; false when this request was ended meanwhile by a nested event.
  bool WaitFor(const std::function<bool()>& ready);

  Engine& engine_;
  // The engine's driver, made before the family's state and so ended after it.
  net::CurlDriver* driver_;
  std::string url_;
  CURL* easy_ = nullptr;
  curl_slist* header_list_ = nullptr;
  std::string method_;
  std::string data_;
  // The header lines of the response read so far; a new response (after a
  // redirect or an interim answer) replaces them.
  std::vector<std::string> header_lines_;
  std::string status_text_;
  int status_code_ = 0;
  bool has_location_ = false;
  bool header_done_ = false;
  std::string body_;  // received and not yet read
  bool started_ = false;
  bool paused_ = false;
  bool ended_ = false;
  CURLcode result_ = CURLE_OK;
  // Cleared when the request ends: a wait that outlives it must not touch it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct InetState {
  bool handle_open = false;
  std::string agent;
  std::optional<Connection> connection;
  std::unique_ptr<Request> request;
  std::optional<std::string> download;  // none until a request makes one
  // The system's network-awareness service; null: it is not installed.
  net::NetworkAwareness* awareness = net::SystemNetworkAwareness();
};

InetState& InetStateOf(Engine& engine);

// Whether the user has set every engine to work offline (a user-wide setting).
bool GlobalOffline(Engine& engine);

// Tries to open a connection to host:port within timeout_ms; the command waits for it.
bool CanConnect(const std::string& host, int port, int32_t timeout_ms);

// The sub-commands (inet_*.cpp).
Result IsGlobalOfflineCommand(Engine& engine);
Result SetGlobalOfflineCommand(Engine& engine);
Result IsLanAliveCommand(Engine& engine);
Result IsInternetAliveCommand(Engine& engine);
Result IsDestinationReachableCommand(Engine& engine);
Result IsConnectedCommand(Engine& engine);
Result CheckConnectionCommand(Engine& engine);
Result CloseCommand(Engine& engine);
Result OpenCommand(Engine& engine);
Result ConnectCommand(Engine& engine);
Result QueryInfoCommand(Engine& engine);
Result RequestCommand(Engine& engine);
Result QueryDataAvailableCommand(Engine& engine);
Result ReadCommand(Engine& engine);
Result DataCommand(Engine& engine);

}  // namespace ixo::inet_commands
