/*
 * Finds the desktop host module in the first candidate place that holds it, loads it with dlopen,
 * resolves its opening function and calls that to make the host, turning each failure into a
 * message that says why.
 */
#include "app/desktop_host_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop_host_module_places.h"

namespace ixo {

Expected<std::unique_ptr<platform::DesktopHost>> OpenDesktopHost() {
  const std::vector<std::filesystem::path> places = platform::DesktopHostModulePlaces(platform::ProgramFolder());
  const std::filesystem::path found = platform::FirstPlaceFound(places);
  // With no place holding the module, the first candidate is tried anyway, so dlerror can report
  // why it is missing.
  const std::filesystem::path module = found.empty() ? places.front() : found;
  // Never closed: the host's code must stay for as long as the process runs.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return Fail("the desktop host cannot be loaded (" + std::string(dlerror()) + "); it is built as " +
                platform::kDesktopHostModuleName + " and belongs in the folder of ixoengine or in " +
                places.back().parent_path().string());
  auto open = reinterpret_cast<platform::OpenDesktopHostFunction>(dlsym(handle, platform::kOpenDesktopHostSymbol));
  if (!open)
    return Fail("the desktop host " + module.string() + " is not one this engine can use (" + dlerror() + ")");
  std::string why;
  std::unique_ptr<platform::DesktopHost> host(open(why));
  // A null host means opening failed; the reason is whatever open wrote into why.
  if (!host) return Fail(why);
  return host;
}

}  // namespace ixo
