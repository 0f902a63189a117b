// What the network families share: one libcurl driver per engine on the
// engine's message loop, and the wait of a command that must not return
// before its transfer ends while events go on.
#pragma once

#include <functional>

#include "interp/engine.h"
#include "net/curl_driver.h"

namespace ixo {

// Made on first use; nullptr when the host has no descriptor watches or timers.
net::CurlDriver* CurlDriverOf(Engine& engine);

// Handles messages, timers, sockets and events until done answers true or
// the object is ending. Commands of nested events run meanwhile (a "stop"
// that makes done true among them). Whether done answered true: false when
// the object is ending or the host has no message loop.
bool WaitUntil(Engine& engine, const std::function<bool()>& done);

}  // namespace ixo
