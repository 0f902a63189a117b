// The shell's choices: which program gets a file, folder or address, with
// which arguments, in which folder, and the answers when something is missing.
#include "platform/posix/posix_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_environment.h"
#include "tests/support/test_folder.h"

namespace ixo::platform {
namespace {

namespace fs = std::filesystem;

// Records what would start and starts nothing.
class RecordingStarter : public ProcessStarter {
 public:
  // One recorded call; folder is empty when the call came through Start.
  struct Started {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
  };
  // Start forwards with an empty folder, so both entry points land in one list.
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    return StartIn(program, arguments, "");
  }
  bool StartIn(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder) override {
    started.push_back({program, arguments, folder});
    return true;
  }
  // Answers exit status 0 without running anything.
  std::optional<int> RunToEnd(const std::string&, const std::vector<std::string>&) override { return 0; }
  std::vector<Started> started;
};

// Builds a private folder with an empty bin and docs/letter.txt. PATH, given through an in-memory
// environment, holds only that bin, so each test controls which programs the shell can find.
class PosixShellTest : public testing::Test {
 protected:
  PosixShellTest() {
    root_ = test::FolderForThisTest("Shell");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "docs");
    std::ofstream(root_ / "docs" / "letter.txt") << "text";
    environment_ = test::MemoryEnvironment(
        std::map<std::string, std::string, std::less<>>{{"PATH", (root_ / "bin").string()}});
  }
  ~PosixShellTest() override { fs::remove_all(root_); }

  // Writes a script under bin with read, write and execute for the owner, so the shell finds the
  // name on PATH.
  void PutOnPath(const std::string& name) {
    const fs::path program = root_ / "bin" / name;
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  std::string Bin(const std::string& name) const { return (root_ / "bin" / name).string(); }
  std::string Doc(const std::string& name) const { return (root_ / "docs" / name).string(); }

  fs::path root_;
  test::MemoryEnvironment environment_;
  RecordingStarter starter_;
  // Declared after starter_ and environment_, so both are built before the shell that is
  // constructed from them.
  PosixShell shell_{starter_, environment_};
};

TEST_F(PosixShellTest, DocumentsFoldersAndAddressesGoToTheOpenerAsOneArgument) {
  PutOnPath("xdg-open");
  // The words given with a document are not passed on; the opener gets the path alone.
  EXPECT_EQ(shell_.Open(Doc("letter.txt"), "ignored words", ""), kShellStarted);
  // The address reaches the opener as one argument, blank and semicolon included, with no
  // splitting.
  EXPECT_EQ(shell_.Open("https://example.org/a b;c", "", ""), kShellStarted);
  EXPECT_EQ(shell_.Explore((root_ / "docs").string()), kShellStarted);
  ASSERT_EQ(starter_.started.size(), 3u);
  for (const RecordingStarter::Started& started : starter_.started) EXPECT_EQ(started.program, Bin("xdg-open"));
  EXPECT_EQ(starter_.started[0].arguments, std::vector<std::string>{Doc("letter.txt")});
  EXPECT_EQ(starter_.started[1].arguments, std::vector<std::string>{"https://example.org/a b;c"});
  EXPECT_EQ(starter_.started[2].arguments, std::vector<std::string>{(root_ / "docs").string()});
}

TEST_F(PosixShellTest, ProgramsRunWithTheirWordsInTheirFolder) {
  PutOnPath("tool");
  // The words are split on blanks, with the double quotes keeping "b c" as one argument. The given
  // folder, Doc("") (the docs folder), becomes the working folder.
  EXPECT_EQ(shell_.Open(Bin("tool"), "-a \"b c\"", Doc("")), kShellStarted);
  // A bare name is resolved through PATH to its full path.
  EXPECT_EQ(shell_.Open("tool", "x", ""), kShellStarted);
  ASSERT_EQ(starter_.started.size(), 2u);
  EXPECT_EQ(starter_.started[0].program, Bin("tool"));
  EXPECT_EQ(starter_.started[0].arguments, (std::vector<std::string>{"-a", "b c"}));
  EXPECT_EQ(starter_.started[0].folder, Doc(""));
  EXPECT_EQ(starter_.started[1].program, Bin("tool"));
  EXPECT_EQ(starter_.started[1].arguments, std::vector<std::string>{"x"});
}

TEST_F(PosixShellTest, AFileNamedLikeAnOptionReachesTheOpenerAsAPath) {
  PutOnPath("xdg-open");
  std::ofstream(root_ / "docs" / "-rf") << "x";
  const fs::path here = fs::current_path();
  // From inside docs, the relative name "-rf" is resolved against the current folder to
  // Doc("-rf"). The opener therefore gets a path starting with / instead of a word starting with a
  // dash.
  fs::current_path(root_ / "docs");
  EXPECT_EQ(shell_.Open("-rf", "", ""), kShellStarted);
  // The folder is restored before the ASSERT below, which could otherwise return and leave later
  // tests in docs.
  fs::current_path(here);
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].arguments, std::vector<std::string>{Doc("-rf")});
}

TEST_F(PosixShellTest, WhatIsMissingIsAnsweredAtOrBelow32AndNothingStarts) {
  // With no xdg-open or lp on PATH, every request answers no association.
  EXPECT_EQ(shell_.Open(Doc("letter.txt"), "", ""), kShellNoAssociation);  // no xdg-open
  EXPECT_EQ(shell_.Print(Doc("letter.txt")), kShellNoAssociation);        // no lp
  EXPECT_EQ(shell_.Explore((root_ / "docs").string()), kShellNoAssociation);
  PutOnPath("xdg-open");
  PutOnPath("lp");
  // Once both programs exist, a missing document or program gives file-not-found, and a missing
  // working folder gives path-not-found.
  EXPECT_EQ(shell_.Open(Doc("missing.txt"), "", ""), kShellFileNotFound);
  EXPECT_EQ(shell_.Open("no-such-program", "", ""), kShellFileNotFound);
  EXPECT_EQ(shell_.Open(Doc("letter.txt"), "", Doc("no folder")), kShellPathNotFound);
  EXPECT_EQ(shell_.Print(Doc("missing.txt")), kShellFileNotFound);
  // Printing a folder, or exploring a plain file, is answered file-not-found.
  EXPECT_EQ(shell_.Print((root_ / "docs").string()), kShellFileNotFound);
  EXPECT_EQ(shell_.Explore(Doc("letter.txt")), kShellFileNotFound);
  // None of the refused requests reached the starter.
  EXPECT_TRUE(starter_.started.empty());
  // Printing hands the path to lp as its only argument.
  EXPECT_EQ(shell_.Print(Doc("letter.txt")), kShellStarted);
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].program, Bin("lp"));
  EXPECT_EQ(starter_.started[0].arguments, std::vector<std::string>{Doc("letter.txt")});
}

TEST(AddressTest, SchemesAreAddressesAndDrivesAreNot) {
  // A letter followed by letters or + and then a colon counts as a scheme. A single letter before
  // the colon, as in a drive, does not. A string that starts with / or - is not an address even
  // with a colon later.
  EXPECT_TRUE(IsAddressWithScheme("https://x"));
  EXPECT_TRUE(IsAddressWithScheme("mailto:a@b"));
  EXPECT_TRUE(IsAddressWithScheme("svn+ssh://h"));
  EXPECT_FALSE(IsAddressWithScheme("c:\\file.txt"));
  EXPECT_FALSE(IsAddressWithScheme("/tmp/a:b"));
  EXPECT_FALSE(IsAddressWithScheme("-x:y"));
  EXPECT_FALSE(IsAddressWithScheme("plain"));
}

}  // namespace
}  // namespace ixo::platform
