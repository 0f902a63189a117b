// A program's parameters written as one text, the way a command line holds
// them, split into the words of an argument vector. Nothing here is a shell:
// no character but blanks, double quotes and the backslashes before a quote
// has a meaning of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ixo::platform {

// The rules: spaces and tabs outside quotes separate words; a double quote
// starts or ends a quoted part, in which blanks belong to the word; inside a
// quoted part two double quotes give one and the part goes on; 2n backslashes
// before a double quote give n backslashes and the quote keeps its meaning,
// 2n + 1 give n backslashes and a literal quote; backslashes before anything
// else stay as written. "" on its own makes an empty word.
std::vector<std::string> SplitCommandLineWords(std::string_view text);

}  // namespace ixo::platform
