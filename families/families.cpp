/*
 * Builds the list of family words once from IXO_FAMILY_WORDS, reserved words getting a null
 * handler, and one lookup table from that list for every caller.
 */
#include "families/families.h"

namespace ixo {

const std::vector<FamilyEntry>& StandardFamilyEntries() {
#define IXO_FAMILY_ENTRY(word, handler) {word, handler},
#define IXO_RESERVED_ENTRY(word) {word, nullptr},
  // Each macro call expands to a brace entry; as a function-local static the vector is built once,
  // on the first call.
  static const std::vector<FamilyEntry> entries{IXO_FAMILY_WORDS(IXO_FAMILY_ENTRY, IXO_RESERVED_ENTRY)};
#undef IXO_FAMILY_ENTRY
#undef IXO_RESERVED_ENTRY
  return entries;
}

const FamilyTable& StandardFamilies() {
  // Built from the same entries on first use and returned by reference to every caller.
  static const FamilyTable table(StandardFamilyEntries());
  return table;
}

}  // namespace ixo
