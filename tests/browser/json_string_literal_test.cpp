/*
 * Checks JsonStringLiteral against pairs of input text and expected quoted literal: quotes,
 * backslashes, control bytes, NUL and non-ASCII bytes.
 */
#include "browser/json_string_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace ixo::browser {
namespace {

TEST(JsonStringLiteralTest, EscapesWhatWouldEndOrBreakTheLiteral) {
  struct Case {
    std::string text;
    std::string literal;
  };
  // Bytes at or above 0x80 are expected back unescaped.
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {R"("); alert(1); (")", R"("\"); alert(1); (\"")"},
      {R"(back\slash\")", R"("back\\slash\\\"")"},
      {"</script>", R"("</script>")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
      // Windows-1252 bytes stay: the view converts the whole code to UTF-8.
      {"caf\xE9 \x80 \x85", "\"caf\xE9 \x80 \x85\""},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
  };
  // The comparison is exact, so any extra escaping fails, such as escaping the slash in
  // "</script>".
  for (const Case& c : cases) EXPECT_EQ(JsonStringLiteral(c.text), c.literal) << c.text;
}

}  // namespace
}  // namespace ixo::browser
