#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "families/draw/draw_command.h"
#include "families/system/system_commands.h"
#include "platform/message_box.h"
#include "tests/support/memory_environment.h"
#include "tests/support/script_test.h"
#include "tests/support/test_folder.h"

namespace ixo {
namespace {

namespace fs = std::filesystem;
using system_commands::DialogStyle;

// Tests search for this prefix inside a report rather than comparing whole reports.
constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";

// Remembers the boxes shown and answers with a button chosen by the test.
class RecordingMessageBox : public platform::MessageBox {
 public:
  // Each call records its text and style in order and returns whatever answer the test set last,
  // so one box can serve several commands.
  int Show(std::string_view text, unsigned style) override {
    shown.emplace_back(text, style);
    return answer;
  }
  // The caption is dropped, so shown holds the same kind of pair whichever entry point the engine
  // used.
  int ShowWithCaption(std::string_view text, std::string_view, unsigned style) override { return Show(text, style); }
  std::vector<std::pair<std::string, unsigned>> shown;
  // Starts as the OK answer, so a test that doesn't care which button was pressed still gets a
  // valid reply.
  int answer = platform::kAnswerOk;
};

class SystemFamilyTest : public ScriptTest {
 protected:
  std::string System(const std::vector<std::string>& words, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> path{"system"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters).value_or("<none>");
  }
};

TEST_F(SystemFamilyTest, DialogShowsTheChosenButtonsAndIconAndGivesTheButtonPressed) {
  RecordingMessageBox box;
  engine().platform.message_box = &box;
  box.answer = platform::kAnswerNo;
  // The "#" in the text becomes a line break in the box, "yesno" and "?" combine into the style,
  // and the box's answer comes back as its number: kAnswerNo reads as "7".
  EXPECT_EQ(System({"dialog"}, {"Save?#Really", "yesno", "?"}), "7");
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].first, "Save?\nReally");
  EXPECT_EQ(box.shown[0].second, unsigned{platform::kButtonsYesNo | platform::kIconQuestion});
  box.answer = platform::kAnswerRetry;
  // With retrycancel, the retry answer reads back as "4".
  EXPECT_EQ(System({"dialog"}, {"x", "retrycancel", "!"}), "4");
}

TEST(SystemDialogStyleTest, ButtonWordsAndIconSignsChooseTheStyle) {
  const std::vector<std::tuple<const char*, const char*, unsigned>> cases{
      {"okcancel", "", platform::kButtonsOkCancel},
      {"retrycancel", "i", platform::kButtonsRetryCancel | platform::kIconInformation},
      {"yesno", "?x", platform::kButtonsYesNo | platform::kIconQuestion},
      {"yesnocancel", "!", platform::kButtonsYesNoCancel | platform::kIconWarning},
      {"YesNo", "?", platform::kButtonsOk | platform::kIconQuestion},
      {"abortretryignore", "x", platform::kButtonsOk},
      {"", "I", platform::kButtonsOk},
  };
  // The button word must match exactly in lower case, so "YesNo" falls back to plain OK. An
  // unrecognized word or sign, such as "abortretryignore", "x" or "I", adds nothing, while "?x"
  // still gives the question icon.
  for (const auto& [buttons, icon, style] : cases) EXPECT_EQ(DialogStyle(buttons, icon), style) << buttons << icon;
}

TEST_F(SystemFamilyTest, OnTheHeadlessHostADialogIsAMessageLineAnsweredByItsFirstButton) {
  // The headless host prints a "[message]" line and answers as if the first button were pressed:
  // yesnocancel gives "6" (yes), and an unknown button word falls back to OK and gives "1".
  EXPECT_EQ(System({"dialog"}, {"Go on?", "yesnocancel", "?"}), "6");
  EXPECT_EQ(System({"dialog"}, {"Fine", "whatever", ""}), "1");
  EXPECT_EQ(System({"message"}, {"one#two"}), "<none>");
  // The "#" in "one#two" becomes a real newline, so that message prints across two lines.
  EXPECT_EQ(output(), "[message] Go on?\n[message] Fine\n[message] one\ntwo\n");
}

TEST_F(SystemFamilyTest, MessageUsesTheEngineStyle) {
  RecordingMessageBox box;
  engine().platform.message_box = &box;
  System({"message"}, {"hello"});
  ASSERT_EQ(box.shown.size(), 1u);
  // A message takes no style parameter; the box receives kEngineMessageStyle.
  EXPECT_EQ(box.shown[0].second, unsigned{platform::kEngineMessageStyle});
}

TEST(SystemOperatingSystemTest, NamesFollowTheVersionTestsInOrder) {
  const std::vector<std::tuple<int, int, int, const char*>> cases{
      {4, 0, 1, "WIN95"},  {4, 10, 1, "WIN98"},  {3, 51, 2, "NT3"},   {4, 0, 2, "NT4"},
      {5, 0, 2, "NT2000"}, {4, 90, 1, "WINME"},  {5, 1, 2, "WINXP"},  {5, 2, 2, "WINXPSERVER"},
      {6, 1, 2, "WINXP"},  {6, 0, 2, "unknown"}, {10, 0, 2, "unknown"}, {6, 3, 2, "unknown"},
  };
  // Platform id 1 selects the 9x names and 2 the NT names, so 4.0 is WIN95 with id 1 but NT4 with
  // id 2. The version tests run in a fixed order, so 6.1 reads as WINXP while 6.0, 6.3 and 10.0
  // are unknown.
  for (const auto& [major, minor, platform_id, name] : cases)
    EXPECT_EQ(system_commands::OperatingSystemName(major, minor, platform_id), name) << major << "." << minor;
}

TEST_F(SystemFamilyTest, TheEngineAnswersAsAnNtSystemOfVersionFiveOne) {
  // The engine reports platform id 2 and version 5.1, so os answers WINXP. Asking plateform again
  // checks that os left it unchanged.
  EXPECT_EQ(System({"plateform"}), "2");
  EXPECT_EQ(System({"os"}), "WINXP");
  EXPECT_EQ(System({"plateform"}), "2");
}

TEST(SystemLanguageTest, LocaleNamesGiveLanguageNames) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"en_US.UTF-8", "ENGLISH"}, {"fr_CA", "FRENCH"},       {"de", "GERMAN"},      {"pt_BR.utf8", "PORTUGUESE"},
      {"nb_NO.UTF-8", "NORWEGIAN"}, {"sr_RS@latin", "CROATIAN"}, {"fo_FO", "FAEROESE"}, {"zh_TW.Big5", "CHINESE"},
      {"C", "ENGLISH"},           {"POSIX", "ENGLISH"},      {"C.UTF-8", "ENGLISH"}, {"", "ENGLISH"},
      {"ga_IE", "unknown"},       {"eng_US", "unknown"},     {"x", "unknown"},
  };
  // The leading language code decides, whatever follows "_", "." or "@". A three-letter code such
  // as "eng" is not cut to two letters. "C", "POSIX" and an empty locale all read as ENGLISH.
  for (const auto& [locale, name] : cases) EXPECT_EQ(system_commands::LanguageNameOfLocale(locale), name) << locale;
}

TEST_F(SystemFamilyTest, LanguageIsReadFromTheFirstLocaleVariableThatIsSet) {
  using Variables = std::map<std::string, std::string, std::less<>>;
  // LC_ALL takes precedence when set. An empty LC_ALL counts as unset and falls through to
  // LC_MESSAGES, and LANG is used only when both are absent.
  test::MemoryEnvironment all(Variables{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "it_IT"}});
  // The engine holds a pointer, so each MemoryEnvironment must outlive the commands that read it.
  engine().platform.environment = &all;
  EXPECT_EQ(System({"language"}), "FRENCH");
  test::MemoryEnvironment empty_all(Variables{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "it_IT"}});
  engine().platform.environment = &empty_all;
  EXPECT_EQ(System({"language"}), "GERMAN");
  test::MemoryEnvironment lang(Variables{{"LANG", "it_IT"}});
  engine().platform.environment = &lang;
  EXPECT_EQ(System({"language"}), "ITALIAN");
}

TEST(SystemPriorityTest, OnlyTheThreeWordsChooseANiceValue) {
  EXPECT_EQ(system_commands::NiceValueOfPriority("high"), -1);
  EXPECT_EQ(system_commands::NiceValueOfPriority("normal"), 0);
  EXPECT_EQ(system_commands::NiceValueOfPriority("low"), 19);
  // Matching is exact and case-sensitive. An empty optional means the priority is left alone, as
  // the priority command below shows.
  EXPECT_FALSE(system_commands::NiceValueOfPriority("High"));
  EXPECT_FALSE(system_commands::NiceValueOfPriority("idle"));
  EXPECT_FALSE(system_commands::NiceValueOfPriority(""));
}

TEST_F(SystemFamilyTest, PriorityHighRaisesWhereAllowedAndOtherWordsChangeNothing) {
  // On Linux, a thread id passed with PRIO_PROCESS addresses only that thread, which here is the
  // thread issuing the commands.
  const id_t thread = static_cast<id_t>(gettid());
  // Starting from nice 0 makes the later checks exact, and the test stops at once if the value
  // can't be set.
  ASSERT_EQ(setpriority(PRIO_PROCESS, thread, 0), 0);
  EXPECT_EQ(System({"priority"}, {"fast"}), "<none>");
  EXPECT_EQ(getpriority(PRIO_PROCESS, thread), 0);
  EXPECT_EQ(System({"priority"}, {"high"}), "<none>");
  const int raised = getpriority(PRIO_PROCESS, thread);
  // Lowering the nice value needs privilege, so without it the value stays 0; either way no report
  // is made.
  EXPECT_TRUE(raised == -1 || raised == 0) << raised;
  EXPECT_TRUE(reports().empty());
  // Puts nice 0 back, so whatever runs next on this thread starts from the same value.
  setpriority(PRIO_PROCESS, thread, 0);
}

TEST_F(SystemFamilyTest, StartupSwitchesAreOnlyTheUnderscoredWords) {
  // An underscored switch sets a start-up field and gives no result; app.version then reads the
  // same value.
  EXPECT_EQ(System({"_objectversion"}, {"1.2.3"}), "<none>");
  EXPECT_EQ(engine().startup.object_version, "1.2.3");
  EXPECT_EQ(Command({"app", "version"}, {}).value_or(""), "1.2.3");
  // Without the underscore the word is unknown: the field keeps "1.2.3" and exactly one
  // unknown-command report is made.
  System({"objectversion"}, {"9"});
  EXPECT_EQ(engine().startup.object_version, "1.2.3");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(kUnknownCommand), std::string::npos);

  System({"_hidden"}, {"1"});
  // The value isn't read as a number: "10" turns show_in_taskbar on, but "01", numerically 1,
  // turns it off.
  System({"_showintaskbar"}, {"10"});
  EXPECT_TRUE(engine().startup.hidden);
  EXPECT_TRUE(engine().startup.show_in_taskbar);
  System({"_showintaskbar"}, {"01"});
  EXPECT_FALSE(engine().startup.show_in_taskbar);
  // An underscored word that isn't a known switch is reported like any unknown command, which
  // makes the second report.
  System({"_notaswitch"}, {"1"});
  EXPECT_EQ(reports().size(), 2u);
}

TEST_F(SystemFamilyTest, DebugModeOffSilencesErrorReports) {
  // With debug mode off the mistake goes unreported. After turning it back on, the same mistake is
  // reported, and lasterror then holds the report's text.
  System({"_debugmode"}, {"0"});
  System({"nosuchword"});
  EXPECT_TRUE(reports().empty());
  System({"_debugmode"}, {"1"});
  System({"nosuchword"});
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_NE(System({"lasterror"}).find(kUnknownCommand), std::string::npos);
}

TEST_F(SystemFamilyTest, WinApiGivesErrorNumbersAndTheirTexts) {
  // The last error starts at 0. errormsg reads its parameter as a numeric expression, so "1+1"
  // means error 2, and an unknown number gives empty text rather than a report.
  EXPECT_EQ(System({"winapi", "lasterror"}), "0");
  EXPECT_EQ(System({"winapi", "errormsg"}, {"2"}), "No such file or directory");
  EXPECT_EQ(System({"winapi", "errormsg"}, {"1+1"}), "No such file or directory");
  EXPECT_EQ(System({"winapi", "errormsg"}, {"987654"}), "");
  EXPECT_TRUE(reports().empty());
  // A failed execute answers the error number, 2 for a missing program, and keeps it as the last
  // error, which errormsg with no parameter then describes.
  EXPECT_EQ(System({"execute"}, {"/no/such/program"}), "2");
  EXPECT_EQ(System({"winapi", "lasterror"}), "2");
  EXPECT_EQ(System({"winapi", "errormsg"}), "No such file or directory");
  // lastmessage is not a winapi word, so it makes the single unknown-command report.
  System({"winapi", "lastmessage"});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(kUnknownCommand), std::string::npos);
}

TEST_F(SystemFamilyTest, MachineQuestions) {
  const std::string memory = System({"getmemoryinfo"});
  std::smatch parts;
  // getmemoryinfo answers three numbers joined by "^^": a percentage up to 100, a positive total,
  // and a third value no larger than the total.
  ASSERT_TRUE(std::regex_match(memory, parts, std::regex("(\\d+)\\^\\^(\\d+)\\^\\^(\\d+)"))) << memory;
  EXPECT_LE(std::stoi(parts[1]), 100);
  EXPECT_GT(std::stoull(parts[2]), 0u);
  EXPECT_LE(std::stoull(parts[3]), std::stoull(parts[2]));
  EXPECT_EQ(System({"getcolors"}), "24");
  // A unique id is 16 characters: 2 digits, 4 capitals, 4 digits, 4 capitals and 2 digits. Two
  // calls in a row must differ.
  EXPECT_TRUE(std::regex_match(System({"createuniqueid"}), std::regex("\\d\\d[A-Z]{4}\\d{4}[A-Z]{4}\\d\\d")));
  EXPECT_NE(System({"createuniqueid"}), System({"createuniqueid"}));
  EXPECT_EQ(System({"doevents"}), "<none>");
}

TEST_F(SystemFamilyTest, DoEventsRunsTheTimersThatAreDue) {
  int ticks = 0;
  // The timer runs only from doevents and only once the virtual clock has passed its 10 ms.
  // Advancing 25 ms gives one tick from a single doevents.
  runner().desktop().StartTimer(10, [&] { ++ticks; });
  System({"doevents"});
  EXPECT_EQ(ticks, 0);
  runner().clock().Advance(25);
  System({"doevents"});
  EXPECT_EQ(ticks, 1);
}

// --- clipboard ---

TEST_F(SystemFamilyTest, ClipboardTextGoesInAndComesOut) {
  // An empty clipboard has format "unknown" and gives empty text rather than a report.
  EXPECT_EQ(System({"clipboard", "get", "format"}), "unknown");
  EXPECT_EQ(System({"clipboard", "get", "text"}), "");
  // The non-ASCII bytes must come back byte for byte.
  System({"clipboard", "set", "text"}, {"caf\xE9 \x80"});
  EXPECT_EQ(System({"clipboard", "get", "format"}), "text");
  EXPECT_EQ(System({"clipboard", "get", "text"}), "caf\xE9 \x80");
  System({"clipboard", "clear"});
  EXPECT_EQ(System({"clipboard", "get", "format"}), "unknown");
  EXPECT_TRUE(reports().empty());
}

TEST_F(SystemFamilyTest, ABitmapWinsOverTextInTheFormat) {
  // When both text and a picture are held, the format answers "bitmap" and the text can still be
  // read.
  runner().clipboard().Hold("text", platform::ClipboardPicture{1, 1, {1, 2, 3}});
  EXPECT_EQ(System({"clipboard", "get", "format"}), "bitmap");
  EXPECT_EQ(System({"clipboard", "get", "text"}), "text");
}

TEST_F(SystemFamilyTest, ClipboardTextIsCutToTheLongestResult) {
  // Text of exactly kMaxClipboardText comes back whole; with three characters more, the extra ones
  // are dropped from the end.
  const size_t longest = system_commands::kMaxClipboardText;
  runner().clipboard().Hold(std::string(longest, 'a'), std::nullopt);
  EXPECT_EQ(System({"clipboard", "get", "text"}).size(), longest);
  runner().clipboard().Hold(std::string(longest, 'a') + "bcd", std::nullopt);
  EXPECT_EQ(System({"clipboard", "get", "text"}), std::string(longest, 'a'));
}

TEST_F(SystemFamilyTest, ClipboardImagesTravelBetweenImages) {
  // The source is replaced by a 3x2, 24-bit image, and pixels left unset read as 0.
  graphics::Image* source = graphics::ResolveImage(engine(), "-1");
  ASSERT_TRUE(source);
  *source = graphics::Image(3, 2, 24);
  source->SetPixel(0, 0, 0x0000FF);
  source->SetPixel(2, 1, 0x123456);
  // Copying image -1 in makes the format "bitmap". Getting the image into -2 must give the same
  // size and pixels, checked at two set pixels and one left at 0.
  System({"clipboard", "set", "image"}, {"-1"});
  EXPECT_EQ(System({"clipboard", "get", "format"}), "bitmap");
  System({"clipboard", "get", "image"}, {"-2"});
  const graphics::Image* copy = graphics::ResolveImage(engine(), "-2");
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->width(), 3);
  ASSERT_EQ(copy->height(), 2);
  EXPECT_EQ(copy->Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(copy->Pixel(2, 1), 0x123456u);
  EXPECT_EQ(copy->Pixel(1, 0), 0u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SystemFamilyTest, ClipboardMistakesAreReported) {
  // Each mistake makes one report, in order. An image number with no image, or a word that isn't
  // an image, gives "Invalid image."; an unknown format or verb gives the unknown-command report.
  System({"clipboard", "set", "image"}, {"999"});
  System({"clipboard", "get", "image"}, {"nothing"});
  System({"clipboard", "get", "sound"});
  System({"clipboard", "paste"});
  ASSERT_EQ(reports().size(), 4u);
  EXPECT_NE(reports()[0].find("Invalid image."), std::string::npos);
  EXPECT_NE(reports()[1].find("Invalid image."), std::string::npos);
  EXPECT_NE(reports()[2].find(kUnknownCommand), std::string::npos);
  EXPECT_NE(reports()[3].find(kUnknownCommand), std::string::npos);
}

// --- the shell ---

class SystemShellTest : public SystemFamilyTest {
 protected:
  // Each test gets its own folder, with a "start" subfolder used as the launched program's working
  // folder; the destructor removes it all.
  SystemShellTest() {
    root_ = test::FolderForThisTest("System");
    fs::create_directories(root_ / "start");
  }
  ~SystemShellTest() override { fs::remove_all(root_); }

  // A program that writes each of its arguments on a line of args.txt in the
  // folder it runs in.
  std::string ArgumentRecorder() {
    // The name contains a space, so the path must reach the system as a single word.
    const fs::path program = root_ / "record args";
    // The script writes args.tmp and then renames it, so args.txt appears only when complete and
    // is never read half-written.
    std::ofstream(program) << "#!/bin/sh\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done > args.tmp\n"
                              "mv args.tmp args.txt\n";
    // owner_all replaces the permissions, giving the owner read, write and execute so the script
    // can be run directly.
    fs::permissions(program, fs::perms::owner_all);
    return program.string();
  }

  // The lines the recorder wrote, once it has written them.
  std::vector<std::string> RecordedArguments() {
    const fs::path written = root_ / "start" / "args.txt";
    // Polls up to 1000 times at 10 ms, about ten seconds, in case the program finishes after the
    // command returns. If the file never appears, the result is empty.
    for (int wait = 0; wait < 1000 && !fs::exists(written); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(written);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path root_;
};

TEST_F(SystemShellTest, ParametersReachTheProgramAsWordsAndNeverAShell) {
  const fs::path canary = root_ / "canary";
  std::ofstream(canary) << "still here";
  // Double quotes group words and \" inside them is a literal quote. Semicolons, single quotes,
  // $(...), backticks, pipes and redirections stay plain text, so the canary survives and no
  // "pwned" file is made.
  const std::string parameters = "plain \"; rm -rf " + canary.string() + "\" ; rm -rf " + canary.string() +
                                 " \"say \\\"hi\\\"\" 'single' $(touch pwned) `touch pwned` a|b>c";
  // A successful launch answers "42"; the third parameter names the folder the program runs in.
  EXPECT_EQ(System({"execute"}, {ArgumentRecorder(), parameters, (root_ / "start").string()}), "42");
  const std::vector<std::string> expected{"plain", "; rm -rf " + canary.string(), ";", "rm", "-rf", canary.string(),
                                          "say \"hi\"", "'single'", "$(touch", "pwned)", "`touch", "pwned`", "a|b>c"};
  EXPECT_EQ(RecordedArguments(), expected);
  EXPECT_TRUE(fs::exists(canary));
  EXPECT_FALSE(fs::exists(root_ / "start" / "pwned"));
  EXPECT_TRUE(reports().empty());
}

TEST_F(SystemShellTest, ScriptPathsWithBackslashesAreFound) {
  const std::string program = ArgumentRecorder();
  // The script is still found under a drive prefix with backslashes, for example "c:\\tmp\\record
  // args" in place of "/tmp/record args".
  std::string script_path = "c:" + program;
  for (char& c : script_path)
    if (c == '/') c = '\\';
  EXPECT_EQ(System({"execute"}, {script_path, "one", (root_ / "start").string()}), "42");
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{"one"});
}

TEST_F(SystemShellTest, MissingFilesAndFoldersAnswerAtOrBelow32) {
  const std::string program = ArgumentRecorder();
  // Results of 32 or below mean failure: a missing or empty program name gives 2, and a missing
  // working folder gives 3. The recorder never runs in any of these cases.
  EXPECT_EQ(System({"execute"}, {(root_ / "missing").string(), "", ""}), "2");
  EXPECT_EQ(System({"execute"}, {"", "", ""}), "2");
  EXPECT_EQ(System({"execute"}, {program, "", (root_ / "no folder").string()}), "3");
  // print and explore give no result even for a missing path, and print still sets the last error
  // to 2. None of these failures is reported.
  EXPECT_EQ(System({"print"}, {(root_ / "missing.txt").string()}), "<none>");
  EXPECT_EQ(System({"winapi", "lasterror"}), "2");
  EXPECT_EQ(System({"explore"}, {(root_ / "nothing here").string()}), "<none>");
  EXPECT_FALSE(fs::exists(root_ / "start" / "args.txt"));
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace ixo
