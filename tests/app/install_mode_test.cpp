// /setup and /uninstall refuse while another engine runs: they say so and
// touch nothing.
#include "app/install_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

TEST(InstallModeTest, WhileAnotherEngineRunsNothingIsInstalledOrRemoved) {
  const fs::path home = test::FolderForThisTest("InstallMode");
  fs::create_directories(home / ".local" / "bin");
  const fs::path installed = home / ".local" / "bin" / "ixoengine";
  std::ofstream(installed) << "an installed engine";
  // The modes read the process's own environment: a user of the test's own, no display.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("IXO_HOME", (home / "ixo").c_str(), 1);
  unsetenv("DISPLAY");

  // (the mode, what it says)
  const std::pair<int (*)(const std::string&, bool, std::ostream&, std::ostream&), const char*> cases[] = {
      {RunInstallMode, "An object is still running. Please close it before running install.\n"},
      {RunUninstallMode, "An object is still running. Please close it before running uninstall.\n"},
  };
  for (const auto& [mode, message] : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(mode("/proc/self/exe", true, out, err), 1);
    EXPECT_EQ(out.str(), message);
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (!entry.is_directory()) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{installed});
  fs::remove_all(home);
}

}  // namespace
}  // namespace ixo
