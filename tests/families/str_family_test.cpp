/*
 * Tests the str command family through ScriptTest's Command, and StructuredSearch, which finds a
 * pattern while stepping over quotes and bracket groups. The table tests send each case through
 * Str and compare the answer, and SCOPED_TRACE names the case that fails. The search is checked
 * against fixed cases for matches and for unbalanced structures, against very deep nestings that
 * must finish quickly, and against 30000 random texts compared with ReferenceSearch, a plain
 * recursive search by the same rules. A match gives its position and -1 means not found. An
 * unbalanced structure at position p gives -p when p is above 1.
 */
#include "families/families.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "interp/engine.h"
#include "interp/messages.h"
#include "interp/structured_search.h"
#include "tests/support/script_test.h"
#include "tests/support/seeded_random.h"

namespace ixo {
namespace {

// A number far beyond any text's length, used as a start or a count.
constexpr const char* kHuge = "2147483520";

struct StrCase {
  std::string operation;
  std::vector<std::string> parameters;
  // kNoResult where the command gives no value.
  Result expected;
};

class StrFamilyTest : public ScriptTest {
 protected:
  // Runs "str" "<operation>" with P1, P2, ... as given and the other slots empty.
  Result Str(const std::string& operation, const std::vector<std::string>& parameters) {
    return Command({"str", operation}, parameters);
  }

  void ExpectCases(const std::vector<StrCase>& cases) {
    for (const StrCase& c : cases) {
      std::string shown = c.operation;
      // Each parameter is shown in brackets, so empty ones stay visible in the trace.
      for (const std::string& p : c.parameters) shown += " [" + p + "]";
      SCOPED_TRACE(shown);
      EXPECT_EQ(Str(c.operation, c.parameters), c.expected);
    }
  }

};

TEST_F(StrFamilyTest, CutsPartsOfTheText) {
  // sub takes a 0-based start and a count. The count is clamped to the text, a start equal to the
  // length gives "", a start past it gives no result, and a negative start counts from 0. left
  // gives "" for a negative or missing count. right returns the text from that 0-based index to
  // the end, so 2 gives llo and 5 gives "", while an index past the end or below 0 gives the whole
  // text.
  ExpectCases({
      {"sub", {"hello", "1", "3"}, "ell"},
      {"sub", {"hello", "1"}, "e"},
      {"sub", {"hello", "3", "9"}, "lo"},
      {"sub", {"hello", "5", "2"}, ""},
      {"sub", {"hello", "6", "1"}, kNoResult},
      {"sub", {"hello", kHuge, "1"}, kNoResult},
      {"sub", {"hello", "3", kHuge}, "lo"},
      {"sub", {"hello", "-3", "2"}, "he"},
      {"sub", {"hello", "2", "-1"}, ""},
      {"sub", {"", "0", "1"}, ""},
      {"left", {"hello", "2"}, "he"},
      {"left", {"hello", "9"}, "hello"},
      {"left", {"hello", kHuge}, "hello"},
      {"left", {"hello", "-1"}, ""},
      {"left", {"hello"}, ""},
      {"right", {"hello", "2"}, "llo"},
      {"right", {"hello", "5"}, ""},
      // A count past the end gives the whole text.
      {"right", {"hello", "9"}, "hello"},
      {"right", {"hello", kHuge}, "hello"},
      {"right", {"hello", "-1"}, "hello"},
      {"right", {"hello"}, "hello"},
  });
}

// len counts bytes, so a two-byte sequence counts 2. char takes the number modulo 256: 321 gives
// 65, which is A, and -56 gives 200. A result of 0, or an empty parameter, gives an empty string.
TEST_F(StrFamilyTest, MeasuresAndConvertsBytes) {
  ExpectCases({
      {"len", {"hello"}, "5"},
      {"len", {""}, "0"},
      {"len", {"\xC3\xA9"}, "2"},
      {"char", {"65"}, "A"},
      {"char", {"200"}, "\xC8"},
      {"char", {"-56"}, "\xC8"},
      {"char", {"321"}, "A"},
      {"char", {"0"}, ""},
      {"char", {"256"}, ""},
      {"char", {""}, ""},
  });
}

// Only ASCII letters change case, and bytes above 127 are kept. trim removes control bytes and
// spaces at both ends, but keeps 0x7F, 0xA0 and punctuation.
TEST_F(StrFamilyTest, ChangesCaseOfAsciiLettersAndTrimsControlBytes) {
  ExpectCases({
      {"lower", {"Hello WORLD 1\xC9"}, "hello world 1\xC9"},
      {"upper", {"Hello world 1\xE9"}, "HELLO WORLD 1\xE9"},
      {"trim", {"\x01 \t hi there \r\n "}, "hi there"},
      {"trim", {"   "}, ""},
      {"trim", {"!x!"}, "!x!"},
      {"trim", {"\x7F" "a\xA0"}, "\x7F" "a\xA0"},
  });
}

// Only the exact text 1 in P3 makes pos case-sensitive. Empty, 0 and even 01 ignore case. P4 is a
// 0-based start: from 4 the o at 4 is found, from 5 the next one at 7, and -5 searches from 0. An
// empty pattern, a start at or past the end, or a pattern longer than the text give no result.
TEST_F(StrFamilyTest, FindsPatterns) {
  ExpectCases({
      {"pos", {"Hello World", "world", "0"}, "6"},
      {"pos", {"Hello World", "world", "1"}, kNoResult},
      {"pos", {"Hello World", "World", "1"}, "6"},
      {"pos", {"Hello World", "WORLD", "01"}, "6"},
      {"pos", {"Hello World", "o", "", "4"}, "4"},
      {"pos", {"Hello World", "o", "", "5"}, "7"},
      {"pos", {"Hello World", "o", "", "-5"}, "4"},
      {"pos", {"Hello World", "", ""}, kNoResult},
      {"pos", {"Hello World", "d", "", "11"}, kNoResult},
      {"pos", {"Hello World", "d", "", "12"}, kNoResult},
      {"pos", {"Hello World", "d", "", kHuge}, kNoResult},
      {"pos", {"ab", "abc", ""}, kNoResult},
  });
}

TEST_F(StrFamilyTest, PosexReadsItsFlagsFromTheParameters) {
  // P1 text, P2 pattern, P3 case flag, P4 start, then one flag per structure.
  ExpectCases({
      {"posex", {"a(b,c),c", ",", "", "", "", "", "1"}, "6"},
      {"posex", {"a(b,c),c", ",", "", ""}, "3"},
      {"posex", {"a\"b,c\",c", ",", "", "", "1"}, "6"},
      {"posex", {"a'b,c',c", ",", "", "", "0", "1"}, "6"},
      {"posex", {"a{b,c},c", ",", "", "", "", "", "", "1"}, "6"},
      {"posex", {"a[b,c],c", ",", "", "", "", "", "", "", "1"}, "6"},
      {"posex", {"a<b,c>,c", ",", "", "", "", "", "", "", "", "1"}, "6"},
      {"posex", {"a,B,b", "b", "1", "2"}, "4"},
      {"posex", {"a,B,b", "b", "", "2"}, "2"},
      {"posex", {"a,b,c", "x", ""}, kNoResult},
      // An unclosed group reports the position of its bracket.
      {"posex", {"ab(c,d", ",", "", "", "", "", "1"}, "-2"},
  });
}

TEST_F(StrFamilyTest, ReplacesEveryOccurrenceIgnoringCase) {
  // Matching ignores case, and replaced text is not scanned again. So aaa with aa gives ba, and a
  // replacement that contains the pattern (aA for a) is not replaced once more. An empty pattern
  // leaves the text unchanged.
  ExpectCases({
      {"replace", {"aAa", "a", "b"}, "bbb"},
      {"replace", {"Hello hello", "HELLO", "x"}, "x x"},
      {"replace", {"aaa", "aa", "b"}, "ba"},
      {"replace", {"abc", "b", ""}, "ac"},
      {"replace", {"aa", "a", "aA"}, "aAaA"},
      {"replace", {"text", "", "x"}, "text"},
      {"replace", {"text", "xyz", "q"}, "text"},
  });
}

TEST_F(StrFamilyTest, ReportsAnUnknownOperation) {
  for (const std::string operation : {"nosuch", "", "POS"}) {
    SCOPED_TRACE(operation);
    // Clearing last_error before each case keeps an earlier message from satisfying the check. POS
    // counts as unknown, like an empty name, so operation names are matched case-sensitively.
    engine().context.last_error.clear();
    EXPECT_EQ(Str(operation, {"abc"}), kNoResult);
    EXPECT_NE(engine().context.last_error.find(message::kUnknownCommand), std::string::npos)
        << engine().context.last_error;
  }
}

// Flags written as the opening bytes of the enabled structures, e.g. "\"(".
StructureFlags Flags(std::string_view enabled) {
  // A flag is set when its opening byte appears anywhere in the text. All other bytes are ignored.
  auto has = [&](char c) { return enabled.find(c) != std::string_view::npos; };
  return {.double_quote = has('"'),
          .single_quote = has('\''),
          .parenthesis = has('('),
          .brace = has('{'),
          .bracket = has('['),
          .angle_bracket = has('<')};
}

struct SearchCase {
  std::string text;
  std::string pattern;
  std::string flags;
  int start;
  // A position for a match, -1 for none, or a negated position marking an unbalanced structure.
  int expected;
};

TEST(StructuredSearchTest, StepsOverEnabledStructures) {
  // All searches here are case-sensitive. A structure is skipped only when its flag is on, and
  // same-kind groups nest, so in ((a,b),c),d the comma at 9 is the match.
  const std::vector<SearchCase> cases = {
      {"a(b,c),c", ",", "(", 0, 6},
      {"a(b,c),c", ",", "", 0, 3},
      {"x\"a,b\",c", ",", "\"", 0, 6},
      {"'a,b',c", ",", "'", 0, 5},
      {"[a,b],c", ",", "[", 0, 5},
      {"{a,b},c", ",", "{", 0, 5},
      {"<a,b>,c", ",", "<", 0, 5},
      {"((a,b),c),d", ",", "(", 0, 9},
      // A pattern on an opening byte matches before the structure is skipped.
      {"a(b)", "(", "(", 0, 1},
      {"(a)b)", ")", "(", 0, 4},
      // Other structures inside a group are structures too, in both directions.
      {"(a{)}b),x", ",", "({", 0, 7},
      {"(a\")\"),x", ",", "(\"", 0, 6},
      {"ab\"a(\",x", ",", "\"", 0, 6},
      // A single quote inside double quotes still opens a structure.
      {"ab\"'\"',\",x", ",", "\"'", 0, 8},
      // The start may lie inside a structure.
      {"a(b,c)d,e", ",", "(", 3, 3},
      {"a,b,c", ",", "", 2, 3},
      {"a,b,c", ",", "", -3, 1},
      {"a,b,c", ",", "", 5, -1},
      {"a,b,c", ",", "", 6, -1},
      {"abc", "cd", "", 0, -1},
      {"abc", "", "", 0, -1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE("[" + c.text + "] [" + c.pattern + "] flags [" + c.flags + "] from " + std::to_string(c.start));
    EXPECT_EQ(StructuredSearch(c.text, c.pattern, true, c.start, Flags(c.flags)), c.expected);
  }
}

TEST(StructuredSearchTest, MarksUnbalancedStructuresByTheirPosition) {
  // The mark is where the scan stood when the structure broke. It can be a stray closing byte, as
  // at 2 in ab)c, or a closing byte met after a start inside a group, as at 5. It can also be the
  // last byte of the group's kind reached before the text ran out: in ab(c(d),e the outer group
  // closes its inner one at 6 and then finds nothing, giving -6.
  const std::vector<SearchCase> cases = {
      {"ab)c,", ",", "(", 0, -2},
      {"ab(c,d", ",", "(", 0, -2},
      {"ab\"c,d", ",", "\"", 0, -2},
      {"ab(c(d),e", ",", "(", 0, -6},
      {"a(b,c)d,e", ",", "(", 4, -5},
      // A group that never closes inside a quote leaves the quote without partner.
      {"ab\"a(\",x", ",", "\"(", 0, -2},
      {"(a)b)", ",", "(", 0, -4},
      {"(a\")\"),x", ",", "(", 0, -5},
      // Angle brackets may not nest.
      {"xy<a<b>>,x", ",", "<", 0, -4},
      // At positions 0 and 1 the mark would read as a match or as "not found".
      {"(a,b", ",", "(", 0, -1},
      {"a(,b", ",", "(", 0, -1},
      {"\"a,b", ",", "\"", 0, -1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE("[" + c.text + "] [" + c.pattern + "] flags [" + c.flags + "] from " + std::to_string(c.start));
    EXPECT_EQ(StructuredSearch(c.text, c.pattern, true, c.start, Flags(c.flags)), c.expected);
  }
}

TEST(StructuredSearchTest, ComparesInLowerCaseUnlessCaseSensitive) {
  // Without case sensitivity, text and pattern are compared in lowercase, so the b at 4 matches
  // once the group has been skipped.
  EXPECT_EQ(StructuredSearch("A(B)b", "B", false, 0, Flags("(")), 4);
  // With case on, the only B lies inside the skipped group, so nothing is found.
  EXPECT_EQ(StructuredSearch("A(B)x", "B", true, 0, Flags("(")), -1);
  EXPECT_EQ(StructuredSearch("xY(z)Xy", "XY", false, 0, Flags("(")), 0);
  EXPECT_EQ(StructuredSearch("xY(z)Xy", "Xy", true, 0, Flags("(")), 5);
}

TEST(StructuredSearchTest, HandlesLongDeeplyNestedTextsQuickly) {
  const size_t depth = 150000;
  // The comma inside the nesting is skipped, and the one after 150000 closing brackets is at 2 *
  // depth + 1 = 300001.
  std::string nested = std::string(depth, '(') + "," + std::string(depth, ')') + ",";
  EXPECT_EQ(StructuredSearch(nested, ",", true, 0, Flags("\"'({[<")), static_cast<int>(2 * depth + 1));

  std::string unclosed = std::string(depth, '(') + ",";
  // The scan climbs to the innermost opening at depth - 1 = 149999 and finds no closing, giving
  // -149999.
  EXPECT_EQ(StructuredSearch(unclosed, ",", true, 0, Flags("(")), -static_cast<int>(depth - 1));

  // A long group inside many others: each step must not search the rest of the text again.
  std::string braces = std::string(1000, '(') + std::string(50000, '{') + std::string(50000, '}') +
                       std::string(1000, ')') + ",";
  // The final comma, at size - 1, must be found without rescanning the braces for each
  // parenthesis.
  EXPECT_EQ(StructuredSearch(braces, ",", true, 0, Flags("({")), static_cast<int>(braces.size() - 1));

  std::string quotes(300000, '"');
  // The 300000 double quotes close each other in pairs, so the single quote at 300000 is left
  // unclosed and gives -300000.
  EXPECT_EQ(StructuredSearch(quotes + "'", "x", true, 0, Flags("\"'")), -static_cast<int>(quotes.size()));
}

// The search as it reads step by step: each skip looks for the next opening and
// the next closing byte with two separate searches and takes the nearer one.
// Kept deliberately naive (and slow) to check the real search against.
struct ReferenceOutcome {
  // kFound holds the match position, and kUnbalanced holds where the scan stood. kNone means the
  // pattern was not found.
  enum Kind { kFound, kUnbalanced, kNone } kind;
  int position;
};

// Scans from start and tries the pattern at each byte before anything else, so a pattern on an
// opening byte matches first. A quote is closed by a recursive search for the same quote with only
// that quote turned off, so other structures inside still open. A group counts depth by repeated
// searches for its own opening and closing bytes.
ReferenceOutcome ReferenceSearch(const std::string& text, const std::string& pattern, int start,
                                 StructureFlags flags) {
  struct Kind {
    char open, close;
    // A pointer to the flag that enables this kind.
    bool StructureFlags::*enabled;
  };
  const Kind kinds[] = {{'(', ')', &StructureFlags::parenthesis},
                        {'{', '}', &StructureFlags::brace},
                        {'[', ']', &StructureFlags::bracket},
                        {'<', '>', &StructureFlags::angle_bracket}};
  const int size = static_cast<int>(text.size());
  // A start past the end finds nothing. A start equal to the size simply falls through to kNone.
  if (start > size) return {ReferenceOutcome::kNone, 0};
  for (int p = start; p < size; ++p) {
    // compare clips the length at the text's end, so a pattern running past the end does not
    // match.
    if (text.compare(p, pattern.size(), pattern) == 0) return {ReferenceOutcome::kFound, p};
    for (auto [quote, enabled] : {std::pair{'"', &StructureFlags::double_quote},
                                  std::pair{'\'', &StructureFlags::single_quote}}) {
      if (!(flags.*enabled) || text[p] != quote) continue;
      StructureFlags inner = flags;
      inner.*enabled = false;
      ReferenceOutcome closing = ReferenceSearch(text, std::string(1, quote), p + 1, inner);
      // An unclosed quote is marked at the quote itself.
      if (closing.kind != ReferenceOutcome::kFound) return {ReferenceOutcome::kUnbalanced, p};
      // p lands on the closing quote, and the for loop steps past it.
      p = closing.position;
    }
    for (const Kind& kind : kinds) {
      if (!(flags.*kind.enabled)) continue;
      // A closing byte met outside its group is unbalanced at that byte.
      if (text[p] == kind.close) return {ReferenceOutcome::kUnbalanced, p};
      if (text[p] != kind.open) continue;
      StructureFlags inner = flags;
      // With this kind turned off, the search for its closing byte is not stepped over an inner
      // group of the same kind, so depth is counted here instead.
      inner.*kind.enabled = false;
      int depth = 1;
      while (depth > 0) {
        ReferenceOutcome open = ReferenceSearch(text, std::string(1, kind.open), p + 1, inner);
        ReferenceOutcome close = ReferenceSearch(text, std::string(1, kind.close), p + 1, inner);
        bool has_open = open.kind == ReferenceOutcome::kFound;
        bool has_close = close.kind == ReferenceOutcome::kFound;
        // When no further byte of this kind follows, the mark is the last position the group
        // reached, which is the opening itself if nothing followed it.
        if (!has_open && !has_close) return {ReferenceOutcome::kUnbalanced, p};
        if (has_open && (!has_close || open.position < close.position)) {
          p = open.position;
          // A second opening angle bracket inside one is unbalanced at that bracket.
          if (++depth > 1 && kind.open == '<') return {ReferenceOutcome::kUnbalanced, p};
        } else {
          p = close.position;
          --depth;
        }
      }
    }
  }
  return {ReferenceOutcome::kNone, 0};
}

TEST(StructuredSearchTest, AgreesWithTheStepByStepSearchOnRandomTexts) {
  // A fixed seed makes every run check the same texts.
  testing_support::SeededRandom generator(20240601);
  // Every structure byte is included, plus a few plain bytes and the comma.
  const std::string alphabet = "ab,\"'(){}[]<>";
  const std::vector<std::string> patterns = {",", "a", "(", ")", "\"", "'", "<", "a,", "()"};
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    for (int n = generator.Between(0, 12); n > 0; --n)
      text += alphabet[generator.Below(alphabet.size())];
    const std::string& pattern = patterns[generator.Below(patterns.size())];
    // Six bits, one for each flag, assigned below in declaration order.
    unsigned bits = generator.Between(0, 63);
    StructureFlags flags{.double_quote = (bits & 1) != 0,
                         .single_quote = (bits & 2) != 0,
                         .parenthesis = (bits & 4) != 0,
                         .brace = (bits & 8) != 0,
                         .bracket = (bits & 16) != 0,
                         .angle_bracket = (bits & 32) != 0};
    // Starts range from -1 to just past the end, covering a negative start and starts beyond the
    // text.
    int start = generator.Between(-1, static_cast<int>(text.size()) + 1);

    // The reference gets no negative start. A start of -1 becomes 0, and the real search must give
    // the same result.
    ReferenceOutcome reference = ReferenceSearch(text, pattern, std::max(start, 0), flags);
    int expected = -1;
    if (reference.kind == ReferenceOutcome::kFound) expected = reference.position;
    // Marks at 0 or 1 would read as a match or as not found, so they become -1, as in the real
    // search.
    if (reference.kind == ReferenceOutcome::kUnbalanced && reference.position > 1) expected = -reference.position;
    ASSERT_EQ(StructuredSearch(text, pattern, true, start, flags), expected)
        << "[" << text << "] [" << pattern << "] flags " << bits << " from " << start;
  }
}

}  // namespace
}  // namespace ixo
