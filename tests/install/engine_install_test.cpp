// Installing the running program, taking it away again, and installing a
// starter engine that a script placed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/engine_version.h"
#include "install/engine_install.h"
#include "platform/desktop_host_module_places.h"
#include "tests/install/install_fixture.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;
using testing_support::Failed;
using testing_support::Succeeded;

// Installs go into a folder tree under root(). module() is where the installed desktop module must
// land.
class EngineInstallTest : public test::InstallTest {
 protected:
  fs::path module() const { return root() / "home" / ".local" / "lib" / "ixoengine" / "ixoengine-desktop.so"; }

  // A program of the test's own (a copy of the running test, a real program
  // of this machine), with its module beside it or in lib/ixoengine/.
  fs::path MakeProgram(const fs::path& folder, bool module_in_lib) {
    fs::create_directories(folder / "bin");
    const fs::path program = folder / "bin" / "ixoengine";
    fs::copy_file("/proc/self/exe", program);
    // With module_in_lib the module sits in lib/ixoengine next to bin, as in an installed prefix.
    // Otherwise it sits beside the program, as in a build folder.
    const fs::path module_place = module_in_lib ? folder / "lib" / "ixoengine" : folder / "bin";
    // The module's text names its folder, so a test can tell which install's module was copied.
    Write(module_place / platform::kDesktopHostModuleName, "module of " + folder.filename().string());
    return program;
  }
};

// Both layouts install to the same place in turn. The second case therefore also checks that an
// earlier install is replaced, with the module text naming the current folder.
TEST_F(EngineInstallTest, InstallingCopiesTheProgramAndItsModuleAndReplacesAnEarlierInstall) {
  // (where the program runs from, where its module lies)
  const std::pair<const char*, bool> cases[] = {{"build", false}, {"prefix", true}};
  for (const auto& [name, in_lib] : cases) {
    const fs::path program = MakeProgram(root() / name, in_lib);
    ASSERT_TRUE(Succeeded(install::InstallEngine(services_, program))) << name;
    EXPECT_EQ(Read(installed()), Read(program)) << name;
    EXPECT_EQ(Read(module()), std::string("module of ") + name);
    // The installed program must keep its owner execute bit.
    EXPECT_NE(fs::status(installed()).permissions() & fs::perms::owner_exec, fs::perms::none);
  }
  // After installing, the class store holds this build's version number, and the engine is found
  // at installed().
  EXPECT_EQ(install::InstalledEngineVersion(store_), kEngineVersionNumber);
  EXPECT_EQ(install::InstalledEnginePath(environment_), installed());
}

// Optional modules found beside the program are copied next to the desktop module. Uninstalling
// removes them along with the emptied module folder.
TEST_F(EngineInstallTest, TheOptionalModulesGoAlongWhereTheyWereBuiltAndWithTheUninstall) {
  const fs::path program = MakeProgram(root() / "build", false);
  const fs::path bare = MakeProgram(root() / "bare", false);
  for (const char* name : platform::kOptionalModuleNames)
    Write(program.parent_path() / name, std::string(name) + " of build");
  // Each optional module is expected in the folder of the installed desktop module.
  auto installed = [this](const char* name) { return module().parent_path() / name; };
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, program)));
  for (const char* name : platform::kOptionalModuleNames)
    EXPECT_EQ(Read(installed(name)), std::string(name) + " of build");
  // A build without them leaves none of the earlier install behind.
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, bare)));
  for (const char* name : platform::kOptionalModuleNames) EXPECT_FALSE(fs::exists(installed(name))) << name;
  // The install is repeated so the uninstall has optional modules to remove.
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, program)));
  const install::Uninstalled uninstalled = install::UninstallEngine(services_);
  EXPECT_TRUE(uninstalled.problems.empty());
  for (const char* name : platform::kOptionalModuleNames) EXPECT_FALSE(fs::exists(installed(name))) << name;
  EXPECT_FALSE(fs::exists(module().parent_path()));
}

// With no module beside the program and none in lib, the install fails, names the module and
// copies nothing.
TEST_F(EngineInstallTest, AProgramWithoutItsModuleIsNotInstalledAndSaysWhy) {
  const fs::path program = MakeProgram(root() / "bare", false);
  fs::remove(program.parent_path() / platform::kDesktopHostModuleName);
  EXPECT_TRUE(Failed(install::InstallEngine(services_, program), "ixoengine-desktop.so is neither beside"));
  EXPECT_FALSE(fs::exists(installed()));
}

// A link at the install place is replaced by a regular file, not written through, so the file it
// pointed to keeps its text.
TEST_F(EngineInstallTest, AnInstallOverALinkReplacesTheLinkNotTheProgramItPointsTo) {
  const fs::path program = MakeProgram(root() / "build", false);
  const fs::path elsewhere = root() / "elsewhere";
  Write(elsewhere, "another program");
  fs::create_directories(installed().parent_path());
  fs::create_symlink(elsewhere, installed());
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, program)));
  EXPECT_FALSE(fs::is_symlink(installed()));
  EXPECT_EQ(Read(elsewhere), "another program");
}

TEST_F(EngineInstallTest, UninstallingRemovesTheProgramTheModuleAndEverythingRegistered) {
  const fs::path program = MakeProgram(root() / "build", false);
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, program)));
  const std::vector<std::string> before = Files();

  install::Uninstalled uninstalled = install::UninstallEngine(services_);
  // removed lists the program and then the module, and the class tree is left with no keys at all.
  EXPECT_EQ(uninstalled.removed, (std::vector<fs::path>{installed(), module()}));
  EXPECT_TRUE(uninstalled.problems.empty()) << uninstalled.problems.front();
  EXPECT_FALSE(fs::exists(module().parent_path())) << "the module's folder went with its last file";
  EXPECT_TRUE(testing_support::Holds(store_.SubKeys(system::Root::kClassesRoot, ""), std::vector<std::string>{}));
  // Only the build folder's own program and module remain.
  EXPECT_EQ(Files(), (std::vector<std::string>{"build/bin/ixoengine", "build/bin/ixoengine-desktop.so"}))
      << "installed were: " << ::testing::PrintToString(before);

  // Again, with nothing installed: nothing to remove, nothing wrong.
  uninstalled = install::UninstallEngine(services_);
  EXPECT_TRUE(uninstalled.removed.empty());
  EXPECT_TRUE(uninstalled.problems.empty()) << uninstalled.problems.front();
}

// A file the user put in the module folder survives, so the folder goes only when it ends up
// empty.
TEST_F(EngineInstallTest, UninstallingKeepsWhatElseIsInTheModulesFolder) {
  ASSERT_TRUE(Succeeded(install::InstallEngine(services_, MakeProgram(root() / "build", false))));
  Write(module().parent_path() / "notes.txt", "mine");
  install::UninstallEngine(services_);
  EXPECT_EQ(Read(module().parent_path() / "notes.txt"), "mine");
}

class StarterInstallTest : public EngineInstallTest {
 protected:
  // The starter path comes from the environment. The next test pins it under
  // tmp/zodizarez/[starter] with 252 in the file name.
  fs::path starter() const { return install::StarterEnginePath(environment_); }

  // Writes the bytes and then sets the mode, since the execute bits decide whether the starter
  // counts as runnable.
  void PlaceStarter(const std::string& bytes, mode_t mode) {
    Write(starter(), bytes);
    ASSERT_EQ(chmod(starter().c_str(), mode), 0);
  }

  // The running test binary, used as a program of this machine.
  static std::string OwnProgram() { return Read("/proc/self/exe"); }
};

TEST_F(StarterInstallTest, TheStarterLiesInTheEnginesTemporaryFolder) {
  EXPECT_EQ(starter(), root() / "tmp" / "zodizarez" / "[starter]" / "zodizarez252.exe");
}

// A runnable program of this machine is copied to installed() and registered with version 252. Its
// open command quotes the path and passes the file as %1.
TEST_F(StarterInstallTest, AProgramOfThisMachineIsCopiedAndRegistered) {
  PlaceStarter(OwnProgram(), 0755);
  EXPECT_EQ(install::InstallStarter(services_, starter()), install::StarterInstall::kSuccess);
  EXPECT_EQ(Read(installed()), OwnProgram());
  EXPECT_EQ(install::InstalledEngineVersion(store_), 252);
  EXPECT_TRUE(testing_support::Holds(
      store_.ReadString(system::Root::kClassesRoot, "zodizarez\\shell\\open\\command", ""),
      std::optional<std::string>("\"" + installed().string() + "\" \"%1\"")));
}

TEST_F(StarterInstallTest, OnlyAProgramOfThisMachineThatMayRunIsCopied) {
  std::string other_machine = OwnProgram();
  // Bytes 18 and 19 of an ELF header hold e_machine, and flipping one bit of the low byte names
  // another processor.
  other_machine[18] = static_cast<char>(other_machine[18] ^ 0x40);  // another e_machine
  std::string shared_object = OwnProgram();
  // Bytes 16 and 17 hold e_type.
  shared_object[16] = 1;  // a relocatable object file, not a program
  shared_object[17] = 0;
  // (what lies where the starter should be, its permissions)
  const std::tuple<const char*, std::string, mode_t> cases[] = {
      {"a text file marked as runnable", "#!/bin/sh\necho hello\n", 0755},
      {"a program not marked as runnable", OwnProgram(), 0644},
      {"a program for another processor", other_machine, 0755},
      {"an object file", shared_object, 0755},
      {"an ELF header cut short", OwnProgram().substr(0, 10), 0755},
  };
  // Each starter must be refused with kCannotCopyFile. told_ is cleared first so exactly one
  // message is counted per case. Ten bytes end before the 16-byte ELF identification.
  for (const auto& [what, bytes, mode] : cases) {
    PlaceStarter(bytes, mode);
    told_.clear();
    EXPECT_EQ(install::InstallStarter(services_, starter()), install::StarterInstall::kCannotCopyFile) << what;
    EXPECT_FALSE(fs::exists(installed())) << what;
    EXPECT_EQ(told_.size(), 1u) << what << ": the reason is told";
  }
  // With no starter file at all, the answer is the same.
  fs::remove(starter());
  EXPECT_EQ(install::InstallStarter(services_, starter()), install::StarterInstall::kCannotCopyFile) << "no starter";
}

// A link to a real program placed where the starter goes is refused, not followed.
TEST_F(StarterInstallTest, ALinkInPlaceOfTheStarterIsNotFollowed) {
  fs::create_directories(starter().parent_path());
  fs::create_symlink("/proc/self/exe", starter());
  EXPECT_EQ(install::InstallStarter(services_, starter()), install::StarterInstall::kCannotCopyFile);
  EXPECT_FALSE(fs::exists(installed()));
}

// The version stored under .ixo is compared with the starter's 252. A higher one keeps the
// installed engine and answers kNewerVersionFound, while an equal or lower one is replaced.
TEST_F(StarterInstallTest, ANewerInstalledEngineIsKeptAndAnOlderOneReplaced) {
  Write(installed(), "the installed engine");
  // (the installed version, the answer, whether the starter replaced it)
  const std::tuple<const char*, install::StarterInstall, bool> cases[] = {
      {"253", install::StarterInstall::kNewerVersionFound, false},
      {"252", install::StarterInstall::kSuccess, true},
      {"251", install::StarterInstall::kSuccess, true},
  };
  for (const auto& [version, answer, replaced] : cases) {
    // Reset in each case, so a replacement in the case before cannot make this one pass.
    Write(installed(), "the installed engine");
    ASSERT_TRUE(Succeeded(store_.WriteString(system::Root::kClassesRoot, ".ixo", "Version", version)));
    PlaceStarter(OwnProgram(), 0755);
    EXPECT_EQ(install::InstallStarter(services_, starter()), answer) << version;
    EXPECT_EQ(Read(installed()) == OwnProgram(), replaced) << version;
  }
}

}  // namespace
}  // namespace ixo
