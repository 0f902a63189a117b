// ixoengine --headless under a limit of its address space, as a machine short of
// memory would run it: scripts that would build gigabytes of data are refused
// within the memory budget, and an allocation that fails anyway ends the event
// it happened in, never the program. Each run's peak resident memory is printed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kGigabyte = rlim_t{1} << 30;
constexpr rlim_t kCpuSeconds = 60;

struct ChildRun {
  bool exited = false;
  int exit_code = -1;
  int signal = 0;
  long peak_kilobytes = 0;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs ixoengine on the script with its address space limited and the given
// environment entries added, its output kept in files of the test's own folder.
ChildRun RunEngine(const std::string& script, rlim_t address_limit, const std::vector<std::string>& environment) {
  const fs::path folder = fs::path(testing::TempDir()) / ("memory_limit_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string out_path = (folder / "out").string(), err_path = (folder / "err").string();
  const std::string script_path = std::string(IXO_MEMORY_OBJECTS_DIR) + "/" + script;

  // Everything the child needs is made before the fork.
  std::vector<std::string> arguments = {IXO_ENGINE_PATH, "--headless", "--dump-vars", script_path};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = environment;
  entries.push_back("IXO_HOME=" + (folder / "home").string());
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view inherited = *entry;
    if (!inherited.starts_with("IXO_SCRIPT_MEMORY_MB=") && !inherited.starts_with("IXO_HOME="))
      entries.emplace_back(inherited);
  }
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const rlimit memory{address_limit, address_limit};
    // A run that never ends is stopped by the processor time it may take.
    const rlimit time{kCpuSeconds, kCpuSeconds};
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &time) != 0 || out < 0 || err < 0 ||
        dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.exited = WIFEXITED(status);
  run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.peak_kilobytes = usage.ru_maxrss;
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  fs::remove_all(folder);
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct MemoryCase {
  const char* name;
  const char* script;
  rlim_t address_limit;
  std::vector<std::string> environment;
  const char* report;                 // on the error stream; "" for none
  std::vector<std::string> variables; // "name[0]=value" lines the dump must hold
};

class MemoryLimitTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimitTest, TheRunEndsNormally) {
  const MemoryCase& c = GetParam();
  const ChildRun run = RunEngine(c.script, c.address_limit, c.environment);
  std::cout << "peak resident memory of " << c.name << ": " << run.peak_kilobytes / 1024 << " MB\n";
  RecordProperty("peak_resident_kilobytes", std::to_string(run.peak_kilobytes));
  ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err.substr(0, 2000);
  EXPECT_EQ(run.exit_code, 0) << run.err.substr(0, 2000);
  for (const std::string& variable : c.variables) EXPECT_TRUE(Contains(run.out, variable + "\n")) << variable;
  if (*c.report) {
    EXPECT_TRUE(Contains(run.err, c.report)) << run.err.substr(0, 2000);
    // The event the refusals happened in went on to its end; nothing escaped.
    EXPECT_FALSE(Contains(run.out, "escaped[0]=")) << run.out.substr(0, 2000);
  }
}

constexpr const char* kDefaultLimitReport = "Not enough memory : the object's data would pass its limit of 1024 MB.";

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryLimitTest,
    testing::Values(
        MemoryCase{"ReplaceOfFourGigabytes", "replace.ixs", 6 * kGigabyte, {}, kDefaultLimitReport,
                   {"after[0]=went on"}},
        // Seven arrays of 128 MB fit in 1024 MB.
        MemoryCase{"FortyArraysAtTheirHighestIndex", "arrays.ixs", 6 * kGigabyte, {}, kDefaultLimitReport,
                   {"arrays[0]=7", "after[0]=went on"}},
        // Five images of 192 MB fit in 1024 MB.
        MemoryCase{"ImagesOf8192By8192", "images.ixs", 6 * kGigabyte, {}, kDefaultLimitReport,
                   {"images[0]=5", "after[0]=went on"}},
        MemoryCase{"ALimitSetByTheEnvironment", "arrays.ixs", 6 * kGigabyte, {"IXO_SCRIPT_MEMORY_MB=300"},
                   "Not enough memory : the object's data would pass its limit of 300 MB.",
                   {"arrays[0]=2", "after[0]=went on"}},
        // A budget larger than the address space: the allocation itself fails,
        // which ends the event as an escaped error, and the object goes on.
        MemoryCase{"AnAllocationThatFails", "images.ixs", 2 * kGigabyte, {"IXO_SCRIPT_MEMORY_MB=1048576"}, "",
                   {"escaped[0]=yes"}}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ixo
