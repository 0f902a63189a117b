#include "browser/json_string_literal.h"

namespace ixo::browser {

std::string JsonStringLiteral(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string literal;
  literal.reserve(text.size() + 2);
  literal += '"';
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': literal += "\\\""; break;
      case '\\': literal += "\\\\"; break;
      case '\n': literal += "\\n"; break;
      case '\r': literal += "\\r"; break;
      case '\t': literal += "\\t"; break;
      default:
        // The other control characters, and DEL, as \u00XX: a literal stays on one line and readable.
        if (byte < 0x20 || byte == 0x7F) {
          literal += "\\u00";
          literal += kHexDigits[byte >> 4];
          literal += kHexDigits[byte & 0xF];
        } else {
          literal += c;
        }
    }
  }
  literal += '"';
  return literal;
}

}  // namespace ixo::browser
