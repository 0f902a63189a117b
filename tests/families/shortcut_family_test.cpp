/*
 * Tests the shortcut create command, which turns a shortcut request with Windows-style paths into
 * a desktop entry file. Each test runs the command through the UserFoldersTest fixture's Answer
 * and then reads the written .desktop file back with ReadFile and KeyOf to check keys such as
 * Name, Exec and Icon. The fixture makes a work folder under root_ and saves the current
 * directory, which its destructor restores after a test that moves into another folder. Checks
 * that need desktop-file-validate or gio are skipped when those programs are not on PATH.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/families/user_folders_fixture.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

// Whether a program is on PATH.
bool HasProgram(const std::string& name) {
  // The shell builtin command -v exits with 0 only when the name resolves, and all output is
  // discarded so only the exit status counts. The name goes into the shell line as it is, so
  // callers pass plain program names.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string, because the
  // stream iterator is already at its end.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of a key of the entry's text; "<missing>" when it has none.
std::string KeyOf(const std::string& entry, const std::string& key) {
  const std::string start = key + "=";
  // The key counts only at the start of the text or right after a newline, so it does not match
  // inside a longer key or a value. For example, KeyOf("a\nName=x\n", "Name") finds "\nName=" at
  // 1, steps past the newline to 2, adds 5 to reach 7, and returns "x".
  size_t at = entry.starts_with(start) ? 0 : entry.find("\n" + start);
  if (at == std::string::npos) return "<missing>";
  // At 0 the key opens the text and there is no newline to step over.
  if (at != 0) ++at;
  at += start.size();
  // When the value is on the last line with no newline, find gives npos, the subtraction yields a
  // huge count, and substr clamps it to the rest of the text.
  return entry.substr(at, entry.find('\n', at) - at);
}

// Adds a work folder and folder helpers on top of UserFoldersTest, which supplies home(),
// config(), root_, Answer and the reports.
class ShortcutFamilyTest : public UserFoldersTest {
 protected:
  // The directory is saved before any test body can change it, and the work folder exists before
  // each test starts.
  ShortcutFamilyTest() : previous_(fs::current_path()) { fs::create_directories(work()); }
  // Restoring the saved directory keeps a test that moved with fs::current_path from changing
  // where later tests start.
  ~ShortcutFamilyTest() override { fs::current_path(previous_); }

  fs::path work() const { return root_ / "work"; }
  // The folder where a shortcut made in the programs folder is expected to appear as a .desktop
  // file.
  fs::path applications() const { return home() / ".local" / "share" / "applications"; }

  // shortcut create (file, target, description, icon, arguments); the answer.
  std::string Create(const std::string& file, const std::string& target, const std::string& description = "",
                     const std::string& icon = "", const std::string& arguments = "") {
    // The five strings are passed as the command's parameters in this order. Omitted ones are sent
    // as empty parameters.
    return Answer({"shortcut", "create"}, {file, target, description, icon, arguments});
  }
  // Parent folders are made first, so any path can be given. Permissions are applied after the
  // write, so a mode without write permission does not block the write. The default allows only
  // owner read and write, so an executable must ask for owner_all.
  void MakeFile(const fs::path& file, const std::string& text,
                fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
  }
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload does not throw. A missing folder, or a path that is a file,
    // therefore gives an empty list.
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    // Sorting makes comparisons independent of the order the directory lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The current directory at construction, restored by the destructor.
  fs::path previous_;
};

TEST_F(ShortcutFamilyTest, AShortcutInTheProgramsFolderIsAValidExecutableDesktopEntry) {
  MakeFile(work() / "Ball.ixo", "package");
  MakeFile(work() / "ball.png", "icon");
  // The programs path with the file name joined to it. The test expects the entry for it to land
  // in applications().
  const std::string shortcut = Answer({"path", "programs"}, {"Ball Game.lnk"});
  // The package and the icon named as an object of the time names them.
  const std::string folder = "c:" + work().string();
  // The target and icon carry a drive prefix, backslashes and a letter case (ball.ixo, BALL.PNG)
  // that differ from the files on disk, yet Exec and Icon must name the real files Ball.ixo and
  // ball.png.
  EXPECT_EQ(Create(shortcut, folder + "\\ball.ixo", "B\xe4lle & more", folder + "\\BALL.PNG", "/norestart"), "");

  EXPECT_EQ(Names(applications()), std::vector<std::string>{"Ball Game.desktop"});
  const fs::path file = applications() / "Ball Game.desktop";
  // Masking with perms::all drops special bits, so the mode must be exactly 0755: everything for
  // the owner, and read and execute for group and others.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  const std::string entry = ReadFile(file);
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\nType=Application\n")) << entry;
  EXPECT_EQ(KeyOf(entry, "Name"), "Ball Game");
  // The description's single byte \xe4 comes out as the two bytes \xc3\xa4, so the description is
  // re-encoded as UTF-8.
  EXPECT_EQ(KeyOf(entry, "Comment"), "B\xc3\xa4lle & more");
  // No engine program is placed in this test, so Exec names ixoengine bare, followed by the real
  // package path and then the arguments.
  EXPECT_EQ(KeyOf(entry, "Exec"), "ixoengine " + (work() / "Ball.ixo").string() + " /norestart");
  EXPECT_EQ(KeyOf(entry, "Icon"), (work() / "ball.png").string());
  EXPECT_TRUE(reports().empty()) << AllReports();

  // When the validator is missing, the entry's own checks above have already run before the skip.
  if (!HasProgram("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  // Single quotes keep the space in the file name inside one shell word.
  EXPECT_EQ(std::system(("desktop-file-validate '" + file.string() + "'").c_str()), 0) << entry;
}

TEST_F(ShortcutFamilyTest, TheFileNameEndsInDotDesktop) {
  // A .lnk suffix in any case is replaced, .desktop is kept, and any other name gets .desktop
  // appended, so e.txt becomes e.txt.desktop. A backslash in the name separates folders, and
  // sub\f.lnk lands in a sub folder that does not yet exist.
  const std::pair<std::string, std::string> cases[] = {
      {"a.lnk", "a.desktop"}, {"B.LNK", "B.desktop"},        {"c.desktop", "c.desktop"},
      {"d", "d.desktop"},     {"e.txt", "e.txt.desktop"}, {"sub\\f.lnk", "sub/f.desktop"},
  };
  for (const auto& [requested, written] : cases) {
    SCOPED_TRACE(requested);
    Create(work().string() + "\\" + requested, "xterm");
    EXPECT_TRUE(fs::exists(work() / written));
    // Name is the written file name without .desktop, so e.txt.desktop gives e.txt.
    const std::string stem = fs::path(written).stem().string();
    EXPECT_EQ(KeyOf(ReadFile(work() / written), "Name"), stem);
  }
}

// Packages run in the engine (the installed one when there is one), other
// files open in their application, programs run themselves.
TEST_F(ShortcutFamilyTest, TheTargetDecidesWhatTheEntryStarts) {
  // An executable ixoengine in ~/.local/bin makes a package's Exec use that full path instead of
  // the bare name.
  const fs::path engine_program = home() / ".local" / "bin" / "ixoengine";
  MakeFile(engine_program, "#!/bin/sh\n", fs::perms::owner_all);
  MakeFile(work() / "obj.ixe", "package");
  MakeFile(work() / "read me.txt", "text");
  MakeFile(work() / "tool", "#!/bin/sh\n", fs::perms::owner_all);
  const std::string w = work().string();
  struct Case {
    std::string target;
    std::string arguments;
    std::string exec;
  };
  // Reading the cases: an .ixe runs in the engine. A differently cased backslash path is resolved
  // to the real file, opened with xdg-open, quoted because of its space, and its arguments are
  // dropped. A URL's % is doubled, because Exec reads a single % as a field code. A missing target
  // is quoted as written.
  const Case cases[] = {
      {w + "/obj.ixe", "", engine_program.string() + " " + w + "/obj.ixe"},
      {w + "\\READ ME.txt", "ignored", "xdg-open \"" + w + "/read me.txt\""},
      {w + "/tool", "-v 2", w + "/tool -v 2"},
      {"xterm", "-e top", "xterm -e top"},
      {"https://example.org/a b?x=1&y=%41", "", "xdg-open \"https://example.org/a b?x=1&y=%%41\""},
      {w + "/not yet there", "", "\"" + w + "/not yet there\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Every case rewrites the same s.desktop, so each read sees only that case's entry.
    Create(w + "/s.lnk", c.target, "", "", c.arguments);
    EXPECT_EQ(KeyOf(ReadFile(work() / "s.desktop"), "Exec"), c.exec);
  }
  // A relative target is taken from the working folder, which moves on.
  fs::current_path(work());
  Create("rel.lnk", "tool");
  EXPECT_EQ(KeyOf(ReadFile(work() / "rel.desktop"), "Exec"), w + "/tool");
}

// Each case's arguments, launched by the desktop's own reader of entries,
// reach the program as the words they were split into.
TEST_F(ShortcutFamilyTest, ExecQuotingRoundTripsThroughTheDesktopsLauncher) {
  // gio launches the entry the way a desktop would, so without it the quoting cannot be checked
  // end to end.
  if (!HasProgram("gio")) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed: entries cannot be launched";
  const fs::path output = work() / "words";
  // A recorder whose own path needs quoting; it writes its words, one per line, whole or not at all.
  const fs::path recorder = work() / "my tools" / "re$c \"1\".sh";
  // Each word is printed between brackets on its own line, so empty words and spaces inside words
  // stay visible. The output path is inside single quotes in the script.
  MakeFile(recorder,
           "#!/bin/sh\nfor word in \"$@\"; do printf '[%s]\\n' \"$word\"; done > '" + output.string() +
               ".new' && mv '" + output.string() + ".new' '" + output.string() + "'\n",
           fs::perms::owner_all);
  struct Case {
    std::string arguments;
    std::string words;
  };
  // Each case pairs the arguments as a script writes them with the words the program must receive.
  // Double quotes group words, and a backslash before a double quote escapes it. $, ~, globs,
  // backquotes and shell operators arrive literally, % and field-code-like text stay as written,
  // and other backslashes are kept. The last case is a one-byte character that must arrive as
  // UTF-8.
  const Case cases[] = {
      {"plain", "[plain]\n"},
      {"\"two words\" three", "[two words]\n[three]\n"},
      {"say \\\"hi\\\"", "[say]\n[\"hi\"]\n"},
      {"$HOME ~ * ?", "[$HOME]\n[~]\n[*]\n[?]\n"},
      {"100% %f %%u", "[100%]\n[%f]\n[%%u]\n"},
      {"c:\\dir\\file back\\\\slash", "[c:\\dir\\file]\n[back\\\\slash]\n"},
      {"`id` ;&|<> 'single'", "[`id`]\n[;&|<>]\n['single']\n"},
      {"\"\" after", "[]\n[after]\n"},
      {"\"$(reboot) \\\"q\\\" \\\\ 5%\"", "[$(reboot) \"q\" \\\\ 5%]\n"},
      {"caf\xe9", "[caf\xc3\xa9]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Removing the old output first lets the wait below see only this case's words.
    fs::remove(output);
    Create(work().string() + "/launch.lnk", recorder.string(), "", "", c.arguments);
    const fs::path entry = work() / "launch.desktop";
    // On failure the entry is printed, so the Exec line that gio was given is visible.
    ASSERT_EQ(std::system(("gio launch '" + entry.string() + "' >/dev/null 2>&1").c_str()), 0) << ReadFile(entry);
    // The launcher does not wait for the program: wait for its words.
    for (int i = 0; i < 500 && !fs::exists(output); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFile(output), c.words) << ReadFile(entry);
  }
}

// Nothing is written, not even a file on the way, and the script is told
// nothing; the reason goes to the error stream.
TEST_F(ShortcutFamilyTest, AShortcutThatCannotBeMadeLeavesNothingBehind) {
  // keep.desktop sits where the first three cases would write, so a failed create must leave its
  // old text. The plain file "a file" stands where the last case needs a folder.
  MakeFile(work() / "keep.desktop", "[Desktop Entry]\nold\n");
  MakeFile(work() / "a file", "");
  const std::string w = work().string();
  struct Case {
    std::string file;
    std::string target;
    std::string arguments;
  };
  // In order, the cases are a newline in the arguments, an empty target, a control byte in the
  // target, an empty file name, a name that is only a folder, and a path through a regular file.
  const Case cases[] = {
      {w + "/keep.lnk", "xterm", "line\nbreak"},
      {w + "/keep.lnk", "", ""},
      {w + "/keep.lnk", "bad\x01target", ""},
      {"", "xterm", ""},
      {w + "/", "xterm", ""},
      {w + "/a file/x.lnk", "xterm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.target + " " + c.arguments);
    const size_t reports_before = reports().size();
    EXPECT_EQ(Create(c.file, c.target, "", "", c.arguments), "");
    // Comparing the whole listing catches a new entry as well as any temporary file.
    EXPECT_EQ(Names(work()), (std::vector<std::string>{"a file", "keep.desktop"}));
    EXPECT_EQ(ReadFile(work() / "keep.desktop"), "[Desktop Entry]\nold\n");
    // The script's last_error stays empty, while exactly one report is added per case and it names
    // the command.
    EXPECT_EQ(engine().context.last_error, "");
    ASSERT_EQ(reports().size(), reports_before + 1);
    EXPECT_NE(reports().back().find("shortcut create"), std::string::npos);
  }
}

TEST_F(ShortcutFamilyTest, AnotherWordIsReported) {
  EXPECT_EQ(Answer({"shortcut", "delete"}, {work().string() + "/a.lnk"}), "<none>");
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

// The object's own shortcut into the startup folder, as objects start at login.
TEST_F(ShortcutFamilyTest, AScriptPutsItsObjectIntoTheStartupFolder) {
  // path.app in the script resolves against this folder, as the Exec check below shows.
  engine().startup.command_line_folder = work().string() + "/";
  MakeFile(work() / "clock.ixo", "package");
  // The icon and arguments parameters are empty, so the entry's Icon is ixoengine and its Exec
  // carries no arguments.
  Run("event.initialize()\n"
      "  shortcut.create({path.startup(Clock.lnk)},{path.app(clock.ixo)},A clock,,)\n"
      "event.end()\n");
  // path.startup maps to the autostart folder under config(), where desktop sessions pick up
  // entries at login.
  const fs::path file = config() / "autostart" / "Clock.desktop";
  ASSERT_TRUE(fs::exists(file)) << AllReports();
  EXPECT_EQ(KeyOf(ReadFile(file), "Exec"), "ixoengine " + (work() / "clock.ixo").string());
  EXPECT_EQ(KeyOf(ReadFile(file), "Icon"), "ixoengine");
}

}  // namespace
}  // namespace ixo
