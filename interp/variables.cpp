/*
 * Keeps the script's variables, each a name and an array of texts, under a memory budget. Every
 * allocation is charged before it is made (TryCharge), corrected to the bytes it really took
 * (Settle) and given back when freed (Release). A refused charge or a thrown exception leaves
 * table and budget as they were. The free functions parse "name", "name[index]" and "name[]",
 * follow leading "_" links, and turn refusals into error reports.
 */
#include "interp/variables.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/messages.h"
#include "interp/numeric_expression.h"

namespace ixo {

namespace {

constexpr int kWholeArray = -1;
// Fallback of EvaluateNumber for a read index that is no number, kept apart from kWholeArray.
constexpr int kReadIndexInvalid = -100;
// One more than the largest index: the most elements an array can hold.
constexpr size_t kMaxElements = static_cast<size_t>(kMaxElementIndex) + 1;

// What the budget counts for a variable besides its name and elements: its
// entry in the table and its node in the index by name.
constexpr uint64_t kVariableOverhead = 2 * sizeof(Variable) + 64;

// Texts up to this length live inside their slot and take no memory of their own.
size_t InlineCapacity() {
  // A default-constructed string's capacity is the size of its inline buffer; it is measured once.
  static const size_t capacity = std::string().capacity();
  return capacity;
}

// A heap buffer counts with its terminator: if the inline capacity is 15, capacity 20 costs 21 and
// capacity 15 costs 0.
uint64_t TextBytes(size_t capacity) { return capacity > InlineCapacity() ? capacity + 1 : 0; }
uint64_t TextBytes(const std::string& text) { return TextBytes(text.capacity()); }
// A copy made of a text of that length holds just that length.
uint64_t CopyBytes(size_t length) { return TextBytes(length); }
// Slots are counted by capacity, so reserved but unused slots are paid for too.
uint64_t SlotBytes(size_t slots) { return uint64_t{slots} * sizeof(std::string); }

uint64_t ElementsBytes(const std::vector<std::string>& elements) {
  uint64_t bytes = SlotBytes(elements.capacity());
  for (const std::string& element : elements) bytes += TextBytes(element);
  return bytes;
}

// The name is kept twice: in the variable and as the key of the index.
uint64_t VariableBytes(const Variable& variable) {
  return kVariableOverhead + 2 * TextBytes(variable.name) + ElementsBytes(variable.elements);
}

// Calls visit with each piece of the text cut at "^^"; no empty last piece.
template <typename Visit>
void ForEachPiece(std::string_view text, Visit visit) {
  // For "a^^b^^" the pieces are "a" and "b"; "^^a" gives "" and "a"; an empty text gives no piece
  // at all.
  size_t start = 0;
  while (start < text.size()) {
    size_t separator = text.find(kListSeparator, start);
    if (separator == std::string_view::npos) separator = text.size();
    visit(text.substr(start, separator - start));
    start = separator + kListSeparator.size();
  }
}

// Follows the leading "_" of a name: each one replaces the rest of the name by the
// value (element 0) of the variable of that name. A plain name is returned as it
// is; a followed one is kept in storage. Empty when a link is missing.
std::optional<std::string_view> ResolveDynamicName(Engine& engine, std::string_view name, std::string& storage) {
  // Example "__x": hops is 2 and storage starts as "x"; if x holds "y" and y holds "z", the name
  // used is "z".
  size_t hops = 0;
  while (hops < name.size() && name[hops] == '_') ++hops;
  if (hops == 0) return name;
  storage.assign(name.substr(hops));
  for (size_t i = 0; i < hops; ++i) {
    int index = engine.variables.Find(storage);
    if (index < 0 || engine.variables.at(index).elements.empty()) {
      ReportError(engine, message::kInvalidDynamicName);
      return std::nullopt;
    }
    storage = engine.variables.at(index).elements[0];
  }
  return std::string_view(storage);
}

}  // namespace

int VariableTable::FindByHash(std::string_view name) const {
  auto found = index_by_name_.find(name);
  return found == index_by_name_.end() ? -1 : found->second;
}

// A new variable starts with one empty element. The estimate is charged first, a failed index
// insert pops the entry, any throw gives the charge back, and Settle then puts in the measured
// size.
int VariableTable::FindOrCreate(std::string_view name, bool* created) {
  int index = Find(name);
  if (created) *created = index < 0;
  if (index >= 0) return index;
  // The name is copied twice, into the variable and into the index, plus one slot for the first
  // element.
  const uint64_t cost = kVariableOverhead + 2 * CopyBytes(name.size()) + SlotBytes(1);
  if (!budget_.TryCharge(cost)) return -1;
  try {
    variables_.push_back({std::string(name), {std::string()}});
    ++layout_;
    try {
      index_by_name_.emplace(name, count() - 1);
    } catch (...) {
      variables_.pop_back();
      throw;
    }
  } catch (...) {
    budget_.Release(cost);
    throw;
  }
  budget_.Settle(cost, VariableBytes(variables_.back()));
  return count() - 1;
}

void VariableTable::Erase(int index) {
  budget_.Release(VariableBytes(variables_[index]));
  index_by_name_.erase(variables_[index].name);
  variables_.erase(variables_.begin() + index);
  ++layout_;
  // Each later variable has moved down by one, so its index entry is rewritten; an erase costs
  // time linear in the variables after it.
  for (size_t i = index; i < variables_.size(); ++i) index_by_name_[variables_[i].name] = static_cast<int>(i);
}

// Gives no copy when the budget refuses; the charge starts as the text's length and is then
// corrected to the copy's real capacity.
std::optional<std::string> VariableTable::ChargedCopy(std::string_view text) {
  const uint64_t cost = CopyBytes(text.size());
  if (!budget_.TryCharge(cost)) return std::nullopt;
  std::optional<std::string> copy;
  try {
    copy.emplace(text);
  } catch (...) {
    budget_.Release(cost);
    throw;
  }
  budget_.Settle(cost, TextBytes(*copy));
  return copy;
}

// When FitsInPlace holds, the buffer is reused and the budget is untouched. Otherwise the new copy
// is charged first, and the old buffer's bytes are released only once it exists; after the swap
// the old buffer is freed on return.
bool VariableTable::StoreText(std::string& element, std::string_view text) {
  if (FitsInPlace(element.capacity(), text.size())) {
    element.assign(text);  // within the capacity: allocates nothing
    return true;
  }
  std::optional<std::string> copy = ChargedCopy(text);
  if (!copy) return false;
  budget_.Release(TextBytes(element));
  element.swap(*copy);
  return true;
}

bool VariableTable::ReserveSlots(std::vector<std::string>& elements, size_t needed) {
  const size_t held = elements.capacity();
  if (needed <= held) return true;
  // Doubling keeps arrays filled one element at a time linear; a jump to a far
  // index takes just the slots it needs.
  const size_t capacity = std::max(needed, std::min(held * 2, kMaxElements));
  const uint64_t cost = SlotBytes(capacity - held);
  if (!budget_.TryCharge(cost)) return false;
  try {
    elements.reserve(capacity);
  } catch (...) {
    budget_.Release(cost);
    throw;
  }
  budget_.Settle(cost, SlotBytes(elements.capacity() - held));
  return true;
}

// The array is measured before and after the change, and its charge moves from the first size to
// the second.
template <typename Change>
void VariableTable::Reshape(std::vector<std::string>& elements, Change change) {
  const uint64_t before = ElementsBytes(elements);
  change();
  budget_.Settle(before, ElementsBytes(elements));
}

// Beyond the end the array grows to element + 1: with 3 elements, storing at 6 reserves 7 slots
// and leaves elements 3 to 5 empty.
StoreResult VariableTable::SetElementGrowing(int variable, int element, std::string_view text) {
  if (element < 0 || element > kMaxElementIndex) return StoreResult::kBadIndex;
  std::vector<std::string>& elements = variables_[variable].elements;
  const size_t position = static_cast<size_t>(element);
  if (position < elements.size())
    return StoreText(elements[position], text) ? StoreResult::kStored : StoreResult::kOverBudget;
  std::optional<std::string> copy = PrepareStore(elements, position + 1, text);
  if (!copy) return StoreResult::kOverBudget;
  elements.resize(position + 1);  // within the capacity: allocates nothing
  elements[position].swap(*copy);
  return StoreResult::kStored;
}

// The text is charged and copied and the slots reserved before the array
// changes, so that a refusal of either leaves the array as it was.
std::optional<std::string> VariableTable::PrepareStore(std::vector<std::string>& elements, size_t slots,
                                                       std::string_view text) {
  // If reserving is refused or throws, the copy's charge is given back before returning or
  // rethrowing.
  std::optional<std::string> copy = ChargedCopy(text);
  if (!copy) return std::nullopt;
  bool reserved = false;
  try {
    reserved = ReserveSlots(elements, slots);
  } catch (...) {
    budget_.Release(TextBytes(*copy));
    throw;
  }
  if (!reserved) {
    budget_.Release(TextBytes(*copy));
    return std::nullopt;
  }
  return copy;
}

StoreResult VariableTable::SetAll(int variable, std::string_view joined) {
  // The first pass counts the pieces and their copy cost, so that one charge covers the whole new
  // array; the second pass builds it.
  size_t pieces = 0;
  uint64_t cost = 0;
  ForEachPiece(joined, [&](std::string_view piece) {
    ++pieces;
    cost += CopyBytes(piece.size());
  });
  cost += SlotBytes(pieces);
  if (!budget_.TryCharge(cost)) return StoreResult::kOverBudget;
  std::vector<std::string> cut;
  try {
    cut.reserve(pieces);
    ForEachPiece(joined, [&](std::string_view piece) { cut.emplace_back(piece); });
  } catch (...) {
    budget_.Release(cost);
    throw;
  }
  budget_.Settle(cost, ElementsBytes(cut));
  std::vector<std::string>& elements = variables_[variable].elements;
  // After the swap, cut holds the old elements and frees them on return. An empty joined text
  // leaves the variable with no elements.
  budget_.Release(ElementsBytes(elements));
  elements.swap(cut);
  return StoreResult::kStored;
}

StoreResult VariableTable::Insert(int variable, int element, std::string_view text) {
  std::vector<std::string>& elements = variables_[variable].elements;
  // An index outside the current elements goes to SetElement instead of shifting anything.
  if (element < 0 || static_cast<size_t>(element) >= elements.size()) return SetElement(variable, element, text);
  if (elements.size() >= kMaxElements) return StoreResult::kBadIndex;
  std::optional<std::string> copy = PrepareStore(elements, elements.size() + 1, text);
  if (!copy) return StoreResult::kOverBudget;
  elements.insert(elements.begin() + element, std::move(*copy));  // within the capacity: allocates nothing
  return StoreResult::kStored;
}

void VariableTable::Remove(int variable, int element) {
  std::vector<std::string>& elements = variables_[variable].elements;
  // An element outside the array is ignored. Removing the only element leaves one empty element
  // with its buffer freed, not an empty array.
  if (element < 0 || static_cast<size_t>(element) >= elements.size()) return;
  Reshape(elements, [&] {
    if (elements.size() == 1) std::string().swap(elements[0]);
    else elements.erase(elements.begin() + element);
  });
}

void VariableTable::Truncate(int variable, size_t keep) {
  std::vector<std::string>& elements = variables_[variable].elements;
  Reshape(elements, [&] {
    // keep 0 resets to a fresh array of one empty element, freeing all slots; a keep at or beyond
    // the size changes nothing.
    if (keep == 0) {
      std::vector<std::string>(1).swap(elements);
    } else if (keep < elements.size()) {
      elements.resize(keep);
      elements.shrink_to_fit();
    }
  });
}

void VariableTable::SortIgnoringCase(int variable) {
  std::vector<std::string>& elements = variables_[variable].elements;
  // Moving texts around can leave a short text in a long one's buffer and free
  // another: what the elements take is measured again afterwards.
  Reshape(elements, [&] {
    std::sort(elements.begin(), elements.end(),
              [](const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; });
  });
}

// Never longer than max_length, since separator and element are cut to fit: "abc" and "de" with
// "^^" and max 4 give "abc^".
std::string JoinElements(const std::vector<std::string>& elements, std::string_view separator, size_t max_length) {
  std::string joined;
  for (size_t i = 0; i < elements.size() && joined.size() < max_length; ++i) {
    if (i > 0) joined.append(separator.substr(0, max_length - joined.size()));
    joined.append(elements[i], 0, max_length - joined.size());
  }
  return joined;
}

bool IsPlainName(std::string_view reference) {
  // A "[" in the first byte does not count, matching the bracket search of the reference parsers.
  return !reference.empty() && reference[0] != '_' && reference.find('[', 1) == std::string_view::npos;
}

namespace {

// A read reference cut into the variable name and the element; kWholeArray for
// "name[]", kReadIndexInvalid for an index that is no number.
struct ReadReference {
  std::string_view name;
  int index = 0;
};

// Only a reference ending in "]" with a "[" after its first byte is split: "a[2+1]" gives "a" and
// 3, "a[]" gives kWholeArray, "a[x]" gives kReadIndexInvalid, and "[3]" stays a whole name.
ReadReference ParseReadReference(std::string_view reference) {
  ReadReference parsed{reference, 0};
  if (!reference.empty() && reference.back() == ']') {
    size_t bracket = reference.find('[', 1);
    if (bracket != std::string_view::npos) {
      parsed.name = reference.substr(0, bracket);
      std::string_view index_text = reference.substr(bracket + 1, reference.size() - bracket - 2);
      parsed.index = index_text.empty() ? kWholeArray : EvaluateNumber(index_text, kReadIndexInvalid);
    }
  }
  return parsed;
}

}  // namespace

bool IsPlainElementReference(std::string_view reference, std::string_view& name, int& element) {
  ReadReference parsed = ParseReadReference(reference);
  // A name without brackets is element 0; a dynamic name, a whole-array reference or an invalid
  // index is refused.
  if (parsed.index < 0 || (!parsed.name.empty() && parsed.name[0] == '_')) return false;
  name = parsed.name;
  element = parsed.index;
  return true;
}

Result ReadElement(const VariableTable& variables, int variable, int element) {
  if (variable < 0 || element < 0) return kNoResult;
  // An element past the end reads as the empty text, not as no result.
  return std::string(ElementView(variables, variable, element));
}

std::string_view ElementView(const VariableTable& variables, int variable, int element) {
  if (variable < 0 || element < 0) return {};
  const std::vector<std::string>& elements = variables.at(variable).elements;
  if (static_cast<size_t>(element) >= elements.size()) return {};
  return std::string_view(elements[element]).substr(0, kWorkBufferSize);
}

Result ReadVariable(Engine& engine, std::string_view reference) {
  ReadReference parsed = ParseReadReference(reference);
  // The index is checked before the name is resolved, so a bad index is reported even for an
  // unknown variable.
  if (parsed.index == kReadIndexInvalid) {
    ReportError(engine, message::kInvalidIndex);
    return kNoResult;
  }
  std::string storage;
  std::optional<std::string_view> resolved = ResolveDynamicName(engine, parsed.name, storage);
  if (!resolved) return kNoResult;
  int variable = engine.variables.Find(*resolved);
  // An unknown variable gives no result without any error report.
  if (variable < 0) return kNoResult;
  if (parsed.index == kWholeArray) {
    const std::vector<std::string>& elements = engine.variables.at(variable).elements;
    if (elements.empty()) return kNoResult;
    return JoinElements(elements, kListSeparator, kWorkBufferSize);
  }
  return ReadElement(engine.variables, variable, parsed.index);
}

int AssignVariable(Engine& engine, std::string_view reference, std::string_view value) {
  std::string_view name = reference;
  int index = 0;
  bool whole_array = false;
  // Unlike the read parse, the last byte is not checked: the text after "[" minus its last byte is
  // evaluated, so "a[2*3]" gives 6.
  size_t bracket = reference.size() > 1 ? reference.find('[', 1) : std::string_view::npos;
  if (bracket != std::string_view::npos) {
    name = reference.substr(0, bracket);
    std::string_view rest = reference.substr(bracket + 1);
    if (!rest.empty() && rest[0] == ']') {
      whole_array = true;
    } else {
      index = rest.empty() ? -1 : EvaluateNumber(rest.substr(0, rest.size() - 1), -1);
      if (index < 0 || index > kMaxElementIndex) {
        ReportError(engine, message::kInvalidIndex);
        return -1;
      }
    }
  }
  std::string storage;
  std::optional<std::string_view> resolved = ResolveDynamicName(engine, name, storage);
  if (!resolved) return -1;
  bool created = false;
  int variable = engine.variables.FindOrCreate(*resolved, &created);
  if (variable < 0) {
    ReportMemoryLimit(engine);
    return -1;
  }
  StoreResult stored = whole_array ? engine.variables.SetAll(variable, value)
                                   : engine.variables.SetElement(variable, index, value);
  if (stored == StoreResult::kStored) return variable;
  // A refused assignment leaves no trace, not even the variable it would have made.
  if (created) engine.variables.Erase(variable);
  CheckStored(engine, stored);
  return -1;
}

int FindOrCreateVariable(Engine& engine, std::string_view name) {
  // No "_" links are followed here; the name is used as given.
  int variable = engine.variables.FindOrCreate(name);
  if (variable < 0) ReportMemoryLimit(engine);
  return variable;
}

bool SetElement(Engine& engine, int variable_index, int element_index, std::string_view text) {
  return CheckStored(engine, engine.variables.SetElement(variable_index, element_index, text));
}

// Maps a store result to its report; only kStored gives true.
bool CheckStored(Engine& engine, StoreResult result) {
  switch (result) {
    case StoreResult::kStored: return true;
    case StoreResult::kBadIndex: ReportError(engine, message::kInvalidIndex); return false;
    case StoreResult::kOverBudget: ReportMemoryLimit(engine); return false;
  }
  return false;
}

}  // namespace ixo
