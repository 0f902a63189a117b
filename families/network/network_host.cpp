/*
 * Keeps one libcurl driver per engine in the engine's extension store, created on first use, and
 * runs the message loop until a condition holds.
 */
#include "families/network/network_host.h"

#include <memory>

namespace ixo {

namespace {

struct NetworkHost {
  std::unique_ptr<net::CurlDriver> driver;
};

}  // namespace

net::CurlDriver* CurlDriverOf(Engine& engine) {
  NetworkHost& host = engine.extensions.Get<NetworkHost>();
  // Stays null, and is tried again on each call, while the host lacks descriptor watches or
  // timers.
  if (!host.driver && engine.platform.descriptors && engine.platform.timers)
    host.driver = std::make_unique<net::CurlDriver>(*engine.platform.descriptors, *engine.platform.timers);
  return host.driver.get();
}

bool WaitUntil(Engine& engine, const std::function<bool()>& done) {
  platform::Application* application = engine.platform.application;
  while (!done()) {
    if (!application || application->TerminateRequested() || engine.context.shutting_down) return false;
    application->WaitForMessages();
  }
  return true;
}

}  // namespace ixo
