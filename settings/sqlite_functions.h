// The SQLite functions the settings store calls, loaded when the store first
// opens its database rather than with the program: most objects never touch
// their settings, and loading the library would cost every start-up.
#pragma once

#include <sqlite3.h>

#include "base/expected.h"

namespace ixo::system {

#define IXO_SQLITE_FUNCTIONS(X)      \
  X(sqlite3_bind_blob)               \
  X(sqlite3_bind_int64)              \
  X(sqlite3_bind_text)               \
  X(sqlite3_busy_handler)            \
  X(sqlite3_changes)                 \
  X(sqlite3_clear_bindings)          \
  X(sqlite3_close_v2)                \
  X(sqlite3_column_blob)             \
  X(sqlite3_column_bytes)            \
  X(sqlite3_column_int64)            \
  X(sqlite3_errmsg)                  \
  X(sqlite3_exec)                    \
  X(sqlite3_extended_errcode)        \
  X(sqlite3_extended_result_codes)   \
  X(sqlite3_finalize)                \
  X(sqlite3_open_v2)                 \
  X(sqlite3_prepare_v2)              \
  X(sqlite3_reset)                   \
  X(sqlite3_step)

// One pointer per function, named and typed as the library declares it.
struct SqliteFunctions {
#define IXO_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
  IXO_SQLITE_FUNCTIONS(IXO_DECLARE_POINTER)
#undef IXO_DECLARE_POINTER
};

// The functions, the library loaded at the first call and kept for the rest of
// the process. Fails saying why when the library or one of its functions is
// missing; every later call gives the same answer.
const Expected<SqliteFunctions>& LoadSqlite();

// The functions once LoadSqlite has succeeded: everything that holds a
// connection or a statement was made after that.
const SqliteFunctions& Sqlite();

}  // namespace ixo::system
