// Files replaced whole: a failed replacement leaves the target as it was and
// no half-written file beside it.
#include "install/atomic_file.h"

#include <gtest/gtest.h>

#include "tests/install/install_fixture.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;
using testing_support::Failed;
using testing_support::Succeeded;

class AtomicFileTest : public test::InstallTest {};

// The second write replaces the first whole: its content and its 0600 mode both apply. The folders
// a/b come from the first write, and the listing shows no temporary file beside the target.
TEST_F(AtomicFileTest, ReplacesTheTargetWholeAndCreatesItsFolder) {
  const fs::path target = root() / "a" / "b" / "file";
  ASSERT_TRUE(Succeeded(install::WriteFileAtomically(target, "first", 0644)));
  ASSERT_TRUE(Succeeded(install::WriteFileAtomically(target, "second", 0600)));
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Files(), std::vector<std::string>{"a/b/file"});
}

// The file plain blocks making a folder under it, and the non-empty folder taken cannot be turned
// into a file. Writing and copying must both fail with that reason named, and no file may be
// added.
TEST_F(AtomicFileTest, AFailedReplacementSaysWhyAndLeavesNothingBeside) {
  Write(root() / "plain", "a file where a folder should be");
  fs::create_directories(root() / "folder" / "taken");
  Write(root() / "folder" / "taken" / "inside", "kept");
  // (target, what the failure names)
  const std::pair<fs::path, std::string> cases[] = {
      {root() / "plain" / "file", "cannot create the folder"},
      {root() / "folder" / "taken", "cannot replace"},
  };
  for (const auto& [target, why] : cases) {
    EXPECT_TRUE(Failed(install::WriteFileAtomically(target, "new", 0644), why)) << target;
    EXPECT_TRUE(Failed(install::CopyFileAtomically(root() / "plain", target, 0755), why)) << target;
  }
  // A missing source is reported as unreadable, and nothing appears at the target.
  EXPECT_TRUE(Failed(install::CopyFileAtomically(root() / "missing", root() / "copy", 0755), "cannot read"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder/taken/inside", "plain"}));
}

}  // namespace
}  // namespace ixo
