/*
 * Implements the "str" family of text operations. Each sub-command reads its text and numbers from
 * the command's parameters and returns new text or a position. StrFamily looks up the second
 * keyword in kOperations and reports an unknown command otherwise. Numbers go through
 * EvaluateNumber, counts clamp at zero, and a flag is true when its text begins with "1".
 * Positions are 0-based byte offsets, "not found" gives no result, and case folding is ASCII only.
 */
#include "families/families.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ascii_case.h"
#include "families/subcommand_table.h"
#include "interp/engine.h"
#include "interp/error_report.h"
#include "interp/numeric_expression.h"
#include "interp/structured_search.h"
#include "interp/value_text.h"

namespace ixo {

namespace {

int32_t Number(const Engine& engine, int parameter, int32_t fallback = 0) {
  return EvaluateNumber(engine.slots.P(parameter), fallback);
}

// A count or offset read from a parameter; negative values count as 0.
size_t Count(const Engine& engine, int parameter, int32_t fallback = 0) {
  int32_t value = Number(engine, parameter, fallback);
  return value < 0 ? 0 : static_cast<size_t>(value);
}

// Only the first character matters: "1", "10" and "1x" are true, while "true" and an empty text
// are false.
bool Flag(const Engine& engine, int parameter) { return engine.slots.P(parameter).starts_with('1'); }

Result Sub(Engine& engine) {
  const std::string& text = engine.slots.P(1);
  size_t start = Count(engine, 2);
  // A start equal to the length gives ""; a start past it gives no result. The length defaults to
  // 1, and substr shortens it at the end, so "hello" 3 5 gives "lo".
  if (start > text.size()) return kNoResult;
  return text.substr(start, Count(engine, 3, 1));
}

Result Len(Engine& engine) { return NumberText(static_cast<int32_t>(engine.slots.P(1).size())); }

// The low byte of the code; a zero byte ends a text, so it gives "".
Result Char(Engine& engine) {
  // Only the low 8 bits are kept: 321 & 0xFF is 65, which gives "A".
  char byte = static_cast<char>(Number(engine, 1) & 0xFF);
  return byte == 0 ? std::string() : std::string(1, byte);
}

// A count past the end leaves the text whole rather than empty.
Result Right(Engine& engine) {
  const std::string& text = engine.slots.P(1);
  size_t count = Count(engine, 2);
  // The first count bytes are dropped, so "hello" 2 gives "llo", and "hello" 9 gives "hello".
  return count > text.size() ? text : text.substr(count);
}

// A count past the end gives the whole text, because substr shortens it.
Result Left(Engine& engine) { return engine.slots.P(1).substr(0, Count(engine, 2)); }

Result Lower(Engine& engine) { return LowerAscii(engine.slots.P(1)); }

Result Upper(Engine& engine) { return UpperAscii(engine.slots.P(1)); }

Result Trim(Engine& engine) {
  std::string_view text = engine.slots.P(1);
  // Blank means the bytes 1 to 32, that is control characters and space; bytes above 127 are kept.
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A negative start counts as 0.
Result Pos(Engine& engine) {
  const std::string& pattern = engine.slots.P(2);
  size_t start = Count(engine, 4);
  // An empty pattern, or a start past the end, finds nothing.
  if (pattern.empty() || start > engine.slots.P(1).size()) return kNoResult;
  // When flag 3 is set the search matches case exactly; otherwise both texts are lowered with
  // ASCII folding, which keeps byte offsets unchanged.
  size_t found = Flag(engine, 3) ? engine.slots.P(1).find(pattern, start)
                                 : LowerAscii(engine.slots.P(1)).find(LowerAscii(pattern), start);
  if (found == std::string::npos) return kNoResult;
  return NumberText(static_cast<int32_t>(found));
}

Result PosEx(Engine& engine) {
  // Flags P5 to P10 each turn on one kind of quote or bracket for StructuredSearch; P3 and P4 are
  // passed on as a flag and a number.
  StructureFlags flags{.double_quote = Flag(engine, 5),
                       .single_quote = Flag(engine, 6),
                       .parenthesis = Flag(engine, 7),
                       .brace = Flag(engine, 8),
                       .bracket = Flag(engine, 9),
                       .angle_bracket = Flag(engine, 10)};
  int found = StructuredSearch(engine.slots.P(1), engine.slots.P(2), Flag(engine, 3), Number(engine, 4), flags);
  if (found == -1) return kNoResult;
  return NumberText(found);
}

// Occurrences are found ignoring case, left to right, without overlapping. Each
// parameter fits the work buffer, but their product need not fit in memory: the
// result's length is counted first and must fit the object's memory budget.
Result Replace(Engine& engine) {
  const std::string& text = engine.slots.P(1);
  const std::string& old_part = engine.slots.P(2);
  const std::string& new_part = engine.slots.P(3);
  if (old_part.empty()) return text;
  std::string folded_text = LowerAscii(text);
  std::string folded_old = LowerAscii(old_part);
  uint64_t occurrences = 0;
  // Each search resumes after the whole match, so "aaaa" with "aa" counts 2 matches, not 3.
  for (size_t found = folded_text.find(folded_old); found != std::string::npos;
       found = folded_text.find(folded_old, found + old_part.size()))
    ++occurrences;
  // With a 10-byte text and 2 matches of 3 bytes replaced by 5 bytes, the length is 10 − 6 + 10 =
  // 14. The subtraction cannot go below zero, because the matches lie within the text.
  const uint64_t length = text.size() - occurrences * old_part.size() + occurrences * new_part.size();
  if (!engine.memory.Allows(length)) {
    ReportMemoryLimit(engine);
    return kNoResult;
  }
  std::string replaced;
  replaced.reserve(length);
  size_t copied = 0;
  // The second pass repeats the same searches from copied, so it finds exactly the counted matches
  // and the reserve is enough.
  for (size_t found = folded_text.find(folded_old); found != std::string::npos;
       found = folded_text.find(folded_old, copied)) {
    replaced.append(text, copied, found - copied);
    replaced += new_part;
    copied = found + old_part.size();
  }
  // The text after the last match is copied unchanged.
  replaced.append(text, copied);
  return replaced;
}

constexpr SubCommand<Result (*)(Engine&)> kOperations[] = {
    {"sub", Sub},     {"len", Len},     {"char", Char},   {"right", Right}, {"left", Left},       {"lower", Lower},
    {"upper", Upper}, {"trim", Trim},   {"pos", Pos},     {"posex", PosEx}, {"replace", Replace},
};

}  // namespace

Result StrFamily(Engine& engine) {
  if (const auto* operation = FindSubCommand(kOperations, engine.slots.K(2))) return operation->handler(engine);
  return UnknownCommand(engine);
}

}  // namespace ixo
