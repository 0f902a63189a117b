#include "net/network_awareness.h"

#include <gio/gio.h>

namespace ixo::net {

namespace {

constexpr guint16 kDefaultPort = 80;

// A URL names its own scheme's port; anything else is a host, with or without a port.
GSocketConnectable* ParseDestination(const std::string& destination, GError** error) {
  if (destination.find("://") != std::string::npos)
    return g_network_address_parse_uri(destination.c_str(), kDefaultPort, error);
  return g_network_address_parse(destination.c_str(), kDefaultPort, error);
}

// The errors that mean only "there is no way there".
bool MeansUnreachable(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE);
}

class GioNetworkAwareness : public NetworkAwareness {
 public:
  bool LocalNetworkAlive() override { return g_network_monitor_get_network_available(Monitor()); }

  bool InternetAlive() override {
    return g_network_monitor_get_connectivity(Monitor()) == G_NETWORK_CONNECTIVITY_FULL;
  }

  Reachability CanReach(const std::string& destination) override {
    GError* error = nullptr;
    GSocketConnectable* address = ParseDestination(destination, &error);
    Reachability answer;
    if (address) {
      answer.reachable = g_network_monitor_can_reach(Monitor(), address, nullptr, &error);
      g_object_unref(address);
    }
    if (error) {
      if (!MeansUnreachable(error)) answer.error = error->code;
      g_error_free(error);
    }
    return answer;
  }

 private:
  // The default monitor belongs to GIO and lives as long as the process.
  static GNetworkMonitor* Monitor() { return g_network_monitor_get_default(); }
};

}  // namespace

NetworkAwareness& SystemNetworkAwareness() {
  static GioNetworkAwareness awareness;
  return awareness;
}

}  // namespace ixo::net
