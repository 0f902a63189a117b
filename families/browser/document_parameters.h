// What the document commands share: their flags and the way a page's answer
// becomes a command's result.
#pragma once

#include <string>

#include "interp/result.h"
#include "platform/browser_views.h"

namespace ixo::browser_family {

// A "1" flag is on when the parameter begins with "1", a "0" flag when it begins with "0".
inline bool OneFlag(const std::string& parameter) { return !parameter.empty() && parameter[0] == '1'; }
inline bool ZeroFlag(const std::string& parameter) { return !parameter.empty() && parameter[0] == '0'; }

// A text answer is the result; anything else is no result.
inline Result TextResult(const platform::PageAnswer& answer) {
  if (answer.kind != platform::PageAnswer::Kind::kText) return kNoResult;
  return answer.text;
}

}  // namespace ixo::browser_family
