// Running a program to its end: its exit status, found through PATH, each
// argument passed whole.
#include "platform/posix/spawn_process_starter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/test_folder.h"

namespace ixo {
namespace {

TEST(SpawnProcessStarterTest, RunToEndAnswersTheExitStatusOrNothingWhenTheProgramCannotStart) {
  // The engine switches are an engine's own: tools never get them.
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

// A started program gets its own arguments alone; an engine gets the host's
// switches first. Nobody waits for either: the test waits for what they write.
TEST(SpawnProcessStarterTest, OnlyEnginesGetTheHostsSwitches) {
  namespace fs = std::filesystem;
  const fs::path folder = test::FolderForThisTest("starter");
  fs::create_directories(folder);
  const fs::path program = folder / "record";
  std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
  fs::permissions(program, fs::perms::owner_all);
  auto arguments_received = [&] {
    const fs::path out = folder / "record.out";
    for (int waited = 0; waited < 1000 && !fs::exists(out); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(out);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fs::remove(out);
    return text;
  };
  platform::SpawnProcessStarter starter({"--headless"});
  ASSERT_TRUE(starter.Start(program, {"a b", "; rm -rf x"}));
  EXPECT_EQ(arguments_received(), "a b|; rm -rf x|");
  ASSERT_TRUE(starter.StartEngine(program, {"a b"}));
  EXPECT_EQ(arguments_received(), "--headless|a b|");
  fs::remove_all(folder);
}

// The children of this process, from the kernel's list of them.
std::vector<pid_t> Children() {
  std::ifstream list("/proc/self/task/" + std::to_string(gettid()) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// A started program that has ended is collected at the next start: an engine
// that starts programs all day leaves no zombies behind.
TEST(SpawnProcessStarterTest, EndedProgramsAreCollected) {
  platform::SpawnProcessStarter starter;
  const std::vector<pid_t> before = Children();
  ASSERT_TRUE(starter.Start("/bin/true", {}));
  ASSERT_EQ(Children().size(), before.size() + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // long enough for true to end
  ASSERT_TRUE(starter.Start("/bin/sleep", {"0.5"}));
  EXPECT_EQ(Children().size(), before.size() + 1) << "the ended program is still a child";
}

}  // namespace
}  // namespace ixo
