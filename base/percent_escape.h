// Bytes of a text written as "%HH" where they would mean something else in an
// address (a request line, a file: address).
#pragma once

#include <string>
#include <string_view>

namespace ixo {

// The text with every byte for which must_escape answers true written as "%"
// and two upper-case hexadecimal digits.
template <typename Predicate>
std::string PercentEscaped(std::string_view text, Predicate must_escape) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (unsigned char c : text) {
    if (must_escape(c)) {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

}  // namespace ixo
