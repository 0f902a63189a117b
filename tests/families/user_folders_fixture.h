// An engine whose user lives in a folder of the test's own: HOME, the XDG
// folders, IXO_HOME and TMPDIR all point inside it, handed to the engine as its
// environment, and the settings store is a real database in IXO_HOME.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "settings/sqlite_settings_store.h"
#include "tests/support/memory_environment.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"

namespace ixo {

class UserFoldersTest : public ScriptTest {
 protected:
  UserFoldersTest() {
    root_ = test::FolderForThisTest("User");
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(home());
    environment_ = std::make_unique<test::MemoryEnvironment>(std::map<std::string, std::string, std::less<>>{
        {"HOME", home().string()},
        {"XDG_CONFIG_HOME", config().string()},
        {"IXO_HOME", ixo_home().string()},
        {"TMPDIR", temporary().string()},
        {"USER", "ada"},
    });
    engine().platform.environment = environment_.get();
    store_ = std::make_unique<system::SqliteSettingsStore>(ixo_home() / system::kSettingsDatabaseName);
    runner().set_settings(*store_);
  }
  ~UserFoldersTest() override {
    store_.reset();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path config() const { return root_ / "home" / "config"; }
  std::filesystem::path ixo_home() const { return root_ / "ixo"; }
  std::filesystem::path temporary() const { return root_ / "tmp"; }
  system::SettingsStore& store() { return *store_; }

  void WriteUserDirs(const std::string& text) {
    std::filesystem::create_directories(config());
    std::ofstream(config() / "user-dirs.dirs", std::ios::binary) << text;
  }

  // A command's answer; "<none>" for no result.
  std::string Answer(const std::vector<std::string>& path, const std::vector<std::string>& parameters) {
    return Command(path, parameters).value_or("<none>");
  }

  std::filesystem::path root_;
  std::unique_ptr<test::MemoryEnvironment> environment_;
  std::unique_ptr<system::SqliteSettingsStore> store_;
};

}  // namespace ixo
