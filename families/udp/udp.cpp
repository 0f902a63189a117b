// "udp" WORD ...: the engine's datagram socket. Datagrams go to the remote
// host and port; the socket listens on the local port, and each datagram that
// arrives is kept (at most 2048 bytes of it) and raises "udp:datareceived".
#include "families/families.h"
#include "families/subcommand_table.h"
#include "families/udp/udp_state.h"
#include "interp/error_report.h"
#include "interp/event_runner.h"
#include "interp/numeric_expression.h"

namespace ixo {

namespace udp_family {
namespace {

// The command's parameter is taken before anything runs: an event raised by
// the command runs at once when no other is running, and its lines use the
// engine's command slots.
using Handler = Result (*)(Engine& engine, UdpState& state, const std::string& parameter);

// An empty text sends nothing; a host without an IPv4 address neither.
Result SendCommand(Engine& engine, UdpState& state, const std::string& data) {
  if (data.empty()) {
    RaiseEvent(engine, "udp:bufferinvalid", false, 0, false);
    return kNoResult;
  }
  if (!state.socket) {
    ReportStatus(engine, kFailureLevel, "This host has no sockets: nothing was sent");
    return kNoResult;
  }
  std::string error;
  switch (state.socket->Send(state.remote_host, state.remote_port, data, error)) {
    case net::UdpSocket::SendOutcome::kSent:
      RaiseEvent(engine, "udp:datasend", false, 0, false);
      break;
    case net::UdpSocket::SendOutcome::kInvalidHost:
      RaiseEvent(engine, "udp:invalidhost", false, 0, false);
      break;
    case net::UdpSocket::SendOutcome::kFailed:
      ReportStatus(engine, kFailureLevel, error);
      break;
  }
  return kNoResult;
}

// A zero byte inside the datagram ends the text.
Result ReceivedCommand(Engine&, UdpState& state, const std::string&) { return std::string(state.received.c_str()); }
Result FromIpCommand(Engine&, UdpState& state, const std::string&) { return state.from_address; }
Result StatusCommand(Engine&, UdpState& state, const std::string&) { return state.status; }
Result BytesReceivedCommand(Engine&, UdpState& state, const std::string&) { return std::to_string(state.bytes_received); }
Result FromPortCommand(Engine&, UdpState& state, const std::string&) { return std::to_string(state.from_port); }

Result LocalPortCommand(Engine& engine, UdpState& state, const std::string& port) {
  if (port.empty()) return std::to_string(state.local_port);
  state.local_port = EvaluateNumber(port, 0);
  Rebind(engine);
  return kNoResult;
}

Result RemotePortCommand(Engine&, UdpState& state, const std::string& port) {
  if (port.empty()) return std::to_string(state.remote_port);
  state.remote_port = EvaluateNumber(port, 0);
  return kNoResult;
}

Result RemoteHostCommand(Engine&, UdpState& state, const std::string& host) {
  if (host.empty()) return state.remote_host;
  state.remote_host = host;
  return kNoResult;
}

constexpr SubCommand<Handler> kCommands[] = {
    {"send", SendCommand},
    {"received", ReceivedCommand},
    {"fromip", FromIpCommand},
    {"status", StatusCommand},
    {"bytesreceived", BytesReceivedCommand},
    {"fromport", FromPortCommand},
    {"localport", LocalPortCommand},
    {"remoteport", RemotePortCommand},
    {"remotehost", RemoteHostCommand},
};

}  // namespace
}  // namespace udp_family

Result UdpFamily(Engine& engine) {
  using namespace udp_family;
  const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2));
  if (!command) return UnknownCommand(engine);
  const std::string parameter = engine.slots.P(1);
  return command->handler(engine, UdpStateOf(engine), parameter);
}

}  // namespace ixo
