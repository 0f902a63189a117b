// Checks of Expected results that say what went wrong, the failure's message
// included, at the line of the check:
//
//   EXPECT_TRUE(Succeeded(store.WriteString(...)));
//   EXPECT_TRUE(Holds(store.ReadString(...), "252"));
//   EXPECT_TRUE(Failed(store.WriteString(...), "the disk is full"));
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "base/expected.h"

namespace ixo::testing_support {

template <typename T>
::testing::AssertionResult Succeeded(const Expected<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed: " << result.error();
}

// Succeeded, holding a value equal to expected.
template <typename T, typename Value>
::testing::AssertionResult Holds(const Expected<T>& result, const Value& expected) {
  if (!result) return ::testing::AssertionFailure() << "failed: " << result.error();
  if (*result == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "holds " << ::testing::PrintToString(*result) << ", not "
                                       << ::testing::PrintToString(expected);
}

// Failed, with a message that says why and contains excerpt.
template <typename T>
::testing::AssertionResult Failed(const Expected<T>& result, std::string_view excerpt = "") {
  if (result) {
    ::testing::AssertionResult unexpected = ::testing::AssertionFailure() << "succeeded";
    if constexpr (!std::is_void_v<T>) unexpected << ", holding " << ::testing::PrintToString(*result);
    return unexpected;
  }
  if (result.error().empty()) return ::testing::AssertionFailure() << "failed without saying why";
  if (result.error().find(excerpt) == std::string::npos)
    return ::testing::AssertionFailure() << "failed with \"" << result.error() << "\", without \"" << excerpt << "\"";
  return ::testing::AssertionSuccess() << "failed: " << result.error();
}

}  // namespace ixo::testing_support
