/*
 * Keeps one prepared statement per SQL text, preparing again when the kept one failed.
 */
#include "settings/statement_cache.h"

namespace ixo::system {

StatementCache::Use StatementCache::Get(std::string_view sql) {
  std::unique_ptr<Statement>& kept = statements_[sql];
  if (!kept || !kept->IsPrepared()) kept = std::make_unique<Statement>(connection_, sql);
  return Use(*kept);
}

}  // namespace ixo::system
