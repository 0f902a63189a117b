// The ftp family against an FTP server of the test's own on loopback: logging
// in, changing the remote folder, storing files in each transfer type, the
// rest of a file from a position, progress messages to an engine window, and
// the events and status names each operation ends with.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/families/loopback_ftp_server.h"
#include "tests/support/test_folder.h"
#include "tests/windows/window_test.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;
using Events = std::vector<std::string>;
using Server = test::LoopbackFtpServer;

// Handlers that do nothing, so that the events the engine hears are recorded.
constexpr const char* kHandlers =
    "event.ftp:connect()\nevent.end()\nevent.ftp:success()\nevent.end()\nevent.ftp:failure()\nevent.end()\n";
// The default progress handler does nothing, so progress messages show up only as recorded events.
constexpr const char* kQuietProgress = "event.extern:received:num()\nevent.end()\n";

std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  // Bytes follow i * 7 shifted by one every 251 bytes, so the pattern does not simply repeat every
  // 256 bytes; for example, byte 1 is 7, and byte 251 is 1758 & 0xFF = 222. Zero bytes occur too,
  // starting with byte 0.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // Binary mode, so the bytes reach the disk without any line-end translation.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as "<missing>", so comparisons fail with a readable value
  // instead of an empty one.
  if (!file) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Whether the file holds exactly these bytes; otherwise where it first differs
// (binary files are too long to print whole).
testing::AssertionResult HoldsBytes(const fs::path& path, const std::string& expected) {
  const std::string actual = ReadFile(path);
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << path << " holds " << actual.size() << " bytes instead of " << expected.size()
                                     << ", first different at " << at;
}

class FtpFamilyTest : public WindowTest {
 protected:
  void SetUp() override {
    // Each test gets its own folder, which is wiped first in case an earlier run left files there.
    // root is what the server serves, and local holds the files to upload.
    folder_ = test::FolderForThisTest("ftp");
    fs::remove_all(folder_);
    fs::create_directories(root());
    fs::create_directories(local());
    server_ = std::make_unique<Server>(root());
    // Without a working server the test is skipped, not failed.
    if (!server_->ok()) GTEST_SKIP() << "no loopback FTP server: " << server_->why_not();
  }
  void TearDown() override {
    // The server is stopped before its folder is deleted.
    server_.reset();
    fs::remove_all(folder_);
  }

  // Starts the engine with the event handlers and the given handler of progress messages.
  void StartWith(const std::string& progress_handler = kQuietProgress) {
    Start(std::string(kHandlers) + progress_handler);
  }
  void StartLoggedIn() {
    StartWith();
    ConnectAs(Server::kPassword);
  }
  void ConnectAs(const std::string& password) {
    // The connect parameters are host, user and password, in that order.
    Ftp("connect", {server_->host(), Server::kUser, password});
  }

  Result Ftp(const std::string& word, const std::vector<std::string>& parameters = {}) {
    return Command({"ftp", word}, parameters);
  }
  // The operation's events alone, then forgotten.
  Events TakeEvents() {
    // Returns what was recorded so far and empties the record, so each check sees only the events
    // of the last operation.
    Events taken = events();
    ClearEvents();
    return taken;
  }
  std::vector<std::string> ReceivedNumbers() {
    std::vector<std::string> numbers;
    for (const char* index : {"0", "1", "2", "3"}) numbers.push_back(*Command({"extern", "receivednum"}, {index}));
    return numbers;
  }
  // The command lines the server received from the first one that begins with from on.
  std::vector<std::string> CommandsFrom(size_t first) {
    // Commands() is read again on each call; a start past the end gives an empty list instead of
    // an out-of-range iterator.
    std::vector<std::string> all = server_->Commands();
    return first < all.size() ? std::vector<std::string>(all.begin() + first, all.end()) : std::vector<std::string>{};
  }
  bool Received(const std::string& line) {
    // Lines must match in full, so "USER x" would not match "USER xy".
    for (const std::string& command : server_->Commands())
      if (command == line) return true;
    return false;
  }
  std::string OwnHandle() { return std::to_string(window(0).native); }

  fs::path root() const { return folder_ / "root"; }
  fs::path local() const { return folder_ / "local"; }
  std::unique_ptr<Server> server_;

 private:
  fs::path folder_;
};

TEST_F(FtpFamilyTest, ALoginRaisesConnectThenSuccessAndStatusNamesIt) {
  StartWith();
  // Before any operation, status is empty rather than the name of an operation.
  EXPECT_EQ(Ftp("status"), "") << "before any operation";
  ConnectAs(Server::kPassword);
  EXPECT_EQ(TakeEvents(), (Events{"ftp:connect", "ftp:success"}));
  EXPECT_EQ(Ftp("status"), "Connect");
  EXPECT_TRUE(Received(std::string("USER ") + Server::kUser));
}

struct FailedLogin {
  const char* name;
  // A blank host is " ", not "", because "" stands for the test server.
  std::string host;      // "" for the test server's
  std::string password;
};

class FtpFailedLoginTest : public FtpFamilyTest, public testing::WithParamInterface<FailedLogin> {};

TEST_P(FtpFailedLoginTest, IsAFailureOfConnectAndLeavesNoConnectionForLaterOperations) {
  StartWith();
  const FailedLogin& login = GetParam();
  // An empty host is replaced by the server's own address, so the wrong-password case still
  // reaches a real server.
  const std::string host = login.host.empty() ? server_->host() : login.host;
  Ftp("connect", {host, Server::kUser, login.password});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
  // A failed login still sets the status to Connect.
  EXPECT_EQ(Ftp("status"), "Connect");
  fs::create_directory(root() / "sub");
  // The folder exists, so this changedir fails only because no connection is left.
  Ftp("changedir", {"sub"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
  EXPECT_EQ(Ftp("status"), "ChangeDir");
}

INSTANTIATE_TEST_SUITE_P(
    Logins, FtpFailedLoginTest,
    testing::Values(FailedLogin{"WrongPassword", "", "wrong"},
                    FailedLogin{"NoHost", " ", Server::kPassword},
                    // A host that carries a path or a user is no host at all.
                    FailedLogin{"HostWithPath", "127.0.0.1/sub", Server::kPassword},
                    FailedLogin{"HostWithUser", "evil@127.0.0.1", Server::kPassword}),
    [](const testing::TestParamInfo<FailedLogin>& info) { return std::string(info.param.name); });

TEST_F(FtpFamilyTest, ChangeDirMovesWhereLaterFilesGoAndAFailedOneStaysPut) {
  fs::create_directories(root() / "sub" / "two words");
  WriteFile(local() / "a.txt", "a");
  StartLoggedIn();
  // Drops the events of the login, so the next TakeEvents holds only the changedir.
  ClearEvents();

  Ftp("changedir", {"sub"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success"}));
  EXPECT_EQ(Ftp("status"), "ChangeDir");

  Ftp("changedir", {"missing"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
  EXPECT_EQ(Ftp("status"), "ChangeDir");
  Ftp("upload", {(local() / "a.txt").string(), "a.txt", "image"});
  // After the failed change the client is still in sub, so the file lands there.
  EXPECT_EQ(ReadFile(root() / "sub" / "a.txt"), "a") << "the failed change left the folder as it was";

  Ftp("changedir", {"two words"});
  Ftp("upload", {(local() / "a.txt").string(), "b.txt", "image"});
  EXPECT_EQ(ReadFile(root() / "sub" / "two words" / "b.txt"), "a");

  // From sub/two words, three steps up go past the top, so the client stops at root.
  Ftp("changedir", {"../../.."});
  Ftp("upload", {(local() / "a.txt").string(), "c.txt", "image"});
  EXPECT_EQ(ReadFile(root() / "c.txt"), "a") << "no folder above the top";
  Ftp("changedir", {"/sub"});
  Ftp("upload", {(local() / "a.txt").string(), "/d.txt", "image"});
  EXPECT_EQ(ReadFile(root() / "d.txt"), "a") << "an absolute remote name starts at the top";
  // The seven successes are the five changes and uploads that follow the failed change, plus the
  // first upload and the change into "two words".
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success", "ftp:success", "ftp:success", "ftp:success", "ftp:success",
                                  "ftp:success", "ftp:success"}));
}

struct UploadMode {
  const char* name;
  std::string mode;
  std::vector<std::string> types;  // the TYPE commands the server receives, in order
};

class FtpUploadModeTest : public FtpFamilyTest, public testing::WithParamInterface<UploadMode> {};

TEST_P(FtpUploadModeTest, SendsItsTypeReservesSpaceAndStoresTheBytes) {
  const std::string bytes = Bytes(5000);
  WriteFile(local() / "data.bin", bytes);
  StartLoggedIn();
  ClearEvents();
  // Counts the commands seen so far, so only those of this upload are searched for TYPE.
  const size_t before = server_->Commands().size();
  Ftp("upload", {(local() / "data.bin").string(), "data.bin", GetParam().mode});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success"}));
  EXPECT_EQ(Ftp("status"), "Upload");
  EXPECT_EQ(Ftp("bytessent"), "5000");
  std::vector<std::string> types;
  for (const std::string& command : CommandsFrom(before))
    if (command.starts_with("TYPE")) types.push_back(command);
  EXPECT_EQ(types, GetParam().types);
  // ALLO reserves one byte more than the file's 5000.
  EXPECT_TRUE(Received("ALLO 5001")) << "the size plus one";
  EXPECT_TRUE(Received("STOR data.bin"));
  // On this system a text file is sent as it is: the server turns CR LF into
  // its own line end, and these bytes happen to hold none.
  EXPECT_TRUE(HoldsBytes(root() / "data.bin", bytes));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpUploadModeTest,
                         testing::Values(UploadMode{"Ascii", "ascii", {"TYPE A"}},
                                         UploadMode{"Empty", "", {"TYPE A"}},
                                         UploadMode{"Image", "image", {"TYPE I"}},
                                         UploadMode{"Byte", "byte", {"TYPE I", "TYPE L 8"}}),
                         [](const testing::TestParamInfo<UploadMode>& info) { return std::string(info.param.name); });

TEST_F(FtpFamilyTest, AModeInCapitalsSendsNoTypeSoTheServerKeepsItsOwn) {
  const std::string bytes = Bytes(3000);
  WriteFile(local() / "data.bin", bytes);
  StartLoggedIn();
  // Each round first sets a type with a lowercase mode, then checks that "IMAGE" sends no TYPE at
  // all and that the bytes still arrive intact.
  for (const char* first : {"image", "byte", "ascii"}) {
    Ftp("upload", {(local() / "data.bin").string(), "first.bin", first});
    const size_t before = server_->Commands().size();
    Ftp("upload", {(local() / "data.bin").string(), "second.bin", "IMAGE"});
    for (const std::string& command : CommandsFrom(before)) EXPECT_FALSE(command.starts_with("TYPE")) << command;
    EXPECT_TRUE(HoldsBytes(root() / "second.bin", bytes)) << "after " << first;
  }
}

struct Progress {
  size_t size;
  // The sent and total counts expected in the last progress message, as text, after cutting to 16
  // bits.
  std::string sent_low, total_low;
};

class FtpUploadProgressTest : public FtpFamilyTest, public testing::WithParamInterface<Progress> {};

TEST_P(FtpUploadProgressTest, ReachesTheWindowAsNumbersWithCountsModulo65536) {
  WriteFile(local() / "big.bin", Bytes(GetParam().size));
  StartLoggedIn();
  ClearEvents();
  // The fourth parameter is the window that receives progress; here it is the test's own main
  // window.
  Ftp("upload", {(local() / "big.bin").string(), "big.bin", "image", OwnHandle()});
  // Lets any progress messages still waiting in the loop run before the events are taken.
  Advance(0);
  const Events seen = TakeEvents();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "extern:received:num") << "progress comes before the end";
  EXPECT_EQ(seen.back(), "ftp:success");
  // The first two slots are expected to hold 1200 and 0; the last two hold the sent and total
  // counts.
  EXPECT_EQ(ReceivedNumbers(), (std::vector<std::string>{"1200", "0", GetParam().sent_low, GetParam().total_low}))
      << "the last message tells of the whole file";
  EXPECT_EQ(Ftp("bytessent"), std::to_string(GetParam().size));
  EXPECT_TRUE(HoldsBytes(root() / "big.bin", Bytes(GetParam().size)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FtpUploadProgressTest,
                         testing::Values(Progress{70000, "4464", "4464"}, Progress{65536, "0", "0"},
                                         Progress{1, "1", "1"}));

TEST_F(FtpFamilyTest, WithoutAWindowNoProgressIsPosted) {
  WriteFile(local() / "big.bin", Bytes(40000));
  StartLoggedIn();
  // The first upload still names a window; its events are then cleared, so only the second upload,
  // which names none, is checked.
  Ftp("upload", {(local() / "big.bin").string(), "big.bin", "image", OwnHandle()});
  ClearEvents();
  Ftp("upload", {(local() / "big.bin").string(), "big.bin", "image"});
  Advance(0);
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success"}));
}

TEST_F(FtpFamilyTest, ALocalFileThatCannotBeReadIsAFailedUploadAndStoresNothing) {
  fs::create_directory(local() / "a folder");
  StartLoggedIn();
  ClearEvents();
  // Neither a missing file nor a folder can be read as a file; each one fails the same way and
  // still sets the status to Upload.
  for (const fs::path& path : {local() / "missing.bin", local() / "a folder"}) {
    Ftp("upload", {path.string(), "out.bin"});
    EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"})) << path;
    EXPECT_EQ(Ftp("status"), "Upload");
  }
  EXPECT_FALSE(fs::exists(root() / "out.bin"));
  // No STOR was sent, so the failure happened before anything reached the server.
  for (const std::string& command : server_->Commands()) EXPECT_FALSE(command.starts_with("STOR")) << command;
}

TEST_F(FtpFamilyTest, UploadRestoreAppendsTheRestFromThePosition) {
  const std::string bytes = Bytes(50000);
  WriteFile(local() / "whole.bin", bytes);
  // The remote file already holds the first 20000 of the 50000 bytes.
  WriteFile(root() / "part.bin", bytes.substr(0, 20000));
  StartLoggedIn();
  ClearEvents();
  Ftp("uploadrestore", {(local() / "whole.bin").string(), "part.bin", "20000"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success"}));
  EXPECT_EQ(Ftp("status"), "UploadRestore");
  // Only the rest is counted: 50000 - 20000 = 30000 bytes.
  EXPECT_EQ(Ftp("bytessent"), "30000");
  // The rest is appended with APPE, not stored with STOR.
  EXPECT_TRUE(Received("APPE part.bin"));
  EXPECT_TRUE(HoldsBytes(root() / "part.bin", bytes));

  // Past the local file's end there is nothing to send: a failure, the remote file untouched.
  Ftp("uploadrestore", {(local() / "whole.bin").string(), "part.bin", "50001"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
  EXPECT_EQ(Ftp("status"), "UploadRestore");
  EXPECT_TRUE(HoldsBytes(root() / "part.bin", bytes));

  // No position: the whole file, over what is there.
  WriteFile(root() / "other.bin", "old contents that are longer than nothing");
  // Without a position the whole file is sent, replacing the longer old text.
  Ftp("uploadrestore", {(local() / "whole.bin").string(), "other.bin"});
  EXPECT_EQ(TakeEvents(), (Events{"ftp:success"}));
  EXPECT_TRUE(HoldsBytes(root() / "other.bin", bytes));
}

TEST_F(FtpFamilyTest, RemoteNamesCannotSmuggleCommandsOrLeaveTheTop) {
  WriteFile(local() / "a.txt", "a");
  WriteFile(root() / "keep.txt", "keep");
  StartLoggedIn();
  ClearEvents();
  // Each name carries a line break followed by a second FTP command; both the upload and the
  // change of folder must fail before it is sent.
  for (const char* name : {"x.txt\r\nDELE keep.txt", "x.txt\nDELE keep.txt"}) {
    Ftp("upload", {(local() / "a.txt").string(), name, "image"});
    EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
    Ftp("changedir", {name});
    EXPECT_EQ(TakeEvents(), (Events{"ftp:failure"}));
  }
  EXPECT_EQ(ReadFile(root() / "keep.txt"), "keep");
  // No DELE ever reached the server, and keep.txt still holds its text.
  for (const std::string& command : server_->Commands()) EXPECT_FALSE(command.starts_with("DELE")) << command;

  // The remote name climbs past the top, but the file still lands in root and not in the folder
  // above it.
  Ftp("upload", {(local() / "a.txt").string(), "../../outside.txt", "image"});
  EXPECT_EQ(ReadFile(root() / "outside.txt"), "a");
  EXPECT_FALSE(fs::exists(root().parent_path() / "outside.txt"));
}

// While a store runs, events run inside the command; an FTP command of such an
// event finds the client busy and fails on its own, and the store goes on.
TEST_F(FtpFamilyTest, AnOperationStartedByAnEventDuringAStoreFailsWithoutHarmingIt) {
  // 100000 bytes are meant to produce several progress messages during one store.
  const std::string bytes = Bytes(100000);
  WriteFile(local() / "big.bin", bytes);
  fs::create_directory(root() / "sub");
  // The progress handler itself tries to change folder while the store is still running.
  StartWith("event.extern:received:num()\n  ftp.changedir(sub)\nevent.end()\n");
  ConnectAs(Server::kPassword);
  ClearEvents();
  Ftp("upload", {(local() / "big.bin").string(), "big.bin", "image", OwnHandle()});
  const Events seen = TakeEvents();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "extern:received:num");
  // At least one nested change failed; how many depends on how many progress messages arrive.
  EXPECT_GE(std::count(seen.begin(), seen.end(), "ftp:failure"), 1) << "the nested changes of folder";
  EXPECT_EQ(seen.back(), "ftp:success");
  // The status and the stored bytes are those of the upload, as if the nested commands had never
  // run.
  EXPECT_EQ(Ftp("status"), "Upload");
  EXPECT_TRUE(HoldsBytes(root() / "big.bin", bytes));
}

}  // namespace
}  // namespace ixo
