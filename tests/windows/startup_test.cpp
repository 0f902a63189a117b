#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "base/ascii_case.h"
#include "families/ixo/object_package.h"
#include "interp/script_file.h"
#include "package/package_builder.h"
#include "platform/posix/host_path.h"
#include "source/script_source.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

class RecordingStarter : public platform::ProcessStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    started.emplace_back(program, arguments);
    return true;
  }
  // Start-up never waits for a program.
  std::optional<int> RunToEnd(const std::string&, const std::vector<std::string>&) override { return std::nullopt; }
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

// Packages built from script sources in a folder of the test's own. The folder's
// name has capitals, so finding a package named in lower case needs the path
// function.
class StartupTest : public ScriptTest {
 protected:
  StartupTest() {
    root_ = test::FolderForThisTest("Startup");
    fs::create_directories(root_ / "Source");
    engine().header.object_id = "OBJ";
    runner().set_process_starter(starter_);
  }
  ~StartupTest() override { fs::remove_all(root_); }

  std::string BuildObject(const std::string& source, const std::string& family_id = "FAMILY") {
    source::AssembleResult assembled = source::Assemble(source, "identity.ixs");
    EXPECT_FALSE(assembled.error);
    std::ofstream(root_ / "Source" / "identity.vexe", std::ios::binary) << EncodeScriptFile(assembled.lines);
    std::string package = (root_ / "Clock.IXO").string();
    EXPECT_EQ(BuildObjectPackage(engine(), (root_ / "Source").string() + "/", package, "", false, family_id),
              BuildOutcome::kBuilt);
    return package;
  }

  fs::path root_;
  RecordingStarter starter_;
};

TEST_F(StartupTest, RunsAPackageAndRemovesItsFolderAfterwards) {
  std::string package = BuildObject(
      "event.initialize()\n  &order[] = s(initialize)\nevent.end()\n"
      "event.load()\n  &order[] = s(load)\nevent.end()\n"
      "event.terminate()\n  &order[] = s(terminate)\nevent.end()\n");
  ASSERT_TRUE(runner().RunPackage({"/usr/bin/ixoengine", package, ""}));
  EXPECT_EQ(events(), (std::vector<std::string>{"initialize", "load", "terminate"}));
  const std::string folder = engine().header.extraction_folder;
  EXPECT_NE(folder.find("/zodizarez/OBJ-"), std::string::npos) << folder;
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(engine().header.object_name, "clock");
  EXPECT_EQ(engine().header.package_path, ixo::LowerAscii(package));
  EXPECT_TRUE(starter_.started.empty());
}

// The restart passes the package as one argument, whatever its name holds, and
// both runs say why the package cannot run.
TEST_F(StartupTest, AFailedExtractionSaysWhyAndRestartsOnce) {
  std::string package = (root_ / "We\"ird \"name\" x.ixo").string();
  std::ofstream(package) << "not a package";
  EXPECT_FALSE(runner().RunPackage({"/usr/bin/ixoengine", package, ""}));
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].first, "/usr/bin/ixoengine");
  EXPECT_EQ(starter_.started[0].second, (std::vector<std::string>{ixo::LowerAscii(package), "/norestart"}));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("shorter than a package header"), std::string::npos) << reports()[0];
  EXPECT_NE(reports()[0].find("trying once more"), std::string::npos) << reports()[0];
  EXPECT_EQ(output(), "");

  // The restarted run carries "/norestart": it tells the user and stops there.
  EXPECT_FALSE(runner().RunPackage({"/usr/bin/ixoengine", starter_.started[0].second[0], " /NoRestart "}));
  EXPECT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_EQ(output().find("[message] Cannot open this object : " + ixo::LowerAscii(package)), 0u) << output();
}

// A failed allocation in the first events or the last ones ends that event,
// not the program: the object still starts, and still closes its windows.
TEST_F(StartupTest, FailedAllocationsAtStartAndEndAreEscapedErrors) {
  Run("event.initialize()\n  outofmemory()\n  &never = s(1)\nevent.end()\n"
      "event.exception()\n  var.inc(exceptions)\nevent.end()\n"
      "event.load()\n  &loaded = s(1)\nevent.end()\n"
      "event.terminate()\n  outofmemory()\nevent.end()\n");
  EXPECT_EQ(Var("never"), "<missing>");
  EXPECT_EQ(Var("loaded"), "1");
  EXPECT_EQ(Var("exceptions"), "2");  // one for "initialize", one for "terminate"
  EXPECT_EQ(engine().context.last_error, "Not enough memory.");
  EXPECT_TRUE(engine().context.shutting_down);
}

// Other engines count those that run an object or a family by the names the
// running engine holds; it gives them back when the object ends.
TEST_F(StartupTest, WhileAnObjectRunsItsEngineHoldsItsObjectAndFamilyNames) {
  std::string package = BuildObject("event.load()\nevent.end()\n");
  const std::vector<std::string> names{"sem_zodizarezOBJ", "sem_zodizarezFAMILY"};
  std::vector<int> counts_at_load;
  engine().hooks.on_event_started = [&](const std::string& name, int) {
    if (name == "load")
      for (const std::string& held : names) counts_at_load.push_back(semaphores().CountOf(held));
  };
  ASSERT_TRUE(runner().RunPackage({"/usr/bin/ixoengine", package, ""}));
  EXPECT_EQ(counts_at_load, (std::vector<int>{101, 101}));
  for (const std::string& held : names) EXPECT_EQ(semaphores().CountOf(held), 100) << held;
}

// An empty family id would name all engines, which the engine's start holds
// already: an object without a family is not counted twice among them.
TEST_F(StartupTest, AnObjectWithoutAFamilyHoldsNoFamilyName) {
  std::string package = BuildObject("event.load()\nevent.end()\n", "");
  int engines_at_load = -1;
  engine().hooks.on_event_started = [&](const std::string& name, int) {
    if (name == "load") engines_at_load = semaphores().CountOf(platform::kInstanceSemaphoreName);
  };
  ASSERT_TRUE(runner().RunPackage({"/usr/bin/ixoengine", package, ""}));
  EXPECT_EQ(engines_at_load, 100);
}

// Each run extracts into a folder of its own, never the same name twice.
TEST_F(StartupTest, EveryRunGetsANewFolder) {
  std::string package = BuildObject("event.initialize()\nevent.end()\n");
  std::set<std::string> folders;
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(runner().RunPackage({"/usr/bin/ixoengine", package, ""}));
    folders.insert(engine().header.extraction_folder);
  }
  EXPECT_EQ(folders.size(), 3u);
}

TEST_F(StartupTest, ExplainsWhatItCannotRun) {
  struct Case {
    RunArguments arguments;
    const char* message;
  };
  for (const Case& c : {Case{{"/opt/ixoengine", "/setupx", ""}, "[message] Cannot read this file : /setupx\n"},
                        Case{{"/nowhere/Clock.EXE", "", ""},
                             "[message] Cannot find /nowhere/Clock.ixo\n\nIxoEngine version 252\n"},
                        Case{{"/nowhere/clock", "", ""},
                             "[message] Cannot find /nowhere/clock.ixo\n\nIxoEngine version 252\n"},
                        Case{{"/opt/ixoengine", "/Nowhere/Ball.IXO", ""},
                             "[message] Cannot find /nowhere/ball.ixo\n\nIxoEngine version 252\n"}}) {
    std::ostringstream out, err;
    HeadlessRunner runner(out, err);
    EXPECT_FALSE(runner.RunPackage(c.arguments));
    EXPECT_EQ(out.str(), c.message);
  }
}

TEST_F(StartupTest, HostPathsFollowBackslashesDrivesAndAnyLetterCase) {
  fs::create_directories(root_ / "Objects" / "Sub");
  std::ofstream(root_ / "Objects" / "Sub" / "Clock.IXO") << "x";
  const std::string root = root_.string();
  const std::string lower_root = ixo::LowerAscii(root);
  struct Case {
    std::string written;
    std::string resolved;
  };
  for (const Case& c : {
           Case{root + "/Objects/Sub/Clock.IXO", root + "/Objects/Sub/Clock.IXO"},
           Case{lower_root + "/objects/sub/clock.ixo", root + "/Objects/Sub/Clock.IXO"},
           Case{lower_root + "\\OBJECTS\\sub\\clock.ixo", root + "/Objects/Sub/Clock.IXO"},
           Case{"c:" + lower_root + "\\objects", root + "/Objects"},
           Case{lower_root + "/objects/new/file.txt", root + "/Objects/new/file.txt"},
           Case{"C:\\", "/"},
       })
    EXPECT_EQ(HostPath(c.written), c.resolved) << c.written;
}

}  // namespace
}  // namespace ixo
