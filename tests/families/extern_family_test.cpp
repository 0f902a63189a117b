// The extern family on the virtual desktops: engines of one test process
// exchange texts, numbers and quit requests through each other's window
// handles, and find, look at and close a foreign window a test put there.
#include <sstream>
#include <string>
#include <vector>

#include "families/families.h"
#include "interp/event_runner.h"
#include "interp/script_loader.h"
#include "interp/variables.h"
#include "platform/headless/memory_named_semaphores.h"
#include "platform/headless/virtual_foreign_windows.h"
#include "settings/memory_settings_store.h"
#include "source/script_source.h"
#include "tests/windows/window_test.h"
#include "windows/extern_receiver.h"

namespace ixo {
namespace {

using Events = std::vector<std::string>;

// Handlers that do nothing, so that the events an engine hears are recorded.
constexpr const char* kEmptyHandlers =
    "event.extern:received()\nevent.end()\nevent.extern:received:num()\nevent.end()\n"
    "event.unload()\nevent.end()\nevent.terminate()\nevent.end()\n";

// Another engine beside the test's own, on a virtual desktop of the same display.
class PeerEngine {
 public:
  // Builds a second headless runner on the test's own display, so each engine can reach the
  // other's window handles. The settings and semaphores are attached before Start, and the hooks
  // are installed before the script is loaded, so every event from startup on is recorded.
  explicit PeerEngine(platform::VirtualDisplay& display)
      : runner_(out_, err_, StandardFamilies(), platform::kDefaultScreenSize, &display) {
    runner_.set_settings(settings_);
    runner_.set_semaphores(semaphores_);
    // Records only the name of each event as it starts, in order; tests compare these lists
    // exactly.
    runner_.engine().hooks.on_event_started = [this](const std::string& name, int) { events_.push_back(name); };
    runner_.engine().hooks.on_error_report = [this](const std::string& report) { reports_.push_back(report); };
    source::AssembleResult assembled = source::Assemble(kEmptyHandlers, "peer.ixs");
    LoadScriptLines(runner_.engine(), assembled.lines);
    runner_.Start();
    // One poll interval lets the startup events run; clearing afterwards leaves only the events a
    // test itself causes.
    runner_.desktop().RunFor(kPollIntervalMs);
    events_.clear();
  }

  Result Command(const std::vector<std::string>& path, const std::vector<std::string>& parameters = {}) {
    return RunCommand(runner_.engine(), path, parameters);
  }
  // Lets the peer's loop run what was posted to it.
  void Run() { runner_.desktop().RunFor(0); }
  // The native id of the peer's first window, as decimal text, which is the form the extern
  // commands take as a target.
  std::string handle() { return std::to_string(runner_.windows().at(0)->native); }
  const Events& events() const { return events_; }
  bool ended() { return runner_.desktop().TerminateRequested(); }
  // Gives direct access to the peer's receiving state, so a test can read it without running the
  // peer's loop.
  ExternReceiver& receiver() { return ExternReceiverOf(runner_.engine()); }

 private:
  // These members are declared before runner_, so they are built before it and outlive it; the
  // runner's constructor takes out_ and err_, and settings_ and semaphores_ are handed to it right
  // after construction.
  std::ostringstream out_, err_;
  system::MemorySettingsStore settings_;
  platform::MemoryNamedSemaphores semaphores_;
  HeadlessRunner runner_;
  Events events_;
  std::vector<std::string> reports_;
};

class ExternFamilyTest : public WindowTest {
 protected:
  void SetUp() override { Start(kEmptyHandlers); }
  std::string OwnHandle() { return std::to_string(window(0).native); }
  // Puts "extern" in front of the words, so Extern({"get", "handle"}, {"Notes"}) runs the command
  // path extern, get, handle.
  Result Extern(const std::vector<std::string>& words, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> path{"extern"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters);
  }
  // Sends a whole text from this engine, a character at a time.
  void SendText(const std::string& to, const std::string& text) {
    // The character loop runs between the start and finish messages, and every message goes to the
    // same target handle.
    Extern({"sendstart"}, {to});
    // Going through unsigned char makes bytes above 127 come out as 128 to 255 instead of negative
    // numbers; each byte is sent as its decimal text.
    for (unsigned char c : text) Extern({"send"}, {to, std::to_string(c)});
    Extern({"sendfinish"}, {to});
  }
};

TEST_F(ExternFamilyTest, ATextOfEveryByteValueArrivesWholeWithOneEvent) {
  PeerEngine receiver{display()};
  std::string text;
  // The text starts at 1 because a zero byte adds nothing to a transfer.
  for (int c = 1; c <= 255; ++c) text.push_back(static_cast<char>(c));
  SendText(receiver.handle(), text);
  EXPECT_TRUE(receiver.events().empty()) << "posted messages wait for the receiver's loop";
  receiver.Run();
  EXPECT_EQ(receiver.events(), (Events{"extern:received"}));
  EXPECT_EQ(receiver.Command({"extern", "received"}), text);
  // remotehandle names the sender of the last text, here the test's own main window.
  EXPECT_EQ(receiver.Command({"extern", "remotehandle"}), OwnHandle());
}

TEST_F(ExternFamilyTest, AnOpenTransferIgnoresOtherSenders) {
  PeerEngine receiver{display()};
  // The intruder targets the same receiver while the test's transfer is still open, so none of its
  // three messages may change the text.
  PeerEngine intruder{display()};
  const std::string to = receiver.handle();
  Extern({"sendstart"}, {to});
  Extern({"send"}, {to, "104"});  // h
  intruder.Command({"extern", "sendstart"}, {to});
  intruder.Command({"extern", "send"}, {to, "120"});
  intruder.Command({"extern", "sendfinish"}, {to});
  Extern({"send"}, {to, "0"});  // a zero adds nothing
  // 256 + 'i' is 361; its low byte is 105, which is 'i'.
  Extern({"send"}, {to, std::to_string(256 + 'i')});  // only the low byte counts
  Extern({"sendfinish"}, {to});
  receiver.Run();
  EXPECT_EQ(receiver.events(), (Events{"extern:received"}));
  EXPECT_EQ(receiver.Command({"extern", "received"}), "hi");
  EXPECT_EQ(receiver.Command({"extern", "remotehandle"}), OwnHandle());
}

// The fourth number, 70000, leaves 70000 - 65536 = 4464 in sixteen bits.
TEST_F(ExternFamilyTest, NumbersAreCutToSixteenBits) {
  PeerEngine receiver{display()};
  Extern({"sendnum"}, {receiver.handle(), "1", "2", "3", "70000"});
  receiver.Run();
  EXPECT_EQ(receiver.events(), (Events{"extern:received:num"}));
  std::vector<std::string> numbers;
  // Reads the four received slots by index.
  for (const char* index : {"0", "1", "2", "3"}) numbers.push_back(*receiver.Command({"extern", "receivednum"}, {index}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4464"}));
}

TEST_F(ExternFamilyTest, ASentMessageIsHandledBeforeTheSenderGoesOn) {
  PeerEngine receiver{display()};
  // sendmessage takes the raw message number, so the number of the private message that carries
  // numbers is looked up here.
  const std::string numbers = std::to_string(platform::PrivateMessageNumber(platform::PrivateMessage::kExternNumbers));
  // 7 | 8 << 16 parses as 7 | (8 << 16) = 524295. The receiver splits this into 7 and 8, the last
  // parameter 9 fills the third slot, and the fourth slot stays 0.
  Extern({"sendmessage"}, {receiver.handle(), numbers, std::to_string(7 | 8 << 16), "9"});
  EXPECT_EQ(receiver.receiver().numbers, (std::array<uint16_t, 4>{7, 8, 9, 0})) << "without the receiver's loop";
  // Posted instead of sent, so the first slot keeps its 7 until the peer's loop runs.
  Extern({"postmessage"}, {receiver.handle(), numbers, "1", "1"});
  EXPECT_EQ(receiver.receiver().numbers[0], 7) << "a posted message waits for the loop";
  receiver.Run();
  EXPECT_EQ(receiver.receiver().numbers[0], 1);
}

TEST_F(ExternFamilyTest, EndTaskEndsTheOtherEngineWithoutItsEvents) {
  PeerEngine other{display()};
  const std::string handle = other.handle();
  // endtask gives an empty result at once; the peer only ends when its loop runs.
  EXPECT_EQ(Extern({"endtask"}, {handle}), "");
  other.Run();
  EXPECT_TRUE(other.ended());
  // No unload or terminate handler ran, although the peer's script has both.
  EXPECT_TRUE(other.events().empty());
  EXPECT_EQ(Extern({"ishandle"}, {handle}), "0") << "its main window is gone";
}

TEST_F(ExternFamilyTest, ReceivedNumberWantsAnIndexFromZeroToThree) {
  // The cases are past the top, negative, not a number and empty; each one gives an empty result
  // and a report.
  for (const char* index : {"4", "-1", "x", ""}) {
    EXPECT_EQ(Extern({"receivednum"}, {index}), "") << index;
    EXPECT_NE(AllReports().find("Invalid param ID (must be 0, 1, 2 or 3)"), std::string::npos) << index;
  }
  // 1+2 evaluates to 3, which is in range; nothing has been received, so the slot reads 0.
  EXPECT_EQ(Extern({"receivednum"}, {"1+2"}), "0") << "an expression is evaluated";
}

TEST_F(ExternFamilyTest, AForeignWindowIsFoundLookedAtBroughtForwardAndClosed) {
  const platform::WindowId notes = desktop().OpenForeignWindow(
      {.title = "Notes", .class_name = "editor", .program_file = "/usr/bin/editor", .bounds = {300, 200, 120, 80}});
  const std::string handle = std::to_string(notes);
  // Makes the test's own window the foreground one, so that activate later has to change it.
  desktop().SetForeground(window(0).native);

  EXPECT_EQ(Extern({"get", "handle"}, {"Notes"}), handle);
  EXPECT_EQ(Extern({"exists"}, {"Notes", "editor"}), "1");
  EXPECT_EQ(Extern({"exists"}, {"Notes", "browser"}), "0");
  EXPECT_EQ(Extern({"exists"}, {"notes"}), "0") << "titles match exactly";
  EXPECT_EQ(Extern({"get", "titlefromhandle"}, {handle}), "Notes");
  EXPECT_EQ(Extern({"get", "windowmodulefilename"}, {handle}), "/usr/bin/editor");
  const platform::FrameExtents frame = platform::VirtualDesktop::FrameOf(platform::BorderStyle::kSizeable);
  // The outer position is the client origin moved up and left by the frame, and the size grows by
  // both frame sides, joined with "^^".
  EXPECT_EQ(Extern({"get", "pos"}, {handle}),
            std::to_string(300 - frame.left) + "^^" + std::to_string(200 - frame.top) + "^^" +
                std::to_string(120 + frame.left + frame.right) + "^^" + std::to_string(80 + frame.top + frame.bottom));
  // The point (310, 210) lies inside the client area, which spans x 300 to 420 and y 200 to 280.
  EXPECT_EQ(Extern({"get", "handlefrompoint"}, {"310", "210"}), handle);
  EXPECT_EQ(Extern({"get", "titlefrompoint"}, {"310", "210"}), "Notes");
  EXPECT_EQ(Extern({"isvisible"}, {handle}), "1");

  EXPECT_EQ(Extern({"activate"}, {"Notes"}), "1");
  EXPECT_EQ(Extern({"get", "foregroundwindow"}), handle);
  EXPECT_EQ(desktop().focus(), notes);

  desktop().SetState(notes, platform::WindowState::kMinimized);
  EXPECT_EQ(Extern({"isiconic"}, {handle}), "1");
  EXPECT_EQ(Extern({"openicon"}, {handle}), "1");
  EXPECT_EQ(Extern({"isiconic"}, {handle}), "0");

  EXPECT_EQ(Extern({"close"}, {"Notes"}), "1");
  // The close only takes effect once the loop runs; after that, a second close and activate find
  // no window titled Notes and give 0.
  Advance(0);
  EXPECT_EQ(Extern({"ishandle"}, {handle}), "0");
  EXPECT_EQ(Extern({"close"}, {"Notes"}), "0");
  EXPECT_EQ(Extern({"activate"}, {"Notes"}), "0");
}

TEST_F(ExternFamilyTest, TheCloseMessageAsksTheWayTheWindowManagerDoes) {
  const platform::WindowId notes = desktop().OpenForeignWindow({.title = "Notes", .class_name = "", .program_file = "", .bounds = {0, 0, 10, 10}});
  // Posted to the foreign window, so it only disappears after Advance lets the loop run.
  Extern({"postmessage"}, {std::to_string(notes), "16", "0", "0"});
  Advance(0);
  EXPECT_EQ(desktop().window(notes), nullptr);

  // The same message sent to the test's own main window requests termination instead of only
  // removing a window.
  Extern({"sendmessage"}, {OwnHandle(), "16", "0", "0"});
  Advance(0);
  EXPECT_TRUE(desktop().TerminateRequested()) << "the main window's close ends the object";
}

TEST_F(ExternFamilyTest, AQuitSentToItselfEndsTheObjectInTheMiddleOfItsEvent) {
  // The quit handler sets before, sends message 32772 to its own window, and only then sets after
  // and moves the main window.
  Load(std::string(kEmptyHandlers) +
       "event.quit()\n  &before = s(1)\n  extern.sendmessage({&me}, 32772, 0, 0)\n  &after = s(1)\n"
       "  window.main.left(10)\nevent.end()\n");
  // The script reaches its own handle through the variable that {&me} reads.
  AssignVariable(engine(), "me", OwnHandle());
  RaiseEvent(engine(), "quit", true, 0, false);
  Advance(kPollIntervalMs);
  EXPECT_TRUE(desktop().TerminateRequested());
  // The main window is gone, and before was set, so the handler did run up to the sendmessage.
  EXPECT_EQ(windows().at(0), nullptr);
  EXPECT_EQ(Var("before"), "1");
}

TEST_F(ExternFamilyTest, ADesktopWindowStandsBehindEveryWindow) {
  // The result is dereferenced directly, so the command is assumed to answer.
  const std::string desktop_handle = *Extern({"get", "desktopwindow"});
  EXPECT_EQ(desktop_handle, std::to_string(platform::kVirtualDesktopWindow));
  EXPECT_EQ(Extern({"ishandle"}, {desktop_handle}), "1");
  // handlefrompoint gives 0 rather than the desktop's handle where no window stands.
  EXPECT_EQ(Extern({"get", "handlefrompoint"}, {"1000", "700"}), "0") << "only the desktop is there";
  EXPECT_EQ(Extern({"get", "titlefrompoint"}, {"1000", "700"}), "");
}

TEST_F(ExternFamilyTest, AHandleThatIsNoWindowGivesEmptyAnswers) {
  // The handles are zero, negative, not a number, wider than 32 bits, the largest 32-bit value,
  // and an ordinary number with no window behind it.
  for (const char* handle : {"0", "-5", "abc", "99999999999", "4294967295", "123456"}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(Extern({"ishandle"}, {handle}), "0");
    EXPECT_EQ(Extern({"isvisible"}, {handle}), "0");
    EXPECT_EQ(Extern({"isenabled"}, {handle}), "0");
    EXPECT_EQ(Extern({"isiconic"}, {handle}), "0");
    EXPECT_EQ(Extern({"get", "titlefromhandle"}, {handle}), "");
    EXPECT_EQ(Extern({"get", "windowmodulefilename"}, {handle}), "");
    // Even without a window, pos keeps its shape of four numbers joined with "^^".
    EXPECT_EQ(Extern({"get", "pos"}, {handle}), "0^^0^^0^^0");
    // Commands that act on a window are run only for their side effects; the checks after the loop
    // expect no termination and no reports from any of them.
    for (const char* word : {"sendstart", "endtask", "openicon"}) Extern({word}, {handle});
    Extern({"sendmessage"}, {handle, "32773", "1", "2"});
    Extern({"sendnum"}, {handle, "1", "2", "3", "4"});
  }
  Advance(0);
  EXPECT_FALSE(desktop().TerminateRequested());
  EXPECT_TRUE(reports().empty()) << AllReports();
}

TEST_F(ExternFamilyTest, UnknownWordsAreReported) {
  // {"get"} alone is incomplete, while the other two contain a word that is not known.
  for (std::vector<std::string> words : {std::vector<std::string>{"bogus"}, {"get", "bogus"}, {"get"}}) {
    // Unlike an empty answer, an unknown command gives no result at all.
    EXPECT_EQ(Extern(words), std::nullopt);
    EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
  }
}

// The receiver alone, for what takes too many messages to send one by one.
TEST(ExternReceiverTest, AFullTextCutsTheTransferOffWithoutItsFinish) {
  // Works on a bare receiver: the arguments are the receiver, the sender's handle (7) and the
  // value sent, with start and finish given as special values.
  ExternReceiver receiver;
  EXPECT_EQ(ReceiveTextStep(receiver, 7, kTextTransferStart), TextStep::kTaken);
  // Fills the text to exactly kMaxReceivedText characters, every one of them taken.
  for (size_t i = 0; i < kMaxReceivedText; ++i) ASSERT_EQ(ReceiveTextStep(receiver, 7, 'a'), TextStep::kTaken);
  // The next character does not fit, so the transfer ends here and the text keeps only the
  // characters that fit.
  EXPECT_EQ(ReceiveTextStep(receiver, 7, 'b'), TextStep::kCutOff);
  EXPECT_EQ(receiver.text, std::string(kMaxReceivedText, 'a'));
  EXPECT_EQ(receiver.remote_handle, 7u);
  // The finish from the same sender comes after the cut-off, when no transfer is open any more.
  EXPECT_EQ(ReceiveTextStep(receiver, 7, kTextTransferFinish), TextStep::kIgnored) << "the transfer is over";
  EXPECT_EQ(ReceiveTextStep(receiver, 9, kTextTransferStart), TextStep::kTaken) << "another sender may begin";
  // The new start from sender 9 empties the text left by the cut-off transfer.
  EXPECT_EQ(receiver.text, "");
}

}  // namespace
}  // namespace ixo
