// Packages from strangers, and strangers sharing the temporary folder: nothing
// may be written or deleted outside the folder an extraction owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "families/ixo/object_package.h"
#include "package/compression.h"
#include "package/extraction_folder.h"
#include "package/package_extractor.h"
#include "tests/package/hand_made_package.h"
#include "tests/support/memory_environment.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

using test::HandMadePackage;
using test::ReadAll;
using test::WriteAll;

size_t CountEntries(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The temporary-files folder of these tests is a folder of their own (their engine's TMPDIR),
// beside an "outside" folder holding a file that must survive every case.
class UntrustedExtractionTest : public ScriptTest {
 protected:
  UntrustedExtractionTest() {
    root_ = test::FolderForThisTest("untrusted");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "outside");
    fs::create_directories(root_ / "out");
    WriteAll(root_ / "outside" / "precious.txt", "keep me");
    environment_ = test::MemoryEnvironment({{"TMPDIR", (root_ / "tmp").string()}});
    engine().platform.environment = &environment_;
  }
  ~UntrustedExtractionTest() override { fs::remove_all(root_); }

  std::string PackagePath() const { return (root_ / "object.ixo").string(); }
  std::string Out() const { return (root_ / "out").string() + "/"; }
  fs::path EngineFolder() const { return root_ / "tmp" / "zodizarez"; }

  Expected<void> Extract() {
    ExtractRequest request;
    request.package_path = PackagePath();
    request.make_extraction_folder = true;
    request.register_instance = true;
    return ExtractPackage(engine(), request);
  }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(CountEntries(root_ / "outside"), 1u);
    EXPECT_EQ(ReadAll(root_ / "outside" / "precious.txt"), "keep me");
  }

  fs::path root_;
  test::MemoryEnvironment environment_;
};

TEST_F(UntrustedExtractionTest, ObjectIdsBecomeSafeFolderNames) {
  for (std::string_view id : {"../../outside", "/etc", "a/../b", "..", "", "x\\y:z"}) {
    WriteAll(PackagePath(), HandMadePackage({{"identity.vexe", "script"}}, {.object_id = std::string(id)}));
    Expected<void> extracted = Extract();
    ASSERT_TRUE(extracted) << id << ": " << extracted.error();
    const fs::path folder = engine().header.extraction_folder;
    EXPECT_EQ(folder.parent_path().parent_path(), EngineFolder()) << id;
    EXPECT_EQ(ReadAll(folder / "identity.vexe"), "script") << id;
    EXPECT_TRUE(RemoveFolder(folder.string())) << id;
  }
  EXPECT_EQ(SafeFolderName("../../outside"), "______outside");
  EXPECT_EQ(SafeFolderName(""), "object");
  EXPECT_EQ(CountEntries(root_), 4u);  // tmp, outside, out and the package: nothing else appeared
  ExpectOutsideUntouched();
}

// A link planted where the next extraction folder would be is passed over, and
// the folder it points to is neither written nor emptied.
TEST_F(UntrustedExtractionTest, APlantedLinkIsNeverFollowed) {
  WriteAll(PackagePath(), HandMadePackage({{"precious.txt", "overwritten"}, {"new.txt", "x"}}, {.object_id = "OBJ"}));
  Expected<std::string> engine_folder = EngineTemporaryFolder(environment_);
  ASSERT_TRUE(engine_folder) << engine_folder.error();
  RandomGenerator predicted;
  predicted.Seed(77);
  fs::create_directory_symlink(root_ / "outside", EngineFolder() / ("OBJ-" + MakeUniqueId(predicted)));

  engine().random.Seed(77);
  Expected<void> extracted = Extract();
  ASSERT_TRUE(extracted) << extracted.error();
  const std::string folder = engine().header.extraction_folder;
  EXPECT_FALSE(fs::is_symlink(fs::path(folder).parent_path()));
  EXPECT_EQ(ReadAll(folder + "precious.txt"), "overwritten");
  EXPECT_TRUE(RemoveFolder(folder));
  ExpectOutsideUntouched();
}

TEST_F(UntrustedExtractionTest, RemovingAFolderNeverReachesOutsideIt) {
  const fs::path folder = root_ / "tmp" / "run";
  fs::create_directories(folder);
  WriteAll(folder / "own.txt", "x");
  fs::create_symlink(root_ / "outside" / "precious.txt", folder / "link_to_file");
  fs::create_directory_symlink(root_ / "outside", folder / "link_to_folder");
  EXPECT_TRUE(RemoveFolder(folder.string() + "/"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  ExpectOutsideUntouched();

  // A folder that is itself a link is left alone.
  fs::create_directory_symlink(root_ / "outside", root_ / "tmp" / "linked");
  EXPECT_FALSE(RemoveFolder((root_ / "tmp" / "linked").string() + "/"));
  ExpectOutsideUntouched();
}

TEST_F(UntrustedExtractionTest, TwoRunsExtractIntoTwoNewFolders) {
  WriteAll(PackagePath(), HandMadePackage({{"identity.vexe", "script"}}, {.object_id = "OBJ"}));
  // The same seed gives the same first name: the second run must still get a
  // folder of its own rather than share the first one's.
  engine().random.Seed(5);
  Expected<void> extracted = Extract();
  ASSERT_TRUE(extracted) << extracted.error();
  const std::string first = engine().header.extraction_folder;
  engine().random.Seed(5);
  extracted = Extract();
  ASSERT_TRUE(extracted) << extracted.error();
  const std::string second = engine().header.extraction_folder;
  EXPECT_NE(first, second);
  EXPECT_EQ(CountEntries(EngineFolder()), 2u);
}

TEST_F(UntrustedExtractionTest, ATakenEngineFolderIsReplacedByAPrivateOne) {
  fs::create_directory_symlink(root_ / "outside", EngineFolder());
  Expected<std::string> folder = EngineTemporaryFolder(environment_);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(*folder, (root_ / "tmp").string() + "/zodizarez-" + std::to_string(getuid()) + "/");
  struct stat status;
  ASSERT_EQ(lstat(folder->c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(UntrustedExtractionTest, ExtractingNeverWritesThroughALinkInTheDestination) {
  WriteAll(PackagePath(), HandMadePackage({{"a.txt", "new a"}, {"b.txt", "new b"}}, {.object_id = "OBJ"}));
  fs::create_symlink(root_ / "outside" / "precious.txt", Out() + "a.txt");
  Expected<package::ExtractionReport> report = package::ExtractFiles(*engine().platform.files, PackagePath(), Out(), "");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->written, (std::vector<std::string>{"b.txt"}));
  ASSERT_EQ(report->skipped.size(), 1u);
  EXPECT_NE(report->skipped[0].find("a.txt is a symbolic link"), std::string::npos) << report->skipped[0];
  EXPECT_TRUE(fs::is_symlink(Out() + "a.txt"));
  ExpectOutsideUntouched();
}

// A compressed file whose stream is cut short or damaged fails the whole
// extraction; nothing of that file is left, and a fresh folder goes entirely.
TEST_F(UntrustedExtractionTest, DamagedStreamsAreErrorsWithNothingPartialLeft) {
  const std::string stream = CompressBytes(std::string(20000, 'z') + "tail");
  struct Case {
    const char* what;
    std::string stored;
  };
  for (const Case& c : {Case{"cut short", stream.substr(0, stream.size() / 2)},
                        Case{"one byte missing", stream.substr(0, stream.size() - 1)},
                        Case{"no header", stream.substr(0, 3)}, Case{"wrong magic byte", "X" + stream.substr(1)}}) {
    WriteAll(PackagePath(), HandMadePackage({{"first.txt", "whole"}, {"big.txt__", c.stored}}, {.object_id = "OBJ"}));
    EXPECT_TRUE(testing_support::Failed(package::ExtractFiles(*engine().platform.files, PackagePath(), Out(), ""),
                                        "big.txt__"))
        << c.what;
    EXPECT_FALSE(fs::exists(Out() + "big.txt")) << c.what;
    EXPECT_EQ(CountEntries(Out()), 1u) << c.what;  // first.txt alone, no temporary
    fs::remove(Out() + "first.txt");

    EXPECT_FALSE(Extract()) << c.what;
    EXPECT_TRUE(fs::is_empty(EngineFolder())) << c.what;
  }
}

}  // namespace
}  // namespace ixo
