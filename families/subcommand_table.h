// A family's sub-commands as a table: each row pairs a command word with the
// function that runs it. The rows are searched in order and the first row whose
// word matches is the one that runs.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ixo {

template <typename Handler>
struct SubCommand {
  std::string_view word;
  Handler handler;
};

// The row whose word is word, or nullptr when no row has it.
template <typename Handler>
constexpr const SubCommand<Handler>* FindSubCommand(std::span<const SubCommand<Handler>> table,
                                                    std::string_view word) {
  for (const SubCommand<Handler>& row : table)
    if (row.word == word) return &row;
  return nullptr;
}

// Same for a table written as a built-in array, so the handler type is deduced.
template <typename Handler, size_t N>
constexpr const SubCommand<Handler>* FindSubCommand(const SubCommand<Handler> (&table)[N], std::string_view word) {
  return FindSubCommand(std::span<const SubCommand<Handler>>(table), word);
}

}  // namespace ixo
