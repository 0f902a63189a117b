/*
 * Tests the inet family's commands against an HTTP server written in Python, which runs as a child
 * process on loopback, and tests the offline setting and network awareness with a fake service.
 * The commands build on each other. open makes the handle with an agent name, and connect http
 * needs that handle and names the server. request http sends one request and answers with the
 * body's length, and read moves up to a given count of body bytes into a buffer. data get, size
 * and save work on that buffer. Without an earlier step the later ones answer nothing, or 0. Each
 * test gets a new server through the fixture's member.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "families/families.h"
#include "families/inet/inet_state.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"
#include "tests/support/closed_port.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;

// An HTTP server of the test's own on loopback, in Python; its answers by path:
//   /small     "hello world", with a type and a modification date
//   /big       2500000 bytes, byte i being i mod 251: more than the client holds unread
//   /moved     a redirect to /small
//   /echo      what the request carried: verb|agent|referrer|X-Extra|body
//   /zero      "ab", a zero byte, "cd"
//   /slow      "late", after 300 ms
//   /trickle   "part" at once, the rest ("-end") after 300 ms
//   otherwise  404, with the path as it arrived for the body
constexpr const char* kServer = R"PY(
import http.server, sys, time
BIG = bytes(i % 251 for i in range(2500000))
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args): pass
    def reply(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers: self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD": self.wfile.write(body)
    def do_GET(self): self.route()
    def do_POST(self): self.route()
    def do_HEAD(self): self.route()
    def route(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = self.rfile.read(length) if length else b""
        path = self.path
        if path == "/small":
            self.reply(200, b"hello world", [("Content-Type", "text/plain"), ("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT")])
        elif path == "/big": self.reply(200, BIG)
        elif path == "/moved": self.reply(302, b"", [("Location", "/small")])
        elif path == "/echo":
            fields = [self.command, self.headers.get("User-Agent") or "", self.headers.get("Referer") or "", self.headers.get("X-Extra") or ""]
            self.reply(200, "|".join(fields).encode() + b"|" + data)
        elif path == "/zero": self.reply(200, b"ab\0cd")
        elif path == "/slow":
            time.sleep(0.3)
            self.reply(200, b"late")
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "8")
            self.end_headers()
            self.wfile.write(b"part")
            self.wfile.flush()
            time.sleep(0.3)
            self.wfile.write(b"-end")
        else: self.reply(404, path.encode())
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

class LoopbackHttpServer {
 public:
  // The child runs the script with its standard output on the pipe. The parent reads the one line
  // holding the port that the script prints. port_ stays 0 when no line comes, and that makes the
  // tests skip.
  LoopbackHttpServer() {
    int out[2];
    // If the pipe cannot be made, no child is started, pid_ stays -1 and port_ stays 0.
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", "-c", kServer, static_cast<char*>(nullptr));
      // This is reached only when execlp fails. The child then ends with 127 instead of running on
      // as a copy of the test process.
      _exit(127);
    }
    // The parent closes its copy of the write end. Then a child that dies before printing gives
    // end of file, and the loop below ends.
    close(out[1]);
    output_ = out[0];
    // The port comes as one line, which may arrive in more than one piece.
    std::string line;
    pollfd polled{output_, POLLIN, 0};
    char piece[32];
    // Each wait lasts at most 10 seconds. The loop ends at a newline, at a wait with nothing to
    // read, or at end of file. A failed fork leaves pid_ at -1, so the loop never runs.
    while (pid_ > 0 && !line.ends_with('\n') && poll(&polled, 1, 10'000) == 1) {
      const ssize_t got = read(output_, piece, sizeof piece);
      if (got <= 0) break;
      line.append(piece, got);
    }
    // A line that never got its newline counts as no port.
    if (line.ends_with('\n')) port_ = std::atoi(line.c_str());
  }
  ~LoopbackHttpServer() {
    // Its output stays open until it ends, so nothing it writes breaks it.
    if (pid_ > 0) {
      // The script serves until it is killed. waitpid reaps the child so it does not stay as a
      // zombie.
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  int port() const { return port_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};

// A folder of the test's own, removed at its end.
class TestFolder {
 public:
  TestFolder() : path_(test::FolderForThisTest("inet")) { fs::create_directories(path_); }
  ~TestFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The result equals the script's BIG byte for byte. Its first byte is zero, because 0 mod 251 is
// 0.
std::string BigBody() {
  std::string body;
  for (int i = 0; i < 2500000; ++i) body += static_cast<char>(i % 251);
  return body;
}

class InetFamilyTest : public ScriptTest {
 protected:
  std::string Inet(const std::vector<std::string>& words, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> path{"inet"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters).value_or("<none>");
  }

  // Opens the handle and connects to the server; skips the test without Python.
  bool ConnectToServer() {
    // A port of 0 means the server never started. Nothing is opened then, and the caller skips the
    // test.
    if (!server_.port()) return false;
    EXPECT_EQ(Inet({"open"}, {"ixo-test"}), "1");
    EXPECT_EQ(Inet({"connect", "http"}, {server_.server()}), "1");
    return true;
  }

  // Reads until a read answers 0; every answer must be a piece of at most max_piece.
  std::string ReadAll(int count, size_t max_piece) {
    // The round limit ends the loop even if reads never answer 0. Each answer is the count of
    // bytes just read and must not exceed max_piece. The whole buffer is returned as text.
    for (int round = 0; round < 10000; ++round) {
      const std::string got = Inet({"read"}, {std::to_string(count)});
      if (got == "0" || got == "<none>") break;
      EXPECT_LE(std::stoul(got), max_piece);
    }
    return Inet({"data", "get"});
  }

  LoopbackHttpServer server_;
};

// Because ConnectToServer opens and connects as it checks, every test that uses the macro starts
// with a live connection.
#define SKIP_WITHOUT_SERVER()                                                             \
  if (!ConnectToServer()) {                                                               \
    GTEST_SKIP() << "python3 is needed for the loopback HTTP server of these tests";      \
  }

TEST_F(InetFamilyTest, WithoutHandleConnectionOrRequestTheStepsAnswerNothing) {
  TestFolder folder;
  const fs::path file = folder.path() / "never.bin";
  // Each step is given the file's path as its parameter. None of them may create the file or
  // report anything.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"read"}, "<none>"},
      {{"request", "http"}, "<none>"},
      {{"request", "close"}, "<none>"},
      {{"queryinfo", "status"}, "<none>"},
      {{"querydataavailable"}, "0"},
      {{"data", "get"}, "<none>"},
      {{"data", "size"}, "0"},
      {{"data", "save"}, "<none>"},
  };
  for (const auto& [words, expected] : cases) EXPECT_EQ(Inet(words, {file.string()}), expected) << words[0];
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(AllReports(), "");

  // "connect" needs the handle: without it the command is not known.
  EXPECT_EQ(Inet({"connect"}, {"127.0.0.1"}), "<none>");
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

TEST_F(InetFamilyTest, ARequestAnswersItsLengthAndHeaderAndTheBodyIsReadIntoTheBuffer) {
  SKIP_WITHOUT_SERVER();
  // The request answers the body length, 11, but reads nothing yet. The buffer stays empty until
  // read.
  EXPECT_EQ(Inet({"request", "http"}, {"GET", "/small"}), "11");
  EXPECT_EQ(Inet({"data", "get"}), "");
  EXPECT_EQ(Inet({"data", "size"}), "0");
  EXPECT_EQ(Inet({"queryinfo", "status"}), "OK");
  EXPECT_EQ(Inet({"queryinfo", "type"}), "text/plain");
  EXPECT_EQ(Inet({"queryinfo", "lastmodified"}), "Wed, 21 Oct 2015 07:28:00 GMT");
  EXPECT_EQ(Inet({"queryinfo", "date"}), "<none>");
  const std::string headers = Inet({"queryinfo", "headers"});
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers;
  EXPECT_TRUE(headers.ends_with("\r\n\r\n")) << headers;
  EXPECT_NE(headers.find("Content-Length: 11\r\n"), std::string::npos) << headers;

  // A read answers how many bytes it added to the buffer.
  EXPECT_EQ(Inet({"read"}, {"5"}), "5");
  EXPECT_EQ(Inet({"data", "get"}), "hello");
  EXPECT_EQ(Inet({"read"}), "6");  // 40 by default, and only 6 are left
  EXPECT_EQ(Inet({"read"}), "0");
  EXPECT_EQ(Inet({"data", "get"}), "hello world");
  EXPECT_EQ(Inet({"data", "size"}), "11");

  // The next request empties the buffer.
  EXPECT_EQ(Inet({"request", "http"}, {"", "/moved"}), "11") << "the redirect is followed";
  EXPECT_EQ(Inet({"data", "size"}), "0");
  EXPECT_EQ(ReadAll(40, 40), "hello world");
  // Closing the request also drops its buffer, so data get and read answer nothing afterwards.
  EXPECT_EQ(Inet({"request", "close"}), "<none>");
  EXPECT_EQ(Inet({"data", "get"}), "<none>");
  EXPECT_EQ(Inet({"read"}), "<none>");
  EXPECT_EQ(AllReports(), "");
}

TEST_F(InetFamilyTest, AReadAbove65000BytesIsServedInPiecesOfAtMost65000) {
  SKIP_WITHOUT_SERVER();
  EXPECT_EQ(Inet({"request", "http"}, {"GET", "/big"}), "2500000");
  EXPECT_GT(std::stoi(Inet({"querydataavailable"})), 0);
  // 100000 bytes are asked for, but one read gives at most 65000.
  EXPECT_EQ(Inet({"read"}, {"100000"}), "65000");
  // The remaining 2435000 bytes need at least 38 more reads of up to 65000 each: 37 full ones and
  // one of 30000.
  ReadAll(1'000'000, 65000);
  EXPECT_EQ(Inet({"data", "size"}), "2500000");
  // "data get" stops at the first zero byte; "data save" writes every byte.
  TestFolder folder;
  const fs::path file = folder.path() / "big.bin";
  EXPECT_EQ(Inet({"data", "save"}, {file.string()}), "1");
  std::ifstream saved(file, std::ios::binary);
  std::stringstream content;
  content << saved.rdbuf();
  EXPECT_EQ(content.str(), BigBody());
  // The first byte of the body is zero, so the text ends before it starts.
  EXPECT_EQ(Inet({"data", "get"}), "");
}

TEST_F(InetFamilyTest, AZeroByteEndsTheTextButNotTheSavedFile) {
  SKIP_WITHOUT_SERVER();
  Inet({"request", "http"}, {"GET", "/zero"});
  // The default count is 40, but the body "ab", zero, "cd" has only 5 bytes.
  EXPECT_EQ(Inet({"read"}), "5");
  EXPECT_EQ(Inet({"data", "get"}), "ab");
  EXPECT_EQ(Inet({"data", "size"}), "5");
  TestFolder folder;
  EXPECT_EQ(Inet({"data", "save"}, {(folder.path() / "zero.bin").string()}), "1");
  EXPECT_EQ(fs::file_size(folder.path() / "zero.bin"), 5u);
  // A file that cannot be made is a failure, not a success.
  EXPECT_EQ(Inet({"data", "save"}, {(folder.path() / "no" / "such" / "folder.bin").string()}), "0");
  EXPECT_EQ(Inet({"data", "nosuchword"}), "<none>");
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

TEST_F(InetFamilyTest, VerbAgentReferrerExtraHeadersAndDataReachTheServer) {
  SKIP_WITHOUT_SERVER();
  const std::string sent = "name=value&x=1";
  // The parameters are the verb, the object, the referrer, extra header lines joined by CRLF, and
  // the data. The agent "ixo-test" comes from open.
  Inet({"request", "http"}, {"POST", "/echo", "http://referrer.test/", "X-Extra: one\r\nX-Other: two", sent});
  EXPECT_EQ(ReadAll(40, 40), "POST|ixo-test|http://referrer.test/|one|" + sent);
  Inet({"request", "http"}, {"HEAD", "/small"});
  EXPECT_EQ(Inet({"queryinfo", "status"}), "OK");
  // A HEAD answer has no body, so the first read already answers 0.
  EXPECT_EQ(Inet({"read"}), "0");
}

TEST_F(InetFamilyTest, ARequestLineCannotBeForgedFromTheVerbOrTheObject) {
  SKIP_WITHOUT_SERVER();
  // A verb with blanks and line ends is refused with 0, and no request exists, so read answers
  // nothing.
  EXPECT_EQ(Inet({"request", "http"}, {"GET /small HTTP/1.1\r\nX-Forged: 1\r\n", "/echo"}), "0");
  EXPECT_EQ(Inet({"read"}), "<none>");
  // Blanks and line ends in the object are escaped and arrive as part of the path.
  Inet({"request", "http"}, {"GET", "no such\r\nX-Forged: 1"});
  EXPECT_EQ(Inet({"queryinfo", "status"}), "Not Found");
  // The server's 404 body is the path as it arrived, which shows the escaping.
  EXPECT_EQ(ReadAll(100, 100), "/no%20such%0D%0AX-Forged:%201");
}

TEST_F(InetFamilyTest, ConnectingFailsForAClosedPortOrAServerThatIsNoHostName) {
  // ConnectToServer is not used here because the connect attempts are what this test checks.
  if (!server_.port()) GTEST_SKIP() << "python3 is needed for the loopback HTTP server of these tests";
  EXPECT_EQ(Inet({"open"}, {"ixo-test"}), "1");
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  // The servers tried are a closed port, a server with a path, an empty server, and a port above
  // 65535.
  for (const std::string& server : {closed, std::string("127.0.0.1/x"), std::string(""), std::string("host:99999")}) {
    EXPECT_EQ(Inet({"connect", "http"}, {server, "", "", "", "1000"}), "0") << server;
    // After a failed connect there is no connection to send a request on.
    EXPECT_EQ(Inet({"request", "http"}, {"GET", "/small"}), "<none>") << server;
  }
  // A good connection is ended by a failed one, and by "close".
  EXPECT_EQ(Inet({"connect", "http"}, {server_.server()}), "1");
  EXPECT_EQ(Inet({"connect", "http"}, {closed}), "0");
  EXPECT_EQ(Inet({"request", "http"}, {"GET", "/small"}), "<none>");
  EXPECT_EQ(Inet({"connect", "http"}, {server_.server()}), "1");
  EXPECT_EQ(Inet({"close"}), "<none>");
  EXPECT_EQ(Inet({"request", "http"}, {"GET", "/small"}), "<none>");

  EXPECT_EQ(Inet({"checkconnection"}, {"http://" + server_.server() + "/"}), "1");
  EXPECT_EQ(Inet({"checkconnection"}, {"http://" + closed + "/"}), "0");
  EXPECT_EQ(Inet({"checkconnection"}, {""}), "0");
}

TEST_F(InetFamilyTest, TheLoopRunsWhileAResponseIsAwaitedAndAnEndedRequestIsLeftAlone) {
  SKIP_WITHOUT_SERVER();
  int ticks = 0;
  // The timer is set for 20 ms and /slow answers only after 300 ms. Any tick shows the loop kept
  // running while the request waited.
  runner().desktop().StartTimer(20, [&] { ++ticks; });
  EXPECT_EQ(Inet({"request", "http"}, {"GET", "/slow"}), "4");
  EXPECT_GT(ticks, 0) << "no timer ran while the response was awaited";
  EXPECT_EQ(ReadAll(40, 40), "late");

  // The body's rest comes later; meanwhile something ends the request.
  Inet({"request", "http"}, {"GET", "/trickle"});
  bool ended = false;
  // At 50 ms "part" has arrived and "-end" is still about 250 ms away. The timer closes the
  // request then, and ended allows only one close.
  runner().desktop().StartTimer(50, [&] {
    if (!ended) RunCommand(engine(), {"inet", "request", "close"}, {});
    ended = true;
  });
  // The read waits for all 8 bytes. The request is closed under it, so it answers nothing.
  EXPECT_EQ(Inet({"read"}, {"8"}), "<none>");
  EXPECT_TRUE(ended);
  EXPECT_EQ(Inet({"data", "get"}), "<none>");
}

TEST_F(InetFamilyTest, WorkingOfflineIsOneSettingOfTheUserThatEveryEngineSees) {
  EXPECT_EQ(Inet({"isglobaloffline"}), "0");
  EXPECT_EQ(Inet({"setglobaloffline"}, {"1"}), "<none>");
  EXPECT_EQ(Inet({"isglobaloffline"}), "1");
  // Both layers must hold a value, the read succeeding and the setting being present, before its
  // number is compared.
  Expected<std::optional<int32_t>> stored = settings().ReadInteger(
      system::Root::kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", "GlobalUserOffline");
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(**stored, 1);

  std::ostringstream out, err;
  // The second runner shares only the settings store with the first.
  HeadlessRunner other(out, err, StandardFamilies());
  other.set_settings(settings());
  EXPECT_EQ(RunCommand(other.engine(), {"inet", "isglobaloffline"}, {}), Result("1"));
  // While offline, isconnected, checkconnection and connect answer 0, even for a loopback address.
  EXPECT_EQ(RunCommand(other.engine(), {"inet", "isconnected"}, {}), Result("0"));
  EXPECT_EQ(RunCommand(other.engine(), {"inet", "checkconnection"}, {"http://127.0.0.1/"}), Result("0"));
  RunCommand(other.engine(), {"inet", "open"}, {"other"});
  EXPECT_EQ(RunCommand(other.engine(), {"inet", "connect", "http"}, {"127.0.0.1"}), Result("0"));

  // This parameter does not start with 1, so it clears the flag, and the first engine sees the
  // change.
  RunCommand(other.engine(), {"inet", "setglobaloffline"}, {"0 or anything but a leading 1"});
  EXPECT_EQ(Inet({"isglobaloffline"}), "0");
}

// Answers as the test sets them.
class FakeAwareness : public net::NetworkAwareness {
 public:
  bool LocalNetworkAlive() override { return lan; }
  bool InternetAlive() override { return internet; }
  net::Reachability CanReach(const std::string& destination) override {
    asked.push_back(destination);
    return reachability;
  }
  bool lan = false;
  bool internet = false;
  net::Reachability reachability;
  std::vector<std::string> asked;
};

TEST_F(InetFamilyTest, NetworkAwarenessAnswersAsTheServiceDoesOrAsWithoutOne) {
  inet_commands::InetState& state = inet_commands::InetStateOf(engine());
  FakeAwareness fake;
  // The fake is installed in the engine's inet state as a pointer and stays owned by the test.
  state.awareness = &fake;
  EXPECT_EQ(Inet({"islanalive"}), "0");
  EXPECT_EQ(Inet({"isinternetalive"}), "0");
  EXPECT_EQ(Inet({"isconnected"}), "0");
  EXPECT_EQ(Inet({"isdestinationreachable"}, {"http://example.test/"}), "0");
  fake.lan = fake.internet = fake.reachability.reachable = true;
  EXPECT_EQ(Inet({"islanalive"}), "1");
  EXPECT_EQ(Inet({"isinternetalive"}), "1");
  EXPECT_EQ(Inet({"isconnected"}), "1");
  EXPECT_EQ(Inet({"isdestinationreachable"}, {"host.test"}), "1");
  // Unreachable with error 42 makes isdestinationreachable answer the error's number instead of 0.
  fake.reachability = {false, 42};
  EXPECT_EQ(Inet({"isdestinationreachable"}, {"host.test"}), "42");
  // Only the three isdestinationreachable calls asked the service for a destination. islanalive,
  // isinternetalive and isconnected did not call CanReach.
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"http://example.test/", "host.test", "host.test"}));

  state.awareness = nullptr;  // the service is not installed
  // Without the service, islanalive and isconnected answer 1, while the other two answer nothing.
  EXPECT_EQ(Inet({"islanalive"}), "1");
  EXPECT_EQ(Inet({"isinternetalive"}), "<none>");
  EXPECT_EQ(Inet({"isdestinationreachable"}, {"host.test"}), "<none>");
  EXPECT_EQ(Inet({"isconnected"}), "1");
}

// What the system's monitor answers for real destinations depends on the
// machine's routes; a destination that is no address is an error anywhere.
TEST(SystemNetworkAwarenessTest, ADestinationThatIsNoAddressIsAnErrorWithItsNumber) {
  // Null stands for a monitor that could not be loaded, as the failure message says.
  ASSERT_NE(net::SystemNetworkAwareness(), nullptr) << "GIO cannot be loaded";
  net::NetworkAwareness& awareness = *net::SystemNetworkAwareness();
  // The unclosed bracket makes a destination that no address parser accepts, so an error number is
  // expected.
  const net::Reachability bad = awareness.CanReach("http://[not an address/");
  EXPECT_FALSE(bad.reachable);
  EXPECT_TRUE(bad.error.has_value());
}

}  // namespace
}  // namespace ixo
