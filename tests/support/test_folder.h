// A folder of the running test's own under the test temporary folder: tests run
// in parallel processes, so the name holds the test's name and the process id.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace ixo::test {

// The path prefix_TESTNAME_PID; nothing is created.
inline std::filesystem::path FolderForThisTest(std::string_view prefix) {
  const std::string test_name = testing::UnitTest::GetInstance()->current_test_info()->name();
  return std::filesystem::path(testing::TempDir()) /
         (std::string(prefix) + "_" + test_name + "_" + std::to_string(getpid()));
}

}  // namespace ixo::test
