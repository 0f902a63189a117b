#include "net/network_awareness.h"

#include "net/gio_functions.h"

namespace ixo::net {

namespace {

constexpr guint16 kDefaultPort = 80;

// A URL names its own scheme's port; anything else is a host, with or without a port.
GSocketConnectable* ParseDestination(const GioFunctions& gio, const std::string& destination, GError** error) {
  if (destination.find("://") != std::string::npos)
    return gio.g_network_address_parse_uri(destination.c_str(), kDefaultPort, error);
  return gio.g_network_address_parse(destination.c_str(), kDefaultPort, error);
}

// The errors that mean only "there is no way there".
bool MeansUnreachable(const GioFunctions& gio, const GError* error) {
  const GQuark io_error = gio.g_io_error_quark();
  return gio.g_error_matches(error, io_error, G_IO_ERROR_HOST_UNREACHABLE) ||
         gio.g_error_matches(error, io_error, G_IO_ERROR_NETWORK_UNREACHABLE);
}

class GioNetworkAwareness : public NetworkAwareness {
 public:
  explicit GioNetworkAwareness(const GioFunctions& gio) : gio_(gio) {}

  bool LocalNetworkAlive() override { return gio_.g_network_monitor_get_network_available(Monitor()); }

  bool InternetAlive() override {
    return gio_.g_network_monitor_get_connectivity(Monitor()) == G_NETWORK_CONNECTIVITY_FULL;
  }

  Reachability CanReach(const std::string& destination) override {
    GError* error = nullptr;
    GSocketConnectable* address = ParseDestination(gio_, destination, &error);
    Reachability answer;
    if (address) {
      answer.reachable = gio_.g_network_monitor_can_reach(Monitor(), address, nullptr, &error);
      gio_.g_object_unref(address);
    }
    if (error) {
      if (!MeansUnreachable(gio_, error)) answer.error = error->code;
      gio_.g_error_free(error);
    }
    return answer;
  }

 private:
  // The default monitor belongs to GIO and lives as long as the process.
  GNetworkMonitor* Monitor() const { return gio_.g_network_monitor_get_default(); }

  const GioFunctions& gio_;
};

}  // namespace

NetworkAwareness* SystemNetworkAwareness() {
  const GioFunctions* gio = LoadGio();
  if (!gio) return nullptr;
  static GioNetworkAwareness awareness(*gio);
  return &awareness;
}

}  // namespace ixo::net
