// The document commands' scripts against the real DOM: each fixture page is
// loaded into a WebKit view of the test's own, the scripts run in the engine's
// world ("ixo") as the browser views run them, and the answers and the page
// afterwards are checked. Texts cross as the views carry them: script text
// (Windows-1252) to UTF-8 and back. Runs under Xvfb (run_on_test_desktop.py).
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/charset.h"
#include "browser/document_scripts.h"
#include "browser/json_string_literal.h"

namespace ixo::browser {
namespace {

// Upper bound on any one wait in Spin, so a page load or script answer that never arrives fails
// the test after ten seconds instead of hanging the run.
constexpr auto kHangGuard = std::chrono::seconds(10);

// What a script gave back: nothing, a text or a list of texts, as a browser view answers.
struct Answer {
  // Stays true only for an absent, null or undefined result; AnswerOf clears it for any other
  // value, so an empty string or an empty array still counts as an answer.
  bool nothing = true;
  std::string text;
  std::vector<std::string> items;
};

Answer TextAnswer(std::string text) { return {.nothing = false, .text = std::move(text), .items = {}}; }

// Converts the engine's result into an Answer. An array becomes items, one string for each index
// from 0 to length-1. Any other value becomes text through the engine's string conversion. Each
// string is taken from UTF-8 to Windows text, the reverse of what Run does with the script.
Answer AnswerOf(JSCValue* value) {
  Answer answer;
  if (!value || jsc_value_is_null(value) || jsc_value_is_undefined(value)) return answer;
  answer.nothing = false;
  if (jsc_value_is_array(value)) {
    // Only the count is kept, so the temporary length value is released right after it is
    // converted to int32.
    JSCValue* length_value = jsc_value_object_get_property(value, "length");
    const int32_t length = jsc_value_to_int32(length_value);
    g_object_unref(length_value);
    for (int32_t i = 0; i < length; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, i);
      // Non-string elements arrive in their JavaScript string form. Each buffer is g_free'd and
      // each item unref'd inside the loop.
      char* text = jsc_value_to_string(item);
      answer.items.push_back(Utf8ToWindowsText(text));
      g_free(text);
      g_object_unref(item);
    }
    return answer;
  }
  char* text = jsc_value_to_string(value);
  answer.text = Utf8ToWindowsText(text);
  g_free(text);
  return answer;
}

// Each test gets a fresh top-level window holding one WebKit view. loaded_ is set by the
// load-changed handler and waited on by Load through Spin.
class DocumentScriptsTest : public testing::Test {
 protected:
  // GTK is initialised once for the suite, before any SetUp creates widgets.
  static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }

  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The unary + turns the captureless lambda into a plain function pointer for G_CALLBACK. The
    // handler sets the bool passed as user data only on WEBKIT_LOAD_FINISHED and ignores the
    // earlier load events.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                     }),
                     &loaded_);
    gtk_widget_show_all(window_);
  }

  // Destroying the top-level window also destroys the view it contains, so no view outlives its
  // test.
  void TearDown() override { gtk_widget_destroy(window_); }

  // Runs the main loop until the condition holds; false when it never did.
  template <typename Condition>
  bool Spin(Condition condition) {
    const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      // With may_block TRUE, each iteration waits for at least one event. The deadline is checked
      // only between iterations, so a wait can run past kHangGuard by as long as one iteration
      // blocks.
      g_main_context_iteration(nullptr, TRUE);
    }
    return true;
  }

  void Load(const std::string& html) {
    // Reset before the load starts, so a finished event from the previous page cannot satisfy this
    // wait.
    loaded_ = false;
    webkit_web_view_load_html(view_, html.c_str(), "http://fixture.test/");
    // ASSERT_TRUE inside a void helper returns only from Load. The calling test goes on after a
    // failed load, with the failure recorded.
    ASSERT_TRUE(Spin([this] { return loaded_; })) << "the fixture page did not load";
  }

  // Runs script text in the engine's world ("ixo") or, with page_world, in the page's.
  Answer Run(const std::string& code, bool page_world = false) {
    // The callback fills this through the user-data pointer, and Spin below polls done.
    struct Pending {
      bool done = false;
      Answer answer;
    } pending;
    // The size is passed explicitly, so WebKit takes the converted bytes by length rather than by
    // searching for a NUL.
    const std::string utf8 = WindowsTextToUtf8(code);
    // The world name "ixo" runs the code in that named script world, and nullptr selects the
    // page's own world. The hostile-page test relies on the named world not seeing the page's
    // replaced functions. No source URI and no cancellable are passed.
    webkit_web_view_evaluate_javascript(
        view_, utf8.data(), static_cast<gssize>(utf8.size()), page_world ? nullptr : "ixo", nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* waiting = static_cast<Pending*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          // Any evaluation error is discarded. The value is then null and the answer is nothing,
          // so tests see a thrown script only as a missing answer.
          if (error) g_error_free(error);
          waiting->answer = AnswerOf(value);
          if (value) g_object_unref(value);
          waiting->done = true;
        },
        &pending);
    // EXPECT rather than ASSERT: a lost answer records a failure, but Run still returns pending's
    // default answer, which is nothing.
    EXPECT_TRUE(Spin([&pending] { return pending.done; })) << "no answer to " << code;
    return pending.answer;
  }

  // A value of the page read with the page's own scripts.
  std::string Page(const std::string& expression) { return Run("String(" + expression + ")", true).text; }

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
};

// Class values differ only in letter case ("Box" and "box"), one div also has data-x, and the
// middle anchor has no href. The filter and collection tests rely on these differences.
constexpr char kElementsPage[] = R"(<html><head><title>Elements</title></head><body>
<div id="main" class="Box">Main <b>part</b></div>
<div id="side" class="box" data-x="1">Side</div>
<p id="note" class="box">Note</p>
<a href="one.html" name="first">One</a><a name="noref">None</a><a href="two.html">Two</a>
</body></html>)";

// Each case reads one attribute of the first element matching the filter. The cases show that tag,
// attribute name and value are compared without regard to letter case, and that an empty tag or
// value acts as a wildcard.
TEST_F(DocumentScriptsTest, ElementsMatchTagAndAttributesLetterCaseAside) {
  Load(kElementsPage);
  struct Case {
    const char* why;
    ElementFilter filter;
    const char* attribute;
    Answer expected;
  };
  // In the first case, "Main" matches id "main", and the class comes back as "Box" in the page's
  // own case. An empty attribute with a non-empty value matches nothing. A match that lacks the
  // asked attribute answers nothing rather than an empty string.
  const Case cases[] = {
      {"value Main matches id=main", {.tag = "div", .attribute = "id", .value = "Main"}, "class", TextAnswer("Box")},
      {"tag in any case", {.tag = "P", .attribute = "ID", .value = "NOTE"}, "id", TextAnswer("note")},
      {"empty tag: any element", {.tag = "", .attribute = "id", .value = "note"}, "class", TextAnswer("box")},
      {"empty value: first with any attribute value", {.tag = "div", .attribute = "id", .value = ""}, "id",
       TextAnswer("main")},
      {"empty attribute and value: every element", {.tag = "", .attribute = "", .value = ""}, "lang", {}},
      {"empty attribute with a value: none", {.tag = "div", .attribute = "", .value = "main"}, "id", {}},
      {"second attribute narrows",
       {.tag = "div", .attribute = "class", .value = "box", .with_second = true, .second_attribute = "data-x",
        .second_value = "1"},
       "id", TextAnswer("side")},
      {"second attribute missing: no value equals", {.tag = "p", .attribute = "class", .value = "box",
       .with_second = true, .second_attribute = "data-x", .second_value = "1"}, "id", {}},
      {"no such tag", {.tag = "span", .attribute = "", .value = ""}, "id", {}},
      {"matching element without the attribute", {.tag = "div", .attribute = "id", .value = "main"}, "title", {}},
  };
  // Only nothing and text are compared; items are not checked here.
  for (const Case& c : cases) {
    const Answer answer = Run(ElementAttributeScript(c.filter, c.attribute));
    EXPECT_EQ(answer.nothing, c.expected.nothing) << c.why;
    EXPECT_EQ(answer.text, c.expected.text) << c.why;
  }
}

TEST_F(DocumentScriptsTest, ElementContentInEachForm) {
  Load(kElementsPage);
  // with_second is set but the second attribute and value are left empty, and the expected results
  // show the first div is still found.
  const ElementFilter main{.tag = "div", .attribute = "id", .value = "main", .with_second = true};
  // ElementContentOf(text, outer) picks the form. The four calls give inner HTML, inner text,
  // outer HTML and outer text, and both text forms answer "Main part" for this div.
  EXPECT_EQ(Run(ElementContentScript(main, ElementContentOf(false, false))).text, "Main <b>part</b>");
  EXPECT_EQ(Run(ElementContentScript(main, ElementContentOf(true, false))).text, "Main part");
  EXPECT_EQ(Run(ElementContentScript(main, ElementContentOf(false, true))).text,
            "<div id=\"main\" class=\"Box\">Main <b>part</b></div>");
  EXPECT_EQ(Run(ElementContentScript(main, ElementContentOf(true, true))).text, "Main part");
  // With no table on the page the answer is nothing, not an empty string.
  EXPECT_TRUE(Run(ElementContentScript({.tag = "table"}, ElementContent::kInnerHtml)).nothing);
}

TEST_F(DocumentScriptsTest, AttributeListTakesTheMatchingElementsThatHaveIt) {
  Load(kElementsPage);
  // Only the first and third anchors carry href. The anchor without it is left out rather than
  // listed as empty.
  const Answer links = Run(CollectAttributeScript({.tag = "a"}, "href"));
  EXPECT_FALSE(links.nothing);
  EXPECT_EQ(links.items, (std::vector<std::string>{"one.html", "two.html"}));
  // No anchor matches, yet an empty array still clears nothing. A missing single element behaves
  // differently and answers nothing.
  const Answer none = Run(CollectAttributeScript({.tag = "a", .attribute = "name", .value = "nothing"}, "href"));
  EXPECT_FALSE(none.nothing);
  EXPECT_TRUE(none.items.empty());
}

// Two divs share one id. Comparing the whole body afterwards proves only the first match changed
// and the second kept "2".
TEST_F(DocumentScriptsTest, SettingContentReplacesTheFirstMatchingElement) {
  struct Case {
    ElementContent content;
    const char* replacement;
    const char* body_after;
  };
  // The text forms escape markup. As inner text, "<i>new</i>" becomes escaped text inside the div.
  // As outer text, the div itself is replaced by that escaped text.
  const Case cases[] = {
      {ElementContent::kInnerHtml, "<i>new</i>", "<div id=\"main\"><i>new</i></div><div id=\"main\">2</div>"},
      {ElementContent::kInnerText, "<i>new</i>",
       "<div id=\"main\">&lt;i&gt;new&lt;/i&gt;</div><div id=\"main\">2</div>"},
      {ElementContent::kOuterHtml, "<p>new</p>", "<p>new</p><div id=\"main\">2</div>"},
      {ElementContent::kOuterText, "<p>new</p>", "&lt;p&gt;new&lt;/p&gt;<div id=\"main\">2</div>"},
  };
  for (const Case& c : cases) {
    Load("<body><div id=\"main\">1</div><div id=\"main\">2</div></body>");
    const Answer answer = Run(SetElementContentScript({.tag = "div", .attribute = "id", .value = "Main",
                                                       .with_second = true}, c.content, c.replacement));
    EXPECT_FALSE(answer.nothing) << c.replacement;
    EXPECT_EQ(Page("document.body.innerHTML"), c.body_after);
  }
  // A successful set above answered something, while a filter with no match answers nothing.
  EXPECT_TRUE(Run(SetElementContentScript({.tag = "table"}, ElementContent::kInnerHtml, "x")).nothing);
}

TEST_F(DocumentScriptsTest, TitleAndColoursAreReadAndSet) {
  Load("<html><head><title>Before</title></head><body bgcolor=\"#ff0000\">x</body></html>");
  // An empty argument reads the title, and a non-empty one sets it and answers the new value; the
  // background colour script follows the same rule.
  EXPECT_EQ(Run(TitleScript("")).text, "Before");
  EXPECT_EQ(Run(TitleScript("After")).text, "After");
  EXPECT_EQ(Page("document.title"), "After");
  EXPECT_EQ(Run(BackgroundColourScript("")).text, "#ff0000");
  EXPECT_EQ(Run(BackgroundColourScript("blue")).text, "blue");
  EXPECT_EQ(Page("document.body.getAttribute('bgcolor')"), "blue");
  // The link colours script answers nothing even when it succeeds. join turns a null into an empty
  // string, so the middle field is empty whether vlink is missing or empty.
  EXPECT_TRUE(Run(LinkColoursScript("green", "", "#123456")).nothing);
  EXPECT_EQ(Page("[document.body.getAttribute('link'), document.body.getAttribute('vlink'), "
                 "document.body.getAttribute('alink')].join('|')"),
            "green||#123456");
}

// margin:0 puts the div at y 0 to 50 and the block span at 50 to 100. So (10,10) falls in the div
// and (10,60) in the span.
TEST_F(DocumentScriptsTest, ElementAtAPoint) {
  Load("<body style=\"margin:0\"><div id=\"box\" title=\"tip\" style=\"width:100px;height:50px\">x</div>"
       "<span id=\"bare\" style=\"display:block;width:100px;height:50px\">y</span></body>");
  EXPECT_EQ(Run(TagNameFromPointScript(10, 10)).text, "DIV");
  EXPECT_EQ(Run(AttributeFromPointScript(10, 10, "title")).text, "tip");
  // The span has no title, so the answer is an empty string, not nothing. Only a point with no
  // element, negative or far outside the 400x300 window, gives nothing.
  const Answer without = Run(AttributeFromPointScript(10, 60, "title"));
  EXPECT_FALSE(without.nothing);
  EXPECT_EQ(without.text, "");
  EXPECT_TRUE(Run(TagNameFromPointScript(-5, 10)).nothing);
  EXPECT_TRUE(Run(AttributeFromPointScript(5000, 5000, "id")).nothing);
}

// The names EMAIL, Email and email repeat across a password input and text inputs, so type and
// name matching can be told apart. The multiple select has two options preselected and one option
// whose value is empty.
constexpr char kFormPage[] = R"(<body><form>
<input type="text" name="other" value="o">
<input type="password" name="EMAIL" value="secret">
<input type="text" name="Email" value="first@example.org">
<input type="text" name="email" value="second@example.org">
<textarea name="Note">old note</textarea>
<input type="radio" name="size" value="S"><input type="radio" name="size" value="M" checked>
<input type="radio" name="empty" value="x">
<input type="checkbox" name="agree">
<select name="fruit" multiple><option value="a" selected>Apple</option><option value="b">Banana</option>
<option value="c" selected>Cherry</option><option value="">Blank</option></select>
</form></body>)";

// An empty value reads the field, and a non-empty one sets it and answers "done". A field that
// cannot be found answers "not found", and the answer is never nothing.
TEST_F(DocumentScriptsTest, FieldsAreReadAndSetByTypeAndName) {
  struct Case {
    const char* type;
    const char* name;
    const char* value;
    bool option_text;
    const char* answer;
    const char* page_expression;  // checked after the call, when not null
    const char* page_value;
  };
  const Case cases[] = {
      {"text", "Email", "new@example.org", false, "done", "document.getElementsByName('Email')[0].value",
       "new@example.org"},
      {"text", "EMAIL", "", false, "first@example.org", nullptr, nullptr},
      {"TEXT", "email", "x", false, "done", "document.getElementsByName('email')[0].value", "second@example.org"},
      {"password", "email", "", false, "secret", nullptr, nullptr},
      {"text", "nobody", "", false, "not found", nullptr, nullptr},
      {"pass", "email", "", false, "not found", nullptr, nullptr},
      {"", "email", "", false, "not found", nullptr, nullptr},
      {"textarea", "note", "", false, "old note", nullptr, nullptr},
      {"textarea", "NOTE", "new note", false, "done", "document.querySelector('textarea').value", "new note"},
      {"radio", "size", "", false, "M", nullptr, nullptr},
      {"radio", "empty", "", false, "not found", nullptr, nullptr},
      {"radio", "size", "s", false, "done", "document.querySelector('[value=S]').checked", "true"},
      {"radio", "size", "XL", false, "not found", "document.querySelector('[value=M]').checked", "true"},
      {"checkbox", "agree", "", false, "0", nullptr, nullptr},
      {"checkbox", "agree", "1", false, "done", "document.getElementsByName('agree')[0].checked", "true"},
      {"checkbox", "agree", "yes", false, "done", "document.getElementsByName('agree')[0].checked", "false"},
      {"select", "fruit", "", false, "a^^c", nullptr, nullptr},
      {"select", "FRUIT", "", true, "Apple^^Cherry", nullptr, nullptr},
      {"select", "fruit", "b", false, "done",
       "Array.from(document.querySelector('select').options).map((o) => o.selected).join()",
       // the empty value of the last option occurs in every value
       "false,true,false,true"},
      {"select", "fruit", "apple^^cherry", true, "done",
       "Array.from(document.querySelector('select').options).map((o) => o.selected).join()",
       "true,false,true,false"},
      {"select", "nothing", "", false, "not found", nullptr, nullptr},
  };
  // Each case reloads the form, so a value set in one case cannot leak into the next.
  for (const Case& c : cases) {
    Load(kFormPage);
    const std::string why = std::string(c.type) + " " + c.name + " " + c.value;
    const Answer answer = Run(FieldScript(c.type, c.name, c.value, c.option_text));
    EXPECT_FALSE(answer.nothing) << why;
    EXPECT_EQ(answer.text, c.answer) << why;
    // Reads have no page check, so page_expression is null for them.
    if (c.page_expression) {
      EXPECT_EQ(Page(c.page_expression), c.page_value) << why;
    }
  }
}

TEST_F(DocumentScriptsTest, ReadingASelectWithoutSelectedTextsGivesNothingToDrop) {
  // The only selected option has an empty value. Its value reads as "" and its text as "A".
  Load("<body><select name=\"s\" multiple><option value=\"\" selected>A</option></select></body>");
  EXPECT_EQ(Run(FieldScript("select", "s", "", false)).text, "");
  EXPECT_EQ(Run(FieldScript("select", "s", "", true)).text, "A");
}

TEST_F(DocumentScriptsTest, SelectionAsPlainTextHasParagraphsOneLineFeedApart) {
  Load("<body><div id=\"text\"><p>First paragraph</p>\n\n<p>Second <b>bold</b></p></div>"
       "<pre id=\"pre\">a\n\n\nb\r\nc</pre><div id=\"empty\"></div></body>");
  // From the start of the first paragraph to the end of the second, as a user selects them.
  Run("const r = document.createRange(); const ps = document.querySelectorAll('#text p');"
      "r.setStart(ps[0].firstChild, 0); r.setEnd(ps[1].querySelector('b').firstChild, 4);"
      "getSelection().removeAllRanges(); getSelection().addRange(r)",
      true);
  // The two paragraphs are separated by blank lines in the source, yet they come back one "\n"
  // apart. The end offset 4 takes all of "bold".
  EXPECT_EQ(Run(SelectionScript(false)).text, "First paragraph\nSecond bold");
  EXPECT_EQ(Run(SelectionIsEmptyScript(false)).text, "0");
  // Only containment is checked, so extra wrapping in the serialized HTML does not fail the test.
  const std::string html = Run(SelectionScript(true)).text;
  EXPECT_NE(html.find("<p>First paragraph</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>bold</b>"), std::string::npos) << html;

  Run("getSelection().selectAllChildren(document.getElementById('pre'))", true);
  // The pre holds "a\n\n\nb\r\nc", and it comes back as "a\nb\nc": the run of line feeds and the
  // CR LF each become a single line feed.
  EXPECT_EQ(Run(SelectionScript(false)).text, "a\nb\nc");

  Run("getSelection().removeAllRanges()", true);
  EXPECT_EQ(Run(SelectionScript(false)).text, "");
  // With no range left, the empty check answers "1" in both its forms, and the selection reads as
  // an empty string.
  EXPECT_EQ(Run(SelectionIsEmptyScript(false)).text, "1");
  EXPECT_EQ(Run(SelectionIsEmptyScript(true)).text, "1");
}

TEST_F(DocumentScriptsTest, SelectionInATextFieldIsItsSelectedText) {
  Load("<body><textarea id=\"t\">one two three</textarea></body>");
  Run("const t = document.getElementById('t'); t.focus(); t.setSelectionRange(4, 7)", true);
  // A textarea's selection is read from its selection range. Offsets 4 to 7 of "one two three"
  // give "two", and the paste then replaces exactly those three characters.
  EXPECT_EQ(Run(SelectionScript(false)).text, "two");
  Run(PasteScript("<2>", false));
  EXPECT_EQ(Page("document.getElementById('t').value"), "one <2> three");
}

// The editable and the plain div each get plain text, HTML pasted as HTML, and HTML pasted as
// text, which must appear escaped.
TEST_F(DocumentScriptsTest, PasteReplacesTheSelectionAsTextOrHtml) {
  struct Case {
    const char* page;
    const char* content;
    bool as_text;
    const char* pasted;  // as it appears in the HTML afterwards
  };
  const char* editable = "<body><div id=\"d\" contenteditable=\"true\">before <i>gone</i> after</div></body>";
  const char* fixed = "<body><div id=\"d\">before <i>gone</i> after</div></body>";
  const Case cases[] = {
      {editable, "1abc", true, "1abc"},
      {editable, "<b>bold</b>", false, "<b>bold</b>"},
      {editable, "<b>bold</b>", true, "&lt;b&gt;bold&lt;/b&gt;"},
      {fixed, "1abc", true, "1abc"},
      {fixed, "<b>bold</b>", false, "<b>bold</b>"},
      {fixed, "<b>bold</b>", true, "&lt;b&gt;bold&lt;/b&gt;"},
  };
  for (const Case& c : cases) {
    Load(c.page);
    Run("const d = document.getElementById('d'); d.focus(); getSelection().selectAllChildren(d.querySelector('i'))",
        true);
    // A paste answers nothing on success.
    EXPECT_TRUE(Run(PasteScript(c.content, c.as_text)).nothing);
    // Editing may keep the selection's formatting around what it pastes.
    const std::string after = Page("document.getElementById('d').innerHTML");
    EXPECT_NE(after.find(c.pasted), std::string::npos) << c.content << " gave " << after;
    // "gone" must be removed and the text must still begin with "before", so only the selected i
    // content was replaced.
    EXPECT_EQ(after.find("gone"), std::string::npos) << after;
    EXPECT_EQ(Page("document.getElementById('d').textContent").find("before"), 0u) << after;
  }
}

TEST_F(DocumentScriptsTest, DocumentCommandsWorkOnTheSelection) {
  Load("<body><div id=\"d\" contenteditable=\"true\">plain</div></body>");
  Run("const d = document.getElementById('d'); d.focus(); getSelection().selectAllChildren(d)", true);
  // "bold" wraps the selected text in b. An unknown command also answers nothing.
  EXPECT_TRUE(Run(DocumentCommandScript("bold", "")).nothing);
  EXPECT_EQ(Page("document.getElementById('d').innerHTML"), "<b>plain</b>");
  EXPECT_TRUE(Run(DocumentCommandScript("no such command", "x")).nothing);
}

TEST_F(DocumentScriptsTest, SourceIsTheBodysOuterHtml) {
  Load("<html><head><title>t</title></head><body class=\"c\"><p>x</p></body></html>");
  // Only the body's outer HTML is answered; the head and title are not included.
  EXPECT_EQ(Run(BodySourceScript()).text, "<body class=\"c\"><p>x</p></body>");
}

// Values reach the page as text, whatever they hold; a page that replaces the
// functions the scripts call changes nothing of what the engine's world finds.
TEST_F(DocumentScriptsTest, HostileValuesAndPagesChangeNothingOfTheScripts) {
  // The page replaces getElementsByTagName, String.prototype.toLowerCase and window.getSelection
  // in its own world before any script of the engine runs.
  Load("<html><head><title>t</title><script>"
       "document.getElementsByTagName = function() { return []; };"
       "String.prototype.toLowerCase = function() { return 'x'; };"
       "window.getSelection = function() { return null; };"
       "</script></head><body><div id=\"a\">A</div></body></html>");
  // The values carry quotes, a closing script tag, backslashes, control characters and bytes above
  // 0x7F. Each must come back from TitleScript unchanged after the round trip through UTF-8.
  const char* values[] = {"\"); document.body.id = \"injected\"; (\"", "</script><script>alert(1)</script>",
                          "back\\slash \\\" \\n", "line\nbreak\r\ttab\x01", "caf\xE9 \x80 \x85"};
  // A title set answers the value as the page received it.
  for (const char* value : values) EXPECT_EQ(Run(TitleScript(value)).text, value);
  // The quote-laden first value was not run as code, so body id is still empty.
  EXPECT_EQ(Page("document.body.id"), "");
  const ElementFilter a{.tag = "DIV", .attribute = "ID", .value = "A"};
  // "A" still finds the div with id "a" without regard to case, although the page replaced
  // toLowerCase and getElementsByTagName.
  EXPECT_EQ(Run(ElementContentScript(a, ElementContent::kInnerHtml)).text, "A");
  // Quotes, a closing tag and a backslash set as inner text arrive in the page as literal
  // characters.
  EXPECT_EQ(Run(SetElementContentScript({.tag = "div"}, ElementContent::kInnerText, "\"'</div>\\")).nothing, false);
  EXPECT_EQ(Page("document.getElementById('a').textContent"), "\"'</div>\\");
}

}  // namespace
}  // namespace ixo::browser
