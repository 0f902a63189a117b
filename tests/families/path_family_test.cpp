/*
 * Tests the path family, which answers a folder named by a word with the given file name appended.
 * Most folders come from the shell folders values of the settings store. The first use seeds these
 * values once per run, from the user-dirs file or from defaults under the fixture's home and
 * config folders. Path builds the command and returns its answer text. ShellFolder reads one
 * seeded value and answers "<missing>" when the read fails or the value is absent.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/families/user_folders_fixture.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;
using system::Root;

constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class PathFamilyTest : public UserFoldersTest {
 protected:
  std::string Path(const std::vector<std::string>& words, const std::vector<std::string>& parameters) {
    std::vector<std::string> path{"path"};
    path.insert(path.end(), words.begin(), words.end());
    return Answer(path, parameters);
  }
  std::string ShellFolder(const std::string& name) {
    Expected<std::optional<std::string>> text = store().ReadString(Root::kCurrentUser, kShellFolders, name);
    // "<missing>" keeps an absent value apart from a stored empty string.
    return text && *text ? **text : "<missing>";
  }
};

TEST_F(PathFamilyTest, EachWordAnswersItsFolderWithTheFileNameAfterIt) {
  // rsc answers the extraction folder and app the command-line folder. Both are given here with
  // their trailing separator, which the expected answers below rely on.
  engine().header.extraction_folder = (root_ / "object").string() + "/";
  engine().startup.command_line_folder = (root_ / "packages").string() + "/";
  const std::string h = home().string(), c = config().string(), x = ixo_home().string();
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> parameters;
    std::string expected;
  };
  // "other" takes the folder name in P1 without regard to case, and the file name in P2. An
  // unknown folder name, or a word that names no stored value such as "desk" here, leaves the
  // folder empty, so the answer is just "/" plus the file name.
  const Case cases[] = {
      {{"rsc"}, {"a.bmp"}, (root_ / "object").string() + "/a.bmp"},
      {{"rsc"}, {""}, (root_ / "object").string() + "/"},
      {{"app"}, {"b.ixo"}, (root_ / "packages").string() + "/b.ixo"},
      {{"startmenu"}, {"x.lnk"}, h + "/.local/share/applications/x.lnk"},
      {{"programs"}, {"x.lnk"}, h + "/.local/share/applications/x.lnk"},
      {{"other"}, {"Desktop", "a.txt"}, h + "/Desktop/a.txt"},
      {{"other"}, {"DESKTOP", ""}, h + "/Desktop/"},
      {{"other"}, {"My Music", "s.wav"}, h + "/Music/s.wav"},
      {{"other"}, {"AppData", ""}, c + "/"},
      {{"other"}, {"no such folder", "a.txt"}, "/a.txt"},
      {{"desktop"}, {"a.txt"}, h + "/Desktop/a.txt"},
      {{"personal"}, {""}, h + "/Documents/"},
      {{"startup"}, {"me.lnk"}, c + "/autostart/me.lnk"},
      {{"favorites"}, {""}, x + "/Favorites/"},
      {{"recent"}, {""}, x + "/Recent/"},
      {{"cookies"}, {""}, x + "/Cookies/"},
      {{"history"}, {""}, x + "/History/"},
      {{"programfiles"}, {"Tool"}, h + "/.local/opt/Tool"},
      {{"system"}, {"ixoengine"}, h + "/.local/bin/ixoengine"},
      {{"windows"}, {"win.ini"}, x + "/win.ini"},
      // Any part of the list of shell folder words is a name of its own.
      {{"desk"}, {"a.txt"}, "/a.txt"},
      {{"s-r"}, {""}, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.parameters[0]);
    EXPECT_EQ(Path(c.words, c.parameters), c.expected);
  }
  // None of the cases above, not even the unknown folder names, is reported as an error.
  EXPECT_TRUE(reports().empty()) << AllReports();
}

// "desk" looks up a value of that name, which a script may have written.
TEST_F(PathFamilyTest, APartOfTheWordListLooksUpTheValueOfThatName) {
  Command({"reg", "write", "current_user"}, {kShellFolders, "desk", "/srv/desk"});
  EXPECT_EQ(Path({"desk"}, {"a.txt"}), "/srv/desk/a.txt");
  // A folder written with its separator gets no second one.
  Command({"reg", "write", "current_user"}, {kShellFolders, "Favorites", "c:\\Favs\\"});
  // A folder in Windows form that already ends in a backslash is joined directly: "c:\Favs\" plus
  // "a.url".
  EXPECT_EQ(Path({"favorites"}, {"a.url"}), "c:\\Favs\\a.url");
}

TEST_F(PathFamilyTest, WithoutTheShellFoldersKeyTheAnswerIsEmpty) {
  // The first call seeds the store so the key exists to be deleted. With both keys gone the whole
  // answer is empty, and the file name is not appended either.
  Path({"desktop"}, {""});  // seeds the store
  ASSERT_TRUE(store().DeleteKey(Root::kCurrentUser, kShellFolders));
  ASSERT_TRUE(store().DeleteKey(Root::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion"));
  EXPECT_EQ(Path({"desktop"}, {"a.txt"}), "");
  EXPECT_EQ(Path({"other"}, {"Desktop", "a.txt"}), "");
  EXPECT_EQ(Path({"startmenu"}, {"a.txt"}), "");
  EXPECT_EQ(Path({"programfiles"}, {"a.txt"}), "");
}

TEST_F(PathFamilyTest, WordsOutsideTheTablesAreReported) {
  for (const char* word : {"", "Desktop", "programfile", "documents"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Path({word}, {"a.txt"}), "<none>");
    EXPECT_NE(AllReports().find(kUnknownCommand), std::string::npos);
  }
}

TEST_F(PathFamilyTest, TempCreatesTheEnginesFolderInTheTemporaryFolder) {
  fs::create_directories(temporary());
  ASSERT_FALSE(fs::exists(temporary() / "zodizarez"));
  // The answer is the engine's folder inside the temporary folder, and asking for it creates that
  // folder.
  EXPECT_EQ(Path({"temp"}, {"t.txt"}), (temporary() / "zodizarez").string() + "/t.txt");
  EXPECT_TRUE(fs::is_directory(temporary() / "zodizarez"));
  EXPECT_EQ(Path({"temp"}, {""}), (temporary() / "zodizarez").string() + "/");
}

// The package's folder, even when the command line named it relative to a
// folder the engine has left since.
TEST_F(PathFamilyTest, AppAnswersTheFolderOfTheCommandLineFile) {
  engine().startup.command_line_file = "c:\\objects\\ball.ixo";
  EXPECT_EQ(Path({"app"}, {"x"}), "c:\\objects\\x");
  engine().startup.command_line_file = "ball.ixo";
  // A bare file name has no folder, so the current folder is used.
  EXPECT_EQ(Path({"app"}, {"x"}), fs::current_path().string() + "/x");
}

TEST_F(PathFamilyTest, SeedingTakesTheFoldersOfUserDirs) {
  // $HOME is expanded, and a trailing separator on an absolute path is dropped. A line that is
  // only "$HOME" gives the home folder itself. The line with a command substitution and the line
  // that climbs out with ".." both fall back to their defaults. The template folder's name is
  // stored in the scripts' encoding.
  WriteUserDirs(
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"/srv/Dokumente/\"\n"
      "XDG_MUSIC_DIR=\"$HOME\"\n"
      "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/../../etc\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\xc3\xa9\"\n");
  const std::string h = home().string();
  // The answer carries a separator after the folder, while the stored value carries none.
  EXPECT_EQ(Path({"desktop"}, {""}), h + "/Schreibtisch/");
  EXPECT_EQ(ShellFolder("Personal"), "/srv/Dokumente");
  EXPECT_EQ(ShellFolder("My Music"), h);
  // Lines in no form xdg-user-dirs writes fall back to the defaults.
  EXPECT_EQ(ShellFolder("My Pictures"), h + "/Pictures");
  EXPECT_EQ(ShellFolder("My Video"), h + "/Videos");
  // Scripts read Windows-1252.
  EXPECT_EQ(ShellFolder("Templates"), h + "/Vorlagen\xe9");
}

TEST_F(PathFamilyTest, SeedingWithoutUserDirsGivesTheDefaultsAndTheSystemsValues) {
  // Seeding without a user-dirs file also fills values under the local machine tree, such as the
  // common files folder and the system version.
  Path({"desktop"}, {""});
  const std::string h = home().string();
  EXPECT_EQ(ShellFolder("Desktop"), h + "/Desktop");
  EXPECT_EQ(ShellFolder("Personal"), h + "/Documents");
  EXPECT_EQ(ShellFolder("Local AppData"), h + "/.local/share");
  const char* kWindowsVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  EXPECT_EQ(Answer({"reg", "read", "local_machine"}, {kWindowsVersion, "CommonFilesDir", ""}),
            h + "/.local/opt/Common Files");
  const char* kVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  EXPECT_EQ(Answer({"reg", "read", "local_machine"}, {kVersion, "CurrentVersion", ""}), "5.1");
  EXPECT_EQ(Answer({"reg", "read", "local_machine"}, {kVersion, "RegisteredOwner", ""}), "ada");
}

// What the user or a script changed stays; seeding adds only what is missing,
// and only once a run: a value a script deletes afterwards stays deleted.
TEST_F(PathFamilyTest, SeedingKeepsChangedValuesAndHappensOnce) {
  // Written before seeding as "DESKTOP", the value is found by the desktop word, so value names
  // match without regard to case. Seeding keeps the value and only adds the missing ones such as
  // Personal. Once Personal is deleted it is not seeded again, so the answer becomes "/a".
  ASSERT_TRUE(store().WriteString(Root::kCurrentUser, kShellFolders, "DESKTOP", "/mnt/my desk"));
  EXPECT_EQ(Path({"desktop"}, {"a"}), "/mnt/my desk/a");
  EXPECT_EQ(ShellFolder("Personal"), home().string() + "/Documents");
  EXPECT_EQ(Answer({"reg", "deletevalue", "current_user"}, {kShellFolders, "Personal"}), "1");
  EXPECT_EQ(Path({"personal"}, {"a"}), "/a");
}

TEST_F(PathFamilyTest, ScriptsUseTheAnswersAsPaths) {
  engine().header.extraction_folder = (root_ / "object").string() + "/";
  fs::create_directories(root_ / "object");
  Run("event.initialize()\n"
      "  &file = path.rsc(note.txt)\n"
      "  disk.file.save({&file},written)\n"
      "  &back = disk.file.load({&file})\n"
      "event.end()\n");
  EXPECT_EQ(Var("back"), "written");
  EXPECT_TRUE(fs::exists(root_ / "object" / "note.txt"));
}

}  // namespace
}  // namespace ixo
