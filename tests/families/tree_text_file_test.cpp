#include "families/treeview/tree_text_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace ixo::treeview_family {

// Nodes print as their escaped text and parent, so that a failing case shows its bytes.
static void PrintTo(const TreeTextNode& node, std::ostream* out) {
  *out << testing::PrintToString(node.text) << "@" << node.parent;
}

namespace {

using Nodes = std::vector<TreeTextNode>;
using namespace std::string_literals;

struct ReadCase {
  const char* what;
  std::string file;
  Nodes nodes;
};

TEST(TreeTextFileTest, LinesBecomeNodesByTheirDepths) {
  const ReadCase cases[] = {
      {"no bytes, no nodes", "", {}},
      {"roots in a row", "a\r\nb\r\n", {{"a", -1}, {"b", -1}}},
      {"one deeper is the first child, as deep the next sibling, back to 0 a root",
       "a\r\n\tb\r\n\tc\r\n\t\td\r\ne\r\n",
       {{"a", -1}, {"b", 0}, {"c", 0}, {"d", 2}, {"e", -1}}},
      {"shallower is the next sibling of the ancestor as deep",
       "a\r\n\tb\r\n\t\tc\r\n\t\t\td\r\n\te\r\n",
       {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 2}, {"e", 0}}},
      {"blanks count as levels as tabs do", "a\r\n b\r\n \tc\r\n\t d\r\n  e\r\n",
       {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 1}, {"e", 1}}},
      {"LF alone ends a line", "a\n\tb\nc\n", {{"a", -1}, {"b", 0}, {"c", -1}}},
      {"a last line without a break", "a\r\n\tb", {{"a", -1}, {"b", 0}}},
      {"a last line cut after its CR", "a\r\n\tb\r", {{"a", -1}, {"b", 0}}},
      {"a jump of several levels is one child, and lines as deep as written are its siblings",
       "a\r\n\t\t\tb\r\n\t\t\tc\r\n\t\t\t\td\r\n",
       {{"a", -1}, {"b", 0}, {"c", 0}, {"d", 2}}},
      {"a depth between two ancestors goes under the shallower one", "a\r\n\t\t\tb\r\n\tc\r\n\t\td\r\n",
       {{"a", -1}, {"b", 0}, {"c", 0}, {"d", 2}}},
      {"a deep first line is a root", "\t\ta\r\n\t\t\tb\r\n", {{"a", -1}, {"b", 0}}},
      {"shallower than every ancestor is a root", "\t\ta\r\n\tb\r\n\t\tc\r\nd\r\n",
       {{"a", -1}, {"b", -1}, {"c", 1}, {"d", -1}}},
      {"empty lines are nodes with empty texts", "\r\na\r\n\r\n\t\r\n\t\t",
       {{"", -1}, {"a", -1}, {"", -1}, {"", 2}, {"", 3}}},
      {"other bytes stay in the texts, a CR before the line's own CR too",
       "a\0b\r\n\tx\ry\r\n\t\xe9\xff \x01\r\n\tz\r\r\n"s,
       {{"a\0b"s, -1}, {"x\ry", 0}, {"\xe9\xff \x01", 0}, {"z\r", 0}}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ParseTreeText(c.file), c.nodes) << c.what;
}

TEST(TreeTextFileTest, WritingPutsTheDepthInTabsAndEndsEachLineWithCrLf) {
  const Nodes nodes = {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 0}, {"", -1}, {"e\0\xe9"s, 4}};
  EXPECT_EQ(WriteTreeText(nodes), "a\r\n\tb\r\n\t\tc\r\n\td\r\n\r\n\te\0\xe9\r\n"s);
  EXPECT_EQ(WriteTreeText({}), "");
}

TEST(TreeTextFileTest, AParentThatIsNoEarlierNodeCountsAsNone) {
  const Nodes nodes = {{"a", -1}, {"b", 1}, {"c", 7}, {"d", -5}, {"e", 0}};
  EXPECT_EQ(WriteTreeText(nodes), "a\r\nb\r\nc\r\nd\r\n\te\r\n");
}

TEST(TreeTextFileTest, FilesOfOtherWritersAreWrittenBackInTheOneForm) {
  const struct {
    std::string file;
    std::string written;
  } cases[] = {
      {"a\n  b\n\t\t\t\tc\n \td\ne", "a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n"},
      {"\t\t\ta\r\n\t\t\t\tb\r\n\tc", "a\r\n\tb\r\nc\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteTreeText(ParseTreeText(c.file)), c.written) << testing::PrintToString(c.file);
    EXPECT_EQ(ParseTreeText(c.written), ParseTreeText(c.file)) << testing::PrintToString(c.file);
  }
}

// Texts with an LF, or with a leading tab or blank, are written as they are and
// read back as what their bytes say.
TEST(TreeTextFileTest, TextsTheFormCannotHoldComeBackAsTheirBytesRead) {
  const Nodes nodes = {{"a", -1}, {"b\nc", 0}, {" d", 1}, {"\te\r\nf", -1}};
  const std::string file = WriteTreeText(nodes);
  EXPECT_EQ(file, "a\r\n\tb\nc\r\n\t\t d\r\n\te\r\nf\r\n");
  EXPECT_EQ(ParseTreeText(file), (Nodes{{"a", -1}, {"b", 0}, {"c", -1}, {"d", 2}, {"e", 2}, {"f", -1}}));
}

// Trees of every shape with texts of any bytes but LF, none beginning with a tab
// or blank, come back whole, and their files byte for byte.
TEST(TreeTextFileTest, GeneratedTreesSurviveWritingAndReading) {
  std::mt19937 random(20261213);
  for (int tree = 0; tree < 300; ++tree) {
    Nodes nodes;
    std::vector<int> chain;  // the last node and its ancestors: where a depth-first next node may hang
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      chain.resize(random() % (chain.size() + 1));
      std::string text(random() % 6, '\0');
      for (char& byte : text) {
        do byte = static_cast<char>(random() % 256);
        while (byte == '\n');
      }
      if (!text.empty() && (text[0] == '\t' || text[0] == ' ')) text[0] = 'x';
      nodes.push_back({.text = text, .parent = chain.empty() ? -1 : chain.back()});
      chain.push_back(i);
    }
    const std::string file = WriteTreeText(nodes);
    const Nodes read = ParseTreeText(file);
    ASSERT_EQ(read, nodes) << testing::PrintToString(file);
    ASSERT_EQ(WriteTreeText(read), file);
  }
}

// A million lines and lines of millions of tabs: reading is one pass over the
// bytes (a reader that scanned earlier lines again for every line would take hours).
TEST(TreeTextFileTest, BigFilesAndHugeDepthsReadCorrectly) {
  std::string sawtooth;
  for (int i = 0; i < 1'000'000; ++i) sawtooth += std::string(i % 10, '\t') + "n\n";
  const Nodes nodes = ParseTreeText(sawtooth);
  ASSERT_EQ(nodes.size(), 1'000'000u);
  for (int i = 0; i < 1'000'000; ++i) ASSERT_EQ(nodes[i].parent, i % 10 == 0 ? -1 : i - 1) << i;

  const std::string tabs(4'000'000, '\t');
  const std::string deep = "a\r\n" + tabs + "b\r\n" + tabs + "\tc\r\n\t" + tabs + "d\r\n" + tabs + "e\r\n\tf";
  EXPECT_EQ(ParseTreeText(deep), (Nodes{{"a", -1}, {"b", 0}, {"c", 1}, {"d", 1}, {"e", 0}, {"f", 0}}));
}

}  // namespace
}  // namespace ixo::treeview_family
