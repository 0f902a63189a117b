/*
 * Builds object packages from a per-test source folder, then reads and extracts them. The tests
 * check which files are stored and under which names, the header bytes, refusal and rollback when
 * a build fails, selection by name, rejected stored names and damaged directories. They also cover
 * the ixo script commands and the command-line build. Each PackageTest gets a fresh folder holding
 * source/ and out/, and presets the engine header so builds carry known ids and notes. Build
 * writes root/object.ixo with family "FAMILY", and StoredNames reads its index back in index order
 * so expected name lists can be compared directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "families/ixo/command_line_build.h"
#include "families/ixo/object_package.h"
#include "package/compression.h"
#include "package/extraction_folder.h"
#include "package/package_builder.h"
#include "package/package_extractor.h"
#include "package/package_format.h"
#include "package/package_reader.h"
#include "tests/package/hand_made_package.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "tests/support/expected_assertions.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

using test::HandMadePackage;
using test::ReadAll;
using test::WriteAll;

// A source folder, a package path and a destination folder in a fresh temporary folder.
class PackageTest : public ScriptTest {
 protected:
  PackageTest() {
    // Tests run in parallel processes: each needs a folder of its own.
    root_ = test::FolderForThisTest("package_test");
    fs::create_directories(root_ / "source");
    fs::create_directories(root_ / "out");
    // These header values go into every package built here, and the extraction and ixo family
    // tests read them back as OBJ, CREATOR, short and long.
    engine().header.object_id = "OBJ";
    engine().header.creator_id = "CREATOR";
    engine().header.short_note = "short";
    engine().header.long_note = "long";
  }
  // Removes everything the test created under its folder, including packages and extracted files,
  // even after a failed assertion.
  ~PackageTest() override { fs::remove_all(root_); }

  // Folder paths end in '/' because callers append file names by plain concatenation, as in Out()
  // + "a.bmp".
  std::string Source() const { return (root_ / "source").string() + "/"; }
  std::string Out() const { return (root_ / "out").string() + "/"; }
  std::string PackagePath() const { return (root_ / "object.ixo").string(); }
  // The engine's real file system; the faulty-disk test wraps it for one build and then puts it
  // back.
  platform::FileSystem& Files() { return *engine().platform.files; }

  // Writes straight to disk through WriteAll, not through the engine's file system, so fault
  // injection never touches test setup.
  void AddFile(const std::string& name, std::string_view bytes) { WriteAll(root_ / "source" / name, bytes); }

  // An empty selection stores every eligible file; the family id given here lands in the package
  // header, where the first test finds it at byte 1.
  BuildOutcome Build(std::string_view selection = "") {
    return BuildObjectPackage(engine(), Source(), PackagePath(), selection, false, "FAMILY");
  }

  std::vector<std::string> StoredNames() {
    // EXPECT rather than ASSERT: an unreadable index records a failure and returns an empty list,
    // so the caller's comparison fails too.
    Expected<package::PackageIndex> index = package::ReadIndex(PackagePath());
    EXPECT_TRUE(index) << index.error();
    std::vector<std::string> names;
    if (index)
      for (const package::DirectoryEntry& entry : index->entries) names.push_back(entry.stored_name);
    return names;
  }

  fs::path root_;
};

TEST_F(PackageTest, StoresMostFilesCompressedAndExtractsThemBack) {
  // 3000 identical bytes give a file large enough to matter whose content is easy to compare after
  // the round trip.
  std::string picture(3000, 'p');
  AddFile("a.bmp", picture);
  AddFile("b.jpg", "jpeg bytes");
  AddFile("c.txt", "text text text text");
  ASSERT_EQ(Build(), BuildOutcome::kBuilt);
  // Compressed entries carry a "__" suffix on their stored name; the .bmp and .txt files get it,
  // while b.jpg is stored as it is.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a.bmp__", "b.jpg", "c.txt__"}));
  std::string bytes = ReadAll(PackagePath());
  // A fixed twelve-byte field at offset 293 reads "3", a NUL, then spaces, matching the three
  // stored entries.
  EXPECT_EQ(bytes.substr(293, 12), std::string("3\0          ", 12));
  // The family id starts at byte 1 and ends with a NUL.
  EXPECT_EQ(bytes.substr(1, 7), std::string("FAMILY\0", 7));

  // An empty selection extracts every entry, and compressed entries are written under their name
  // without the "__" suffix.
  Expected<package::ExtractionReport> report = package::ExtractFiles(Files(), PackagePath(), Out(), "");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(ReadAll(Out() + "a.bmp"), picture);
  EXPECT_EQ(ReadAll(Out() + "b.jpg"), "jpeg bytes");
  EXPECT_EQ(ReadAll(Out() + "c.txt"), "text text text text");
  EXPECT_FALSE(fs::exists(Out() + "a.bmp__"));
  // The build leaves no compressed temporaries behind.
  EXPECT_FALSE(fs::exists(Source() + "a.bmp__"));
}

// A build that fails on the disk leaves the package built before whole, and
// nothing beside it or in the source folder.
TEST_F(PackageTest, ABuildThatFailsOnTheDiskLeavesTheEarlierPackageWhole) {
  // The earlier package is the baseline that every failing build below must leave byte for byte.
  AddFile("a.txt", std::string(5000, 'a'));
  ASSERT_EQ(Build(), BuildOutcome::kBuilt);
  const std::string earlier = ReadAll(PackagePath());
  AddFile("b.txt", "more text");

  platform::FileSystem& disk = Files();
  struct Case {
    const char* what;
    test::FaultPlan plan;
  };
  // One fault per case: free space capped at 400 bytes, a short write, a refused rename, or a
  // package that cannot be created.
  for (const Case& c : {Case{"the disk is full", {.free_space = 400}},
                        Case{"a write is cut short", {.short_write_at = 0}},
                        Case{"the rename is refused", {.commit_fails_at = 0}},
                        Case{"the package cannot be created", {.create_fails_at = 0}}}) {
    SCOPED_TRACE(c.what);
    // The faulty wrapper covers this one build only; restoring the real disk before checking means
    // the checks read the actual files.
    test::FaultyFileSystem files(disk, c.plan);
    runner().set_files(files);
    EXPECT_EQ(Build(), BuildOutcome::kFailed);
    runner().set_files(disk);
    EXPECT_EQ(ReadAll(PackagePath()), earlier);
    // Exactly three entries at the root, so no temporary package file survives the failed build.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);  // source, out, the package
    // Two entries in source, a.txt and b.txt, with no compressed temporaries.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "source"), fs::directory_iterator()), 2);
  }
}

TEST_F(PackageTest, ChoosesWhichFilesToStoreAndHow) {
  AddFile("noextension", "x");
  AddFile("song.mp", "x");        // ".mp" occurs inside ".mp3": stored as it is
  AddFile("empty.txt", "");       // compressed to the bare 5-byte stream
  AddFile("x_", "temporary");     // names ending in "_" or "_x" are never stored
  AddFile("x_y", "temporary");
  AddFile("notes.def", "skipped");
  AddFile("keys.k", "skipped");
  AddFile(std::string(44, 'n'), "longest name");  // too long to carry "__": stored as it is
  ASSERT_EQ(Build(), BuildOutcome::kBuilt);
  // Only these four are stored, in this order; x_, x_y, notes.def and keys.k are left out.
  EXPECT_EQ(StoredNames(),
            (std::vector<std::string>{"empty.txt__", std::string(44, 'n'), "noextension", "song.mp"}));
  ASSERT_TRUE(package::ExtractFiles(Files(), PackagePath(), Out(), ""));
  EXPECT_TRUE(fs::exists(Out() + "empty.txt"));
  // An empty file round-trips to a zero-length file, not to a missing one.
  EXPECT_EQ(fs::file_size(Out() + "empty.txt"), 0u);
  EXPECT_EQ(ReadAll(Out() + std::string(44, 'n')), "longest name");
}

TEST_F(PackageTest, RefusesANameOfFortyFiveCharacters) {
  AddFile("fine.txt", "x");
  AddFile(std::string(45, 'n'), "x");
  // One overlong name refuses the whole build, not just that file, and no package file is created.
  EXPECT_EQ(Build(), BuildOutcome::kRefused);
  EXPECT_NE(output().find("Sorry, ixo object cannot be built : a filename is longer than 44 characters."),
            std::string::npos);
  EXPECT_FALSE(fs::exists(PackagePath()));
}

TEST_F(PackageTest, SelectionsPickFilesByName) {
  AddFile("a.bmp", "aaaa");
  AddFile("b.jpg", "bbbb");
  AddFile("c.txt", "cccc");
  AddFile("o1.jpg", "o1");
  ASSERT_EQ(Build(), BuildOutcome::kBuilt);
  // Selection names are joined by "^^" and matched without regard to letter case, so "A.bmp" picks
  // a.bmp; c.txt and o1.jpg are not written.
  Expected<package::ExtractionReport> report = package::ExtractFiles(Files(), PackagePath(), Out(), "A.bmp^^b.jpg");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->written, (std::vector<std::string>{"a.bmp", "b.jpg"}));
  EXPECT_FALSE(fs::exists(Out() + "c.txt"));
  // The test is a substring search: photo1.jpg also names o1.jpg.
  EXPECT_TRUE(package::IsSelected("o1.jpg", "photo1.jpg"));

  // A selection given at build time stores only the named file, still compressed.
  ASSERT_EQ(Build("c.txt"), BuildOutcome::kBuilt);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"c.txt__"}));
}

TEST_F(PackageTest, StoredNamesThatLeaveTheFolderAreSkipped) {
  // The "..__" entry holds a real compressed stream, so only its name can cause it to be refused.
  std::string compressed = CompressBytes("escaped");
  WriteAll(PackagePath(), HandMadePackage({{"../evil.txt", "x"},
                                           {"/tmp/evil.txt", "x"},
                                           {"sub\\evil.txt", "x"},
                                           {"c:evil.txt", "x"},
                                           {"..__", compressed},
                                           {std::string("nul\0.txt", 8), "x"},
                                           {"good.txt", "good"}},
                                          {.count_text = "7"}));
  Expected<package::ExtractionReport> report = package::ExtractFiles(Files(), PackagePath(), Out(), "");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->written, (std::vector<std::string>{"good.txt"}));
  // Six names are refused: a parent reference, an absolute path, a backslash, a drive letter, a
  // name that would become "..", and one with an embedded NUL.
  EXPECT_EQ(report->refused_names.size(), 6u);
  EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
  // out/ holds good.txt alone, and nothing appeared beside root.
  EXPECT_EQ(std::distance(fs::directory_iterator(Out()), fs::directory_iterator()), 1);
}

TEST_F(PackageTest, DamagedDirectoriesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string whole = HandMadePackage({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
  // Each case damages a different part: truncated contents, directory or header; count text that
  // is not a number or exceeds the file; a size that is negative, in exponent form, or past the
  // end.
  for (const Case& c :
       {Case{"contents cut short", whole.substr(0, whole.size() - 1)},
        Case{"directory cut short", whole.substr(0, package::kHeaderSize + 60)},
        Case{"header cut short", whole.substr(0, 200)},
        Case{"count not a number", HandMadePackage({{"a.txt", "a"}}, {.count_text = "x1"})},
        Case{"count larger than the file", HandMadePackage({{"a.txt", "a"}}, {.count_text = "4000"})},
        Case{"negative size", HandMadePackage({{"a.txt", "a"}}, {.count_text = "1", .size_texts = {"-1"}})},
        Case{"size not a number", HandMadePackage({{"a.txt", "a"}}, {.count_text = "1", .size_texts = {"1e3"}})},
        Case{"size past the end",
             HandMadePackage({{"a.txt", "a"}}, {.count_text = "1", .size_texts = {"999999999999"}})}}) {
    WriteAll(PackagePath(), c.bytes);
    EXPECT_TRUE(testing_support::Failed(package::ExtractFiles(Files(), PackagePath(), Out(), ""))) << c.what;
    // out/ must stay empty, so the damage is caught while reading the directory, before any file
    // is written.
    EXPECT_TRUE(fs::is_empty(Out())) << c.what;
  }
}

TEST_F(PackageTest, ExtractingIntoAFreshFolderRemembersTheHeader) {
  AddFile("identity.vexe", "script");
  ASSERT_EQ(Build(), BuildOutcome::kBuilt);
  // Resets the header to a default CurrentHeader, so the values checked below can only come from
  // the package.
  engine().header = CurrentHeader();
  ExtractRequest request;
  request.package_path = PackagePath();
  request.make_extraction_folder = true;
  request.register_instance = true;
  Expected<void> extracted = ExtractPackage(engine(), request);
  ASSERT_TRUE(extracted) << extracted.error();
  const CurrentHeader& header = engine().header;
  // Both the current and the extracted family id take the package's "FAMILY".
  EXPECT_EQ(header.family_id, "FAMILY");
  EXPECT_EQ(header.extracted_family_id, "FAMILY");
  EXPECT_EQ(header.object_id, "OBJ");
  EXPECT_EQ(header.creator_id, "CREATOR");
  EXPECT_EQ(header.long_note, "long");
  std::string folder = header.extraction_folder;
  // The new folder lies under a zodizarez folder and is named from the object id followed by a
  // dash.
  EXPECT_NE(folder.find("/zodizarez/OBJ-"), std::string::npos);
  EXPECT_EQ(ReadAll(folder + "identity.vexe"), "script");
  EXPECT_TRUE(RemoveFolder(folder));
  EXPECT_FALSE(fs::exists(folder));

  // A missing package makes ExtractPackage fail with an error that mentions ".missing".
  request.package_path = PackagePath() + ".missing";
  EXPECT_TRUE(testing_support::Failed(ExtractPackage(engine(), request), ".missing"));
}

TEST(UniqueIdTest, FollowsThePatternAndTheGenerator) {
  RandomGenerator random;
  random.Seed(12345);
  std::string id = MakeUniqueId(random);
  ASSERT_EQ(id.size(), 16u);
  for (size_t i = 0; i < id.size(); ++i) {
    // Digits at positions 0-1, 6-9 and 14-15, and uppercase letters at 2-5 and 10-13, sixteen
    // characters in all.
    bool digit = i < 2 || (i >= 6 && i < 10) || i >= 14;
    EXPECT_TRUE(digit ? std::isdigit(static_cast<unsigned char>(id[i])) : std::isupper(static_cast<unsigned char>(id[i])))
        << id;
  }
  RandomGenerator same;
  same.Seed(12345);
  // A second generator with the same seed gives the same first short step; its last decimal digit
  // must be the id's first character, which ties the id to the generator.
  int first = same.ShortStep();
  EXPECT_EQ(id[0], '0' + first % 10);
}

TEST_F(PackageTest, TheIxoFamilyBuildsReadsAndExtracts) {
  AddFile("c.txt", "hello");
  engine().header.family_id = "FAM";
  Load("event.initialize()\nevent.end()\n");
  // A successful create returns an empty result.
  EXPECT_EQ(Command({"ixo", "create"}, {Source(), PackagePath()}), Result(""));
  Result header = Command({"ixo", "header", "get"}, {PackagePath()});
  ASSERT_TRUE(header);
  // A fresh object id; the running object is the creator and lends its notes and family.
  EXPECT_EQ(header->substr(16), "^^OBJ^^short^^long^^FAM^^1");
  EXPECT_EQ(engine().header.object_id, "OBJ");

  // Five fields, the fourth left empty, and the get below returns them joined by "^^" in the same
  // order.
  EXPECT_EQ(Command({"ixe", "currentheader", "set"}, {"NEWID", "ME", "s", "", "F2"}), Result(""));
  EXPECT_EQ(Command({"ixo", "currentheader", "get"}, {}), Result("NEWID^^ME^^s^^^^F2"));
  // Extract answers "1" on success and "0" when the package is missing.
  EXPECT_EQ(Command({"ixo", "extract"}, {PackagePath(), Out(), ""}), Result("1"));
  EXPECT_EQ(ReadAll(Out() + "c.txt"), "hello");
  EXPECT_EQ(Command({"ixo", "extracted", "familyid"}, {}), Result("FAM"));
  EXPECT_EQ(engine().header.object_id, "NEWID");  // extraction leaves the current header as it was
  EXPECT_EQ(Command({"ixo", "extract"}, {PackagePath() + ".missing", Out(), ""}), Result("0"));
  EXPECT_EQ(Command({"ixo", "header", "get"}, {PackagePath() + ".missing"}), Result(""));

  EXPECT_EQ(Command({"ixo", "header", "set"}, {}), kNoResult);
  EXPECT_EQ(Command({"ixo", "nothing"}, {}), kNoResult);
  // Exactly two reports: header set with no arguments and the unknown command "nothing", each
  // giving kNoResult.
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

// Paths as scripts write them, with a drive letter, backslashes and any letter
// case, name the same files for building, reading and extracting.
TEST_F(PackageTest, TheIxoFamilyTakesPathsAsScriptsWriteThem) {
  AddFile("c.txt", "hello");
  Load("event.initialize()\nevent.end()\n");
  // Turns a POSIX path into script form: backslashes for slashes, with a "C:" drive in front.
  const auto script_path = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "C:" + path;
  };
  EXPECT_EQ(Command({"ixo", "create"}, {script_path(Source()), script_path(PackagePath())}), Result(""));
  EXPECT_TRUE(fs::exists(PackagePath()));
  std::string upper_path = script_path(PackagePath());
  // The whole path in capitals must still find the same package.
  std::transform(upper_path.begin(), upper_path.end(), upper_path.begin(), ::toupper);
  Result header = Command({"ixo", "header", "get"}, {upper_path});
  ASSERT_TRUE(header);
  EXPECT_NE(*header, "");
  EXPECT_EQ(Command({"ixo", "extract"}, {script_path(PackagePath()), script_path(Out()), ""}), Result("1"));
  EXPECT_EQ(ReadAll(Out() + "c.txt"), "hello");
  // No reports at all, so every path form was accepted without complaint.
  EXPECT_TRUE(reports().empty()) << AllReports();
}

}  // namespace
}  // namespace ixo

namespace ixo {
namespace {

TEST_F(PackageTest, TheCommandLineBuildReportsWhatItBuilt) {
  AddFile("c.txt", std::string(5000, 'c'));
  std::string folder = root_.string() + "/";
  // " ID " is passed with spaces around it and comes back as "ID" in the header text.
  ASSERT_EQ(BuildFromCommandLine(engine(), {"ixoengine", "/make", folder, "source", " ID ", "ME", "n", "ln", "FAM"}),
            BuildOutcome::kBuilt);
  Expected<package::PackageHeader> header = package::ReadHeader(folder + "source.ixo");
  ASSERT_TRUE(header) << header.error();
  EXPECT_EQ(package::HeaderText(*header), "ID^^ME^^n^^ln^^FAM^^1");
  // The report names the package as the folder plus the source folder name with ".ixo".
  EXPECT_EQ(output(), "[message] ixo file has been built.\nFile : " + folder + "source.ixo\nSize : 0 Ko\n");

  // No folder named "nothing" exists under the root, so this build fails and says so.
  EXPECT_EQ(BuildFromCommandLine(engine(), {"ixoengine", "/make", folder, "nothing"}), BuildOutcome::kFailed);
  EXPECT_NE(output().find("ixo file could not be built."), std::string::npos);

  size_t shown = output().size();
  // The switch in capitals with /EXE still builds, but prints nothing more.
  EXPECT_EQ(BuildFromCommandLine(engine(), {"ixoengine", "/MAKE/EXE", folder, "source"}), BuildOutcome::kBuilt);
  EXPECT_EQ(output().size(), shown);  // no report with /exe
}

}  // namespace
}  // namespace ixo
