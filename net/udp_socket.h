// One datagram socket on the engine's message loop: bound to a local port on
// every address (0: a port the system picks), watched while it is open, so
// datagrams arriving for it are handed on between other messages.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/descriptor_watches.h"

namespace ixo::net {

class UdpSocket {
 public:
  // The most one receive keeps of a datagram; the rest of a longer one is lost.
  static constexpr size_t kBufferSize = 2048;

  struct Datagram {
    std::string bytes;        // at most kBufferSize
    size_t sent_length = 0;   // what the sender sent: more than bytes.size() when cut
    std::string sender_address;  // IPv4, dotted
    int sender_port = 0;
  };

  enum class SendOutcome { kSent, kInvalidHost, kFailed };

  UdpSocket(platform::DescriptorWatches& watches, std::function<void(const Datagram&)> on_datagram);
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Closes the socket there is and opens one bound to the port; when that
  // fails the error says why and no socket is open.
  bool Bind(int port, std::string& error);
  bool IsOpen() const { return descriptor_ >= 0; }
  // The port the socket is bound to, 0 when none is open.
  int BoundPort() const;
  void Close();

  // Sends bytes as one datagram from this socket (opening it on any port when
  // none is open). kInvalidHost: the host has no IPv4 address.
  SendOutcome Send(const std::string& host, int port, std::string_view bytes, std::string& error);

 private:
  void ReceiveAll();

  platform::DescriptorWatches& watches_;
  std::function<void(const Datagram&)> on_datagram_;
  int descriptor_ = -1;
  platform::WatchId watch_ = 0;
};

}  // namespace ixo::net
