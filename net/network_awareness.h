// What the system knows of the network: whether a local network and the
// internet are there, and whether a destination can be reached. The system's
// own answer (GIO's network monitor), asked anew each time.
#pragma once

#include <optional>
#include <string>

namespace ixo::net {

// The answer of a reachability question.
struct Reachability {
  bool reachable = false;
  // The system's error number when it reported an error other than "not reachable".
  std::optional<int> error;
};

class NetworkAwareness {
 public:
  virtual ~NetworkAwareness() = default;
  // A network other than loopback is up.
  virtual bool LocalNetworkAlive() = 0;
  // The system reports full connectivity to the internet.
  virtual bool InternetAlive() = 0;
  // destination: a host name, "host:port" or a URL; port 80 when none is given.
  virtual Reachability CanReach(const std::string& destination) = 0;
};

// The system's monitor, shared by every engine of the process; nullptr when
// GIO cannot be loaded (the service is not installed).
NetworkAwareness* SystemNetworkAwareness();

}  // namespace ixo::net
