// The browser family's document commands on the headless host: which script
// each command runs with which of its parameters, what becomes of the page's
// answer, and the wait for a page that answers later. The scripts themselves
// are checked against WebKit in tests/desktop/document_scripts_test.cpp.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/document_scripts.h"
#include "families/browser/browser_document_commands.h"
#include "families/browser/page_script_wait.h"
#include "interp/variables.h"
#include "tests/support/fake_browser_views.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

using browser_family::ExecScriptCommand;
using browser_family::FieldCommand;
using browser_family::GetSourceCommand;
using browser_family::HtmlCommand;
using browser_family::SelectionCommand;
using browser_family::ZoomCommand;
using platform::PageAnswer;
using platform::ScriptWorld;
using DocumentCommand = Result (*)(Engine& engine, platform::BrowserView& view);

// Gives the view a listener that does nothing and returns false from every event that asks for a
// bool.
class SilentListener : public platform::BrowserViewListener {
 public:
  bool OnBeforeNavigate(const std::string&, const std::string&, const std::string&) override { return false; }
  void OnNavigateComplete(const std::string&) override {}
  void OnDocumentComplete() override {}
  bool OnNavigateError(const std::string&, int32_t) override { return false; }
  void OnStatusText(const std::string&) override {}
  void OnTitleChange() override {}
  void OnProgress(int32_t, int32_t) override {}
  void OnDownloadBegin() override {}
  void OnDownloadComplete() override {}
  bool OnNewWindow() override { return false; }
  void OnClientToHostWindow() override {}
};

// The call a script makes after the helper functions, which every script shares.
std::string CallOf(const std::string& script) {
  // Only the text after the last "\nreturn " is compared, so the shared helper functions ahead of
  // it do not matter. For "function f(){}\nreturn f(1)" it gives "return f(1)"; a script with no
  // such line is returned whole.
  const size_t call = script.rfind("\nreturn ");
  return call == std::string::npos ? script : script.substr(call + 1);
}

// A text answer with no items.
PageAnswer Text(std::string text) { return {.kind = PageAnswer::Kind::kText, .text = std::move(text), .items = {}}; }
// A list answer with empty text.
PageAnswer List(std::vector<std::string> items) {
  return {.kind = PageAnswer::Kind::kList, .text = "", .items = std::move(items)};
}

class BrowserDocumentTest : public ScriptTest {
 protected:
  // listener_ is declared before view_, so it is built first and can be handed to the view here. A
  // location is set so the view has a document; WithoutADocument... clears it.
  BrowserDocumentTest() : view_(0, listener_, 0x500001) { view_.location = "http://page.test/"; }

  // "browser" "b1" followed by the words, with the parameters, as the dispatcher hands it over.
  Result Call(DocumentCommand command, const std::vector<std::string>& words,
              const std::vector<std::string>& parameters) {
    CommandSlots& slots = engine().slots;
    // The command sees "browser" and "b1" in the first two keyword slots; words fill the slots
    // from the third on, so at most four words fit in the six slots.
    slots.keyword = {"browser", "b1", "", "", "", ""};
    for (size_t i = 0; i < words.size(); ++i) slots.keyword[i + 2] = words[i];
    // Every parameter slot beyond those given is set to empty text, so nothing from an earlier
    // call is left over.
    for (size_t i = 0; i < slots.parameter.size(); ++i) slots.parameter[i] = i < parameters.size() ? parameters[i] : "";
    return command(engine(), view_);
  }

  // Answers every script with answer.
  void AnswerWith(PageAnswer answer) {
    // The answer is captured by value, and every script gets it whatever its text and world.
    view_.answer_script = [answer](const std::string&, ScriptWorld) { return answer; };
  }

  std::vector<std::string> Elements(const std::string& name) {
    const int index = engine().variables.Find(name);
    // A variable never made gives the single element "<missing>", which no real array in these
    // tests holds.
    return index < 0 ? std::vector<std::string>{"<missing>"} : engine().variables.at(index).elements;
  }

  SilentListener listener_;
  FakeBrowserView view_;
};

// Without a location no command runs a script, calls the view or reports anything, not even the
// unknown words "no such".
TEST_F(BrowserDocumentTest, WithoutADocumentNoCommandDoesAnything) {
  view_.location.clear();
  AnswerWith(Text("answer"));
  struct Case {
    DocumentCommand command;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {HtmlCommand, {"html", "", "title"}}, {HtmlCommand, {"html", "no", "such"}},
      {FieldCommand, {"field", "", "text"}}, {SelectionCommand, {"selection", "get"}},
      {GetSourceCommand, {"getsource"}},     {ExecScriptCommand, {"execscript"}},
      {ZoomCommand, {"zoom"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.command, c.words, {"x", "y"}), kNoResult) << c.words[0];
  EXPECT_TRUE(view_.scripts.empty());
  EXPECT_TRUE(view_.calls.empty());
  EXPECT_TRUE(reports().empty()) << AllReports();
}

// Each "html" command runs the script its parameters make, in the engine's
// world; the first row that fits wins ("title" whatever K4 and K6 are).
TEST_F(BrowserDocumentTest, HtmlCommandsRunTheScriptOfTheirParameters) {
  using browser::ElementContent;
  // Filter with a second attribute and value, as parameters 1 to 5 of the element cases give it.
  const browser::ElementFilter two{.tag = "div", .attribute = "id", .value = "main", .with_second = true,
                                   .second_attribute = "class", .second_value = "x"};
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> parameters;
    std::string script;
  };
  // Numeric parameters are evaluated: "2*5" gives 10, "x" gives 0 and "1+2" gives 3. The two flag
  // parameters after the filter choose which content is read or set, as the paired content kinds
  // show.
  const Case cases[] = {
      {{"html", "get", "title", "list"}, {"New"}, browser::TitleScript("New")},
      {{"html", "", "background", "color"}, {""}, browser::BackgroundColourScript("")},
      {{"html", "x", "link", "color"}, {"red", "", "blue"}, browser::LinkColoursScript("red", "", "blue")},
      {{"html", "frompoint", "attribute"}, {"2*5", "", "href"}, browser::AttributeFromPointScript(10, 0, "href")},
      {{"html", "frompoint", "tagname"}, {"x", "1+2"}, browser::TagNameFromPointScript(0, 3)},
      {{"html", "get", "element", "content"}, {"div", "id", "main", "class", "x", "1", "0"},
       browser::ElementContentScript(two, ElementContent::kOuterText)},
      {{"html", "get", "element", "content"}, {"div", "id", "main", "class", "x", "01", "10"},
       browser::ElementContentScript(two, ElementContent::kInnerHtml)},
      {{"html", "get", "element", "attribute"}, {"div", "id", "main", "class", "x", "title"},
       browser::ElementAttributeScript(two, "title")},
      {{"html", "set", "element", "content"}, {"div", "id", "main", "class", "x", "<b>", "", "0"},
       browser::SetElementContentScript(two, ElementContent::kOuterHtml, "<b>")},
      {{"html", "set", "element", "content"}, {"div", "id", "main", "class", "x", "<b>", "1", ""},
       browser::SetElementContentScript(two, ElementContent::kInnerText, "<b>")},
  };
  for (const Case& c : cases) {
    // Cleared so each case checks the one script its command ran.
    view_.scripts.clear();
    Call(HtmlCommand, c.words, c.parameters);
    ASSERT_EQ(view_.scripts.size(), 1u) << c.words[2];
    EXPECT_EQ(CallOf(view_.scripts[0]), CallOf(c.script)) << c.words[2] << " " << c.words[1];
    // Html scripts run in the engine's world, not the page's.
    EXPECT_EQ(view_.worlds[0], ScriptWorld::kEngine);
  }
}

TEST_F(BrowserDocumentTest, AnswersBecomeResults) {
  AnswerWith(Text("Page title"));
  // A text answer is the result as it came.
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {}), "Page title");
  // Setting a value gives that value back even when the page gives no answer; an empty background
  // colour asks for the colour and, with no answer, gives no result.
  AnswerWith({});
  // A value set is the result as the script gave it, also bytes the page has no character for.
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {"New \x81"}), "New \x81");
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "background", "color"}, {"red"}), "red");
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "background", "color"}, {""}), kNoResult);
  // An empty text answer is still a result, the empty text, while no answer at all gives no
  // result.
  AnswerWith(Text(""));
  EXPECT_EQ(Call(HtmlCommand, {"html", "frompoint", "attribute"}, {"1", "1", "id"}), "");
  AnswerWith({});
  EXPECT_EQ(Call(HtmlCommand, {"html", "frompoint", "tagname"}, {"1", "1"}), kNoResult);
  AnswerWith(List({"a"}));
  // Getsource gives a result only for a text answer.
  EXPECT_EQ(Call(GetSourceCommand, {"getsource"}, {}), kNoResult) << "a list is no text";
  AnswerWith(Text("<body></body>"));
  EXPECT_EQ(Call(GetSourceCommand, {"getsource"}, {}), "<body></body>");
  // Link colours give no result even with a text answer.
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "link", "color"}, {"red"}), kNoResult) << "setting gives nothing";
}

TEST_F(BrowserDocumentTest, UnknownHtmlAndFieldWordsAreReported) {
  // Words are matched in lower case only: "Get", "Text" and "SELECT" are unknown; "listbox" is no
  // field type; and "background" without "color" is incomplete.
  const std::vector<std::vector<std::string>> unknown = {
      {"html", "get", "element", "lists"}, {"html", "frompoint", "size"}, {"html", "", "background"},
      {"html", "Get", "element", "list"},  {"field", "set", "Text"},        {"field", "get", "SELECT"},
      {"field", "get", "listbox"},
  };
  for (const std::vector<std::string>& words : unknown) {
    DocumentCommand command = words[0] == "html" ? HtmlCommand : FieldCommand;
    EXPECT_EQ(Call(command, words, {"x"}), kNoResult);
  }
  EXPECT_TRUE(view_.scripts.empty());
  // One report for each path, and no script was run for any.
  ASSERT_EQ(reports().size(), unknown.size()) << AllReports();
  for (const std::string& report : reports())
    EXPECT_NE(report.find("Unknown or incomplete command : "), std::string::npos) << report;
}

// The values fill elements 0, 1, ... of the array; those beyond keep theirs.
TEST_F(BrowserDocumentTest, ElementListFillsTheArrayFromItsStart) {
  // Three old elements, of which the answer of two values replaces the first two.
  const int links = FindOrCreateVariable(engine(), "links");
  for (int i = 0; i < 3; ++i) SetElement(engine(), links, i, "old" + std::to_string(i));
  AnswerWith(List({"one.html", "two.html"}));
  // Empty attribute and value parameters leave a filter with only the tag; the fifth parameter
  // names the array, and the command itself gives no result.
  EXPECT_EQ(Call(HtmlCommand, {"html", "get", "element", "list"}, {"a", "", "", "href", "links"}), kNoResult);
  EXPECT_EQ(Elements("links"), (std::vector<std::string>{"one.html", "two.html", "old2"}));
  EXPECT_EQ(CallOf(view_.scripts.back()), CallOf(browser::CollectAttributeScript({.tag = "a"}, "href")));

  // An empty list makes no variable at all.
  AnswerWith(List({}));
  Call(HtmlCommand, {"html", "get", "element", "list"}, {"a", "", "", "href", "nothing"});
  EXPECT_EQ(Elements("nothing"), std::vector<std::string>{"<missing>"}) << "no value, no array";
}

TEST_F(BrowserDocumentTest, SettingContentRepaintsOnlyWhenTheElementChanged) {
  const std::vector<std::string> set_content = {"html", "set", "element", "content"};
  AnswerWith(Text(""));
  // A text answer, even an empty one, means the element was found and changed, so the view is
  // repainted once.
  Call(HtmlCommand, set_content, {"div", "id", "main", "", "", "<b>x</b>"});
  EXPECT_EQ(view_.calls, std::vector<std::string>{"repaint"});
  view_.calls.clear();
  AnswerWith({});
  // No answer means no element matched, and nothing is repainted.
  Call(HtmlCommand, set_content, {"div", "id", "none", "", "", "<b>x</b>"});
  EXPECT_TRUE(view_.calls.empty());
}

TEST_F(BrowserDocumentTest, FieldCommandsChooseTypeNameValueAndOptionText) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> parameters;
    std::string script;
  };
  // For types other than select the second parameter is passed as the value whatever the second
  // word is. For select, lowercase "get" passes no value and reads the second parameter as the
  // flag; any other word, "GET" too, passes the second parameter as the value and the third as the
  // flag.
  const Case cases[] = {
      {{"field", "set", "text"}, {"Email", "a@b.c"}, browser::FieldScript("text", "Email", "a@b.c", false)},
      {{"field", "whatever", "pass"}, {"Email", ""}, browser::FieldScript("pass", "Email", "", false)},
      {{"field", "get", ""}, {"Email", "x"}, browser::FieldScript("", "Email", "x", false)},
      {{"field", "get", "select"}, {"fruit", "1"}, browser::FieldScript("select", "fruit", "", true)},
      {{"field", "get", "select"}, {"fruit", "0"}, browser::FieldScript("select", "fruit", "", false)},
      {{"field", "set", "select"}, {"fruit", "a^^c", "1"}, browser::FieldScript("select", "fruit", "a^^c", true)},
      {{"field", "GET", "select"}, {"fruit", "1", ""}, browser::FieldScript("select", "fruit", "1", false)},
  };
  AnswerWith(Text("done"));
  for (const Case& c : cases) {
    EXPECT_EQ(Call(FieldCommand, c.words, c.parameters), "done");
    EXPECT_EQ(CallOf(view_.scripts.back()), CallOf(c.script)) << c.words[1] << " " << c.words[2];
  }
}

TEST_F(BrowserDocumentTest, SelectionCommands) {
  struct Case {
    std::string word;
    std::string parameter;
    std::string script;
    Result result;
  };
  // Paste and the document commands give no result though the page answers; get and isempty give
  // the answer. A word that is not paste, get or isempty is passed on as the document command's
  // name, with its case kept, and the parameter as its value.
  const Case cases[] = {
      {"paste", "1abc", browser::PasteScript("1abc", true), kNoResult},
      {"paste", "<b>x</b>", browser::PasteScript("<b>x</b>", false), kNoResult},
      {"get", "0", browser::SelectionScript(true), "answer"},
      {"get", "", browser::SelectionScript(false), "answer"},
      {"isempty", "01", browser::SelectionIsEmptyScript(true), "answer"},
      {"isempty", "1", browser::SelectionIsEmptyScript(false), "answer"},
      {"bold", "", browser::DocumentCommandScript("bold", ""), kNoResult},
      {"CreateLink", "http://x.test/", browser::DocumentCommandScript("CreateLink", "http://x.test/"), kNoResult},
  };
  AnswerWith(Text("answer"));
  for (const Case& c : cases) {
    EXPECT_EQ(Call(SelectionCommand, {"selection", c.word}, {c.parameter}), c.result) << c.word;
    EXPECT_EQ(CallOf(view_.scripts.back()), CallOf(c.script)) << c.word << " " << c.parameter;
  }
}

TEST_F(BrowserDocumentTest, ExecScriptRunsJavaScriptInThePagesWorldWithoutLineFeeds) {
  AnswerWith(Text("ignored"));
  const char* javascript[] = {"", "JSCRIPT", "jscript", "JavaScript"};
  for (const char* language : javascript) {
    // Line feeds are removed and carriage returns kept; the result is never the page's answer.
    EXPECT_EQ(Call(ExecScriptCommand, {"execscript"}, {"var a = 1;\nvar b = 2;\r\n", language}), kNoResult);
    EXPECT_EQ(view_.scripts.back(), "var a = 1;var b = 2;\r") << language;
    // Scripts of the document run in the page's world, not the engine's.
    EXPECT_EQ(view_.worlds.back(), ScriptWorld::kPage);
  }
  view_.scripts.clear();
  // Only an empty language and "jscript" or "javascript" in any case run; anything else, a space
  // too, runs nothing.
  for (const char* language : {"VBSCRIPT", "JavaScript1.5", " "})
    Call(ExecScriptCommand, {"execscript"}, {"x = 1", language});
  EXPECT_TRUE(view_.scripts.empty()) << "no other language runs";
}

TEST_F(BrowserDocumentTest, ZoomLevelIsAnIntegerWithTheNormalSizeByDefault) {
  // An empty level gives 2; "1+3" is evaluated to 4.
  Call(ZoomCommand, {"zoom"}, {""});
  Call(ZoomCommand, {"zoom"}, {"1+3"});
  Call(ZoomCommand, {"zoom"}, {"0"});
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"zoom 2", "zoom 4", "zoom 0"}));
}

// A page that answers later: the command waits on the message loop for the
// answer, gives up after the time limit, and at once for a nested wait or a
// view that goes meanwhile.
class PageScriptWaitTest : public BrowserDocumentTest {
 protected:
  // The fake view keeps each script's answer callback in held_answers instead of answering at
  // once, so the command has to wait.
  PageScriptWaitTest() { view_.hold_answers = true; }

  // Answers the oldest script still waiting, when there is one.
  void AnswerOldest(PageAnswer answer) {
    if (view_.held_answers.empty()) return;
    // Taken out of the list before it is called, so the list never holds a callback already used.
    auto answered = std::move(view_.held_answers.front());
    view_.held_answers.erase(view_.held_answers.begin());
    answered(std::move(answer));
  }

  // Starts a timer that acts once, after delay_ms.
  void After(uint32_t delay_ms, std::function<void()> act) {
    // The id is shared with the callback, which receives it only after StartTimer returns;
    // stopping the timer first makes it act just once.
    auto timer = std::make_shared<platform::TimerId>();
    *timer = runner().desktop().StartTimer(delay_ms, [this, timer, act = std::move(act)] {
      runner().desktop().StopTimer(*timer);
      act();
    });
  }

  // Milliseconds of the engine's clock, which the wait limits are measured in.
  uint32_t Now() { return engine().platform.clock->TickCount(); }
};

TEST_F(PageScriptWaitTest, TheAnswerEndsTheWait) {
  // The answer comes after 100 milliseconds, well under the time limit, and ends the wait with its
  // text.
  After(100, [this] { AnswerOldest(Text("late")); });
  const uint32_t start = Now();
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {}), "late");
  EXPECT_LT(Now() - start, 1000u);
}

TEST_F(PageScriptWaitTest, APageThatNeverAnswersGivesNothingAfterTheTimeLimit) {
  const uint32_t start = Now();
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {}), kNoResult);
  // The wait lasted at least the time limit before giving up.
  EXPECT_GE(Now() - start, browser_family::kPageAnswerTimeLimitMs);
  AnswerOldest(Text("too late"));  // an answer after the wait changes nothing
  EXPECT_TRUE(reports().empty()) << AllReports();
}

TEST_F(PageScriptWaitTest, AViewThatDropsTheScriptEndsTheWait) {
  // Dropping the held callback leaves the script with no answer, and the wait ends at once with
  // nothing.
  After(50, [this] { view_.held_answers.clear(); });
  const uint32_t start = Now();
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {}), kNoResult);
  EXPECT_LT(Now() - start, 1000u);
}

// A command of an event that runs during a wait waits for its own answer, and
// each gets the answer to its script, whichever comes first.
TEST_F(PageScriptWaitTest, WaitsNestAndEachGetsItsOwnAnswer) {
  std::optional<PageAnswer> nested;
  // At 50 milliseconds a second wait starts inside the first; at 150 milliseconds the outer script
  // is answered first and the inner one second, yet each wait gets its own answer.
  After(50, [this, &nested] {
    After(100, [this] {
      AnswerOldest(Text("outer"));
      AnswerOldest(Text("inner"));
    });
    nested = browser_family::RunPageScript(engine(), view_, "2", ScriptWorld::kEngine);
  });
  EXPECT_EQ(Call(HtmlCommand, {"html", "", "title"}, {}), "outer");
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(nested->text, "inner");
}

// A page whose answer sets off another wait, again and again, ends at the
// deepest wait, whose script does not run.
TEST_F(PageScriptWaitTest, NestingEndsAtItsDepthLimit) {
  view_.hold_answers = false;
  // Answers at once by starting another wait; the deepest level, past the limit, runs no script
  // and gives nothing. With a limit of 3, three scripts run, the deepest gives "deepest" and each
  // of the two above adds "+".
  view_.answer_script = [this](const std::string&, ScriptWorld) {
    const PageAnswer inner = browser_family::RunPageScript(engine(), view_, "again", ScriptWorld::kEngine);
    return Text(inner.kind == PageAnswer::Kind::kNothing ? "deepest" : inner.text + "+");
  };
  // The result is dereferenced because the outer command always gets a text answer here.
  const std::string answer = *Call(HtmlCommand, {"html", "", "title"}, {});
  EXPECT_EQ(answer, "deepest" + std::string(browser_family::kMostNestedPageWaits - 1, '+'));
  EXPECT_EQ(view_.scripts.size(), browser_family::kMostNestedPageWaits);
}

TEST_F(PageScriptWaitTest, AViewForgottenDuringTheWaitEndsItWithNothing) {
  // The view is forgotten right after its answer arrives, so the command gives no result and does
  // not repaint, although setting content would otherwise repaint.
  After(50, [this] {
    AnswerOldest(Text("answer of a view that goes"));
    browser_family::ForgetPageScriptView(engine(), view_);
  });
  const uint32_t start = Now();
  EXPECT_EQ(Call(HtmlCommand, {"html", "set", "element", "content"}, {"div"}), kNoResult);
  EXPECT_LT(Now() - start, 1000u);
  EXPECT_TRUE(view_.calls.empty()) << "a view that went is not repainted";
}

}  // namespace
}  // namespace ixo
