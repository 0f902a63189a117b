/*
 * The "var" commands work on the engine's variable table, where each variable has a name and a
 * list of element strings. Commands reach a variable by its name or by its index in the table.
 * When K2 is "array", VarFamily tries the array words in K3 first, then the plain words in K2.
 */
#include "families/families.h"

#include "families/subcommand_table.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"
#include "interp/variables.h"

namespace ixo {

namespace {

// The joined text of "array" "getstring" must fit the join buffer.
constexpr size_t kMaxJoinedLength = 256999;

using Elements = std::vector<std::string>;

const Elements* FindElements(Engine& engine, const std::string& name) {
  int index = engine.variables.Find(name);
  // An unknown name gives null, and no variable is created.
  return index < 0 ? nullptr : &engine.variables.at(index).elements;
}

Result ArrayCount(Engine& engine) {
  const Elements* elements = FindElements(engine, engine.slots.P(1));
  // An unknown name counts as 0 elements.
  return NumberText(elements ? static_cast<int32_t>(elements->size()) : 0);
}

Result ArrayGetString(Engine& engine) {
  // Unlike count, getstring creates a missing variable; an empty array gives no result.
  int variable = FindOrCreateVariable(engine, engine.slots.P(1));
  if (variable < 0) return kNoResult;
  const Elements& elements = engine.variables.at(variable).elements;
  if (elements.empty()) return kNoResult;
  // A long separator between many elements could make a join far larger than
  // the array: it is built only up to the cut.
  std::string joined = JoinElements(elements, engine.slots.P(2), kMaxJoinedLength + 1);
  if (joined.size() > kMaxJoinedLength) {
    joined.resize(kMaxJoinedLength);
    ReportError(engine, "The joined array is longer than 256999 characters; it was cut there.");
  }
  return joined;
}

Result ArrayClear(Engine& engine) {
  int variable = engine.variables.Find(engine.slots.P(1));
  int keep = EvaluateNumber(engine.slots.P(2), 0);
  // keep must be below the current size. With 5 elements, keep 2 truncates to 2; keep 5, a
  // negative keep or an unknown name changes nothing.
  if (variable < 0 || keep < 0 || static_cast<size_t>(keep) >= engine.variables.at(variable).elements.size())
    return kNoResult;
  engine.variables.Truncate(variable, static_cast<size_t>(keep));
  return kNoResult;
}

Result ArrayRemove(Engine& engine) {
  int variable = FindOrCreateVariable(engine, engine.slots.P(1));
  if (variable >= 0) engine.variables.Remove(variable, EvaluateNumber(engine.slots.P(2), 0));
  return kNoResult;
}

Result ArrayInsert(Engine& engine) {
  int variable = FindOrCreateVariable(engine, engine.slots.P(1));
  int index = EvaluateNumber(engine.slots.P(2), 0);
  // A negative index inserts nothing, though the variable may already have been created.
  if (variable < 0 || index < 0) return kNoResult;
  CheckStored(engine, engine.variables.Insert(variable, index, engine.slots.P(3)));
  return kNoResult;
}

Result ArraySort(Engine& engine) {
  int variable = engine.variables.Find(engine.slots.P(1));
  if (variable >= 0) engine.variables.SortIgnoringCase(variable);
  return kNoResult;
}

// "inc" and "dec": P1 reference, P2 step, P3 optional limit, P4 wrap value.
Result Step(Engine& engine, bool up) {
  const CommandSlots& slots = engine.slots;
  std::string reference = slots.P(1);
  // When the name is missing, it is first assigned "0" and looked up again. If it is still not
  // found, value stays 0 and the result goes through the reference.
  int variable = engine.variables.Find(reference);
  if (variable < 0) {
    AssignVariable(engine, reference, "0");
    variable = engine.variables.Find(reference);
  }
  int32_t value = 0;
  if (variable >= 0 && !engine.variables.at(variable).elements.empty())
    value = EvaluateNumber(engine.variables.at(variable).elements[0], 0);
  // The sum is taken in uint32_t, so it wraps instead of overflowing a signed int: 2147483647 plus
  // 1 gives -2147483648. The step falls back to 1.
  uint32_t step = static_cast<uint32_t>(EvaluateNumber(slots.P(2), 1));
  value = static_cast<int32_t>(up ? static_cast<uint32_t>(value) + step : static_cast<uint32_t>(value) - step);
  if (!slots.P(3).empty()) {
    int32_t limit = EvaluateNumber(slots.P(3), 0);
    // For "inc" x 1 10 0 on 9, the new value 10 reaches the limit and becomes 0. Without a P4
    // value it becomes the limit itself.
    if (up ? value >= limit : value <= limit) value = EvaluateNumber(slots.P(4), limit);
  }
  std::string text = NumberText(value);
  // A counter is nearly always a plain name, and then the variable just read is
  // the one the reference names.
  if (variable >= 0 && IsPlainName(reference)) SetElement(engine, variable, 0, text);
  else AssignVariable(engine, reference, text);
  return text;
}

Result Free(Engine& engine) {
  int variable = engine.variables.Find(engine.slots.P(1));
  if (variable >= 0) engine.variables.Erase(variable);
  return kNoResult;
}

// A variable index from P1, or -1 when it names no variable.
int VariableIndexParameter(Engine& engine) {
  int index = EvaluateNumber(engine.slots.P(1), -1);
  // Only an index inside the table counts; any other index reads as no variable.
  return index >= 0 && index < engine.variables.count() ? index : -1;
}

Result Get(Engine& engine) {
  int variable = VariableIndexParameter(engine);
  int element = EvaluateNumber(engine.slots.P(2), 0);
  if (variable < 0 || element < 0) return kNoResult;
  const Elements& elements = engine.variables.at(variable).elements;
  // An element past the end gives no result.
  if (static_cast<size_t>(element) >= elements.size()) return kNoResult;
  return elements[element];
}

Result Set(Engine& engine) {
  int variable = VariableIndexParameter(engine);
  int element = EvaluateNumber(engine.slots.P(2), 0);
  if (variable < 0 || element < 0) return kNoResult;
  SetElement(engine, variable, element, engine.slots.P(3));
  return kNoResult;
}

Result GetName(Engine& engine) {
  int variable = VariableIndexParameter(engine);
  if (variable < 0) return kNoResult;
  return engine.variables.at(variable).name;
}

Result GetIndex(Engine& engine) {
  int variable = engine.variables.Find(engine.slots.P(1));
  if (variable < 0) return kNoResult;
  // The index can be given to get, set and getname.
  return NumberText(variable);
}

using VarCommand = SubCommand<Result (*)(Engine&)>;

// Reached only when K2 is "array" and K3 is one of these words.
constexpr VarCommand kArrayCommands[] = {
    {"count", ArrayCount}, {"getstring", ArrayGetString}, {"clear", ArrayClear},
    {"remove", ArrayRemove}, {"insert", ArrayInsert},     {"sort", ArraySort},
};

constexpr VarCommand kVarCommands[] = {
    {"inc", [](Engine& e) { return Step(e, true); }},
    {"dec", [](Engine& e) { return Step(e, false); }},
    {"free", Free},
    {"exists", [](Engine& e) -> Result { return FlagText(e.variables.Find(e.slots.P(1)) >= 0); }},
    {"count", [](Engine& e) -> Result { return NumberText(e.variables.count()); }},
    {"get", Get},
    {"set", Set},
    {"getname", GetName},
    {"getindex", GetIndex},
};

}  // namespace

Result VarFamily(Engine& engine) {
  const CommandSlots& slots = engine.slots;
  // An unknown array word falls through to the plain table with K2 "array", which is not listed
  // there, so the command is unknown.
  if (slots.K(2) == "array")
    if (const VarCommand* command = FindSubCommand(kArrayCommands, slots.K(3))) return command->handler(engine);
  if (const VarCommand* command = FindSubCommand(kVarCommands, slots.K(2))) return command->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
