// The desktop's web pages live in a module of their own (ixoengine-browser.so,
// beside the desktop host module), the only part of the program that links the
// web engine: the desktop host opens it at the first view a script asks for
// (module_browser_views.h), so that a run without pages never loads it.
#pragma once

#include <functional>
#include <string>

#include "platform/browser_views.h"
#include "platform/desktop_host_module_places.h"

namespace ixo::platform {

// What the module needs of the desktop host that opens it.
struct BrowserModuleHost {
  // Runs a call into the engine the way the message loop does (an exception
  // goes to the exception hook, idle processing follows): every notification
  // of a view's listener goes through it.
  std::function<void(const std::function<void()>& call)> dispatch;
};

// The entry point: the views of the desktop already open in this process,
// which the caller owns; null, with why set, when the web engine cannot start.
inline constexpr char kOpenBrowserViewsSymbol[] = "ixo_open_browser_views";
using OpenBrowserViewsFunction = BrowserViews* (*)(const BrowserModuleHost& host, std::string& why);

}  // namespace ixo::platform
