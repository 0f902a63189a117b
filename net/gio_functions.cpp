#include "net/gio_functions.h"

#include <dlfcn.h>

#include <optional>

namespace ixo::net {

namespace {

// The library by the name its ABI version gives it; GLib and GObject come with it.
constexpr char kLibrary[] = "libgio-2.0.so.0";

std::optional<GioFunctions> Load() {
  // Never closed: the network monitor lives as long as the process.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  GioFunctions functions;
#define IXO_FIND_FUNCTION(name)                                                       \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name)); \
  if (!functions.name) return std::nullopt;
  IXO_GIO_FUNCTIONS(IXO_FIND_FUNCTION)
#undef IXO_FIND_FUNCTION
  return functions;
}

}  // namespace

const GioFunctions* LoadGio() {
  static const std::optional<GioFunctions> functions = Load();
  return functions ? &*functions : nullptr;
}

}  // namespace ixo::net
