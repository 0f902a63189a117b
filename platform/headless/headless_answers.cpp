/*
 * Takes the oldest queued answer off the front, moving it out; an empty queue gives nothing.
 */
#include "platform/headless/headless_answers.h"

namespace ixo::platform {

std::optional<std::string> HeadlessAnswers::Next() {
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace ixo::platform
