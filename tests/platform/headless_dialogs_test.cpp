// The headless host's message box and file dialogs answer from one queue of
// answers, in the order they are asked, and say on the output what they were
// asked and answered.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_answers.h"
#include "platform/headless/headless_file_dialogs.h"
#include "platform/headless/headless_message_box.h"

namespace ixo::platform {
namespace {

// The box and the dialogs share one output stream and one answer queue, which is how answers are
// used up in asking order across both.
class HeadlessDialogsTest : public ::testing::Test {
 protected:
  std::ostringstream out_;
  HeadlessAnswers answers_;
  HeadlessMessageBox box_{out_, answers_};
  HeadlessFileDialogs dialogs_{out_, answers_};
};

TEST_F(HeadlessDialogsTest, MessageBoxTakesTheQueuedButtonOrItsFirstOne) {
  struct Case {
    unsigned buttons;
    std::optional<std::string> answer;
    int expected;
    bool refused;
  };
  // With no answer the box takes its first button; words match ignoring case and surrounding
  // spaces, and a number is taken when it names a button the box shows, such as "7" for No and "4"
  // for Retry.
  const Case cases[] = {
      {kButtonsOk, std::nullopt, kAnswerOk, false},
      {kButtonsYesNo, std::nullopt, kAnswerYes, false},
      {kButtonsRetryCancel, std::nullopt, kAnswerRetry, false},
      {kButtonsAbortRetryIgnore, std::nullopt, kAnswerAbort, false},
      {kButtonsYesNo, "no", kAnswerNo, false},
      {kButtonsYesNoCancel, "Cancel", kAnswerCancel, false},
      {kButtonsOkCancel, " cancel ", kAnswerCancel, false},
      {kButtonsAbortRetryIgnore, "IGNORE", kAnswerIgnore, false},
      {kButtonsYesNo, "7", kAnswerNo, false},
      {kButtonsRetryCancel, "4", kAnswerRetry, false},
      // Buttons the box does not have, and words that are no button.
      {kButtonsOk, "no", kAnswerOk, true},
      {kButtonsYesNo, "ok", kAnswerYes, true},
      {kButtonsYesNo, "1", kAnswerYes, true},
      {kButtonsOkCancel, "8", kAnswerOk, true},
      {kButtonsOkCancel, "/tmp/file.txt", kAnswerOk, true},
      {kButtonsOkCancel, "", kAnswerOk, true},
  };
  for (const Case& c : cases) {
    out_.str("");
    // An answer is queued only for cases that have one, so the none cases test the defaults.
    if (c.answer) answers_.Push(*c.answer);
    SCOPED_TRACE(c.answer.value_or("(none)") + " to buttons " + std::to_string(c.buttons));
    EXPECT_EQ(box_.Show("Go on?", c.buttons | kIconQuestion), c.expected);
    EXPECT_EQ(answers_.size(), 0u) << "the answer is used up, taken or refused";
    // rfind with position 0 returns 0 only when the output starts with the message line.
    EXPECT_EQ(out_.str().rfind("[message] Go on?\n", 0), 0u) << out_.str();
    EXPECT_EQ(out_.str().find("[answer refused] ") != std::string::npos, c.refused) << out_.str();
  }
}

TEST_F(HeadlessDialogsTest, BoxesAndDialogsTakeTheAnswersInTheOrderAsked) {
  // Three answers queued for three questions; each asker takes the next one whatever its kind.
  answers_.Push("no");
  answers_.Push("/data/first.txt");
  answers_.Push("retry");
  EXPECT_EQ(box_.Show("One", kButtonsYesNo), kAnswerNo);
  EXPECT_EQ(dialogs_.Open({.title = "Open"}), std::vector<std::string>{"/data/first.txt"});
  EXPECT_EQ(box_.ShowWithCaption("Two", "caption", kButtonsRetryCancel), kAnswerRetry);
  // The queue is empty again: defaults.
  EXPECT_EQ(box_.Show("Three", kButtonsYesNoCancel), kAnswerYes);
  EXPECT_TRUE(dialogs_.Open({.title = "Open"}).empty());
}

TEST_F(HeadlessDialogsTest, OpenAnswersFullPathsOrCancels) {
  struct Case {
    std::optional<std::string> answer;
    bool multiple;
    std::string folder;
    std::vector<std::string> expected;
    bool refused;
  };
  // "cancel" in any case, an empty answer or no answer give no files; relative names resolve
  // against the dialog's folder, ".." included; "^^" separates names, and empty pieces are
  // dropped.
  const Case cases[] = {
      {std::nullopt, false, "/data", {}, false},
      {"cancel", false, "/data", {}, false},
      {"CANCEL", true, "/data", {}, false},
      {"", false, "/data", {}, false},
      {"/data/a.txt", false, "", {"/data/a.txt"}, false},
      // Names typed alone are found in the dialog's folder.
      {"a.txt", false, "/data", {"/data/a.txt"}, false},
      {"../up/b.txt", false, "/data/sub/", {"/data/up/b.txt"}, false},
      {"/data/a.txt^^b.txt", true, "/data", {"/data/a.txt", "/data/b.txt"}, false},
      {"/x/one^^^^/x/two^^", true, "", {"/x/one", "/x/two"}, false},
      // One file is all a single choice can give.
      {"/data/a.txt^^/data/b.txt", false, "/data", {}, true},
  };
  for (const Case& c : cases) {
    out_.str("");
    if (c.answer) answers_.Push(*c.answer);
    SCOPED_TRACE(c.answer.value_or("(none)"));
    FileDialogRequest request{.title = "Pick", .initial_folder = c.folder, .multiple = c.multiple};
    EXPECT_EQ(dialogs_.Open(request), c.expected);
    EXPECT_EQ(answers_.size(), 0u);
    EXPECT_EQ(out_.str().find("refused (") != std::string::npos, c.refused) << out_.str();
    // Every dialog that gives no files ends its output line with "cancelled".
    EXPECT_EQ(out_.str().ends_with("cancelled\n"), c.expected.empty()) << out_.str();
  }
}

TEST_F(HeadlessDialogsTest, SaveAddsTheDefaultExtensionAndNamesTheFilter) {
  const std::vector<FileFilter> two_filters = {{"Text", "*.txt"}, {"Logs", "*.log"}};
  struct Case {
    std::optional<std::string> answer;
    std::vector<FileFilter> filters;
    std::optional<SaveAnswer> expected;
  };
  // An answer is a path with an optional "|" and a one-based filter index; without one, filter 1
  // is chosen when filters exist and 0 when there are none, and "txt" is added only to names
  // without an extension.
  const Case cases[] = {
      {std::nullopt, two_filters, std::nullopt},
      {"cancel", two_filters, std::nullopt},
      {"/out/report", two_filters, SaveAnswer{"/out/report.txt", 1}},
      {"/out/report.log|2", two_filters, SaveAnswer{"/out/report.log", 2}},
      {"report|1", two_filters, SaveAnswer{"/data/report.txt", 1}},
      {"/out/report", {}, SaveAnswer{"/out/report.txt", 0}},
      // A filter the dialog does not have, or no file name: refused, cancelled.
      {"/out/report|3", two_filters, std::nullopt},
      {"/out/report|0", two_filters, std::nullopt},
      {"/out/report|", two_filters, std::nullopt},
      {"/out/report|x", two_filters, std::nullopt},
      {"/out/report|1", {}, std::nullopt},
      {"|1", two_filters, std::nullopt},
  };
  for (const Case& c : cases) {
    out_.str("");
    if (c.answer) answers_.Push(*c.answer);
    SCOPED_TRACE(c.answer.value_or("(none)"));
    FileDialogRequest request{.title = "Save", .initial_folder = "/data", .filters = c.filters,
                              .default_extension = "txt"};
    std::optional<SaveAnswer> saved = dialogs_.Save(request);
    ASSERT_EQ(saved.has_value(), c.expected.has_value()) << out_.str();
    if (saved) {
      EXPECT_EQ(saved->path, c.expected->path);
      EXPECT_EQ(saved->filter_index, c.expected->filter_index);
    }
  }
}

TEST_F(HeadlessDialogsTest, FolderAnswersTheFolderWithoutItsTrailingSlash) {
  answers_.Push("/home/user/pictures/");
  answers_.Push("music");
  EXPECT_EQ(dialogs_.ChooseFolder({.title = "Where?"}), "/home/user/pictures");
  // A relative answer resolves against the initial folder: "music" under /home/user.
  EXPECT_EQ(dialogs_.ChooseFolder({.title = "Where?", .initial_folder = "/home/user"}), "/home/user/music");
  // With the queue empty the folder dialog cancels and returns nullopt.
  EXPECT_EQ(dialogs_.ChooseFolder({.title = "Where?"}), std::nullopt);
}

TEST_F(HeadlessDialogsTest, EachDialogSaysWhatItWasAskedOnOneLine) {
  answers_.Push("/data/a.txt^^/data/b.log");
  answers_.Push("/data/new|2");
  answers_.Push("/data");
  // The newline in the title is printed as a space, which keeps each dialog on one output line.
  dialogs_.Open({.title = "Open\ntwo", .initial_folder = "/data",
                 .filters = {{"Text files", "*.txt;*.log"}, {"All", "*.*"}}, .default_extension = "txt",
                 .initial_name = "a.txt", .multiple = true});
  // The answer "/data/new|2" gets this dialog's default extension "log", and the output shows the
  // final path with its filter index.
  dialogs_.Save({.title = "Save", .initial_folder = "/data", .filters = {{"Text", "*.txt"}, {"Logs", "*.log"}},
                 .default_extension = "log"});
  // The owner and show_files values appear as owner=42 and files=1; the next call leaves them
  // unset and prints 0 and an empty folder.
  dialogs_.ChooseFolder({.owner = 42, .title = "Folder", .initial_folder = "/", .show_files = true});
  dialogs_.ChooseFolder({.title = "Again"});
  EXPECT_EQ(out_.str(),
            "[dialog open] title=Open two | folder=/data | filters=Text files (*.txt;*.log), All (*.*) | "
            "extension=txt | name=a.txt | multiple=1 => /data/a.txt^^/data/b.log\n"
            "[dialog save] title=Save | folder=/data | filters=Text (*.txt), Logs (*.log) | extension=log | name= "
            "=> /data/new.log|2\n"
            "[dialog folder] title=Folder | folder=/ | owner=42 | files=1 | edit=0 => /data\n"
            "[dialog folder] title=Again | folder= | owner=0 | files=0 | edit=0 => cancelled\n");
}

TEST(FileDialogHelpers, DefaultExtensionGoesOnlyOnNamesWithoutOne) {
  struct Case {
    std::string path, extension, expected;
  };
  // An extension counts only after the last slash; a leading dot in the extension given is not
  // doubled, a name ending in a dot gets "txt" after it, and an empty extension changes nothing.
  const Case cases[] = {
      {"/a/report", "txt", "/a/report.txt"},
      {"/a/report", ".txt", "/a/report.txt"},
      {"/a/report.log", "txt", "/a/report.log"},
      {"/a.d/report", "txt", "/a.d/report.txt"},  // the dot of a folder is no extension
      {"/a/.hidden", "txt", "/a/.hidden.txt"},
      {"/a/report.", "txt", "/a/report.txt"},
      {"/a/report", "", "/a/report"},
      {"report", "txt", "report.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(FileDialogHelpers, PatternsAreSplitAtSemicolons) {
  // Pieces are trimmed and empty ones dropped, so blank or separator-only input yields no
  // patterns.
  EXPECT_EQ(SplitPatterns("*.txt; *.log;;*.ini "), (std::vector<std::string>{"*.txt", "*.log", "*.ini"}));
  EXPECT_EQ(SplitPatterns("*.*"), std::vector<std::string>{"*.*"});
  EXPECT_TRUE(SplitPatterns("").empty());
  EXPECT_TRUE(SplitPatterns(" ; ").empty());
}

}  // namespace
}  // namespace ixo::platform
