// Running a program to its end: its exit status, found through PATH, each
// argument passed whole.
#include "platform/posix/spawn_process_starter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ixo {
namespace {

TEST(SpawnProcessStarterTest, RunToEndAnswersTheExitStatusOrNothingWhenTheProgramCannotStart) {
  // The leading arguments are an engine's own switches: tools never get them.
  platform::SpawnProcessStarter starter({"--headless"});
  // (program, arguments, the answer)
  const std::tuple<const char*, std::vector<std::string>, std::optional<int>> cases[] = {
      {"true", {}, 0},
      {"false", {}, 1},
      {"/bin/sh", {"-c", "exit 7"}, 7},
      {"sh", {"-c", "kill -KILL $$"}, 128 + 9},
      // One word with a blank, a quote and a semicolon arrives as it was given.
      {"sh", {"-c", "[ \"$#\" = 1 ] && [ \"$1\" = \"a b'c;d\" ]", "sh", "a b'c;d"}, 0},
      {"no-such-program-anywhere", {}, std::nullopt},
      {"/no/such/folder/true", {}, std::nullopt},
  };
  for (const auto& [program, arguments, answer] : cases)
    EXPECT_EQ(starter.RunToEnd(program, arguments), answer) << program << " " << ::testing::PrintToString(arguments);
}

}  // namespace
}  // namespace ixo
