// Script variables: named arrays of text, global to the object, in creation order.
// A reference names a variable as "name", "name[index]", "name[]" (the whole array
// joined by "^^") or "_name" (the variable named by the value of "name").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/memory_budget.h"
#include "interp/result.h"

namespace ixo {

class Engine;

struct Variable {
  std::string name;
  std::vector<std::string> elements;  // empty: the variable has no element
};

// Highest element index an array may have; beyond it an assignment is refused.
inline constexpr int kMaxElementIndex = (1 << 22) - 1;
inline constexpr std::string_view kListSeparator = "^^";

// What a change to a variable came to. Anything but kStored left the variable
// as it was.
enum class StoreResult { kStored, kBadIndex, kOverBudget };

// Variables in creation order, with an index by name. Deleting one moves every
// later variable down by one index. Every change goes through the table, which
// charges the memory budget before a variable grows and gives the bytes back
// when it shrinks or goes: element slots, texts too long to live in their slot,
// and each variable's name and bookkeeping.
class VariableTable {
 public:
  explicit VariableTable(MemoryBudget& budget) : budget_(budget) {}
  VariableTable(const VariableTable&) = delete;
  VariableTable& operator=(const VariableTable&) = delete;

  // Index of the variable of exactly that name, or -1.
  int Find(std::string_view name) const {
    // Scripts use few names over and over: the index last found for a name like
    // this one is tried first, and trusted only when the variable there has it.
    int& recent = recent_[RecentKey(name)];
    if (static_cast<size_t>(recent) < variables_.size() && variables_[recent].name == name) return recent;
    int found = FindByHash(name);
    if (found >= 0) recent = found;
    return found;
  }
  // Index of the variable, created with one empty element when missing; -1 when
  // the budget refuses a new variable. created, when given, tells which it was.
  int FindOrCreate(std::string_view name, bool* created = nullptr);
  void Erase(int index);

  int count() const { return static_cast<int>(variables_.size()); }
  // Changes whenever a variable is made or erased, and only then: an index
  // found for a name while it is unchanged is still that name's index.
  uint64_t layout() const { return layout_; }
  const Variable& at(int index) const { return variables_[index]; }

  // Stores text at an element, growing the array with "" elements as needed.
  StoreResult SetElement(int variable, int element, std::string_view text) {
    // The common case inline: a text stored over one whose buffer holds it,
    // which allocates nothing and so changes nothing the budget counts.
    std::vector<std::string>& elements = variables_[variable].elements;
    if (element >= 0 && static_cast<size_t>(element) < elements.size()) {
      std::string& slot = elements[element];
      if (FitsInPlace(slot.capacity(), text.size())) {
        slot.assign(text);
        return StoreResult::kStored;
      }
    }
    return SetElementGrowing(variable, element, text);
  }
  // Replaces every element by the pieces of the text cut at "^^" (no empty last
  // piece; an empty text leaves no element).
  StoreResult SetAll(int variable, std::string_view joined);
  // Inserts text before an element; at or past the end it is SetElement.
  StoreResult Insert(int variable, int element, std::string_view text);
  // Removes an element; the only one left is emptied instead.
  void Remove(int variable, int element);
  // Keeps the first keep elements; keeping 0 leaves one empty element.
  void Truncate(int variable, size_t keep);
  // Sorts the elements in ASCII order, ignoring letter case.
  void SortIgnoringCase(int variable);

 private:
  struct NameHash {
    using is_transparent = void;
    // FNV-1a: names are short, and this is much cheaper than the library's hash.
    size_t operator()(std::string_view name) const {
      uint64_t hash = 14695981039346656037ull;
      for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      return hash;
    }
  };

  static size_t RecentKey(std::string_view name) {
    if (name.empty()) return 0;
    return (name.size() * 7 + static_cast<unsigned char>(name[0]) * 3 + static_cast<unsigned char>(name.back())) %
           kRecentNames;
  }
  int FindByHash(std::string_view name) const;

  // Whether a text of that length is copied into a buffer of that capacity,
  // rather than into a new one: it must fit and not leave most of a big buffer unused.
  bool FitsInPlace(size_t capacity, size_t length) const {
    return length <= capacity && (capacity <= inline_capacity_ || length >= capacity / 2);
  }
  StoreResult SetElementGrowing(int variable, int element, std::string_view text);
  bool StoreText(std::string& element, std::string_view text);
  std::optional<std::string> ChargedCopy(std::string_view text);
  bool ReserveSlots(std::vector<std::string>& elements, size_t needed);
  // A charged copy of text, with room made for `slots` elements; nothing (and
  // nothing charged) when the budget refuses either.
  std::optional<std::string> PrepareStore(std::vector<std::string>& elements, size_t slots, std::string_view text);
  // Runs a change that only moves or frees element memory, settling the budget
  // with what the elements take afterwards.
  template <typename Change>
  void Reshape(std::vector<std::string>& elements, Change change);

  MemoryBudget& budget_;
  // Texts up to this length live inside their slot and take no memory of their own.
  const size_t inline_capacity_ = std::string().capacity();
  std::vector<Variable> variables_;
  uint64_t layout_ = 0;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> index_by_name_;
  static constexpr size_t kRecentNames = 64;
  mutable std::array<int, kRecentNames> recent_{};
};

// True when a reference names element 0 of the variable of exactly that name:
// no index part and no leading "_".
bool IsPlainName(std::string_view reference);

// The value a reference names, or no result (missing variable, bad index). The
// value is cut at the size of the work buffer, which a longer one could not
// enter anyway: reading a huge array or text costs no huge copy.
Result ReadVariable(Engine& engine, std::string_view reference);

// True when a reference names one element of a variable by its plain name (no
// leading "_", no "[]", an index that is a number of at least 0): then name and
// element tell which. Reading it is ReadElement of that variable.
bool IsPlainElementReference(std::string_view reference, std::string_view& name, int& element);

// The value of an element as ReadVariable gives it: no result for a missing
// variable (index -1), "" past the end of the array.
Result ReadElement(const VariableTable& variables, int variable, int element);
// The same without a copy, for splicing at once; no result reads as "".
std::string_view ElementView(const VariableTable& variables, int variable, int element);

// Stores value where the reference points; returns the variable index, or -1
// when nothing was stored (the error is reported).
int AssignVariable(Engine& engine, std::string_view reference, std::string_view value);

// The variable's index, created when missing; -1 when the memory budget refuses
// it (reported).
int FindOrCreateVariable(Engine& engine, std::string_view name);

// Stores text at an element, growing the array with "" elements as needed.
// Reports an index outside 0..kMaxElementIndex or a growth past the memory
// budget, stores nothing then and returns false.
bool SetElement(Engine& engine, int variable_index, int element_index, std::string_view text);

// Reports a change that was not stored; true when it was.
bool CheckStored(Engine& engine, StoreResult result);

// The elements joined by the separator, cut after max_length bytes.
std::string JoinElements(const std::vector<std::string>& elements, std::string_view separator,
                         size_t max_length = std::string::npos);

}  // namespace ixo
