// The headless runner gives its engine the message box and the file dialogs,
// both answering from the runner's one queue, and prints what they were asked
// where the message lines go.
#include <gtest/gtest.h>

#include "interp/error_report.h"
#include "platform/message_box.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

class HeadlessAnswersTest : public ScriptTest {};

TEST_F(HeadlessAnswersTest, TheEnginesBoxAndDialogsShareTheRunnersQueue) {
  ASSERT_NE(engine().platform.file_dialogs, nullptr);
  QueueAnswer("no");
  QueueAnswer("/objects/saved.txt");
  EXPECT_EQ(EngineMessageBox(engine(), "Keep it?", platform::kButtonsYesNo | platform::kIconQuestion),
            platform::kAnswerNo);
  EXPECT_EQ(engine().platform.file_dialogs->Open({.title = "Open"}), std::vector<std::string>{"/objects/saved.txt"});
  EXPECT_EQ(output(),
            "[message] Keep it?\n"
            "[dialog open] title=Open | folder= | filters= | extension= | name= | multiple=0 => /objects/saved.txt\n");
}

}  // namespace
}  // namespace ixo
