#include "settings/sqlite_functions.h"

#include <dlfcn.h>

#include <string>

namespace ixo::system {

namespace {

// The library by the name its ABI version gives it.
constexpr char kLibrary[] = "libsqlite3.so.0";

Expected<SqliteFunctions> Load() {
  // Never closed: connections may stay open until the process ends.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail("the SQLite library cannot be loaded (" + std::string(dlerror()) + ")");
  SqliteFunctions functions;
#define IXO_FIND_FUNCTION(name)                                                       \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name)); \
  if (!functions.name) return Fail(std::string("the SQLite library ") + kLibrary + " lacks " #name);
  IXO_SQLITE_FUNCTIONS(IXO_FIND_FUNCTION)
#undef IXO_FIND_FUNCTION
  return functions;
}

}  // namespace

const Expected<SqliteFunctions>& LoadSqlite() {
  // The library is the process's: one table for every store.
  static const Expected<SqliteFunctions> functions = Load();
  return functions;
}

const SqliteFunctions& Sqlite() { return *LoadSqlite(); }

}  // namespace ixo::system
