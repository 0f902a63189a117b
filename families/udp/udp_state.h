// The engine's one datagram socket and what the udp family keeps of it: the
// remote end datagrams go to, the local port, the last datagram received and
// the last status message.
#pragma once

#include <memory>
#include <string>

#include "interp/engine.h"
#include "net/udp_socket.h"

namespace ixo::udp_family {

struct UdpState {
  std::string remote_host;
  int32_t remote_port = 0;
  int32_t local_port = 0;  // 0: a port the system picks
  // Status messages of a level above this are not reported.
  int report_level = 1;
  std::string status;
  // The last datagram: what the buffer kept of it, its sender.
  std::string received;
  int32_t bytes_received = 0;
  std::string from_address;
  int32_t from_port = 0;
  // Null when the host watches no descriptors: nothing is sent or received.
  std::unique_ptr<net::UdpSocket> socket;
};

// The state, with its socket listening on the local port from the first use on.
UdpState& UdpStateOf(Engine& engine);

// Sets the status text and raises "udp:satuschange" when the level is reported.
void ReportStatus(Engine& engine, int level, const std::string& message);

// Closes the socket and opens it again on the local port.
void Rebind(Engine& engine);

// Status message levels: failures always reach the script, the rest by report level.
inline constexpr int kFailureLevel = 0;
inline constexpr int kInformationLevel = 1;

}  // namespace ixo::udp_family
