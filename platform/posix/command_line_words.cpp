#include "platform/posix/command_line_words.h"

namespace ixo::platform {

std::vector<std::string> SplitCommandLineWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;  // a word has begun, even an empty quoted one
  bool quoted = false;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      ++at;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      size_t backslashes = 0;
      while (at < text.size() && text[at] == '\\') ++backslashes, ++at;
      if (at < text.size() && text[at] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word += '"';
          ++at;
        }
        // An even count leaves the quote to the next pass, where it opens or closes.
      } else {
        word.append(backslashes, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
        word += '"';
        at += 2;
        continue;
      }
      quoted = !quoted;
      ++at;
      continue;
    }
    word += c;
    ++at;
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace ixo::platform
