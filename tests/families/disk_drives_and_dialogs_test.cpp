/*
 * Checks the disk drive and dialog box commands against fake platform services. FakeVolumes gives
 * four lettered volumes with fixed free space, and each drive's type, free space in kilobytes or
 * megabytes, and label are checked by letter; one test compares drive C with the host's real root
 * file system instead. FakeDialogs records every request, returns the answer it was set up with,
 * and moves the current folder to "/". DiskDialogsTest makes a fresh folder current and uses it as
 * the extraction folder, so each test can check both the request the command built and that the
 * folder is current again afterwards.
 */
#include <sys/statvfs.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interp/variables.h"
#include "platform/file_dialogs.h"
#include "platform/volumes.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "windows/engine_windows.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

using platform::VolumeKind;

class FakeVolumes : public platform::Volumes {
 public:
  // The list order sets the list answer, the letters joined by "^^" as "C^^D^^E^^F".
  std::vector<platform::Volume> List() override { return volumes; }
  std::optional<uint64_t> FreeBytes(const std::string& mount_point) override {
    if (mount_point == "/") return uint64_t{5} << 40;  // 5 TiB: far beyond 32 bits of kilobytes' bytes
    // 3 MiB plus 1023 bytes: the extra bytes fall away, giving 3072 kilobytes and 3 megabytes;
    // mount points not named here have no free space, which reads as "0".
    if (mount_point == "/media/stick") return uint64_t{3} * 1024 * 1024 + 1023;
    return std::nullopt;
  }
  std::vector<platform::Volume> volumes = {
      {'C', "/", VolumeKind::kFixed, "system"},
      {'D', "/media/stick", VolumeKind::kRemovable, "stick"},
      {'E', "/mnt/share", VolumeKind::kNetwork, "share"},
      {'F', "/media/disc", VolumeKind::kOptical, "disc"},
  };
};

class DiskDrivesTest : public ScriptTest {
 protected:
  std::string Drive(const std::string& operation, const std::vector<std::string>& parameters = {}) {
    return Command({"disk", "drive", operation}, parameters).value_or("<none>");
  }
};

TEST_F(DiskDrivesTest, DrivesAreTheHostsVolumesByLetter) {
  FakeVolumes volumes;
  engine().platform.volumes = &volumes;
  EXPECT_EQ(Drive("list"), "C^^D^^E^^F");
  struct Case {
    const char* drive;
    const char* type;
    const char* kilobytes;
    const char* megabytes;
    const char* label;
  };
  // Letters match in either case and "C:\\" is accepted; for C, 5 << 40 bytes is 5368709120
  // kilobytes and 5242880 megabytes, while an unknown or empty drive does not exist and has zero
  // space and an empty label.
  const Case cases[] = {
      {"c", "Hard disk", "5368709120", "5242880", "system"},
      {"C:\\", "Hard disk", "5368709120", "5242880", "system"},
      {"d", "Removable", "3072", "3", "stick"},
      {"E", "Netword", "0", "0", "share"},
      {"f", "CD-Rom", "0", "0", "disc"},
      {"q", "Does not exist", "0", "0", ""},
      {"", "Does not exist", "0", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    EXPECT_EQ(Drive("type", {c.drive}), c.type);
    EXPECT_EQ(Drive("freespace", {c.drive}), c.kilobytes);
    EXPECT_EQ(Drive("freespace", {c.drive, "1"}), c.megabytes);
    EXPECT_EQ(Drive("label", {c.drive}), c.label);
  }
}

TEST_F(DiskDrivesTest, TheRootFileSystemIsDriveC) {
  const std::string letters = Drive("list");
  ASSERT_TRUE(letters.starts_with("C")) << letters;
  EXPECT_EQ(Drive("type", {"c"}), "Hard disk");
  struct statvfs root;
  ASSERT_EQ(statvfs("/", &root), 0);
  // Bytes available to unprivileged users, f_bavail times f_frsize, in kilobytes, which is the
  // unit of freespace without its second parameter.
  const uint64_t expected = static_cast<uint64_t>(root.f_bavail) * root.f_frsize / 1024;
  const uint64_t reported = std::stoull(Drive("freespace", {"C"}));
  // Other programs write meanwhile: a few megabytes either way.
  EXPECT_LT(reported > expected ? reported - expected : expected - reported, uint64_t{64} * 1024);
}

// Answers each dialog as told and remembers what it was asked. It changes the
// current folder, as real dialogs may.
class FakeDialogs : public platform::FileDialogs {
 public:
  // Each of the three dialogs records its request first, so a test can inspect it even when the
  // answer is a cancel.
  std::vector<std::string> Open(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    fs::current_path("/");
    return open_answer;
  }
  std::optional<platform::SaveAnswer> Save(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    fs::current_path("/");
    return save_answer;
  }
  std::optional<std::string> ChooseFolder(const platform::FolderDialogRequest& request) override {
    folder_requests.push_back(request);
    fs::current_path("/");
    return folder_answer;
  }
  std::vector<platform::FileDialogRequest> requests;
  std::vector<platform::FolderDialogRequest> folder_requests;
  std::vector<std::string> open_answer;
  std::optional<platform::SaveAnswer> save_answer;
  std::optional<std::string> folder_answer;
};

class DiskDialogsTest : public ScriptTest {
 protected:
  // The previous folder is saved before root_ is made current; the extraction folder is given with
  // a trailing slash.
  DiskDialogsTest() {
    root_ = test::FolderForThisTest("DiskDialogs");
    fs::create_directories(root_ / "Pictures");
    previous_ = fs::current_path();
    fs::current_path(root_);
    engine().header.extraction_folder = root_.string() + "/";
    engine().platform.file_dialogs = &dialogs_;
  }
  ~DiskDialogsTest() override {
    // The old folder is restored before the test folder is removed, so the process is not left in
    // a folder that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  std::string Dialog(const std::vector<std::string>& words, const std::vector<std::string>& parameters) {
    std::vector<std::string> path = {"disk", "dialogbox"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters).value_or("<none>");
  }

  FakeDialogs dialogs_;
  fs::path root_;
  fs::path previous_;
};

TEST_F(DiskDialogsTest, OpenJoinsTheChosenFilesAndAsksWithTheFiltersOfTheArray) {
  // The array holds description and pattern pairs, so five items give two filters and the odd
  // "unpaired" is dropped; the two chosen files are joined with "^^".
  AssignVariable(engine(), "kinds[]", "Text^^*.txt^^Pictures^^*.bmp;*.jpg^^unpaired");
  dialogs_.open_answer = {"/home/u/a.txt", "/home/u/b.txt"};
  EXPECT_EQ(Dialog({"open"}, {"Pick", "pictures", "kinds", "txt", "start.txt", "1"}), "/home/u/a.txt^^/home/u/b.txt");
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  const platform::FileDialogRequest& request = dialogs_.requests[0];
  EXPECT_EQ(request.title, "Pick");
  EXPECT_EQ(request.initial_folder, (root_ / "Pictures").string());
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[1].description, "Pictures");
  EXPECT_EQ(request.filters[1].pattern, "*.bmp;*.jpg");
  EXPECT_EQ(request.default_extension, "txt");
  EXPECT_EQ(request.initial_name, "start.txt");
  EXPECT_TRUE(request.multiple);
  // The dialog moved the current folder; the object's own is current again.
  EXPECT_EQ(fs::current_path(), root_);
}

// A plain variable, an empty array and an unknown name all give no filters, "0" turns off multiple
// choice, and looking up "missing" does not create it.
TEST_F(DiskDialogsTest, ShortFilterArraysGiveNoFilter) {
  AssignVariable(engine(), "one", "Text");
  AssignVariable(engine(), "none[]", "");
  for (const char* array : {"one", "none", "missing"}) {
    dialogs_.requests.clear();
    EXPECT_EQ(Dialog({"open"}, {"", "", array, "", "", "0"}), "");
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_TRUE(dialogs_.requests[0].filters.empty()) << array;
    EXPECT_FALSE(dialogs_.requests[0].multiple);
  }
  EXPECT_EQ(engine().variables.Find("missing"), -1);
}

// The filter index is 0 before any save, becomes 2 after a confirmed save with index 2, and a
// cancelled save leaves it at 2.
TEST_F(DiskDialogsTest, SaveRemembersTheFilterOfTheLastConfirmedDialog) {
  EXPECT_EQ(Dialog({"save", "getfilter"}, {}), "0");
  dialogs_.save_answer = platform::SaveAnswer{"/home/u/picture.bmp", 2};
  EXPECT_EQ(Dialog({"save"}, {"Save as", "", "", "bmp", "picture"}), "/home/u/picture.bmp");
  EXPECT_EQ(Dialog({"save", "getfilter"}, {}), "2");
  dialogs_.save_answer.reset();
  EXPECT_EQ(Dialog({"save"}, {"Save as", "", "", "bmp", "picture"}), "");
  EXPECT_EQ(Dialog({"save", "getfilter"}, {}), "2");
  EXPECT_EQ(fs::current_path(), root_);
}

TEST_F(DiskDialogsTest, TheFolderDialogBelongsToTheNamedWindow) {
  Load("event.load()\nevent.end()\n");
  ASSERT_TRUE(runner().Start());
  const platform::WindowId main_window = WindowsOf(engine())->at(0)->native;
  ASSERT_NE(main_window, 0u);
  dialogs_.folder_answer = "/home/u/Music";
  struct Case {
    const char* owner;
    platform::WindowId expected;
  };
  // "main" and "0" name the main window; an empty owner, an unused number and a word that is no
  // window all leave the dialog without an owner.
  const Case cases[] = {{"main", main_window}, {"0", main_window}, {"", 0}, {"77", 0}, {"nonsense", 0}};
  for (const Case& c : cases) {
    dialogs_.folder_requests.clear();
    EXPECT_EQ(Dialog({"folder"}, {c.owner, "Choose", "1", "c:\\", "1", "0"}), "/home/u/Music");
    ASSERT_EQ(dialogs_.folder_requests.size(), 1u);
    EXPECT_EQ(dialogs_.folder_requests[0].owner, c.expected) << c.owner;
    EXPECT_EQ(dialogs_.folder_requests[0].initial_folder, "/");
    EXPECT_TRUE(dialogs_.folder_requests[0].show_files);
    EXPECT_FALSE(dialogs_.folder_requests[0].edit_box);
  }
  EXPECT_EQ(fs::current_path(), root_);
}

// With no dialog service every dialog answers as cancelled, with an empty result, the filter stays
// 0, and nothing is reported.
TEST_F(DiskDialogsTest, WithoutDialogsEveryDialogIsCancelled) {
  engine().platform.file_dialogs = nullptr;
  EXPECT_EQ(Dialog({"open"}, {"t", "", "", "", "", "1"}), "");
  EXPECT_EQ(Dialog({"save"}, {"t", "", "", "", ""}), "");
  EXPECT_EQ(Dialog({"folder"}, {"", "t", "", "", "", ""}), "");
  EXPECT_EQ(Dialog({"save", "getfilter"}, {}), "0");
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace ixo
