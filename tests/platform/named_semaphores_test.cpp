// Named semaphores: engines in separate processes count each other, a killed
// engine's count comes back, the maximum holds, and hostile names stay inside
// the semaphore folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/headless/memory_named_semaphores.h"
#include "platform/posix/sysv_named_semaphores.h"
#include "tests/support/test_folder.h"

namespace ixo::platform {
namespace {

namespace fs = std::filesystem;

class SemaphoreFolder : public testing::Test {
 protected:
  void SetUp() override { fs::remove_all(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  const fs::path folder_ = test::FolderForThisTest("semaphores");
};

// A child process that holds a count on a name until it is told to end (its
// pipe closes) or killed.
class HoldingProcess {
 public:
  HoldingProcess(const fs::path& folder, const std::string& name) {
    int ready[2], hold[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(hold), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      SysvNamedSemaphores semaphores(folder);
      {
        HeldCount count(semaphores, name);
        char byte = count.previous_count() ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        (void)!read(hold[0], &byte, 1);  // returns when the parent closes its end
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1) << "the child could not add its count";
    close(ready[0]);
  }
  ~HoldingProcess() {
    if (pid_ > 0) End();
  }

  void Kill() { Reap(SIGKILL); }
  void End() { Reap(0); }

 private:
  void Reap(int signal) {
    close(hold_);
    if (signal) kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  int hold_ = -1;
};

TEST_F(SemaphoreFolder, EnginesInOtherProcessesAreCountedAndAKilledOneGivesItsCountBack) {
  SysvNamedSemaphores semaphores(folder_);
  const std::string name = "sem_zodizarezCLOCK";
  EXPECT_EQ(CountHolders(semaphores, name), 0);
  {
    HoldingProcess first(folder_, name);
    HoldingProcess second(folder_, name);
    EXPECT_EQ(CountHolders(semaphores, name), 2);
    EXPECT_EQ(CountHolders(semaphores, "sem_zodizarezOTHER"), 0);

    second.Kill();
    EXPECT_EQ(CountHolders(semaphores, name), 1);
    first.End();
    EXPECT_EQ(CountHolders(semaphores, name), 0);
  }
  // Names nobody holds any more leave no file behind.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(SemaphoreFolder, AHolderSeesTheCountBeforeItsOwn) {
  SysvNamedSemaphores semaphores(folder_);
  HeldCount first(semaphores, "sem_zodizarez");
  HeldCount second(semaphores, "sem_zodizarez");
  EXPECT_EQ(first.previous_count(), kSemaphoreInitialCount);
  EXPECT_EQ(second.previous_count(), kSemaphoreInitialCount + 1);
}

TEST_F(SemaphoreFolder, AStaleKeyInTheNameFileMakesANewSemaphore) {
  SysvNamedSemaphores semaphores(folder_);
  fs::create_directories(folder_);
  // What a file left from before a restart holds: a key no semaphore has.
  for (const char* stale : {"12345\n", "not a key", ""}) {
    std::ofstream(folder_ / "sem_zodizarez") << stale;
    HeldCount count(semaphores, "sem_zodizarez");
    EXPECT_EQ(count.previous_count(), kSemaphoreInitialCount) << stale;
    EXPECT_EQ(CountHolders(semaphores, "sem_zodizarez"), 1) << stale;
  }
}

TEST(SemaphoreFileNames, HostileNamesBecomeOneSafeFileName) {
  const std::string long_name(600, 'a');
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"sem_zodizarezCLOCK-2", "sem_zodizarezCLOCK-2"},
      {"sem_zodizarez../../x", "sem_zodizarez%2E%2E%2F%2E%2E%2Fx"},
      {"..", "%2E%2E"},
      {"", "%"},
      {std::string("a\0b", 3), "a%00b"},
      {"C:\\\xD6", "C%3A%5C%D6"},
  };
  for (const auto& c : cases) EXPECT_EQ(SysvNamedSemaphores::FileNameOf(c.name), c.file);

  const std::string file = SysvNamedSemaphores::FileNameOf(long_name);
  EXPECT_LE(file.size(), 200u);
  EXPECT_NE(file, SysvNamedSemaphores::FileNameOf(long_name + "b")) << "long names stay apart";
}

// Both implementations: a hundred holders at most, and the ones turned away
// take nothing back when they close.
TEST_F(SemaphoreFolder, CountsStopAtTheMaximumAndRefusedHoldersTakeNothingBack) {
  MemoryNamedSemaphores in_memory;
  SysvNamedSemaphores system_wide(folder_);
  for (NamedSemaphores* semaphores : std::vector<NamedSemaphores*>{&in_memory, &system_wide}) {
    std::vector<std::unique_ptr<HeldCount>> holders;
    for (int i = 0; i < 100; ++i) holders.push_back(std::make_unique<HeldCount>(*semaphores, "sem_zodizarez"));
    auto refused = std::make_unique<HeldCount>(*semaphores, "sem_zodizarez");
    EXPECT_FALSE(refused->previous_count());
    EXPECT_EQ(CountHolders(*semaphores, "sem_zodizarez"), 100);
    refused.reset();
    EXPECT_EQ(CountHolders(*semaphores, "sem_zodizarez"), 100);
    holders.resize(40);
    EXPECT_EQ(CountHolders(*semaphores, "sem_zodizarez"), 40);
  }
}

}  // namespace
}  // namespace ixo::platform
