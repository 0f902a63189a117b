/*
 * Tests of the "app" command family, run on a headless engine whose folders and environment all
 * lie in a folder of each test's own. The fixture gives the engine a memory environment and a
 * RecordingStarter, so no test starts a real process. BuildObject assembles a script, writes it to
 * a Source folder and packs it as clock.ixo with the family id "FAMILY". NewRun makes a second
 * HeadlessRunner that shares the fixture's settings, semaphores and environment, so a package run
 * sees the same installation entries and instance counts as the fixture's own engine. Each test
 * calls commands by their keyword path and checks results, reports, settings, windows and recorded
 * starts.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "families/ixo/object_package.h"
#include "image/ico_codec.h"
#include "install/engine_install.h"
#include "interp/event_runner.h"
#include "interp/script_file.h"
#include "interp/script_loader.h"
#include "source/script_source.h"
#include "tests/support/memory_environment.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

// Opening text of the report for a keyword path that matches no command; UnknownWordsAreReported
// looks for it in each new report.
constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";
// Key of the settings store under which each uninstall entry is a subkey named after the entry;
// the uninstall tests read and list it under the local machine root.
constexpr const char* kUninstallList = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Records the programs started and starts none. Installing runs the desktop's
// tools to their end: those are answered as having run well.
class RecordingStarter : public platform::ProcessStarter {
 public:
  // Keeps the program and its arguments in order of starting and answers with starts, so a test
  // can make a start fail by setting starts to false.
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    started.emplace_back(program, arguments);
    return starts;
  }
  // Any program run to its end is answered with exit code 0, whatever its arguments.
  std::optional<int> RunToEnd(const std::string&, const std::vector<std::string>&) override { return 0; }
  // Each start as a pair of program and argument list, oldest first.
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  // What Start answers; ExecuteStarts... sets it to false to get the result "2".
  bool starts = true;
};

// An engine whose home, data, settings and temporary folders all lie in a folder
// of the test's own, and whose new processes are only recorded.
class AppFamilyTest : public ScriptTest {
 protected:
  // HOME, the XDG folders, IXO_HOME and TMPDIR all point inside root_, and PATH names only
  // root_/bin, so a program such as xdg-open is found only after PutOnPath places it there.
  AppFamilyTest() {
    root_ = test::FolderForThisTest("App");
    // TMPDIR and PATH name these two folders, so they must exist before the engine uses them; the
    // home folders are left for the engine to create.
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "bin");
    environment_ = test::MemoryEnvironment({{"HOME", (root_ / "home").string()},
                                            {"XDG_DATA_HOME", (root_ / "home/.local/share").string()},
                                            {"XDG_CONFIG_HOME", (root_ / "home/.config").string()},
                                            {"IXO_HOME", (root_ / "ixohome").string()},
                                            {"TMPDIR", (root_ / "tmp").string()},
                                            {"PATH", (root_ / "bin").string()}});
    // The engine reads its environment through this pointer; environment_ is a fixture member, so
    // it outlives every command of the test.
    engine().platform.environment = &environment_;
    runner().set_process_starter(starter_);
    // The object id names the instance semaphore, kInstanceSemaphoreName followed by "OBJ", which
    // CountInstancesCountsTheEnginesHoldingAName holds by hand.
    engine().header.object_id = "OBJ";
  }
  // Removes the whole test folder, including any installed engine, extraction folder or package
  // the test left there.
  ~AppFamilyTest() override { fs::remove_all(root_); }

  // Where "app reader install" puts the engine under the test's home; "app execute" starts this
  // path and "app reader filename" answers it.
  std::string Installed() const { return (root_ / "home/.local/bin/ixoengine").string(); }

  // A program of that name in the folder PATH names.
  void PutOnPath(const std::string& name) {
    const fs::path program = root_ / "bin" / name;
    // A shell script head is enough for a program file here; the owner permissions below make it
    // executable.
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
  }

  // The package of an object with that script, in the test's folder.
  std::string BuildObject(const std::string& source) {
    // Any error in the script fails the test at once through EXPECT_FALSE; the name identity.ixs
    // is only the name errors would carry.
    source::AssembleResult assembled = source::Assemble(source, "identity.ixs");
    EXPECT_FALSE(assembled.error);
    fs::create_directories(root_ / "Source");
    // The encoded script lines are written as identity.vexe, in binary so no line ending is
    // changed.
    std::ofstream(root_ / "Source" / "identity.vexe", std::ios::binary) << EncodeScriptFile(assembled.lines);
    std::string package = (root_ / "clock.ixo").string();
    // The folder is passed with a trailing slash; the family id "FAMILY" is what app.familyid()
    // later answers. Every call writes the same clock.ixo, so a later build replaces an earlier
    // one.
    EXPECT_EQ(BuildObjectPackage(engine(), (root_ / "Source").string() + "/", package, "", false, "FAMILY"),
              BuildOutcome::kBuilt);
    return package;
  }

  // all is the whole command line the script sees; APackageRunTells... puts the package itself
  // first, then its arguments.
  static RunArguments PackageRun(const std::string& package, std::vector<std::string> all = {}) {
    return {.program = "/usr/bin/ixoengine", .package = package, .restart = "", .all = std::move(all)};
  }

  // An engine runs one object: each run of a case gets an engine of its own,
  // with this test's environment, settings, semaphores and starter.
  struct OwnRun {
    // Declared before runner because runner is built from references to these two streams, and
    // members are built in order of declaration.
    std::ostringstream out, err;
    HeadlessRunner runner{out, err};
  };
  // Each run shares the fixture's settings and semaphores, so an instance held in one run is
  // counted in another; the starter is passed in so a case can record its starts apart from the
  // others.
  std::unique_ptr<OwnRun> NewRun(platform::ProcessStarter& starter) {
    auto run = std::make_unique<OwnRun>();
    run->runner.set_process_starter(starter);
    run->runner.set_settings(settings());
    run->runner.set_semaphores(semaphores());
    run->runner.engine().platform.environment = &environment_;
    return run;
  }

  fs::path root_;
  test::MemoryEnvironment environment_;
  RecordingStarter starter_;
};

// The cases show that only 1 to 12 read an argument: 0 and 13 give empty text though arguments
// exist at those places, -1 gives empty, "2*3" is evaluated to 6, and a parameter that is no
// number reads argument 1.
TEST_F(AppFamilyTest, GetParamReadsTheArgumentsAfterThePackage) {
  engine().startup.arguments = {"clock.ixo"};
  // Thirteen arguments after the package, so that argument 13 exists and its empty answer comes
  // from the limit, not from the list's end.
  for (int n = 1; n <= 13; ++n) engine().startup.arguments.push_back("arg" + std::to_string(n));
  struct Case {
    const char* n;
    const char* expected;
  };
  for (const Case& c : {Case{"0", ""}, Case{"1", "arg1"}, Case{"12", "arg12"}, Case{"13", ""}, Case{"-1", ""},
                        Case{"2*3", "arg6"}, Case{"not a number", "arg1"}})
    EXPECT_EQ(Command({"app", "getparam"}, {c.n}), c.expected) << c.n;

  // With one argument after the package, number 2 lies beyond the list and gives empty text.
  engine().startup.arguments = {"clock.ixo", "only"};
  EXPECT_EQ(Command({"app", "getparam"}, {"2"}), "") << "an argument not given is empty";
}

// The arguments of the command line reach the script of the package it runs,
// with the package's name and path.
TEST_F(AppFamilyTest, APackageRunTellsItsScriptWhereItCameFromAndWhatItWasGiven) {
  // Each call's answer is kept in a variable during the load event, so it can be read after the
  // run.
  const std::string package = BuildObject(
      "event.load()\n"
      "  &first = app.getparam(1)\n"
      "  &second = app.getparam(2)\n"
      "  &name = app.name()\n"
      "  &file = app.filename()\n"
      "  &family = app.familyid()\n"
      "event.end()\n");
  // The empty third argument keeps its place: app.getparam(2) reads it as empty rather than
  // reading "x".
  ASSERT_TRUE(runner().RunPackage(PackageRun(package, {package, "first one", "", "x"})));
  EXPECT_EQ(Var("first"), "first one");
  EXPECT_EQ(Var("second"), "");
  // The name is the package's file name clock.ixo without its extension.
  EXPECT_EQ(Var("name"), "clock");
  // The file name comes back with its ASCII letters in lower case.
  EXPECT_EQ(Var("file"), LowerAscii(package));
  EXPECT_EQ(Var("family"), "FAMILY");
}

// With "1" or "1yes" the extraction folder stays after the run; with "0" or an empty parameter it
// is removed.
TEST_F(AppFamilyTest, CloseKeepsTheExtractionFolderOnlyWhenAsked) {
  struct Case {
    const char* keep;
    bool kept;
  };
  for (const Case& c : {Case{"1", true}, Case{"1yes", true}, Case{"0", false}, Case{"", false}}) {
    // The keep value is part of the script, so each case builds its own package, replacing
    // clock.ixo.
    const std::string package = BuildObject(std::string("event.load()\n  app.close(") + c.keep +
                                            ")\n  &after = s(1)\nevent.end()\n");
    // A run of its own per case, so each case has its own extraction folder and engine state.
    std::unique_ptr<OwnRun> run = NewRun(starter_);
    ASSERT_TRUE(run->runner.RunPackage(PackageRun(package)));
    const std::string folder = run->runner.engine().header.extraction_folder;
    EXPECT_EQ(fs::exists(folder), c.kept) << c.keep;
    // Find gives a negative index for a variable that was never made: the line after app.close
    // never ran.
    EXPECT_LT(run->runner.engine().variables.Find("after"), 0) << "the event stops after the close";
    // A kept folder is removed here so it cannot be mistaken for the next case's folder.
    fs::remove_all(folder);
  }
}

// The close runs "unload", which refuses it: the event that asked stops all the
// same, the object runs on, and its next events run whole.
TEST_F(AppFamilyTest, CloseStopsItsEventEvenWhenUnloadRefusesIt) {
  // "go" closes the object; "unload" counts its runs and answers with app.cancelclose(1), which
  // refuses the close.
  Load(
      "event.go()\n"
      "  &before = s(1)\n"
      "  app.close(1)\n"
      "  &after = s(1)\n"
      "event.end()\n"
      "event.unload()\n"
      "  var.inc(unloads)\n"
      "  app.cancelclose(1)\n"
      "event.end()\n"
      "event.later()\n"
      "  &later1 = s(1)\n"
      "  &later2 = s(2)\n"
      "event.end()\n");
  ASSERT_TRUE(runner().Start());
  RaiseEvent(engine(), "go", false, 0, false);
  EXPECT_EQ(Var("before"), "1");
  // &after is never set: the go event stops at app.close although the close is refused.
  EXPECT_EQ(Var("after"), "<missing>");
  EXPECT_EQ(Var("unloads"), "1");
  // The refused close leaves the engine running and its main window in place.
  EXPECT_FALSE(engine().context.shutting_down);
  EXPECT_NE(runner().windows().at(0), nullptr);
  // -1 means no event line is running once the event has stopped.
  EXPECT_EQ(engine().context.current_line, -1);

  RaiseEvent(engine(), "later", false, 0, false);
  EXPECT_EQ(Var("later1"), "1");
  EXPECT_EQ(Var("later2"), "2");
}

// With no unload event to refuse it, app.close stops the event, shuts the engine down and removes
// its main window; with no parameter the extraction folder is not kept.
TEST_F(AppFamilyTest, CloseWithoutHandlersEndsTheObject) {
  Load("event.go()\n  app.close()\n  &after = s(1)\nevent.end()\n");
  ASSERT_TRUE(runner().Start());
  RaiseEvent(engine(), "go", false, 0, false);
  EXPECT_EQ(Var("after"), "<missing>");
  EXPECT_TRUE(engine().context.shutting_down);
  EXPECT_EQ(runner().windows().at(0), nullptr);
  EXPECT_FALSE(engine().startup.keep_folder);
}

// For both words "1" and "10" turn the switch on, "0" and an empty parameter turn it off.
TEST_F(AppFamilyTest, BoosterAndCancelCloseAreSwitches) {
  ASSERT_TRUE(runner().Start());
  // Each word is paired with the flag of the runner's windows it sets, so one loop checks both.
  for (const auto& [word, flag] : {std::pair<const char*, bool*>{"booster", &runner().windows().booster},
                                   std::pair<const char*, bool*>{"cancelclose", &runner().windows().cancel_close}}) {
    Command({"app", word}, {"1"});
    EXPECT_TRUE(*flag) << word;
    Command({"app", word}, {"0"});
    EXPECT_FALSE(*flag) << word;
    Command({"app", word}, {"10"});
    EXPECT_TRUE(*flag) << word;
    Command({"app", word}, {""});
    EXPECT_FALSE(*flag) << word;
  }
}

// Each argument is one argument of the new engine, empty ones too, and one more
// empty argument closes the list.
TEST_F(AppFamilyTest, ExecuteStartsTheInstalledEngineWithEveryArgumentApart) {
  // After the two given arguments come ten empty ones, then the one empty argument that closes the
  // list: 13 in all.
  const std::vector<std::string> empties(10, "");
  for (const char* form : {"", "hidden"}) {
    starter_.started.clear();
    // Both the plain and the "hidden" form answer "42" and start the installed engine once.
    EXPECT_EQ(Command({"app", "execute", form}, {"a b", "\"b\""}), "42") << form;
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].first, Installed());
    std::vector<std::string> expected{"a b", "\"b\""};
    expected.insert(expected.end(), empties.begin(), empties.end());
    expected.push_back("");
    EXPECT_EQ(starter_.started[0].second, expected) << form;
  }

  // Arguments stop at the first one that would bring their length to 64,000.
  starter_.started.clear();
  // 40000 and 23999 make 63999; the third argument would bring the length to 64000, so it and
  // everything after it are left out, and the list closes with one empty argument and without the
  // ten empty ones.
  const std::string long_one(40000, 'x'), second(23999, 'y'), third(1, 'z');
  Command({"app", "execute"}, {long_one, second, third, "w"});
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].second, (std::vector<std::string>{long_one, second, ""}));

  starter_.starts = false;
  // When the start fails the command answers "2".
  EXPECT_EQ(Command({"app", "execute"}, {"a"}), "2") << "not started";
}

TEST_F(AppFamilyTest, TitleIsKeptByTheApplication) {
  // The title starts as "ixo"; setting it gives no result, and an empty parameter reads the title
  // instead of clearing it. The bytes above 127 are kept as given.
  EXPECT_EQ(Command({"app", "title"}, {}), "ixo");
  EXPECT_EQ(Command({"app", "title"}, {"Clock \xE9t\xE9"}), kNoResult);
  EXPECT_EQ(runner().desktop().Title(), "Clock \xE9t\xE9");
  EXPECT_EQ(Command({"app", "title"}, {""}), "Clock \xE9t\xE9");
}

TEST_F(AppFamilyTest, IconLoadsAnIconFileAndReportsAMissingOne) {
  graphics::Image picture(16, 16);
  // A 16 by 16 picture encoded as an icon file, written to clock.ico below.
  const std::vector<uint8_t> icon = graphics::EncodeIcon(picture);
  std::ofstream(root_ / "clock.ico", std::ios::binary).write(reinterpret_cast<const char*>(icon.data()),
                                                            static_cast<std::streamsize>(icon.size()));
  const std::string missing = (root_ / "absent.ico").string();
  // A missing file gives one report naming its path and leaves the default icon size at 0 by 0.
  Command({"app", "icon"}, {missing});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(missing + " cannot be found."), std::string::npos) << reports()[0];
  EXPECT_EQ(runner().desktop().default_icon_size(), (platform::Size{0, 0}));

  Command({"app", "icon"}, {(root_ / "clock.ico").string()});
  // Once the file loads, the desktop's default icon size is 32 by 32 and no new report is made.
  EXPECT_EQ(runner().desktop().default_icon_size(), (platform::Size{32, 32}));
  EXPECT_EQ(reports().size(), 1u);
}

// Windows inside another go with it and are left alone; restoring brings back
// the minimised windows and leaves a maximised one as it is.
TEST_F(AppFamilyTest, MinimizeAndRestoreActOnTheShownTopLevelWindows) {
  Load("event.load()\nevent.end()\n");
  ASSERT_TRUE(runner().Start());
  // Lets the virtual desktop process the start for 100 milliseconds before windows are added.
  runner().desktop().RunFor(100);
  EngineWindows& windows = runner().windows();
  platform::VirtualDesktop& desktop = runner().desktop();
  CreateEngineWindow(windows, 1);
  CreateEngineWindow(windows, 2);
  // Window 2 gets window 1 as its parent, so it counts as inside window 1 and not as a top-level
  // window.
  windows.at(2)->parent_index = 1;
  const platform::WindowId main = windows.at(0)->native, other = windows.at(1)->native,
                           inside = windows.at(2)->native;
  desktop.Show(other);
  desktop.Show(inside);
  ASSERT_TRUE(desktop.window(main)->visible);
  auto state = [&](platform::WindowId window) { return desktop.window(window)->state; };

  // Main and other are minimised; inside keeps its normal state.
  Command({"app", "minimize"}, {});
  EXPECT_EQ(state(main), platform::WindowState::kMinimized);
  EXPECT_EQ(state(other), platform::WindowState::kMinimized);
  EXPECT_EQ(state(inside), platform::WindowState::kNormal);

  // Other is maximised before the restore, which brings main back to normal and leaves other
  // maximised.
  desktop.SetState(other, platform::WindowState::kMaximized);
  Command({"app", "restore"}, {});
  EXPECT_EQ(state(main), platform::WindowState::kNormal);
  EXPECT_EQ(state(other), platform::WindowState::kMaximized);
}

// Only a web address is handed to the desktop's opener, as its one argument.
TEST_F(AppFamilyTest, MinimumVersionEndsAnObjectTooNewForThisEngine) {
  // Places xdg-open on PATH so the opener can be found; the starter only records it.
  PutOnPath("xdg-open");
  const std::string opener = (root_ / "bin" / "xdg-open").string();
  struct Case {
    const char* minimum;
    const char* address;
    bool shown;
    bool opened;
  };
  for (const Case& c : {Case{"200", "http://example.org/", false, false},
                        Case{"252", "http://example.org/", false, false},
                        Case{"not a number", "http://example.org/", false, false},
                        Case{"300", "http://example.org/new", true, true},
                        Case{"253", "HTTPS://example.org/", true, true},
                        Case{"300", "file:///etc/passwd", true, false},
                        Case{"300", "--help http://example.org/", true, false},
                        Case{"300", "", true, false}}) {
    // A starter per case, so each case's expected starts are compared with its own list.
    RecordingStarter starter;
    std::unique_ptr<OwnRun> run = NewRun(starter);
    HeadlessRunner& runner = run->runner;
    // The message text uses "~" and "^^" where the shown message has line breaks, as the expected
    // output with "\r" shows.
    source::AssembleResult assembled = source::Assemble(
        std::string("event.load()\n  app.reader.version.minimum(") + c.minimum + ",Too old~Get^^the new one," +
            c.address + ")\n  &after = s(1)\nevent.end()\n",
        "test.ixs");
    ASSERT_FALSE(assembled.error);
    LoadScriptLines(runner.engine(), assembled.lines);
    // Runs the engine for 1000 milliseconds, long enough for the load event.
    runner.Run(1000);
    const std::string label = std::string(c.minimum) + " " + c.address;
    EXPECT_EQ(run->out.str(), c.shown ? "[message] Too old\rGet\rthe new one\n" : "") << label;
    // &after exists only when no message was shown, since showing the message stops the event.
    EXPECT_EQ(runner.engine().variables.Find("after") >= 0, !c.shown) << "the event stops after the check: " << label;
    const auto expected_starts = c.opened ? std::vector<std::pair<std::string, std::vector<std::string>>>{
                                                {opener, {c.address}}}
                                          : std::vector<std::pair<std::string, std::vector<std::string>>>{};
    EXPECT_EQ(starter.started, expected_starts) << label;
  }
}

// The create parameters are name, uninstall command, install folder, publisher, help link and
// icon; the empty publisher writes no value, and the help link is written both as HelpLink and
// URLInfoAbout.
TEST_F(AppFamilyTest, UninstallEntriesAreWrittenAndRemovedByName) {
  const std::string clock = std::string(kUninstallList) + "\\Clock";
  Command({"app", "uninstall", "create"},
          {"Clock", "ixoengine remove-clock", "/opt/clock", "", "http://help.example.org/", "clock.ico"});
  // A second entry with only a name, so the remove below can be shown to leave other entries
  // alone.
  Command({"app", "uninstall", "create"}, {"Ball"});
  EXPECT_TRUE(reports().empty()) << AllReports();
  using system::Root;
  struct Value {
    const char* name;
    std::optional<std::string> data;
  };
  for (const Value& v : {Value{"DisplayName", "Clock"}, Value{"UninstallString", "ixoengine remove-clock"},
                         Value{"InstallLocation", "/opt/clock"}, Value{"Publisher", std::nullopt},
                         Value{"HelpLink", "http://help.example.org/"},
                         Value{"URLInfoAbout", "http://help.example.org/"}, Value{"DisplayIcon", "clock.ico"}})
    EXPECT_EQ(*settings().ReadString(Root::kLocalMachine, clock, v.name), v.data) << v.name;

  // "clock" removes the entry made as "Clock": the name is matched whatever its case. Only Ball is
  // left.
  Command({"app", "uninstall", "remove"}, {"clock"});
  EXPECT_FALSE(*settings().OpenKey(Root::kLocalMachine, clock, false));
  EXPECT_EQ(*settings().SubKeys(Root::kLocalMachine, kUninstallList), (std::vector<std::string>{"Ball"}));
  // Removing an entry that is gone again makes no report.
  Command({"app", "uninstall", "remove"}, {"clock"});
  EXPECT_TRUE(reports().empty()) << "a missing entry is no error";
}

// A name that is empty, or only separators, would be the list's own key: writing
// the entry's values there or deleting it would damage every other entry.
TEST_F(AppFamilyTest, UninstallRefusesAnEntryWithoutAName) {
  using system::Root;
  // Ball exists first, so damage to the list's own key would show as a lost Ball or values written
  // beside it.
  Command({"app", "uninstall", "create"}, {"Ball"});
  // The names are empty, one backslash and two backslashes.
  for (const char* name : {"", "\\", "\\\\"}) {
    Command({"app", "uninstall", "create"}, {name, "ixoengine remove", "/opt"});
    Command({"app", "uninstall", "remove"}, {name});
    // No value is ever written on the list's own key, and Ball stays after each create and remove.
    EXPECT_EQ(*settings().ValueNames(Root::kLocalMachine, kUninstallList), std::vector<std::string>{}) << name;
    EXPECT_EQ(*settings().SubKeys(Root::kLocalMachine, kUninstallList), (std::vector<std::string>{"Ball"})) << name;
  }
  // The three refused creates give three reports; the removes of the same names give none.
  EXPECT_EQ(reports().size(), 3u) << "each refused create is reported";
  EXPECT_NE(AllReports().find("An uninstall entry needs a name"), std::string::npos) << AllReports();
}

// The engine's own version is 252; nothing is installed yet, so the installed version is "0".
TEST_F(AppFamilyTest, ReaderAnswersAboutTheEngineAndItsInstallation) {
  EXPECT_EQ(Command({"app", "reader", "version", "current"}, {}), "252");
  EXPECT_EQ(Command({"app", "reader", "filename"}, {}), Installed());
  EXPECT_EQ(Command({"app", "reader", "version", "installed"}, {}), "0");

  // A newer engine is never replaced.
  ASSERT_TRUE(settings().WriteString(system::Root::kClassesRoot, ".ixo", "Version", "300"));
  EXPECT_EQ(Command({"app", "reader", "version", "installed"}, {}), "300");
  EXPECT_EQ(Command({"app", "reader", "install"}, {}), "NewerVersionFound");
  EXPECT_FALSE(fs::exists(Installed()));
  ASSERT_TRUE(settings().DeleteKey(system::Root::kClassesRoot, ".ixo"));

  // No starter placed, then one that is no program.
  EXPECT_EQ(Command({"app", "reader", "install"}, {}), "CannotCopyFile");
  const fs::path starter = install::StarterEnginePath(environment_);
  fs::create_directories(starter.parent_path());
  std::ofstream(starter) << "not a program";
  fs::permissions(starter, fs::perms::owner_all);
  EXPECT_EQ(Command({"app", "reader", "install"}, {}), "CannotCopyFile");
  EXPECT_FALSE(fs::exists(Installed()));

  // A program of this machine is installed and the file types registered.
  fs::copy_file("/bin/true", starter, fs::copy_options::overwrite_existing);
  EXPECT_EQ(Command({"app", "reader", "install"}, {}), "Success");
  EXPECT_TRUE(fs::exists(Installed()));
  EXPECT_EQ(Command({"app", "reader", "version", "installed"}, {}), "252");

  // Uninstall gives no result and leaves the installed version at "0" again.
  EXPECT_EQ(Command({"app", "reader", "uninstall"}, {}), kNoResult);
  EXPECT_EQ(Command({"app", "reader", "version", "installed"}, {}), "0");
}

TEST_F(AppFamilyTest, ReaderWithoutASettingsStoreFindsNothingInstalledAndInstallsNothing) {
  // Without a settings store nothing counts as installed and install fails even with a real
  // program as starter.
  engine().platform.settings = nullptr;
  const fs::path starter = install::StarterEnginePath(environment_);
  fs::create_directories(starter.parent_path());
  fs::copy_file("/bin/true", starter);
  EXPECT_EQ(Command({"app", "reader", "version", "installed"}, {}), "0");
  EXPECT_EQ(Command({"app", "reader", "install"}, {}), "CannotCopyFile");
  EXPECT_EQ(Command({"app", "reader", "uninstall"}, {}), kNoResult);
  EXPECT_FALSE(fs::exists(Installed()));
}

// The name held is the semaphore prefix followed by the object id set in the fixture.
TEST_F(AppFamilyTest, CountInstancesCountsTheEnginesHoldingAName) {
  const std::string own = std::string(platform::kInstanceSemaphoreName) + "OBJ";
  EXPECT_EQ(Command({"app", "countinstances"}, {}), "0");
  // Each HeldCount holds one count of the name for as long as it lives.
  platform::HeldCount first(semaphores(), own);
  EXPECT_EQ(Command({"app", "countinstances"}, {}), "1");
  platform::HeldCount second(semaphores(), own);
  EXPECT_EQ(Command({"app", "countinstances"}, {}), "2");
  // Counting leaves no count of its own behind: counting again gives the same 2.
  EXPECT_EQ(Command({"app", "countinstances"}, {}), "2") << "counting gives its own count back";
  // A parameter names another id to count, here "FAM", which none holds until the HeldCount below.
  EXPECT_EQ(Command({"app", "countinstances"}, {"FAM"}), "0");
  platform::HeldCount family(semaphores(), std::string(platform::kInstanceSemaphoreName) + "FAM");
  EXPECT_EQ(Command({"app", "countinstances"}, {"FAM"}), "1");

  // The reader form counts the bare prefix name, which the object holds do not count towards.
  EXPECT_EQ(Command({"app", "reader", "countinstances"}, {}), "0");
  platform::HeldCount engine_count(semaphores(), platform::kInstanceSemaphoreName);
  EXPECT_EQ(Command({"app", "reader", "countinstances"}, {}), "1");

  // Without semaphores the count is 0 although three names are still held.
  engine().platform.semaphores = nullptr;
  EXPECT_EQ(Command({"app", "countinstances"}, {}), "0") << "an engine without semaphores counts nobody";
}

// A running object holds its object's name: alone it counts itself, and each
// other engine running the same object adds one.
TEST_F(AppFamilyTest, ARunningObjectCountsItselfAndTheOthersRunningIt) {
  // The load event keeps the count in &n.
  const std::string package = BuildObject("event.load()\n  &n = app.countinstances()\nevent.end()\n");
  for (int others = 0; others <= 1; ++others) {
    // When present, this HeldCount stands for one other engine running the object; it is released
    // when the optional goes at the end of the pass.
    std::optional<platform::HeldCount> other;
    if (others) other.emplace(semaphores(), std::string(platform::kInstanceSemaphoreName) + "OBJ");
    std::unique_ptr<OwnRun> run = NewRun(starter_);
    ASSERT_TRUE(run->runner.RunPackage(PackageRun(package)));
    const VariableTable& variables = run->runner.engine().variables;
    ASSERT_GE(variables.Find("n"), 0);
    // The run's own hold adds one to the others: 1 with none, 2 with one.
    EXPECT_EQ(variables.at(variables.Find("n")).elements[0], std::to_string(others + 1));
  }
}

TEST_F(AppFamilyTest, UnknownWordsAreReported) {
  // Besides unknown words, paths that stop early such as "app reader" and "app uninstall" are
  // reported too; each gives no result and exactly one new report.
  for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
           {"app", "frobnicate"}, {"app", "reader", "frob"}, {"app", "reader"}, {"app", "reader", "version", "frob"},
           {"app", "uninstall", "frob"}, {"app", "uninstall"}, {"app", "execute", "frob"}}) {
    const size_t before = reports().size();
    EXPECT_EQ(Command(path, {}), kNoResult);
    ASSERT_EQ(reports().size(), before + 1) << path.back();
    EXPECT_NE(reports().back().find(kUnknownCommand), std::string::npos) << reports().back();
  }
  // "app execute frob" is reported without starting anything.
  EXPECT_TRUE(starter_.started.empty());
}

}  // namespace
}  // namespace ixo
