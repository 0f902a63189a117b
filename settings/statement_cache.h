// Statements prepared once for a connection and kept while it is open: the
// settings store runs a dozen small statements for a save, and preparing one
// costs more than running it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string_view>
#include <unordered_map>

#include "settings/sqlite_statement.h"

namespace ixo::system {

class StatementCache {
 public:
  // One use of a kept statement. The statement is reset when the use ends, so
  // that no read of the database stays open between the store's operations.
  class Use {
   public:
    explicit Use(Statement& statement) : statement_(statement) {}
    ~Use() { statement_.Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Statement* operator->() const { return &statement_; }
    Statement& operator*() const { return statement_; }

   private:
    Statement& statement_;
  };

  // Destroy the cache before closing the connection.
  explicit StatementCache(sqlite3* connection) : connection_(connection) {}

  // sql is kept as the statement's name, so it must outlive the cache: callers
  // pass constant texts. A statement that failed to prepare is prepared again
  // at its next use.
  Use Get(std::string_view sql);

 private:
  sqlite3* connection_;
  std::unordered_map<std::string_view, std::unique_ptr<Statement>> statements_;
};

}  // namespace ixo::system
