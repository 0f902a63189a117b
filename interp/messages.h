// The interpreter's own message texts, exactly as scripts and users see them.
#pragma once

#include <cstdint>
#include <string>

namespace ixo::message {

inline constexpr const char* kBadCondition =
    "Cannot evaluate conditional expression. Check syntaxe and parenthesis.";
// Texts ending in " : " read as prefixes, so whatever is appended follows that space.
inline constexpr const char* kSyntax = "An error has occured. Check syntaxe for the following line : ";
inline constexpr const char* kUnknownKeyword = "Unknown keyword or function call.";
inline constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";
inline constexpr const char* kEndOfCode = "Code structure error : end of code found before end of event.";
// Line evaluation reports this when a splice would make the line reach kWorkBufferSize.
inline constexpr const char* kLineTooLong = "The line grew past the size of the work buffer.";
inline constexpr const char* kEndlessExpansion =
    "The nested expressions of this line never end: a value expands into itself.";
inline constexpr const char* kInvalidIndex =
    "Invalid variable index, index out of bound or unknown variable command.";
inline constexpr const char* kInvalidWindowIndex = "The window index is invalid.";
inline constexpr const char* kCannotReadFile = "Cannot read this file : ";
inline constexpr const char* kInvalidDynamicName = "Invalid dynamic name. Dynamic naming variable does not exists.";

// A growth of the object's data that its memory budget refuses.
inline std::string MemoryLimit(uint64_t limit_bytes) {
  // The shift divides by 1,048,576 and rounds down: a limit of 1572864 bytes prints as 1 MB, and
  // any limit under 1 MB prints as 0 MB.
  return "Not enough memory : the object's data would pass its limit of " + std::to_string(limit_bytes >> 20) +
         " MB.";
}

}  // namespace ixo::message
