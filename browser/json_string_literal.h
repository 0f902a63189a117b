// Values that go into the scripts the engine runs in a page: every value is a
// JSON string literal, so that no text from a script or a page ever becomes code.
#pragma once

#include <string>
#include <string_view>

namespace ixo::browser {

// text (script text, Windows-1252) as a quoted JavaScript string literal that
// also reads as JSON: quotes, backslashes and control characters are escaped;
// bytes from 0x80 up stay as they are, since the view converts the whole code
// from Windows-1252 to UTF-8. No Windows-1252 byte becomes U+2028 or U+2029,
// so those line separators cannot reach a literal made here (and a literal may
// hold them since ECMAScript 2019 anyway); escaping their UTF-8 bytes would
// change what the text means in Windows-1252.
std::string JsonStringLiteral(std::string_view text);

}  // namespace ixo::browser
