/*
 * Wraps SQLite statement and connection handles, calling SQLite only through the function table
 * that Sqlite() returns. A statement whose prepare failed keeps a null handle, so binds and Reset
 * do nothing and Step keeps returning the prepare error; callers can chain binds and check only
 * Step or Run. Binds pass SQLITE_TRANSIENT, so SQLite copies the bytes and the views passed in
 * need not outlive the call.
 */
#include "settings/sqlite_statement.h"

#include "settings/sqlite_functions.h"

namespace ixo::system {

void ConnectionCloser::operator()(sqlite3* connection) const { Sqlite().sqlite3_close_v2(connection); }

Statement::Statement(sqlite3* connection, std::string_view sql) {
  const SqliteFunctions& sqlite = Sqlite();
  prepare_result_ =
      sqlite.sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (prepare_result_ != SQLITE_OK) {
    // The handle is finalized and nulled on failure so that IsPrepared reports false and Step
    // returns prepare_result_ instead of stepping a null handle.
    sqlite.sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

Statement::~Statement() { Sqlite().sqlite3_finalize(statement_); }

Statement& Statement::BindText(int index, std::string_view text) {
  // An empty view may have no data pointer; SQLite would bind that as NULL.
  if (statement_)
    Sqlite().sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // Same empty-view rule as BindText, so an empty value binds as a zero-length blob and not as
  // NULL.
  if (statement_)
    Sqlite().sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindInteger(int index, int64_t number) {
  if (statement_) Sqlite().sqlite3_bind_int64(statement_, index, number);
  return *this;
}

int Statement::Step() { return statement_ ? Sqlite().sqlite3_step(statement_) : prepare_result_; }

bool Statement::Run() {
  int result = Step();
  // SQLITE_ROW counts as success too: a statement run for its effect stops at its first row, and
  // that read stays open until Reset.
  return result == SQLITE_DONE || result == SQLITE_ROW;
}

void Statement::Reset() {
  if (!statement_) return;
  const SqliteFunctions& sqlite = Sqlite();
  // Reset ends the run before the bindings are cleared, so the next use starts with fresh
  // parameters.
  sqlite.sqlite3_reset(statement_);
  sqlite.sqlite3_clear_bindings(statement_);
}

std::string Statement::BytesColumn(int column) const {
  const SqliteFunctions& sqlite = Sqlite();
  const void* bytes = sqlite.sqlite3_column_blob(statement_, column);
  int size = sqlite.sqlite3_column_bytes(statement_, column);
  // The column is read as a blob, so bytes in the script's code page and zero bytes come back
  // unchanged; a NULL or empty column gives a null pointer and an empty string. The pointer is
  // taken before the size so that the size matches it.
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

// A NULL column reads as 0.
int64_t Statement::IntegerColumn(int column) const { return Sqlite().sqlite3_column_int64(statement_, column); }

}  // namespace ixo::system
