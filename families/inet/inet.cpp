// "inet" WORD [REFINING WORD] ...: the connection state and network awareness
// of the system, and one HTTP request driven step by step (open, connect,
// request, queryinfo, read, data). The request runs on the engine's transfer
// driver; the commands that wait for it let events run meanwhile.
#include "families/families.h"

#include <fstream>

#include "families/inet/inet_state.h"
#include "families/network/network_host.h"
#include "families/subcommand_table.h"
#include "interp/error_report.h"
#include "interp/value_text.h"

namespace ixo {

namespace inet_commands {
namespace {

constexpr SubCommand<Handler> kCommands[] = {
    {"isglobaloffline", IsGlobalOfflineCommand},
    {"setglobaloffline", SetGlobalOfflineCommand},
    {"islanalive", IsLanAliveCommand},
    {"isinternetalive", IsInternetAliveCommand},
    {"isdestinationreachable", IsDestinationReachableCommand},
    {"isconnected", IsConnectedCommand},
    {"checkconnection", CheckConnectionCommand},
    {"close", CloseCommand},
    {"open", OpenCommand},
    {"connect", ConnectCommand},
    {"queryinfo", QueryInfoCommand},
    {"request", RequestCommand},
    {"querydataavailable", QueryDataAvailableCommand},
    {"read", ReadCommand},
    {"data", DataCommand},
};

}  // namespace

InetState& InetStateOf(Engine& engine) {
  InetState* state = engine.extensions.Find<InetState>();
  if (state) return *state;
  // The transfer driver is made first, so it outlives the requests that run on it.
  CurlDriverOf(engine);
  // The request is ended before the loop its transfer runs on goes away.
  engine.hooks.on_shutdown.push_back([&engine] {
    if (InetState* ended = engine.extensions.Find<InetState>()) ended->request.reset();
  });
  return engine.extensions.Get<InetState>();
}

// The internet handle and the connection end; the request stays for the next
// "request" to end, as scripts expect, but nothing can read from it any more.
Result CloseCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  state.connection.reset();
  state.handle_open = false;
  state.download.reset();
  return kNoResult;
}

Result OpenCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  state.handle_open = true;
  state.agent = engine.slots.P(1);
  return FlagText(true);
}

// "data" "get" / "save" FILE / "size": the download buffer.
Result DataCommand(Engine& engine) {
  InetState& state = InetStateOf(engine);
  const std::string& word = engine.slots.K(3);
  if (word == "get") {
    if (!state.download) return kNoResult;
    return std::string(state.download->c_str());
  }
  if (word == "save") {
    if (!state.download) return kNoResult;
    std::ofstream file(engine.slots.P(1), std::ios::binary | std::ios::trunc);
    if (!file) return FlagText(false);
    file.write(state.download->data(), static_cast<std::streamsize>(state.download->size()));
    file.close();
    return FlagText(static_cast<bool>(file));
  }
  if (word == "size") return std::to_string(state.download ? state.download->size() : 0);
  return UnknownCommand(engine);
}

}  // namespace inet_commands

Result InetFamily(Engine& engine) {
  using namespace inet_commands;
  if (const SubCommand<Handler>* command = FindSubCommand(kCommands, engine.slots.K(2)))
    return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
