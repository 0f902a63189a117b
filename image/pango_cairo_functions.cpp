#include "image/pango_cairo_functions.h"

#include <dlfcn.h>

#include <string>

namespace ixo::graphics {

namespace {

// The library by the name its ABI version gives it; it loads Pango, Cairo and
// GLib, whose functions are found through it too.
constexpr char kLibrary[] = "libpangocairo-1.0.so.0";

Expected<PangoCairoFunctions> Load() {
  // Never closed: fonts and caches stay with the library for the process.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail("the text library cannot be loaded (" + std::string(dlerror()) + ")");
  PangoCairoFunctions functions;
#define IXO_FIND_FUNCTION(name)                                                                   \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name));             \
  if (!functions.name) return Fail(std::string("the text library ") + kLibrary + " lacks " #name);
  IXO_PANGO_CAIRO_FUNCTIONS(IXO_FIND_FUNCTION)
#undef IXO_FIND_FUNCTION
  return functions;
}

}  // namespace

const Expected<PangoCairoFunctions>& LoadPangoCairo() {
  // The library is the process's, as are its font caches: one table for all engines.
  static const Expected<PangoCairoFunctions> functions = Load();
  return functions;
}

}  // namespace ixo::graphics
