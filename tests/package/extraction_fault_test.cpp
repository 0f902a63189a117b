// Extraction on a failing disk: whatever fails, no file is left half written
// under its name, a file of that name from before stays whole, and the failure
// is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "families/ixo/object_package.h"
#include "package/compression.h"
#include "package/package_extractor.h"
#include "platform/posix/posix_file_system.h"
#include "tests/package/hand_made_package.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_environment.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

using test::FaultPlan;
using test::HandMadePackage;
using test::ReadAll;
using test::WriteAll;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A package of three files, the second of them compressed and large enough to
// be written in several pieces, and a destination that already holds an older
// copy of that second file.
class ExtractionFaultTest : public ScriptTest {
 protected:
  ExtractionFaultTest() {
    root_ = test::FolderForThisTest("extraction_fault");
    fs::create_directories(root_ / "tmp");
    WriteAll(Package(), HandMadePackage({{"first.txt", "whole"},
                                         {"big.txt__", CompressBytes(kBig)},
                                         {"last.txt", "last"}},
                                        {.object_id = "OBJ"}));
    environment_ = test::MemoryEnvironment({{"TMPDIR", (root_ / "tmp").string()}});
    engine().platform.environment = &environment_;
  }
  ~ExtractionFaultTest() override { fs::remove_all(root_); }

  std::string Package() const { return (root_ / "object.ixo").string(); }
  // A destination of its own for each case, with the earlier big.txt in it.
  fs::path Destination(const std::string& name) {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    WriteAll(folder / "big.txt", "the earlier big.txt");
    return folder;
  }

  const std::string kBig = std::string(300000, 'b') + "end";
  fs::path root_;
  test::MemoryEnvironment environment_;
  platform::PosixFileSystem disk_;
};

TEST_F(ExtractionFaultTest, AFailedWriteLeavesNothingHalfWrittenAndTheEarlierFileWhole) {
  struct Case {
    const char* what;
    FaultPlan plan;
    const char* reason;  // what the error must say
  };
  const Case cases[] = {
      {"the disk fills in the middle of big.txt", {.free_space = 100000}, "big.txt__"},
      {"a write of big.txt is cut short", {.short_write_at = 1}, "big.txt__"},
      {"big.txt cannot be renamed into place", {.commit_fails_at = 1}, "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path destination = Destination(c.what);
    test::FaultyFileSystem files(disk_, c.plan);
    EXPECT_TRUE(testing_support::Failed(package::ExtractFiles(files, Package(), destination.string() + "/", ""),
                                        c.reason));
    EXPECT_EQ(ReadAll(destination / "big.txt"), "the earlier big.txt");
    EXPECT_EQ(ReadAll(destination / "first.txt"), "whole");
    EXPECT_EQ(Names(destination), (std::set<std::string>{"big.txt", "first.txt"})) << "no temporary is left";
  }
}

TEST_F(ExtractionFaultTest, AFileThatCannotBeCreatedIsReportedAndTheRestIsWritten) {
  const fs::path destination = Destination("create");
  test::FaultyFileSystem files(disk_, {.create_fails_at = 1});
  Expected<package::ExtractionReport> report = package::ExtractFiles(files, Package(), destination.string() + "/", "");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->written, (std::vector<std::string>{"first.txt", "last.txt"}));
  ASSERT_EQ(report->skipped.size(), 1u);
  EXPECT_NE(report->skipped[0].find("cannot create big.txt"), std::string::npos) << report->skipped[0];
  EXPECT_EQ(ReadAll(destination / "big.txt"), "the earlier big.txt");
  EXPECT_EQ(Names(destination), (std::set<std::string>{"big.txt", "first.txt", "last.txt"}));
}

// A run's own extraction that fails on the disk reports why and takes its fresh folder away whole.
TEST_F(ExtractionFaultTest, AStartingObjectWhoseExtractionFailsLeavesNoFolderBehind) {
  test::FaultyFileSystem files(disk_, {.free_space = 100000});
  runner().set_files(files);
  ExtractRequest request;
  request.package_path = Package();
  request.make_extraction_folder = true;
  EXPECT_TRUE(testing_support::Failed(ExtractPackage(engine(), request), "big.txt__"));
  EXPECT_TRUE(fs::is_empty(root_ / "tmp" / "zodizarez"));
}

}  // namespace
}  // namespace ixo
