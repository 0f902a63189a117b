// The answers the headless host's dialogs give, in the order they are asked:
// the command line (--answer) or a test queues them, and each message box or
// file dialog takes the next one. A dialog that finds the queue empty answers
// as nobody would: the message box its first button, a file dialog cancelled.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace ixo::platform {

class HeadlessAnswers {
 public:
  void Push(std::string answer) { answers_.push_back(std::move(answer)); }
  // The next answer, taken off the queue; nothing when none is left.
  std::optional<std::string> Next();
  size_t size() const { return answers_.size(); }

 private:
  std::deque<std::string> answers_;
};

}  // namespace ixo::platform
