#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/script_test.h"

namespace ixo {
namespace {

// The other end of the engine's datagrams: a socket of the test's own on loopback.
class UdpPeer {
 public:
  UdpPeer() : descriptor_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in local = Loopback(0);
    bind(descriptor_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(descriptor_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
  }
  ~UdpPeer() { close(descriptor_); }

  int port() const { return port_; }

  // The next datagram and its sender's port; none when nothing came within wait_ms.
  std::optional<std::pair<std::string, int>> Receive(int wait_ms = 5000) {
    pollfd polled{descriptor_, POLLIN, 0};
    if (poll(&polled, 1, wait_ms) != 1) return std::nullopt;
    char buffer[65536];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t got = recvfrom(descriptor_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (got < 0) return std::nullopt;
    return std::make_pair(std::string(buffer, got), static_cast<int>(ntohs(sender.sin_port)));
  }

  void SendTo(int port, const std::string& bytes) {
    sockaddr_in remote = Loopback(port);
    sendto(descriptor_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  int descriptor_;
  int port_ = 0;
};

// A port nobody is bound to at the moment of asking.
int FreePort() {
  UdpPeer probe;
  return probe.port();
}

// What the handler of "udp:datareceived" does unless a test says otherwise.
constexpr const char* kKeepTheDatagram = R"(
  &got = udp.received()
  &count = udp.bytesreceived()
  &from = udp.fromip()
  &fromport = udp.fromport()
)";

// Handlers of the other udp events: the status is kept, the rest only seen.
constexpr const char* kOtherHandlers = R"(
event.udp:datasend()
event.end()
event.udp:invalidhost()
event.end()
event.udp:bufferinvalid()
event.end()
event.udp:satuschange()
  &status = udp.status()
event.end()
)";

class UdpFamilyTest : public ScriptTest {
 protected:
  UdpFamilyTest() { LoadHandlers(kKeepTheDatagram); }

  void LoadHandlers(const std::string& on_datagram) {
    Load("event.udp:datareceived()\n" + on_datagram + "\nevent.end()\n" + kOtherHandlers);
  }

  std::string Udp(const std::string& word, const std::vector<std::string>& parameters = {}) {
    return Command({"udp", word}, parameters).value_or("<none>");
  }

  // Lets the message loop run (the socket is real, so real time passes) until
  // done answers true, for at most about five seconds.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 250 && !done(); ++round) runner().desktop().RunFor(20);
    return done();
  }

  bool Saw(const std::string& event) const {
    for (const std::string& seen : events())
      if (seen == event) return true;
    return false;
  }

  // Points the engine at the peer and sends the text; the port the engine sends from.
  int SendToPeer(UdpPeer& peer, const std::string& text) {
    Udp("remotehost", {"127.0.0.1"});
    Udp("remoteport", {std::to_string(peer.port())});
    Udp("send", {text});
    std::optional<std::pair<std::string, int>> datagram = peer.Receive();
    EXPECT_TRUE(datagram) << "the peer got nothing";
    if (!datagram) return 0;
    EXPECT_EQ(datagram->first, text);
    return datagram->second;
  }
};

TEST_F(UdpFamilyTest, BeforeAnyDatagramEveryRecordIsEmpty) {
  const std::pair<const char*, const char*> cases[] = {
      {"received", ""},   {"bytesreceived", "0"}, {"fromip", ""},     {"fromport", "0"},
      {"localport", "0"}, {"remotehost", ""},     {"remoteport", "0"},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(Udp(word), expected) << word;
  EXPECT_EQ(Udp("nosuchword"), "<none>");
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

TEST_F(UdpFamilyTest, ADatagramGoesToTheRemoteEndAndTheAnswerIsKeptWithItsSender) {
  UdpPeer peer;
  const int engine_port = SendToPeer(peer, "hello");
  EXPECT_TRUE(Saw("udp:datasend"));
  EXPECT_EQ(Udp("remotehost"), "127.0.0.1");
  EXPECT_EQ(Udp("remoteport"), std::to_string(peer.port()));

  // A zero byte ends the text the script sees; the count is the whole datagram's.
  peer.SendTo(engine_port, std::string("pong\0tail", 9));
  ASSERT_TRUE(PumpUntil([&] { return Saw("udp:datareceived"); }));
  EXPECT_EQ(Var("got"), "pong");
  EXPECT_EQ(Var("count"), "9");
  EXPECT_EQ(Var("from"), "127.0.0.1");
  EXPECT_EQ(Var("fromport"), std::to_string(peer.port()));
}

TEST_F(UdpFamilyTest, ADatagramLongerThanTheBufferIsCutTo2048BytesAndTheScriptIsTold) {
  UdpPeer peer;
  const int engine_port = SendToPeer(peer, "start");
  std::string long_datagram;
  for (int i = 0; i < 3000; ++i) long_datagram += static_cast<char>('a' + i % 26);
  peer.SendTo(engine_port, long_datagram);
  ASSERT_TRUE(PumpUntil([&] { return Saw("udp:datareceived"); }));
  EXPECT_EQ(Var("got"), long_datagram.substr(0, 2048));
  EXPECT_EQ(Var("count"), "2048");
  EXPECT_NE(Var("status").find("3000"), std::string::npos) << Var("status");
  EXPECT_NE(Var("status").find("2048"), std::string::npos) << Var("status");

  // Nothing of the cut datagram is left over for the next one.
  ClearEvents();
  peer.SendTo(engine_port, "next");
  ASSERT_TRUE(PumpUntil([&] { return Saw("udp:datareceived"); }));
  EXPECT_EQ(Var("got"), "next");
  EXPECT_EQ(Var("count"), "4");
}

TEST_F(UdpFamilyTest, SeveralDatagramsWaitingAreEachReceivedInTurn) {
  UdpPeer peer;
  const int engine_port = SendToPeer(peer, "start");
  LoadHandlers("  &all = s({&all}{udp.received()};)");
  for (const char* text : {"one", "two", "three"}) peer.SendTo(engine_port, text);
  ASSERT_TRUE(PumpUntil([&] { return Var("all") == "one;two;three;"; })) << Var("all");
}

TEST_F(UdpFamilyTest, TheLocalPortRebindsTheSocketThere) {
  UdpPeer peer;
  const int port = FreePort();
  EXPECT_EQ(Udp("localport", {std::to_string(port)}), "<none>");
  EXPECT_EQ(Udp("localport"), std::to_string(port));
  EXPECT_NE(Var("status").find("Listening on port " + std::to_string(port)), std::string::npos) << Var("status");

  peer.SendTo(port, "to the new port");
  ASSERT_TRUE(PumpUntil([&] { return Saw("udp:datareceived"); }));
  EXPECT_EQ(Var("got"), "to the new port");
  // Datagrams go out from the bound port too.
  EXPECT_EQ(SendToPeer(peer, "back"), port);
}

TEST_F(UdpFamilyTest, APortThatCannotBeBoundIsReportedAndTheNextOneWorks) {
  UdpPeer holder;  // its port on loopback is taken for a bind to every address too
  for (const std::string& port : {std::to_string(holder.port()), std::string("70000")}) {
    Udp("localport", {port});
    EXPECT_EQ(Udp("localport"), port);
    EXPECT_NE(Var("status").find("port"), std::string::npos) << port << ": " << Var("status");
    EXPECT_EQ(Var("status").find("Listening"), std::string::npos) << port << ": " << Var("status");
  }
  Udp("localport", {"0"});
  EXPECT_NE(Var("status").find("Listening on port"), std::string::npos) << Var("status");
}

TEST_F(UdpFamilyTest, RebindingFromTheDatagramsOwnEventKeepsReceivingOnTheNewPort) {
  UdpPeer peer;
  const int engine_port = SendToPeer(peer, "start");
  const int next_port = FreePort();
  LoadHandlers("  &got = udp.received()\n  udp.localport(" + std::to_string(next_port) + ")");
  peer.SendTo(engine_port, "first");
  peer.SendTo(engine_port, "lost with the old socket");
  ASSERT_TRUE(PumpUntil([&] { return Udp("localport") == std::to_string(next_port); }));
  EXPECT_EQ(Var("got"), "first");
  peer.SendTo(next_port, "second");
  ASSERT_TRUE(PumpUntil([&] { return Var("got") == "second"; })) << Var("got");
}

TEST_F(UdpFamilyTest, NothingIsSentWithoutDataOrAHostAndTheScriptIsTold) {
  UdpPeer peer;
  struct Case {
    const char* host;
    std::string port;
    const char* data;
    const char* event;
  };
  const Case cases[] = {
      // First, while the remote host is still unset (an empty parameter only reads it).
      {"", std::to_string(peer.port()), "lost", "udp:invalidhost"},
      {"127.0.0.1", std::to_string(peer.port()), "", "udp:bufferinvalid"},
      {"127.0.0.1", "0", "lost", "udp:satuschange"},
      {"127.0.0.1", "70000", "lost", "udp:satuschange"},
  };
  for (const Case& c : cases) {
    ClearEvents();
    Udp("remotehost", {c.host});
    Udp("remoteport", {c.port});
    Udp("send", {c.data});
    EXPECT_TRUE(Saw(c.event)) << c.host << ":" << c.port;
    EXPECT_FALSE(Saw("udp:datasend")) << c.host << ":" << c.port;
    EXPECT_FALSE(peer.Receive(50)) << c.host << ":" << c.port;
  }
}

TEST_F(UdpFamilyTest, AHostNameIsLookedUp) {
  UdpPeer peer;
  Udp("remotehost", {"localhost"});
  Udp("remoteport", {std::to_string(peer.port())});
  Udp("send", {"by name"});
  std::optional<std::pair<std::string, int>> datagram = peer.Receive();
  ASSERT_TRUE(datagram);
  EXPECT_EQ(datagram->first, "by name");
}

}  // namespace
}  // namespace ixo
