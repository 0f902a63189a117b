/*
 * Runs the disk family's file and folder commands through ScriptTest's Command and checks what
 * they leave on the real disk. Each test gets a fresh folder that the fixture makes the current
 * directory and sets as the engine header's extraction folder, so relative names in commands land
 * inside it. Write and Read set up and inspect files directly, without the engine, and Elements
 * reads back the arrays that commands fill. Failed writes are produced by giving the runner a
 * FaultyFileSystem wrapped around the real POSIX one. The destructor puts back the earlier working
 * directory before it deletes the folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interp/variables.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

// Only a prefix of the report is known, so tests search for it as a substring rather than
// comparing whole reports.
constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";

// Each int is cast to char, so values above 0x7F and embedded zeros survive; for example
// Bytes({0x61, 0x00}) has size 2, while a string literal would stop at the zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// An engine whose object runs in a folder of the test's own, made current as an
// object's extraction folder is.
class DiskFamilyTest : public ScriptTest {
 protected:
  // remove_all runs before create_directories so that files left by an earlier interrupted run of
  // the same test cannot leak into this one.
  DiskFamilyTest() {
    root_ = test::FolderForThisTest("Disk");
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The old directory is saved before the change, because the destructor has to return to it.
    previous_ = fs::current_path();
    fs::current_path(root_);
    engine().header.extraction_folder = root_.string() + "/";
  }
  // The working directory is restored first, so the process is not left inside a folder that
  // remove_all has just deleted.
  ~DiskFamilyTest() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Parent folders are created so that names such as "Sub/Data.TXT" work. Binary mode writes zero
  // and high bytes exactly as given, and the temporary stream is flushed and closed at the end of
  // the statement.
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened yields an empty string, because the failed stream gives an empty
  // iterator range.
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string File(const std::string& operation, const std::vector<std::string>& parameters,
                   const std::string& option = "") {
    return Command({"disk", "file", operation, option}, parameters).value_or("<none>");
  }
  // A negative index from Find means the variable does not exist; "<missing>" lets tests tell that
  // apart from a variable whose elements are empty.
  std::vector<std::string> Elements(const std::string& name) {
    const int variable = engine().variables.Find(name);
    return variable < 0 ? std::vector<std::string>{"<missing>"} : engine().variables.at(variable).elements;
  }

  fs::path root_;
  fs::path previous_;
};

TEST_F(DiskFamilyTest, SaveWritesTheTextAndOneZeroByteAndLoadReadsItBack) {
  struct Case {
    const char* save_option;
    const char* load_option;
    std::string stored;
  };
  // In both modes the stored file ends with one zero byte after the three text bytes. The second
  // case stores the encoded bytes, and decode turns them back into "abc".
  const Case cases[] = {
      {"", "", Bytes({0x61, 0x62, 0x63, 0x00})},
      {"encode", "decode", Bytes({0x9E, 0x9D, 0x9C, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save_option);
    EXPECT_EQ(File("save", {"text.dat", "abc"}, c.save_option), "<none>");
    EXPECT_EQ(Read("text.dat"), c.stored);
    EXPECT_EQ(File("load", {"text.dat"}, c.load_option), "abc");
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DiskFamilyTest, LoadEndsAtTheFirstZeroByteAndDecodeAlsoAtAnFFByte) {
  struct Case {
    std::string stored;
    const char* option;
    const char* text;
  };
  // Without decode, a zero byte ends the text but 0xFF is ordinary text. With decode, either 0xFF
  // or 0x00 in the file ends it. An empty file loads as empty text.
  const Case cases[] = {
      {std::string("ab\0cd", 5), "", "ab"},
      {"ab\xFF" "cd", "", "ab\xFF" "cd"},
      {Bytes({0x9E, 0x9D, 0xFF, 0x9C}), "decode", "ab"},
      {Bytes({0x9E, 0x00, 0x9D}), "decode", "a"},
      // Every byte value below the stop decodes, 0x01 to 0xFE.
      {Bytes({0xFE, 0x01}), "decode", "\x01\xFE"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Write("in.dat", c.stored);
    EXPECT_EQ(File("load", {"in.dat"}, c.option), c.text) << c.option;
  }
}

TEST_F(DiskFamilyTest, MissingFilesLoadAsEmptyTextWithoutAReport) {
  EXPECT_EQ(File("load", {"absent.txt"}), "");
  EXPECT_EQ(File("load", {"absent.txt"}, "decode"), "");
  // A folder given where a file is expected also loads as empty text, with no report.
  fs::create_directory(root_ / "folder");
  EXPECT_EQ(File("load", {"folder"}), "");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DiskFamilyTest, AFileLargerThanTheObjectsDataMayHoldIsNotLoaded) {
  // A 300000-byte file against a limit only 100000 bytes above current use, so both the plain load
  // and the array load must be refused, each with a report.
  Write("large.txt", std::string(300000, 'x'));
  engine().memory.set_limit(engine().memory.used() + 100000);
  EXPECT_EQ(File("load", {"large.txt"}), "<none>");
  File("load", {"large.txt", "pieces", ","}, "array");
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[0].find("Not enough memory"), std::string::npos) << reports()[0];
  // The refused array load does not create its variable at all.
  EXPECT_EQ(engine().variables.Find("pieces"), -1);
}

TEST_F(DiskFamilyTest, LoadArrayCutsAtEverySeparatorAndKeepsLaterElements) {
  // Assigning "list[5]" makes six elements with "old" at index 5. Loading "a,b," gives three
  // pieces, a, b and "", into elements 0 to 2. Elements 3 and 4 stay empty and element 5 keeps
  // "old", so the array is never shrunk.
  AssignVariable(engine(), "list[5]", "old");
  Write("list.txt", "a,b,");
  File("load", {"list.txt", "list", ","}, "array");
  EXPECT_EQ(Elements("list"), (std::vector<std::string>{"a", "b", "", "", "", "old"}));

  // An empty separator cuts at the byte 0x01, so "x\x01y" gives x and y.
  Write("ones.txt", "x\x01y");
  File("load", {"ones.txt", "ones", ""}, "array");
  EXPECT_EQ(Elements("ones"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(DiskFamilyTest, SaveArrayAndLoadArrayRestoreTheElements) {
  // In assigned text, "^^" separates elements, so names becomes one, two, "", four, and saving
  // joins them with ";".
  AssignVariable(engine(), "names[]", "one^^two^^^^four");
  File("save", {"names.txt", "names", ";"}, "array");
  EXPECT_EQ(Read("names.txt"), "one;two;;four");
  File("load", {"names.txt", "copy", ";"}, "array");
  EXPECT_EQ(Elements("copy"), Elements("names"));

  // A missing array is made with one empty element, and its file is empty.
  File("save", {"none.txt", "nothing", ";"}, "array");
  EXPECT_EQ(Read("none.txt"), "");
  EXPECT_EQ(Elements("nothing"), (std::vector<std::string>{""}));
}

TEST_F(DiskFamilyTest, MergeJoinsBothFilesWholeEvenIntoOneOfThem) {
  // The first file ends in a zero byte. Merge copies raw bytes and does not stop at a zero as load
  // does, so 4 + 3 gives 7 bytes.
  Write("first", std::string("one\0", 4));
  Write("second", "two");
  File("merge", {"first", "second", "both"});
  EXPECT_EQ(Read("both"), std::string("one\0two", 7));
  // With a missing second source, the first file alone is written, even when the destination is
  // that same file.
  File("merge", {"first", "absent", "first"});
  EXPECT_EQ(Read("first"), std::string("one\0", 4));
  // The destination is the first source, and the result still holds both, so the source has to be
  // read before the destination is overwritten.
  File("merge", {"first", "second", "first"});
  EXPECT_EQ(Read("first"), std::string("one\0two", 7));
  EXPECT_TRUE(reports().empty());
}

TEST_F(DiskFamilyTest, AFailedWriteIsReportedAndKeepsTheEarlierFile) {
  platform::PosixFileSystem real;
  AssignVariable(engine(), "list[]", "x^^y");
  struct Case {
    const char* operation;
    const char* option;
    std::vector<std::string> parameters;
    const char* message;
  };
  const Case cases[] = {
      {"save", "", {"kept.txt", "new text"}, "Cannot write file."},
      {"save", "array", {"kept.txt", "list", ","}, "Cannot write file."},
      {"merge", "", {"a.txt", "b.txt", "kept.txt"}, "Cannot merge file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation + std::string(" ") + c.option);
    // A new FaultyFileSystem with short_write_at set to 0 is made for each case. Each operation
    // must then give exactly one report and leave "kept.txt" as it was.
    test::FaultyFileSystem faulty(real, {.short_write_at = 0});
    runner().set_files(faulty);
    // The three files are rewritten on every pass, so each case starts from the same contents.
    Write("kept.txt", "earlier");
    Write("a.txt", "aaaa");
    Write("b.txt", "bbbb");
    const size_t before = reports().size();
    File(c.operation, c.parameters, c.option);
    ASSERT_EQ(reports().size(), before + 1);
    EXPECT_NE(reports().back().find(c.message), std::string::npos) << reports().back();
    EXPECT_EQ(Read("kept.txt"), "earlier");
  }
}

TEST_F(DiskFamilyTest, AFileThatCannotBeMadeIsLeftUnreported) {
  // A missing parent folder, an empty name, and a name ending in a backslash: all of them fail
  // without a report, and no folder is created along the way.
  File("save", {"no/such/folder/file.txt", "text"});
  File("save", {"", "text"});
  File("save", {"folder\\", "text"});
  File("merge", {"a", "b", "no/such/folder/file.txt"});
  EXPECT_FALSE(fs::exists(root_ / "no"));
  EXPECT_TRUE(reports().empty());
}

TEST_F(DiskFamilyTest, PathsWithBackslashesDriveLettersAndOtherLetterCase) {
  Write("Sub/Data.TXT", "12345");
  // A drive letter, backslashes and different letter case on the absolute path: all three
  // spellings must find Sub/Data.TXT.
  const std::string absolute = "c:" + root_.string() + "\\SUB\\data.txt";
  for (const std::string& path : {std::string("sub\\data.txt"), std::string("SUB/DATA.txt"), absolute}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(File("exists", {path}), "1");
    EXPECT_EQ(File("size", {path}), "5");
    EXPECT_EQ(File("load", {path}), "12345");
  }
  // A name written in Windows-1252 is the UTF-8 name on disk.
  File("save", {"caf\xE9.txt", "x"});
  // In Windows-1252, é is the single byte 0xE9, and in UTF-8 it is C3 A9. A lookup in upper case
  // with the 1252 byte still finds the file.
  EXPECT_TRUE(fs::exists(root_ / "caf\xC3\xA9.txt"));
  EXPECT_EQ(File("exists", {"CAF\xE9.TXT"}), "1");
}

TEST_F(DiskFamilyTest, SizeExistsAndDeleteTellFilesFromFolders) {
  Write("file.bin", std::string(70000, 'x'));
  fs::create_directory(root_ / "folder");
  struct Case {
    const char* path;
    const char* size;
    const char* file_exists;
    const char* folder_exists;
  };
  // A folder reports size 0 and file-exists 0 even with a trailing backslash. Only "folder exists"
  // tells it apart, and an empty name matches nothing.
  const Case cases[] = {
      {"file.bin", "70000", "1", "0"}, {"folder", "0", "0", "1"}, {"folder\\", "0", "0", "1"},
      {"absent", "0", "0", "0"},       {"", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(File("size", {c.path}), c.size);
    EXPECT_EQ(File("exists", {c.path}), c.file_exists);
    EXPECT_EQ(Command({"disk", "folder", "exists"}, {c.path}).value_or(""), c.folder_exists);
  }
  // Delete refuses a folder and returns 0. It finds "FILE.bin" whatever the case, and a second
  // delete of the same file returns 0.
  EXPECT_EQ(File("delete", {"folder"}), "0");
  EXPECT_TRUE(fs::exists(root_ / "folder"));
  EXPECT_EQ(File("delete", {"FILE.bin"}), "1");
  EXPECT_FALSE(fs::exists(root_ / "file.bin"));
  EXPECT_EQ(File("delete", {"file.bin"}), "0");
}

TEST_F(DiskFamilyTest, CopyAndMoveWithAndWithoutTheSwitch) {
  struct Case {
    const char* operation;
    bool destination_exists;
    const char* fail_if_exists;
    const char* result;
    const char* destination_after;
    bool source_after;
  };
  // With the switch at "1" and a destination present, the command returns 0 and both files are
  // kept. With "0" the destination is overwritten. A move removes its source only when it
  // succeeds.
  const Case cases[] = {
      {"copy", false, "0", "1", "source", true},  {"copy", true, "0", "1", "source", true},
      {"copy", true, "1", "0", "earlier", true},  {"move", false, "1", "1", "source", false},
      {"move", true, "0", "1", "source", false},  {"move", true, "1", "0", "earlier", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " exists=" + (c.destination_exists ? "1" : "0") + " switch=" +
                 c.fail_if_exists);
    fs::remove(root_ / "to.txt");
    Write("from.txt", "source");
    if (c.destination_exists) Write("to.txt", "earlier");
    // The source is named "FROM.txt" while the file on disk is "from.txt", so every case also
    // checks case-insensitive lookup.
    EXPECT_EQ(File(c.operation, {"FROM.txt", "to.txt", c.fail_if_exists}), c.result);
    EXPECT_EQ(Read("to.txt"), c.destination_after);
    EXPECT_EQ(fs::exists(root_ / "from.txt"), c.source_after);
  }
}

TEST_F(DiskFamilyTest, AFileIsNeitherCopiedNorMovedOntoItselfNorFromNothing) {
  Write("self.txt", "mine");
  // The destination differs from the source only in case, so it is the same file. Both copy and
  // move return 0 and leave the content untouched.
  EXPECT_EQ(File("copy", {"self.txt", "SELF.TXT", "0"}), "0");
  EXPECT_EQ(File("move", {"self.txt", "self.txt", "0"}), "0");
  EXPECT_EQ(Read("self.txt"), "mine");
  EXPECT_EQ(File("copy", {"absent.txt", "new.txt", "0"}), "0");
  EXPECT_EQ(File("move", {"absent.txt", "new.txt", "0"}), "0");
  EXPECT_FALSE(fs::exists(root_ / "new.txt"));
}

TEST_F(DiskFamilyTest, ACopyOfAReadOnlyFileMayBeWritten) {
  Write("locked.txt", std::string(200000, 'L'));
  // The source is made read-only. The copy must still come out readable and writable by its owner.
  fs::permissions(root_ / "locked.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(File("copy", {"locked.txt", "copy.txt", "0"}), "1");
  EXPECT_EQ(Read("copy.txt"), std::string(200000, 'L'));
  const fs::perms perms = fs::status(root_ / "copy.txt").permissions();
  // The mask checks that owner write is set on the copy and that others-read stays clear.
  EXPECT_EQ(perms & (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DiskFamilyTest, CompressAndExpandGoThroughTheCoder) {
  std::string data;
  // A fixed, repeatable pattern of 100000 bytes with values from 0 to 250, so that compress and
  // expand have non-trivial data to round-trip.
  for (int i = 0; i < 100000; ++i) data += static_cast<char>((i * 7 + i / 100) % 251);
  Write("data.bin", data);
  EXPECT_EQ(File("compress", {"data.bin", "data.bin__"}), "1");
  const std::string stream = Read("data.bin__");
  // The first five bytes of the compressed stream are compared with a fixed header.
  EXPECT_EQ(stream.substr(0, 5), Bytes({0x1F, 0x00, 0x01, 0x86, 0xA0}));
  // Expand finds the stream even when it is named in upper case, and the bytes come back
  // unchanged.
  EXPECT_EQ(File("expand", {"DATA.BIN__", "back.bin"}), "1");
  EXPECT_EQ(Read("back.bin"), data);

  // An empty file leaves the header alone and fails, as it always has.
  Write("empty", "");
  EXPECT_EQ(File("compress", {"empty", "empty__"}), "0");
  EXPECT_EQ(Read("empty__"), Bytes({0x1F, 0, 0, 0, 0}));
  // What is missing or damaged makes nothing and keeps what was there.
  EXPECT_EQ(File("compress", {"absent", "made"}), "0");
  EXPECT_FALSE(fs::exists(root_ / "made"));
  Write("not_a_stream", "plain text");
  Write("kept", "earlier");
  // Plain text is not a compressed stream. Expand returns 0 and leaves the existing destination as
  // it was.
  EXPECT_EQ(File("expand", {"not_a_stream", "kept"}), "0");
  EXPECT_EQ(Read("kept"), "earlier");
}

TEST_F(DiskFamilyTest, ListsMatchWildcardsWithoutRegardToCaseInByteOrder) {
  // The names mix letter case. A folder named "Folder.txt" must not appear in file lists, and
  // "x.txt.bak" must not match "*.txt".
  for (const char* name : {"b.TXT", "a.txt", "C.txt", "notes.md", "x.txt.bak", "Sub/inner.txt"}) Write(name, "x");
  fs::create_directory(root_ / "Folder.txt");
  fs::create_directory(root_ / "Sub/deeper");
  struct Case {
    const char* group;
    std::string pattern;
    std::vector<std::string> names;
  };
  // Results are sorted by byte value, so "C.txt" (0x43) comes before "a.txt". "*" and "*.*" match
  // the same files. The file inside Sub is listed only when the pattern names that folder, with or
  // without a drive letter.
  const Case cases[] = {
      {"file", "*.txt", {"C.txt", "a.txt", "b.TXT"}},
      {"file", "?.TXT", {"C.txt", "a.txt", "b.TXT"}},
      {"file", "*.*", {"C.txt", "a.txt", "b.TXT", "notes.md", "x.txt.bak"}},
      {"file", "*", {"C.txt", "a.txt", "b.TXT", "notes.md", "x.txt.bak"}},
      {"file", "sub\\*.TXT", {"inner.txt"}},
      {"file", "c:" + root_.string() + "\\SUB\\*", {"inner.txt"}},
      {"folder", "*", {"Folder.txt", "Sub"}},
      {"folder", "*.txt", {"Folder.txt"}},
      {"folder", "SUB\\*", {"deeper"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group + (" " + c.pattern));
    // "found" is freed before each list, because a list only sets the elements it finds and would
    // otherwise leave earlier results behind.
    Command({"var", "free"}, {"found"});
    Command({"disk", c.group, "list"}, {c.pattern, "found"});
    EXPECT_EQ(Elements("found"), c.names);
  }
}

TEST_F(DiskFamilyTest, AListSetsOnlyTheElementsItFinds) {
  Write("only.txt", "x");
  // found starts with three elements. One match overwrites element 0 and keeps b and c.
  AssignVariable(engine(), "found[]", "a^^b^^c");
  Command({"disk", "file", "list"}, {"*.txt", "found"});
  EXPECT_EQ(Elements("found"), (std::vector<std::string>{"only.txt", "b", "c"}));
  Command({"disk", "file", "list"}, {"*.none", "nothing"});
  // Neither a pattern with no match nor a missing folder creates the variable.
  Command({"disk", "file", "list"}, {"nowhere\\*", "nothing"});
  EXPECT_EQ(Elements("nothing"), (std::vector<std::string>{"<missing>"}));
}

TEST_F(DiskFamilyTest, FoldersAreMadeWithTheirParentsAndRemovedOnlyWhenEmpty) {
  // Create makes every missing parent and returns 1 even when the folder already exists. An empty
  // name, or the name of a file, returns 0.
  EXPECT_EQ(Command({"disk", "folder", "create"}, {"one\\two\\three"}).value_or(""), "1");
  EXPECT_TRUE(fs::is_directory(root_ / "one/two/three"));
  EXPECT_EQ(Command({"disk", "folder", "create"}, {"ONE\\two"}).value_or(""), "1");
  EXPECT_EQ(Command({"disk", "folder", "create"}, {""}).value_or(""), "0");
  Write("plain", "x");
  EXPECT_EQ(Command({"disk", "folder", "create"}, {"plain"}).value_or(""), "0");
  // Remove returns 0 for a folder that is not empty. A trailing backslash and different case are
  // accepted.
  EXPECT_EQ(Command({"disk", "folder", "remove"}, {"one\\two"}).value_or(""), "0");
  EXPECT_EQ(Command({"disk", "folder", "remove"}, {"One\\Two\\Three\\"}).value_or(""), "1");
  EXPECT_FALSE(fs::exists(root_ / "one/two/three"));
  EXPECT_EQ(Command({"disk", "folder", "remove"}, {"plain"}).value_or(""), "0");
  // The object's own folder, which is current, may go too.
  fs::create_directory(root_ / "current");
  // The process's current directory is inside the folder being removed. Afterwards the test
  // returns to root_ so that later commands and the destructor work.
  fs::current_path(root_ / "current");
  EXPECT_EQ(Command({"disk", "folder", "remove"}, {root_.string() + "/current"}).value_or(""), "1");
  fs::current_path(root_);
}

// The last change of a file, in local time.
std::tm LocalChangeTime(const fs::path& path) {
  // The modification time from stat is converted to broken-down local time with localtime_r.
  struct stat info;
  stat(path.c_str(), &info);
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  return local;
}

TEST_F(DiskFamilyTest, OlderMovesTheFileByWholeDaysInEvenSeconds) {
  Write("dated.txt", "x");
  struct Case {
    const char* thousandths_of_days;
    int days;
  };
  // The parameter is in thousandths of days, cut to whole days toward zero: -2000 gives -2, -1999
  // gives -1, 999 gives 0, and empty gives 0.
  const Case cases[] = {{"-2000", -2}, {"-1999", -1}, {"999", 0}, {"3000", 3}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thousandths_of_days);
    const time_t before = time(nullptr);
    File("older", {"DATED.TXT", c.thousandths_of_days});
    std::tm expected{};
    // The expected time is shifted in local calendar days, and tm_isdst = -1 lets mktime choose
    // daylight saving for the target date. The 4-second tolerance covers rounding to an even
    // second plus the time the call takes.
    localtime_r(&before, &expected);
    expected.tm_mday += c.days;
    expected.tm_isdst = -1;
    const time_t wanted = mktime(&expected);
    struct stat info;
    ASSERT_EQ(stat((root_ / "dated.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime % 2, 0);
    EXPECT_NEAR(static_cast<double>(info.st_mtime), static_cast<double>(wanted), 4.0);
  }
}

TEST_F(DiskFamilyTest, OlderHoldsDatesBeyondTheStampsAtTheirEnds) {
  Write("dated.txt", "x");
  // Times beyond the range are held at its ends: 1980-01-01 00:00 local at the early end and
  // 2099-12-31 23:59:58 at the late end.
  File("older", {"dated.txt", "-20000000"});  // about 55 years ago
  std::tm early = LocalChangeTime(root_ / "dated.txt");
  EXPECT_EQ(std::vector<int>({early.tm_year + 1900, early.tm_mon + 1, early.tm_mday, early.tm_hour, early.tm_min}),
            std::vector<int>({1980, 1, 1, 0, 0}));
  File("older", {"dated.txt", "50000000"});  // about 137 years ahead
  std::tm late = LocalChangeTime(root_ / "dated.txt");
  EXPECT_EQ(std::vector<int>({late.tm_year + 1900, late.tm_mon + 1, late.tm_mday, late.tm_hour, late.tm_min,
                              late.tm_sec}),
            std::vector<int>({2099, 12, 31, 23, 59, 58}));
  // A missing file is left alone.
  File("older", {"absent", "1000"});
  EXPECT_FALSE(fs::exists(root_ / "absent"));
}

TEST_F(DiskFamilyTest, UnknownGroupsAndOperationsAreReported) {
  // An unknown operation, an unknown group, a bare "disk" and an unknown group with an operation
  // must each give exactly one report.
  for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
           {"disk", "file", "shred"}, {"disk", "files", "list"}, {"disk"}, {"disk", "drive", "eject"}}) {
    const size_t before = reports().size();
    Command(path, {});
    ASSERT_EQ(reports().size(), before + 1);
    EXPECT_NE(reports().back().find(kUnknownCommand), std::string::npos);
  }
}

}  // namespace
}  // namespace ixo
