/*
 * Reads a queued answer as a message box button. A word or single digit, trimmed of blanks and
 * compared without letter case, becomes a button number; it replaces the default answer only if
 * the style offers that button. Show writes the message line, then any refusal line, and flushes.
 */
#include "platform/headless/headless_message_box.h"

#include <string>

namespace ixo::platform {

namespace {

// Folds ASCII letters only.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

std::optional<int> ButtonOfAnswer(std::string_view answer) {
  size_t first = answer.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Trims spaces and tabs at both ends: "  Yes " becomes "Yes", then "yes", and names kAnswerYes;
  // a blank or empty answer names nothing.
  answer = answer.substr(first, answer.find_last_not_of(" \t") + 1 - first);
  static constexpr std::pair<const char*, int> kWords[] = {
      {"ok", kAnswerOk},         {"cancel", kAnswerCancel}, {"abort", kAnswerAbort}, {"retry", kAnswerRetry},
      {"ignore", kAnswerIgnore}, {"yes", kAnswerYes},       {"no", kAnswerNo}};
  const std::string word = Lower(answer);
  for (const auto& [name, button] : kWords)
    if (word == name) return button;
  // A single digit 1 to 7 is taken as the button number itself; "8" or "12" name nothing.
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '7') return answer[0] - '0';
  return std::nullopt;
}

bool HasButton(unsigned style, int button) {
  // Only the low four bits of the style choose the button set; any other value offers OK alone.
  switch (style & 0xF) {
    case kButtonsOkCancel: return button == kAnswerOk || button == kAnswerCancel;
    case kButtonsAbortRetryIgnore: return button == kAnswerAbort || button == kAnswerRetry || button == kAnswerIgnore;
    case kButtonsYesNoCancel: return button == kAnswerYes || button == kAnswerNo || button == kAnswerCancel;
    case kButtonsYesNo: return button == kAnswerYes || button == kAnswerNo;
    case kButtonsRetryCancel: return button == kAnswerRetry || button == kAnswerCancel;
    default: return button == kAnswerOk;
  }
}

int HeadlessMessageBox::Show(std::string_view text, unsigned style) {
  out_ << "[message] " << text << '\n';
  int answer = DefaultAnswer(style);
  // A queued answer is used up even when refused, so it cannot answer a later box instead.
  if (std::optional<std::string> queued = answers_.Next()) {
    std::optional<int> button = ButtonOfAnswer(*queued);
    if (!button)
      out_ << "[answer refused] " << *queued << ": not a button of a message box\n";
    else if (!HasButton(style, *button))
      out_ << "[answer refused] " << *queued << ": this message box has no such button\n";
    else
      answer = *button;
  }
  out_.flush();
  return answer;
}

}  // namespace ixo::platform
