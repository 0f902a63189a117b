// "inet" "isglobaloffline", "setglobaloffline", "islanalive",
// "isinternetalive", "isdestinationreachable", "isconnected",
// "checkconnection": the user's offline switch and what the system knows of
// the network.
//
// Working offline is one value of the user's tree in the settings store, so
// every engine of the user sees it, and scripts that read the value itself
// find it where they look for it.
#include <curl/curl.h>

#include "families/inet/inet_state.h"
#include "families/reg/seeded_settings.h"
#include "interp/value_text.h"

namespace ixo::inet_commands {

namespace {

constexpr char kOfflineKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char kOfflineValue[] = "GlobalUserOffline";
constexpr int32_t kCheckTimeoutMs = 5000;

struct HostAndPort {
  std::string host;
  int port = 80;
};

// The server of a URL, with its scheme's port when it names none.
std::optional<HostAndPort> ServerOf(const std::string& url) {
  CURLU* parsed = curl_url();
  std::optional<HostAndPort> server;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      server = HostAndPort{host, std::atoi(port)};
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return server;
}

}  // namespace

bool GlobalOffline(Engine& engine) {
  system::SettingsStore* store = SeededSettings(engine);
  if (!store) return false;
  Expected<std::optional<int32_t>> value = store->ReadInteger(system::Root::kCurrentUser, kOfflineKey, kOfflineValue);
  return value && *value && **value != 0;
}

Result IsGlobalOfflineCommand(Engine& engine) { return FlagText(GlobalOffline(engine)); }

Result SetGlobalOfflineCommand(Engine& engine) {
  const bool offline = engine.slots.P(1).starts_with("1");
  if (system::SettingsStore* store = SeededSettings(engine))
    (void)store->WriteInteger(system::Root::kCurrentUser, kOfflineKey, kOfflineValue, offline ? 1 : 0);
  return kNoResult;
}

Result IsLanAliveCommand(Engine& engine) {
  net::NetworkAwareness* awareness = InetStateOf(engine).awareness;
  return FlagText(!awareness || awareness->LocalNetworkAlive());
}

Result IsInternetAliveCommand(Engine& engine) {
  net::NetworkAwareness* awareness = InetStateOf(engine).awareness;
  if (!awareness) return kNoResult;
  return FlagText(awareness->InternetAlive());
}

Result IsDestinationReachableCommand(Engine& engine) {
  net::NetworkAwareness* awareness = InetStateOf(engine).awareness;
  if (!awareness) return kNoResult;
  const net::Reachability answer = awareness->CanReach(engine.slots.P(1));
  if (answer.error) return std::to_string(*answer.error);
  return FlagText(answer.reachable);
}

// Connected: not switched offline, and a network is there when the system can tell.
Result IsConnectedCommand(Engine& engine) {
  if (GlobalOffline(engine)) return FlagText(false);
  net::NetworkAwareness* awareness = InetStateOf(engine).awareness;
  return FlagText(!awareness || awareness->LocalNetworkAlive());
}

Result CheckConnectionCommand(Engine& engine) {
  if (GlobalOffline(engine)) return FlagText(false);
  std::optional<HostAndPort> server = ServerOf(engine.slots.P(1));
  return FlagText(server && CanConnect(server->host, server->port, kCheckTimeoutMs));
}

}  // namespace ixo::inet_commands
