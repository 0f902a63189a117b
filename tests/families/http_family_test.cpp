// The http family against an HTTP server of the test's own on 127.0.0.1
// (tests/support/loopback_http_server.py): memory and file mode, PUT of a
// file, status codes, redirects, the cookie, time-outs, cancelling from an
// event, the events and their order, and the bounds of what is kept.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "families/http/http_commands.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "tests/support/closed_port.h"
#include "tests/support/loopback_http_server.h"

namespace ixo {
namespace {

using Events = std::vector<std::string>;

// One server serves the whole suite. It is started once in SetUpTestSuite and stopped in
// TearDownTestSuite, and each test builds its addresses with server.Url.
LoopbackServer server;

// Handlers for every event of the family, so that each one is recorded.
constexpr const char* kHandlers = R"(
event.http:success()
event.end()
event.http:failure()
event.end()
event.http:statuschange()
event.end()
event.http:_statuschange()
event.end()
event.http:packetrecvd()
event.end()
event.http:_packetrecvd()
event.end()
event.http:packetsent()
event.end()
event.http:_packetsent()
event.end()
event.http:authenticationneeded()
event.end()
event.http:_authenticationneeded()
event.end()
)";

class HttpFamilyTest : public ScriptTest {
 protected:
  static void SetUpTestSuite() {
    // Without python3 and its http.server module the server is never started. server_started_ then
    // stays false, and SetUp skips every test instead of failing it.
    if (std::system("python3 -c 'import http.server' >/dev/null 2>&1") != 0) return;
    server_started_ = server.Start();
  }
  static void TearDownTestSuite() { server.Stop(); }

  void SetUp() override {
    if (!server_started_) GTEST_SKIP() << "python3 with http.server is needed for the loopback HTTP server";
    // Each test gets its own folder. TearDown removes it with everything in it, ignoring errors,
    // so a missing folder does not fail a test.
    folder_ = test::FolderForThisTest("http");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  Result Http(const std::string& word, const std::vector<std::string>& parameters = {}) {
    return Command({"http", word}, parameters);
  }
  std::string Text(const std::string& word, const std::vector<std::string>& parameters = {}) {
    return Http(word, parameters).value_or("<none>");
  }
  // The events of the family heard since the last call, status events left out.
  Events EndEvents() {
    // The filter drops statuschange and packet events of both kinds, leaving success, failure and
    // the authentication events. Clearing afterwards means each call sees only what was heard
    // since the previous one.
    Events kept;
    for (const std::string& name : events())
      if (name.find("statuschange") == std::string::npos && name.find("packet") == std::string::npos)
        kept.push_back(name);
    ClearEvents();
    return kept;
  }
  std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // It is static so the suite-wide setup can set it and each test's SetUp can read it.
  static inline bool server_started_ = false;
  std::filesystem::path folder_;
};

TEST_F(HttpFamilyTest, GetKeepsBodyHeaderCookieAddressesAndCounters) {
  Load(kHandlers);
  Http("get", {server.Url("/text")});
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  EXPECT_EQ(Text("getbody"), "Hello World, hello again");
  EXPECT_NE(Text("getheader").find("X-Loopback: Yes"), std::string::npos);
  EXPECT_TRUE(Text("getheader").starts_with("HTTP/1.1 200"));
  EXPECT_EQ(Text("cookiein"), "session=abc123");
  EXPECT_EQ(Text("remoteip"), "127.0.0.1");
  EXPECT_EQ(Text("localip"), "127.0.0.1");
  EXPECT_EQ(Text("lasterror"), Text("remoteip"));
  // The body "Hello World, hello again" is 12 plus 12 characters, so 24 bytes are both received
  // and expected in total. A GET sends no body, hence 0 sent.
  EXPECT_EQ(Text("getbytesrecvd"), "24");
  EXPECT_EQ(Text("getbytestotal"), "24");
  EXPECT_EQ(Text("getbytessent"), "0");
  EXPECT_EQ(Text("beentimedout"), "0");
  EXPECT_EQ(Text("beencanceled"), "0");
  // The state keeps the port of the last request's address, here the server's own.
  EXPECT_EQ(http_commands::HttpStateOf(engine()).port, server.port());
}

TEST_F(HttpFamilyTest, GetBodyAndGetHeaderReplaceWithoutRegardToCaseAndKeepTheStoredText) {
  struct Case {
    std::string find, replacement, expected;
  } cases[] = {
      {"", "zz", "Banana bAnAna"},
      {"a", "", "Bnn bnn"},
      {"AN", "-", "B--a b--a"},
      {"a", "aa", "Baanaanaa baanaanaa"},
      {"banana", "x", "x x"},
  };
  Http("setbody", {"Banana bAnAna"});
  for (const Case& c : cases) EXPECT_EQ(Text("getbody", {c.find, c.replacement}), c.expected) << c.find;
  // After all five replacements the stored body is unchanged: getbody with parameters changes only
  // what it answers.
  EXPECT_EQ(Text("getbody"), "Banana bAnAna");
  EXPECT_EQ(http_commands::ReplaceIgnoringCase("Head HEAD", "head", "x"), "x x");
}

TEST_F(HttpFamilyTest, StatusCodesEndInSuccessOrFailure) {
  struct Case {
    int code;
    Events expected;
  } cases[] = {
      {200, {"http:success"}},
      {204, {"http:success"}},
      // An answer that is neither a success nor an error still ends the request audibly.
      {304, {"http:failure"}},
      {401, {"http:_authenticationneeded", "http:authenticationneeded", "http:failure"}},
      {404, {"http:failure"}},
      {500, {"http:failure"}},
  };
  Load(kHandlers);
  for (const Case& c : cases) {
    Http("get", {server.Url("/status/" + std::to_string(c.code))});
    // EndEvents clears the list between codes, so each case sees only its own request's end.
    EXPECT_EQ(EndEvents(), c.expected) << c.code;
  }
}

TEST_F(HttpFamilyTest, EventsOfARequestArriveInTheirOrder) {
  Load(kHandlers);
  // The fifth settings parameter is the report level. Level 2 raises a status event for each
  // status line as well.
  Http("settings", {"", "", "", "", "2"});
  Http("get", {server.Url("/text")});
  const Events& heard = events();
  ASSERT_GE(heard.size(), 4u);
  // Outside any event a queued raise runs at once, so each pair keeps its order.
  EXPECT_EQ(heard[0], "http:statuschange");
  EXPECT_EQ(heard[1], "http:_statuschange");
  // at gives the index of the first event with that name, or the list's size when none was heard.
  auto at = [&](const std::string& name) { return std::find(heard.begin(), heard.end(), name) - heard.begin(); };
  EXPECT_EQ(at("http:_packetrecvd"), at("http:packetrecvd") + 1);
  // Every packet event comes before the end of the request.
  EXPECT_LT(at("http:_packetrecvd"), at("http:success"));
  EXPECT_EQ(heard.back(), "http:success");
  EXPECT_EQ(Text("getstatus"), "Done: the server answered 200");
}

// Level 0: the start and the end; 1: the connection too; 2: each status line too.
TEST_F(HttpFamilyTest, TheReportLevelChoosesWhichStatusMessagesAreReported) {
  Load(kHandlers);
  // A redirect brings two status lines, the redirect's and the final 200. Level 0 reports the
  // start and end, 2 messages; level 1 adds the connection, 3; level 2 adds both status lines, 5.
  const long reported[] = {2, 3, 5};
  for (int level : {0, 1, 2}) {
    Http("settings", {"", "", "", "", std::to_string(level)});
    Http("get", {server.Url("/redirect?to=" + server.Url("/text"))});
    const long heard = std::count(events().begin(), events().end(), "http:statuschange");
    EXPECT_EQ(heard, reported[level]) << level;
    EXPECT_EQ(Text("getstatus"), "Done: the server answered 200");
    // The list is cleared by hand here, because this test counts events() directly instead of
    // going through EndEvents.
    ClearEvents();
  }
}

// An immediate event takes the running event over, so what initialize would
// read after the request is read by the queued events that run after it.
TEST_F(HttpFamilyTest, ImmediateEventsRunDuringTheRequestAndQueuedOnesAfterTheEvent) {
  // initialize starts the request itself, so the whole request runs while an event is already
  // running.
  Run(R"(
event.initialize()
  &recvd = s(0)
  http.get()" + server.Url("/slow?pieces=3&delay=50") + R"()
event.end()
event.http:_packetrecvd()
  &recvd = num.compute({&recvd}+1)
event.end()
event.http:success()
  &success = s({&recvd})
event.end()
event.http:statuschange()
event.end()
event.http:_statuschange()
event.end()
)");
  // success is queued until initialize ends. By then the immediate packet handler has counted at
  // least one piece into recvd.
  EXPECT_GE(std::stoi(Var("success")), 1);
  Events heard = events();
  auto at = [&](const std::string& name) { return std::find(heard.begin(), heard.end(), name) - heard.begin(); };
  // While initialize runs the immediate status event runs first and its queued twin after.
  EXPECT_EQ(heard.front(), "initialize");
  EXPECT_LT(at("http:_statuschange"), at("http:statuschange"));
  EXPECT_LT(at("http:_packetrecvd"), at("http:success"));
}

TEST_F(HttpFamilyTest, StopFromAnEventEndsTheRequestAsCancelled) {
  // The server would send 100 pieces. The immediate packet handler stops the request at the first
  // piece, and failure reads what the stop left.
  Run(R"(
event.initialize()
  http.get()" + server.Url("/slow?pieces=100&delay=50") + R"()
event.end()
event.http:_packetrecvd()
  http.stop()
event.end()
event.http:failure()
  &timedout = http.beentimedout()
  &cancelled = http.beencanceled()
  &recvd = http.getbytesrecvd()
  &status = http.getstatus()
event.end()
)");
  EXPECT_EQ(Var("cancelled"), "1");
  EXPECT_EQ(Var("timedout"), "0");
  EXPECT_EQ(Var("status"), "Cancelled");
  // 100 pieces of 10 bytes would make 1000, so fewer shows the stop cut the body short.
  EXPECT_LT(std::stoi(Var("recvd")), 1000);
}

TEST_F(HttpFamilyTest, DisconnectEndsTheRequestAsStopDoesAndTheNextRequestStartsAfresh) {
  // The handler disconnects at the first immediate status change, before any body arrives.
  Load("event.http:_statuschange()\n  http.disconnect()\nevent.end()\n"
       "event.http:success()\nevent.end()\nevent.http:failure()\nevent.end()\n");
  Http("getfile", {server.Url("/slow?pieces=100&delay=50"), (folder_ / "never.bin").string()});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(Text("beencanceled"), "1");
  // A cancelled download leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.bin"));
  // Reloading the handlers replaces the disconnecting one, so the second request runs unhindered
  // and its cancelled flag reads 0 again.
  Load(kHandlers);
  Http("get", {server.Url("/text")});
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  EXPECT_EQ(Text("beencanceled"), "0");
}

TEST_F(HttpFamilyTest, ATimeOutEndsTheRequestAsTimedOut) {
  Load(kHandlers);
  // The first settings parameter is the time-out in milliseconds. The test expects /stall not to
  // be answered within 300 ms.
  Http("settings", {"300"});
  Http("get", {server.Url("/stall")});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(Text("beentimedout"), "1");
  EXPECT_EQ(Text("beencanceled"), "0");
  EXPECT_EQ(Text("getstatus"), "Timed out after 300 ms");
}

TEST_F(HttpFamilyTest, OnlyHttpAddressesAreFetchedAndFollowed) {
  Load(kHandlers);
  const std::string secret = (folder_ / "secret.txt").string();
  // The file holds the word "secret", so a body that had read it would contain that word.
  std::ofstream(secret) << "secret";
  // The refused addresses are a file address, another scheme, a server redirect to the file, and
  // text that is no address at all.
  const std::string refused[] = {"file://" + secret, "ftp://127.0.0.1/x", server.Url("/redirect?to=file://" + secret),
                                 "not a url"};
  for (const std::string& url : refused) {
    Http("get", {url});
    EXPECT_EQ(EndEvents(), Events{"http:failure"}) << url;
    EXPECT_EQ(Text("getbody").find("secret"), std::string::npos) << url;
  }
  // A redirect to an http address is followed, and the body is the target's.
  Http("get", {server.Url("/redirect?to=" + server.Url("/text"))});
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  EXPECT_EQ(Text("getbody"), "Hello World, hello again");
}

TEST_F(HttpFamilyTest, AnUnreachableServerIsAFailure) {
  Load(kHandlers);
  Http("get", {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(Text("beentimedout"), "0");
  EXPECT_TRUE(Text("getstatus").starts_with("Failed: ")) << Text("getstatus");
}

TEST_F(HttpFamilyTest, GetFileWritesTheBodyToItsFileAndLeavesItWholeOnFailure) {
  Load(kHandlers);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  // The relative name lands in the test's folder because the working directory was changed just
  // above.
  Http("getfile", {server.Url("/big?size=3000000"), "download.bin"});
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  EXPECT_EQ(std::filesystem::file_size(folder_ / "download.bin"), 3000000u);
  // In file mode getheader answers "0" and getbody answers the file's name, not its contents.
  EXPECT_EQ(Text("getheader"), "0");
  EXPECT_EQ(Text("getbody"), "download.bin");
  EXPECT_EQ(Text("getbytesrecvd"), "3000000");
  // The header of a file download is not written to a file called "0".
  EXPECT_FALSE(std::filesystem::exists(folder_ / "0"));

  // A failed download keeps the earlier file at its full 3000000 bytes.
  Http("getfile", {server.Url("/status/404"), "download.bin"});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(std::filesystem::file_size(folder_ / "download.bin"), 3000000u);
  // Here 50 pieces of 10 bytes replace the file with 500 bytes.
  Http("getfile", {server.Url("/slow?pieces=50&delay=20"), "download.bin"});
  // The working directory goes back before the remaining checks, which all use absolute paths.
  std::filesystem::current_path(previous);
  EXPECT_EQ(FileText(folder_ / "download.bin").size(), 500u);
  // Only download.bin may remain in the folder after the three downloads.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file is left";
}

TEST_F(HttpFamilyTest, PutFileSendsTheFileAndTheAnswerFollowsTheResponseMode) {
  Load(kHandlers);
  const std::string data(200000, 'p');
  std::ofstream(folder_ / "up.bin", std::ios::binary) << data;
  Http("putfile", {server.Url("/echo"), (folder_ / "up.bin").string()});
  EXPECT_NE(std::find(events().begin(), events().end(), "http:_packetsent"), events().end());
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  // The echo sends the 200000 uploaded bytes back, so the body, the bytes sent and the total all
  // match that size.
  EXPECT_EQ(Text("getbody"), data);
  EXPECT_EQ(Text("getbytessent"), "200000");
  EXPECT_EQ(Text("getbytestotal"), "200000");

  // A file that does not exist ends the PUT in failure.
  Http("putfile", {server.Url("/echo"), (folder_ / "missing.bin").string()});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});

  // After a getfile the response of a PUT goes to the file Body names.
  const std::string answer = (folder_ / "answer.txt").string();
  Http("getfile", {server.Url("/text"), answer});
  Http("putfile", {server.Url("/echo"), (folder_ / "up.bin").string()});
  // The getfile and the PUT each end in success.
  EXPECT_EQ(EndEvents(), (Events{"http:success", "http:success"}));
  EXPECT_EQ(FileText(answer), data);
}

TEST_F(HttpFamilyTest, ABodyLargerThanTheObjectsMemoryIsRefused) {
  Load(kHandlers);
  // The limit leaves room for only 100000 more bytes. A 1000000-byte body cannot be kept, and what
  // was kept stays within that room.
  engine().memory.set_limit(engine().memory.used() + 100000);
  Http("get", {server.Url("/big?size=1000000")});
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(Text("getstatus"), "The response is larger than the object's memory allows");
  EXPECT_LE(Text("getbody").size(), 100000u);
}

TEST_F(HttpFamilyTest, SettingsChangeOnlyWhatTheyCanReadAndTheProxyIsUsed) {
  Load(kHandlers);
  // The empty parameters and the unreadable "soon" both leave the time-out at 1234.
  Http("settings", {"1234", "", "", "", ""});
  Http("settings", {"", "", "", "", ""});
  Http("settings", {"soon"});
  EXPECT_EQ(http_commands::HttpStateOf(engine()).timeout_ms, 1234);
  // This sets a time-out of 0 and names the proxy's host and port in the third and fourth
  // parameters.
  Http("settings", {"0", "", "127.0.0.1", std::to_string(server.port())});
  // The proxy is the loopback server itself, which answers the full address's path.
  Http("get", {"http://loopback.invalid/text"});
  EXPECT_EQ(EndEvents(), Events{"http:success"});
  EXPECT_EQ(Text("getbody"), "Hello World, hello again");
  // The address names no port, so the state keeps the http default of 80, not the proxy's port.
  EXPECT_EQ(http_commands::HttpStateOf(engine()).port, 80);
}

TEST_F(HttpFamilyTest, ARequestStartedByAnEventDuringAnotherIsRefused) {
  // The handler starts a second request while the first one is still receiving.
  Load(R"(
event.http:_packetrecvd()
  http.get()" + server.Url("/text") + R"()
  &refused = http.getstatus()
event.end()
)");
  Http("get", {server.Url("/slow?pieces=3&delay=20")});
  EXPECT_EQ(Var("refused"), "Refused: a request is already running");
  // The outer request's three pieces of ten bytes are kept whole; the refused request did not
  // replace them.
  EXPECT_EQ(Text("getbody"), "012345678901234567890123456789");
}

// A server whose certificate no authority signed is refused.
TEST_F(HttpFamilyTest, HttpsCertificatesAreVerified) {
  const std::string certificate = (folder_ / "cert.pem").string(), key = (folder_ / "key.pem").string();
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + certificate + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl is needed to make a certificate";
  LoopbackServer tls;
  ASSERT_TRUE(tls.Start(certificate, key));
  Load(kHandlers);
  Http("get", {"https://127.0.0.1:" + std::to_string(tls.port()) + "/text"});
  // The events were recorded during the request, so stopping the server first loses none of them.
  tls.Stop();
  EXPECT_EQ(EndEvents(), Events{"http:failure"});
  EXPECT_EQ(Text("getbody"), "");
  EXPECT_NE(Text("getstatus").find("certificate"), std::string::npos) << Text("getstatus");
}

TEST_F(HttpFamilyTest, UnknownWordsAreReported) {
  // Words are matched with their case, so "Get" is unknown and gives no value.
  EXPECT_FALSE(Http("Get", {server.Url("/text")}).has_value());
  EXPECT_NE(AllReports().find("Unknown or incomplete command"), std::string::npos);
}

}  // namespace
}  // namespace ixo
