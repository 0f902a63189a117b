// The message box of the headless host: prints "[message] TEXT" on an output
// stream and answers with the next queued answer, a button word ("ok",
// "cancel", "abort", "retry", "ignore", "yes", "no", in any letter case) or a
// button number; with no answer queued, with the box's first button. An answer
// that names no button of the box is used up all the same and refused on a
// line "[answer refused] ANSWER: ...", and the first button answers.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "platform/headless/headless_answers.h"
#include "platform/message_box.h"

namespace ixo::platform {

class HeadlessMessageBox : public MessageBox {
 public:
  HeadlessMessageBox(std::ostream& out, HeadlessAnswers& answers) : out_(out), answers_(answers) {}
  int Show(std::string_view text, unsigned style) override;
  // The caption is not printed: the line reads as any other message's.
  int ShowWithCaption(std::string_view text, std::string_view, unsigned style) override { return Show(text, style); }

 private:
  std::ostream& out_;
  HeadlessAnswers& answers_;
};

// The button an answer names (a word or a number, blanks around it left out);
// nothing when it names none.
std::optional<int> ButtonOfAnswer(std::string_view answer);

// Whether a box of that style has the button.
bool HasButton(unsigned style, int button);

}  // namespace ixo::platform
