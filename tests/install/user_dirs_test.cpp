// The desktop's user folders as user-dirs.dirs names them: the file is a shell
// fragment that anyone who can write the user's config may have put there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "install/xdg_user_dirs.h"
#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

// Each line is parsed alone against home "/home/ada", and an empty folder means nothing may be
// parsed. The table fixes the accepted forms: spaces around "=", a trailing carriage return,
// trailing slashes dropped, "$HOME" alone, and backslash escapes. It also fixes the refused ones:
// unquoted values, relative paths, "$HOME" as the start of a longer name, command substitution,
// trailing text, "..", control and NUL bytes, an empty or partial name, and "export".
TEST(UserDirsTest, TakesOnlyTheFormsXdgUserDirsWrites) {
  const fs::path home = "/home/ada";
  struct Case {
    std::string line;
    std::string folder;  // empty: the line names none
  };
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"", "/home/ada/Desktop"},
      {"  XDG_DESKTOP_DIR = \"$HOME/My Desk/\"  ", "/home/ada/My Desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\r", "/home/ada/Desk"},
      {"XDG_DESKTOP_DIR=\"/srv/desk//\"", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"", "/home/ada"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"", "/home/ada"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\\\c\"", "/home/ada/a\"b\\c"},
      {"# XDG_DESKTOP_DIR=\"/commented\"", ""},
      {"XDG_DESKTOP_DIR=$HOME/Desktop", ""},
      {"XDG_DESKTOP_DIR=\"Desktop\"", ""},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"", ""},
      {"XDG_DESKTOP_DIR=\"$(reboot)\"", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/x\"; reboot", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/x\" \"y\"", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/unterminated", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/ends in escape\\\"", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/../../etc\"", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/a\x01" "b\"", ""},
      {std::string("XDG_DESKTOP_DIR=\"$HOME/a") + '\0' + "b\"", ""},
      {"XDG__DIR=\"/x\"", ""},
      {"XDG_DESKTOP=\"/x\"", ""},
      {"export XDG_DESKTOP_DIR=\"/x\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto folders = install::ParseUserDirs(c.line, home);
    if (c.folder.empty()) {
      EXPECT_TRUE(folders.empty());
    } else {
      // The ASSERT ends this case if the key is absent, so at() below cannot throw; the key is the
      // part of the name between "XDG_" and "_DIR".
      ASSERT_EQ(folders.count("DESKTOP"), 1u);
      EXPECT_EQ(folders.at("DESKTOP").string(), c.folder);
    }
  }
}

// Blank lines are skipped, and MUSIC appears twice; the later "$HOME/Musik" replaces
// "$HOME/Music", so the map holds two names, not three.
TEST(UserDirsTest, ReadsEveryLineAndTheLastOfANameWins) {
  const auto folders = install::ParseUserDirs(
      "XDG_MUSIC_DIR=\"$HOME/Music\"\n\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"", "/h");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders.at("MUSIC").string(), "/h/Musik");
  EXPECT_EQ(folders.at("VIDEOS").string(), "/h/Videos");
}

// A pipe in the file's place must not hang the engine; a missing file is no folder.
TEST(UserDirsTest, ReadsNothingButARegularFile) {
  const fs::path folder = test::FolderForThisTest("UserDirs");
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(install::ReadUserDirsFile(folder / "missing"), "");
  // Opening a FIFO for reading blocks until a writer opens it, so the empty result expected here
  // needs the reader to refuse it rather than read it.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(install::ReadUserDirsFile(folder / "pipe"), "");
  // A directory is not a regular file either, and it also reads as empty.
  EXPECT_EQ(install::ReadUserDirsFile(folder), "");
  // A file 100 bytes over the limit is cut to exactly kMaxUserDirsFileSize bytes rather than
  // refused.
  std::ofstream(folder / "big") << std::string(install::kMaxUserDirsFileSize + 100, '#');
  EXPECT_EQ(install::ReadUserDirsFile(folder / "big").size(), install::kMaxUserDirsFileSize);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ixo
