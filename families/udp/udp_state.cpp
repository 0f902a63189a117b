/*
 * The udp family's state is kept among the engine's extensions. UdpStateOf makes the socket on
 * first use, when the host watches descriptors; it routes each datagram to OnDatagram, adds a
 * shutdown hook that drops the socket, then binds through Rebind. OnDatagram stores the datagram
 * and raises "udp:datareceived". ReportStatus filters messages by report level before storing them
 * and raising the status event.
 */
#include "families/udp/udp_state.h"

#include "interp/event_runner.h"

namespace ixo::udp_family {

namespace {

// All four fields are overwritten together, so the reading commands describe one datagram.
void OnDatagram(Engine& engine, const net::UdpSocket::Datagram& datagram) {
  UdpState& state = engine.extensions.Get<UdpState>();
  state.received = datagram.bytes;
  state.bytes_received = static_cast<int32_t>(datagram.bytes.size());
  state.from_address = datagram.sender_address;
  state.from_port = datagram.sender_port;
  // The rest of a longer datagram is lost: the script is told, before the datagram's own event.
  if (datagram.sent_length > datagram.bytes.size())
    ReportStatus(engine, kFailureLevel,
                 "Datagram of " + std::to_string(datagram.sent_length) + " bytes from " + datagram.sender_address +
                     ":" + std::to_string(datagram.sender_port) + " cut to " +
                     std::to_string(datagram.bytes.size()) + " bytes");
  RaiseEvent(engine, "udp:datareceived", false, 0, false);
}

}  // namespace

UdpState& UdpStateOf(Engine& engine) {
  UdpState& state = engine.extensions.Get<UdpState>();
  // Creation is tried on every call until a socket exists; without descriptors the socket stays
  // null.
  if (!state.socket && engine.platform.descriptors) {
    state.socket = std::make_unique<net::UdpSocket>(
        *engine.platform.descriptors, [&engine](const net::UdpSocket::Datagram& datagram) { OnDatagram(engine, datagram); });
    // The socket is closed before the host's loop that watches it goes away.
    engine.hooks.on_shutdown.push_back([&engine] {
      // Find gives null when no state is held, and then there is nothing to reset.
      if (UdpState* ended = engine.extensions.Find<UdpState>()) ended->socket.reset();
    });
    // With local_port 0 the system picks the port.
    Rebind(engine);
  }
  return state;
}

void ReportStatus(Engine& engine, int level, const std::string& message) {
  UdpState& state = engine.extensions.Get<UdpState>();
  // A lower level means more important: at the default report level 1 both failures (0) and
  // information (1) pass, and at 0 only failures do.
  if (level > state.report_level) return;
  state.status = message;
  RaiseEvent(engine, "udp:satuschange", false, 0, false);
}

void Rebind(Engine& engine) {
  UdpState& state = engine.extensions.Get<UdpState>();
  if (!state.socket) return;
  std::string error;
  // BoundPort is reported rather than local_port, so a port picked by the system shows up in the
  // message.
  if (state.socket->Bind(state.local_port, error))
    ReportStatus(engine, kInformationLevel, "Listening on port " + std::to_string(state.socket->BoundPort()));
  else
    ReportStatus(engine, kFailureLevel, error);
}

}  // namespace ixo::udp_family
