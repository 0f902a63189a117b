// A user of the test's own for installing: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// IXO_HOME and TMPDIR in a folder of the test's, the settings store in memory,
// and desktop tools that are only written down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/engine_install.h"
#include "settings/memory_settings_store.h"
#include "tests/support/memory_environment.h"
#include "tests/support/test_folder.h"

namespace ixo::test {

// The desktop's tools: each run is written down as "program arg arg"; a tool
// named in missing cannot be started.
class RecordingTools : public platform::ProcessStarter {
 public:
  bool Start(const std::string&, const std::vector<std::string>&) override { return false; }
  std::optional<int> RunToEnd(const std::string& program, const std::vector<std::string>& arguments) override {
    std::string run = program;
    for (const std::string& argument : arguments) run += " " + argument;
    runs.push_back(run);
    if (missing.contains(program)) return std::nullopt;
    return 0;
  }
  std::vector<std::string> runs;
  std::set<std::string> missing;
};

class InstallTest : public ::testing::Test {
 protected:
  InstallTest()
      : root_(FolderForThisTest("Install")),
        environment_({{"HOME", (root_ / "home").string()},
                      {"XDG_DATA_HOME", (root_ / "data").string()},
                      {"XDG_CONFIG_HOME", (root_ / "config").string()},
                      {"IXO_HOME", (root_ / "ixo").string()},
                      {"TMPDIR", (root_ / "tmp").string()}}) {
    std::filesystem::create_directories(root_ / "tmp");
  }
  ~InstallTest() override { std::filesystem::remove_all(root_); }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path config() const { return root_ / "config"; }
  std::filesystem::path installed() const { return root_ / "home" / ".local" / "bin" / "ixoengine"; }

  // The files (not folders) below the test's folder, as paths relative to it.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), root_).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  system::MemorySettingsStore store_;
  RecordingTools tools_;
  std::vector<std::string> told_;

 private:
  std::filesystem::path root_;

 protected:
  MemoryEnvironment environment_;
  install::InstallServices services_{store_, environment_, tools_,
                                     [this](const std::string& notice) { told_.push_back(notice); }};
};

}  // namespace ixo::test
