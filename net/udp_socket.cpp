/*
 * Wraps one non-blocking IPv4 datagram socket whose descriptor is registered with
 * DescriptorWatches while it is open. Bind closes any earlier socket, binds a new one on every
 * local address and registers ReceiveAll for readability; Close stops the watch and then closes
 * the descriptor. Send resolves the host, binds to a system-chosen port on first use and sends one
 * datagram. ReceiveAll drains the waiting datagrams into on_datagram_ and stops once the handler
 * closes or re-binds the socket.
 */
#include "net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ixo::net {

namespace {

// Reads errno when it is called, so it must come right after the call that failed.
std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Accepts 0, which Bind takes as a port the system picks; Send rejects 0 on its own.
bool ValidPort(int port) { return port >= 0 && port <= 65535; }

// The first IPv4 address of host, looked up by name when it is not dotted.
bool ResolveIPv4(const std::string& host, in_addr& address) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // AF_INET limits the answers to IPv4 addresses, and a dotted address is taken as it is; only the
  // first answer is used.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  // Copied out before freeaddrinfo releases the list.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace

UdpSocket::UdpSocket(platform::DescriptorWatches& watches, std::function<void(const Datagram&)> on_datagram)
    : watches_(watches), on_datagram_(std::move(on_datagram)) {}

UdpSocket::~UdpSocket() { Close(); }

void UdpSocket::Close() {
  // The watch goes first, so no readiness for a descriptor number that close may hand out again
  // reaches ReceiveAll.
  if (watch_) watches_.StopWatching(watch_);
  watch_ = 0;
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool UdpSocket::Bind(int port, std::string& error) {
  // Closing first means a failed Bind leaves IsOpen false.
  Close();
  if (!ValidPort(port)) {
    error = "Local port " + std::to_string(port) + " is out of range";
    return false;
  }
  // Non-blocking makes recvfrom in ReceiveAll answer -1 once drained instead of stalling the loop;
  // close-on-exec keeps the socket out of executed programs.
  const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    error = SystemError("Cannot open a datagram socket");
    return false;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    error = SystemError(("Cannot bind to port " + std::to_string(port)).c_str());
    ::close(descriptor);
    return false;
  }
  descriptor_ = descriptor;
  // The callback captures this; Close in the destructor stops the watch before the object goes.
  watch_ = watches_.Watch(descriptor_, platform::kReadable, [this](unsigned) { ReceiveAll(); });
  return true;
}

int UdpSocket::BoundPort() const {
  if (descriptor_ < 0) return 0;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  // After Bind(0) this reports the port the system chose.
  if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

UdpSocket::SendOutcome UdpSocket::Send(const std::string& host, int port, std::string_view bytes,
                                       std::string& error) {
  in_addr address{};
  if (!ResolveIPv4(host, address)) {
    error = "Cannot resolve host " + host;
    return SendOutcome::kInvalidHost;
  }
  // Port 0 cannot be a destination.
  if (!ValidPort(port) || port == 0) {
    error = "Remote port " + std::to_string(port) + " is out of range";
    return SendOutcome::kFailed;
  }
  // The first Send on a closed socket binds it to a system-chosen port; Bind's error is passed on.
  if (descriptor_ < 0 && !Bind(0, error)) return SendOutcome::kFailed;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr = address;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  const ssize_t sent =
      ::sendto(descriptor_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
  // A datagram sent short counts as failed.
  if (sent < 0 || static_cast<size_t>(sent) != bytes.size()) {
    error = SystemError("Cannot send the datagram");
    return SendOutcome::kFailed;
  }
  return SendOutcome::kSent;
}

// Takes every datagram waiting now; each is handed on before the next is read.
// The handler may close or re-bind this socket, which ends the loop.
void UdpSocket::ReceiveAll() {
  const int descriptor = descriptor_;
  // Close sets descriptor_ to -1 and Bind gives it a new descriptor, either of which ends the loop
  // after the handler returns.
  while (descriptor_ == descriptor && descriptor >= 0) {
    char buffer[kBufferSize];
    sockaddr_in sender{};
    socklen_t sender_length = sizeof sender;
    // MSG_TRUNC answers the datagram's whole length while only the buffer's worth is copied.
    const ssize_t length = ::recvfrom(descriptor, buffer, sizeof buffer, MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&sender), &sender_length);
    if (length < 0) return;  // nothing more waiting (or an error the next datagram will not have)
    Datagram datagram;
    datagram.sent_length = static_cast<size_t>(length);
    // A 3000-byte datagram gives sent_length 3000 and bytes holding its first 2048.
    datagram.bytes.assign(buffer, std::min(datagram.sent_length, sizeof buffer));
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &sender.sin_addr, dotted, sizeof dotted);
    datagram.sender_address = dotted;
    datagram.sender_port = ntohs(sender.sin_port);
    on_datagram_(datagram);
  }
}

}  // namespace ixo::net
