// The package file types: what registering writes into the class tree and on
// the desktop, what the installed version reads, and that removing them leaves
// nothing behind.
#include <gtest/gtest.h>

#include "install/class_store_types.h"
#include "install/engine_install.h"
#include "tests/install/install_fixture.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

using system::Root;
using testing_support::Holds;
using testing_support::Succeeded;

class FileTypesTest : public test::InstallTest {};

// A path with a space: the open command quotes it, the icon value does not.
constexpr char kEngine[] = "/home/some one/.local/bin/ixoengine";

// After one registration each listed key and value name must hold exactly the string given. told_
// stays empty because nothing failed.
TEST_F(FileTypesTest, RegisteringWritesEveryKeyOfTheFileTypes) {
  install::RegisterFileTypes(services_, kEngine, "252");
  struct Case {
    const char* key;
    const char* name;
    std::string value;
  };
  const Case cases[] = {
      {".ixo", "", "zodizarez"},
      {".ixo", "Content Type", "octet-stream"},
      {".ixo", "Version", "252"},
      {"zodizarez", "", "ixo"},
      {"zodizarez\\CLSID", "", "{8856F961-340A-11D0-A96B-00C04FD705A2}"},
      {"zodizarez\\DefaultIcon", "", "/home/some one/.local/bin/ixoengine,0"},
      {"zodizarez\\shell\\open\\command", "", "\"/home/some one/.local/bin/ixoengine\" \"%1\""},
      {".ixe", "", "zodizarez"},
      {".ixe", "Content Type", "application/ixe"},
      {".ixe", "Version", "252"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Holds(store_.ReadString(Root::kClassesRoot, c.key, c.name), std::optional<std::string>(c.value)))
        << c.key << " \"" << c.name << "\"";
  // Four raw bytes, not a string.
  EXPECT_TRUE(Holds(store_.ReadBytes(Root::kClassesRoot, "zodizarez", "EditFlags"),
                    std::optional<std::string>(std::string("\0\0\1\0", 4))));
  EXPECT_TRUE(told_.empty()) << told_.front();
}

// The desktop entry quotes the spaced path in Exec and adds %f for the file, and the MIME package
// declares both globs. The tools run in this order: MIME database, desktop database, then xdg-mime
// setting the default for both types.
TEST_F(FileTypesTest, RegisteringWritesTheDesktopFilesAndRunsTheDesktopTools) {
  install::RegisterFileTypes(services_, kEngine, "252");
  const std::string entry = Read(data() / "applications" / "ixoengine.desktop");
  EXPECT_NE(entry.find("\nExec=\"/home/some one/.local/bin/ixoengine\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-ixo-object;application/x-ixe;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=ixoengine\n"), std::string::npos) << entry;
  // No NoDisplay key may appear, so the entry is not hidden from menus.
  EXPECT_EQ(entry.find("NoDisplay"), std::string::npos) << entry;
  const std::string mime = Read(data() / "mime" / "packages" / "ixoengine.xml");
  EXPECT_NE(mime.find("<glob pattern=\"*.ixo\"/>"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.ixe\"/>"), std::string::npos) << mime;
  EXPECT_NE(Read(data() / "icons" / "hicolor" / "scalable" / "apps" / "ixoengine.svg").find("<svg"), std::string::npos);
  const std::vector<std::string> expected = {
      "update-mime-database " + (data() / "mime").string(),
      "update-desktop-database " + (data() / "applications").string(),
      "xdg-mime default ixoengine.desktop application/x-ixo-object application/x-ixe"};
  EXPECT_EQ(tools_.runs, expected);
}

// One missing tool gives exactly one message naming it, and the desktop entry is still written.
TEST_F(FileTypesTest, AMissingToolIsNamedAndTheFilesAreWrittenAnyway) {
  tools_.missing = {"update-desktop-database"};
  install::RegisterFileTypes(services_, kEngine, "252");
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_NE(told_[0].find("update-desktop-database was not found"), std::string::npos) << told_[0];
  EXPECT_TRUE(std::filesystem::exists(data() / "applications" / "ixoengine.desktop"));
  // runs matches the length of the full three-command list, so the missing tool's attempt is in it
  // too.
  EXPECT_EQ(tools_.runs.size(), 3u) << "the tools after the missing one still run";
}

// With every store write failing, the desktop files are still written and each failing key is
// reported in order.
TEST_F(FileTypesTest, AStoreThatRefusesWritesIsReportedAndTheDesktopIsStillRegistered) {
  store_.FailWrites("the disk is full");
  install::RegisterFileTypes(services_, kEngine, "252");
  // ".ixo", "zodizarez" (whose keys below are skipped with it) and ".ixe".
  ASSERT_EQ(told_.size(), 3u);
  // The second report is for zodizarez and carries the store's own error text.
  EXPECT_NE(told_[1].find("zodizarez cannot be written"), std::string::npos) << told_[1];
  EXPECT_NE(told_[1].find("the disk is full"), std::string::npos) << told_[1];
  EXPECT_TRUE(std::filesystem::exists(data() / "mime" / "packages" / "ixoengine.xml"));
}

// The version is read from Version under .ixo. Digits with spaces around them count, and any other
// text gives 0. An integer value is taken as it is, and a byte value gives 0 even when its bytes
// are digits.
TEST_F(FileTypesTest, TheInstalledVersionIsTheNumberOfTheObjectTypesVersion) {
  EXPECT_EQ(install::InstalledEngineVersion(store_), 0) << "before any install";
  install::RegisterFileTypes(services_, kEngine, "252");
  EXPECT_EQ(install::InstalledEngineVersion(store_), 252);
  // (what "Version" holds, the version read)
  const std::pair<system::SettingsValue, int> cases[] = {
      {std::string("300"), 300}, {std::string(" 260 "), 260}, {std::string("2x5"), 0},
      {std::string(""), 0},      {std::string("-"), 0},       {int32_t{253}, 253},
      {system::ByteValue{"252"}, 0}};
  for (const auto& [value, version] : cases) {
    // Each value overwrites the one before, so each case is read on its own.
    ASSERT_TRUE(Succeeded(store_.WriteValue(Root::kClassesRoot, ".ixo", "Version", value)));
    EXPECT_EQ(install::InstalledEngineVersion(store_), version) << ::testing::PrintToString(value.index());
  }
}

// Unregistering removes every key of the file types and every file it wrote, keeping .txt and the
// user's own lines. xdg-mime is not run again.
TEST_F(FileTypesTest, UnregisteringLeavesNothingBehindAndKeepsTheUsersOtherDefaults) {
  // What xdg-mime wrote beside the user's own choices, which must stay as they are.
  const std::string others =
      "# my choices\n[Default Applications]\ntext/plain=editor.desktop\n"
      "application/x-ixo-object=ixoengine.desktop\n[Added Associations]\n"
      "application/x-ixe=other.desktop;ixoengine.desktop;\n";
  Write(config() / "mimeapps.list", others);
  install::RegisterFileTypes(services_, kEngine, "252");
  // A class of another program stays in the tree.
  ASSERT_TRUE(Succeeded(store_.WriteString(Root::kClassesRoot, ".txt", "", "txtfile")));
  // Cleared so that only the tools run by unregistering are compared.
  tools_.runs.clear();

  install::UnregisterFileTypes(services_);
  EXPECT_TRUE(Holds(store_.SubKeys(Root::kClassesRoot, ""), std::vector<std::string>{".txt"}));
  EXPECT_EQ(Files(), std::vector<std::string>{"config/mimeapps.list"});
  EXPECT_EQ(Read(config() / "mimeapps.list"),
            "# my choices\n[Default Applications]\ntext/plain=editor.desktop\n[Added Associations]\n"
            "application/x-ixe=other.desktop;\n");
  const std::vector<std::string> expected = {"update-mime-database " + (data() / "mime").string(),
                                             "update-desktop-database " + (data() / "applications").string()};
  EXPECT_EQ(tools_.runs, expected);
  EXPECT_TRUE(told_.empty()) << told_.front();
}

TEST_F(FileTypesTest, UnregisteringRemovesOnlyTheDesktopDatabasesThatDescribeNothingElse) {
  install::RegisterFileTypes(services_, kEngine, "252");
  // What the tools would have made, and another program's MIME package and entry.
  for (const char* generated : {"mime/mime.cache", "mime/globs2", "applications/mimeinfo.cache"})
    Write(data() / generated, "generated");
  Write(data() / "applications" / "other.desktop", "[Desktop Entry]\n");
  install::UnregisterFileTypes(services_);
  EXPECT_EQ(Files(), (std::vector<std::string>{"data/applications/mimeinfo.cache", "data/applications/other.desktop"}));

  Write(data() / "mime" / "packages" / "other.xml", "<mime-info/>");
  Write(data() / "mime" / "mime.cache", "generated");
  install::RegisterFileTypes(services_, kEngine, "252");
  install::UnregisterFileTypes(services_);
  EXPECT_TRUE(std::filesystem::exists(data() / "mime" / "mime.cache")) << "another package is still described";
}

// A newline in the path makes the Exec value fail. That one failure is told, no desktop entry is
// written and xdg-mime default is skipped, while both databases still update.
TEST_F(FileTypesTest, AnEngineWhosePathADesktopEntryCannotNameIsReportedAndTheRestRegistered) {
  install::RegisterFileTypes(services_, "/home/a\nb/ixoengine", "252");
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_NE(told_[0].find("control character"), std::string::npos) << told_[0];
  EXPECT_FALSE(std::filesystem::exists(data() / "applications" / "ixoengine.desktop"));
  EXPECT_TRUE(std::filesystem::exists(data() / "mime" / "packages" / "ixoengine.xml"));
  EXPECT_EQ(tools_.runs.size(), 2u) << "no default application without an entry";
}

}  // namespace
}  // namespace ixo
