#include "interp/dispatcher.h"

#include "base/memory_budget.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/function_call.h"

namespace ixo {

FamilyTable::FamilyTable(const std::vector<FamilyEntry>& entries) {
  for (const FamilyEntry& entry : entries)
    if (entry.handler && !Find(entry.word)) buckets_[static_cast<unsigned char>(entry.word[0])].push_back(entry);
}

FamilyHandler FamilyTable::Find(std::string_view word) const {
  if (word.empty()) return nullptr;
  for (const FamilyEntry& entry : buckets_[static_cast<unsigned char>(word[0])])
    if (entry.word == word) return entry.handler;
  return nullptr;
}

Result Dispatch(Engine& engine) { return DispatchTo(engine, engine.families.Find(engine.slots.keyword[0])); }

Result DispatchTo(Engine& engine, FamilyHandler handler) {
  if (engine.context.shutting_down) return kNoResult;
  if (!handler) return CallFunctionFromCommand(engine);
  // Code far below the families (the picture model) refuses a growth past the
  // memory budget by throwing; for the script it is an error of this command.
  try {
    return handler(engine);
  } catch (const MemoryLimitExceeded&) {
    ReportMemoryLimit(engine);
    return kNoResult;
  }
}

}  // namespace ixo
