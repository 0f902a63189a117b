// The texts installing writes into the user's desktop files: the program's
// path in a desktop entry, and the default applications without the engine.
#include <gtest/gtest.h>

#include "install/desktop_integration.h"
#include "install/mime_defaults.h"
#include "tests/install/install_fixture.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

using testing_support::Failed;
using testing_support::Holds;

// The Exec key needs quotes only for a path with reserved characters such as a space. A percent
// sign is doubled so it is not read as a field code, and non-ASCII bytes pass through unchanged.
TEST(DesktopExecArgumentTest, QuotesAndEscapesOnlyWhatTheExecKeyReserves) {
  // (path, as the desktop entry's Exec key holds it)
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/ixoengine", "/usr/bin/ixoengine"},
      {"/home/some one/ixoengine", "\"/home/some one/ixoengine\""},
      // Inside quotes " ` $ \ take a backslash, which the key's own escaping doubles.
      {"/home/a\"b$c`d\\e/ixoengine", "\"/home/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/ixoengine\""},
      {"/home/100%/ixoengine", "/home/100%%/ixoengine"},
      {"/home/é/ixoengine", "/home/é/ixoengine"},
  };
  for (const auto& [path, exec] : cases) EXPECT_TRUE(Holds(install::DesktopExecArgument(path), exec)) << path;
  // A tab cannot be written into an Exec value at all, so the call fails and names a control
  // character.
  EXPECT_TRUE(Failed(install::DesktopExecArgument("/home/a\tb/ixoengine"), "control character"));
}

// Lines that do not list the name stay byte for byte, comments and spacing included. Items are
// matched whole, so my-ixoengine.desktop stays. A list that loses the name is rewritten with its
// items trimmed and a trailing ';'. A key left without items is dropped together with its line
// ending.
TEST(DefaultApplicationsTest, TakesOutTheEngineAndKeepsEverythingElseByteForByte) {
  // (mimeapps.list, what is left of it)
  const std::pair<std::string, std::string> cases[] = {
      {"[Default Applications]\napplication/x-ixo-object=ixoengine.desktop\n", "[Default Applications]\n"},
      {"[Added Associations]\r\na/b=x.desktop;ixoengine.desktop;y.desktop\r\n",
       "[Added Associations]\r\na/b=x.desktop;y.desktop;\r\n"},
      {"a/b=ixoengine.desktop", ""},
      {"# ixoengine.desktop=ixoengine.desktop\n[x]\nkey = value ; other\n",
       "# ixoengine.desktop=ixoengine.desktop\n[x]\nkey = value ; other\n"},
      {"a/b=my-ixoengine.desktop;\n", "a/b=my-ixoengine.desktop;\n"},
      {"a/b= ixoengine.desktop ;c.desktop\n\nc/d=e.desktop\n", "a/b=c.desktop;\n\nc/d=e.desktop\n"},
  };
  for (const auto& [text, left] : cases)
    EXPECT_EQ(install::WithoutApplication(text, "ixoengine.desktop"), left) << text;
}

class DefaultApplicationsFileTest : public test::InstallTest {};

TEST_F(DefaultApplicationsFileTest, AFileLeftWithoutSettingsGoesAndAnotherIsReplacedWithItsPermissions) {
  const std::filesystem::path list = config() / "mimeapps.list";
  Write(list, "\n[Default Applications]\napplication/x-ixo-object=ixoengine.desktop\n");
  // Left with only a blank line and a section header, the file is removed instead of rewritten.
  ASSERT_TRUE(testing_support::Succeeded(install::RemoveApplicationFrom(list, "ixoengine.desktop")));
  EXPECT_FALSE(std::filesystem::exists(list));

  Write(list, "[Default Applications]\na/b=ixoengine.desktop\nc/d=e.desktop\n");
  std::filesystem::permissions(list, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A list that still holds other defaults is rewritten in place and keeps its owner-only mode.
  ASSERT_TRUE(testing_support::Succeeded(install::RemoveApplicationFrom(list, "ixoengine.desktop")));
  EXPECT_EQ(Read(list), "[Default Applications]\nc/d=e.desktop\n");
  EXPECT_EQ(std::filesystem::status(list).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Files(), std::vector<std::string>{"config/mimeapps.list"}) << "no temporary file is left";
}

// When mimeapps.list is a link, the text changes in the file it points to, and the link itself
// stays.
TEST_F(DefaultApplicationsFileTest, AListKeptElsewhereIsChangedThroughItsLink) {
  const std::filesystem::path kept = root() / "dotfiles" / "mimeapps.list", list = config() / "mimeapps.list";
  Write(kept, "[Default Applications]\na/b=ixoengine.desktop\n");
  std::filesystem::create_directories(config());
  std::filesystem::create_symlink(kept, list);
  ASSERT_TRUE(testing_support::Succeeded(install::RemoveApplicationFrom(list, "ixoengine.desktop")));
  EXPECT_TRUE(std::filesystem::is_symlink(list));
  EXPECT_EQ(Read(kept), "[Default Applications]\n");
}

}  // namespace
}  // namespace ixo
