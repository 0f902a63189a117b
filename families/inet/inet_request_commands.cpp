// "inet" "request", "queryinfo", "querydataavailable", "read": one HTTP
// request on the connection, its response header and its body read in pieces
// into the download buffer.
#include <algorithm>

#include "families/inet/inet_state.h"
#include "interp/numeric_expression.h"

namespace ixo::inet_commands {

namespace {

constexpr size_t kInfoLimit = 1024;
constexpr int32_t kDefaultReadCount = 40;

std::string Limited(std::string text) {
  if (text.size() > kInfoLimit) text.resize(kInfoLimit);
  return text;
}

bool Connected(const InetState& state) { return state.handle_open && state.connection.has_value(); }

}  // namespace

// "request" "close" ends the request; any other word sends a new one and
// answers its Content-Length ("0" when it has none or could not be sent).
Result RequestCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  if (!Connected(state)) return kNoResult;
  if (engine.slots.K(3) == "close") {
    state.request.reset();
    state.download.reset();
    return kNoResult;
  }
  // A request that cannot be made replaces the earlier one with none.
  state.request = std::make_unique<Request>(engine, *state.connection, engine.slots.K(3) == "https");
  if (!state.request->Open(state.agent, engine.slots.P(1), engine.slots.P(2), engine.slots.P(3))) {
    state.request.reset();
    return "0";
  }
  state.download.emplace();
  Request* request = state.request.get();
  // The answer is read only when this request still stands: a nested event
  // may have ended it while its header was awaited.
  if (!request->Send(engine.slots.P(4), engine.slots.P(5)) || state.request.get() != request) return "0";
  std::optional<std::string> length = request->Header("Content-Length");
  return length ? Limited(*length) : "0";
}

Result QueryInfoCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  if (!state.request) return kNoResult;
  const std::string& word = engine.slots.K(3);
  std::optional<std::string> value;
  if (word == "lastmodified") value = state.request->Header("Last-Modified");
  else if (word == "status") value = state.request->StatusText();
  else if (word == "type") value = state.request->Header("Content-Type");
  else if (word == "headers") value = state.request->HeaderLines();
  if (!value || value->empty()) return kNoResult;
  return Limited(*value);
}

Result QueryDataAvailableCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  if (!state.request) return "0";
  return std::to_string(state.request->WaitAvailable());
}

// Up to the count of body bytes (at most 65000 at a time) are added to the
// download buffer; the answer is how many.
Result ReadCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  if (!Connected(state) || !state.request) return kNoResult;
  const int32_t count = std::clamp(EvaluateNumber(engine.slots.P(1), kDefaultReadCount), 0, kReadPiece);
  Request* request = state.request.get();
  std::optional<std::string> piece = request->Read(static_cast<size_t>(count));
  // A nested event may have ended the request, or the buffer, meanwhile.
  if (!piece || state.request.get() != request || !state.download) return kNoResult;
  state.download->append(*piece);
  return std::to_string(piece->size());
}

}  // namespace ixo::inet_commands
