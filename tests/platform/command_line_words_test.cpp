/*
 * Checks SplitCommandLineWords against a table of command lines and the exact words each must
 * give. The table covers splitting at spaces and tabs, double-quoted groups that join with
 * adjacent text, doubled quotes inside quotes, an unclosed quote running to the end, and
 * backslashes that escape only before a double quote.
 */
#include "platform/posix/command_line_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ixo::platform {
namespace {

// One row: the input text and the words expected, empty words included.
struct SplitCase {
  const char* text;
  std::vector<std::string> words;
};

class CommandLineWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineWordsTest, SplitsAsACommandLineAndNothingMore) {
  EXPECT_EQ(SplitCommandLineWords(GetParam().text), GetParam().words) << GetParam().text;
}

// Example: the text a\\\"b has three backslashes before a quote; two become one backslash and the
// third escapes the quote, giving a\"b, while a\\b, with no quote after, keeps both backslashes.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLineWordsTest,
    testing::Values(SplitCase{"", {}}, SplitCase{" \t  ", {}}, SplitCase{"a  b\tc", {"a", "b", "c"}},
                    SplitCase{"\"a b\" c", {"a b", "c"}}, SplitCase{"a\"b c\"d", {"ab cd"}},
                    SplitCase{"\"\"", {""}}, SplitCase{"a \"\" b", {"a", "", "b"}},
                    SplitCase{"\"a\"\"b\"", {"a\"b"}}, SplitCase{"\"open", {"open"}},
                    // Backslashes count only before a double quote.
                    SplitCase{"c:\\dir\\file.txt", {"c:\\dir\\file.txt"}}, SplitCase{"a\\\\b", {"a\\\\b"}},
                    SplitCase{"a\\\"b", {"a\"b"}}, SplitCase{"a\\\\\\\"b", {"a\\\"b"}},
                    SplitCase{"\"c:\\dir\\\\\" next", {"c:\\dir\\", "next"}},
                    // What a shell would act on is plain text here.
                    SplitCase{"; rm -rf / && echo $(id) `id` | x > y", {";", "rm", "-rf", "/", "&&", "echo", "$(id)",
                                                                         "`id`", "|", "x", ">", "y"}},
                    SplitCase{"'single quoted' \"; rm -rf ~\"", {"'single", "quoted'", "; rm -rf ~"}}));

}  // namespace
}  // namespace ixo::platform
