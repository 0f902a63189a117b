// The desktop's browser views on WebKit, through the BrowserViews interface as
// the engine uses them, on a test desktop (run_on_test_desktop.py): what the
// listener hears of pages the test writes and of a loopback HTTP server, the
// answers of scripts, new windows, the "ixo" scheme, the input filter driven
// with XTest, and that the web engine is loaded only by the first view. Every
// wait is a hang guard that runs the main loop.
// GoogleTest comes before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/module_browser_views.h"
#include "tests/support/closed_port.h"
#include "tests/support/ignoring_window_listener.h"
#include "tests/support/loopback_http_server.h"

namespace ixo::platform {
namespace {

constexpr auto kHangGuard = std::chrono::seconds(15);

// What the process has mapped: the web engine's libraries show up here once loaded.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The desktop, the views and the server, shared by the whole run: WebKit starts once.
struct Shared {
  GtkDesktop* desktop = nullptr;
  ModuleBrowserViews* views = nullptr;
  LoopbackServer* server = nullptr;
};

Shared& TheShared() {
  static Shared shared = [] {
    Shared made;
    Expected<std::unique_ptr<GtkDesktop>> opened = GtkDesktop::Open();
    if (!opened) return made;
    made.desktop = opened->release();
    GtkDesktop* desktop = made.desktop;
    made.views = new ModuleBrowserViews(
        IXO_BROWSER_MODULE_FOLDER, {.dispatch = [desktop](const std::function<void()>& call) { desktop->Dispatch(call); }});
    // Ended with the program, so that no server outlives the run and holds its output open.
    static LoopbackServer server;
    if (server.Start()) made.server = &server;
    return made;
  }();
  return shared;
}

// Runs the main loop until the condition holds; false when it never did.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds guard = kHangGuard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  Display* display = gdk_x11_get_default_xdisplay();
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    XSync(display, False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(2000);
  }
  return true;
}

// Lets the main loop run for a while, for checks that something did not happen.
void RunFor(std::chrono::milliseconds time) { WaitFor([] { return false; }, time); }

class QuietWindow : public IgnoringWindowListener {
 public:
  void OnMouseDown(MouseButton button, Point) override { if (button == MouseButton::kRight) ++right_downs; }
  int right_downs = 0;
};

// Records every notification as a line; navigations to addresses containing
// cancel_containing are cancelled, errors as cancel_errors says.
class RecordingListener : public BrowserViewListener {
 public:
  bool OnBeforeNavigate(const std::string& url, const std::string& frame, const std::string& page_url) override {
    events.push_back("before " + url + " frame=" + frame + " page=" + page_url);
    return !cancel_containing.empty() && url.find(cancel_containing) != std::string::npos;
  }
  void OnNavigateComplete(const std::string& url) override { events.push_back("complete " + url); }
  void OnDocumentComplete() override {
    events.push_back("document");
    ++documents;
  }
  bool OnNavigateError(const std::string& frame, int32_t status) override {
    events.push_back("error frame=" + frame + " status=" + std::to_string(status));
    errors.push_back(status);
    return cancel_errors;
  }
  void OnStatusText(const std::string& text) override { events.push_back("status " + text); }
  void OnTitleChange() override { events.push_back("title"); }
  void OnProgress(int32_t progress, int32_t maximum) override {
    last_progress = progress;
    progress_maximum = maximum;
  }
  void OnDownloadBegin() override { events.push_back("download begin"); }
  void OnDownloadComplete() override { events.push_back("download complete"); }
  bool OnNewWindow() override {
    ++new_window_requests;
    return allow_new_windows;
  }
  void OnClientToHostWindow() override { events.push_back("client to host"); }

  bool Heard(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
  bool HeardStarting(const std::string& prefix) const {
    return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }

  std::vector<std::string> events;
  std::vector<int32_t> errors;
  std::string cancel_containing;
  bool cancel_errors = false;
  bool allow_new_windows = false;
  int new_window_requests = 0;
  int documents = 0;
  int last_progress = -1;
  int progress_maximum = 0;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const std::string& line : lines) out << "\n  " << line;
  return out.str();
}

TEST(BrowserModule, StaysOutOfTheProgramUntilTheFirstView) {
  Shared& shared = TheShared();
  ASSERT_NE(shared.desktop, nullptr);
  if (shared.views->Loaded()) GTEST_SKIP() << "another test created a view first";
  // Questions that need no web engine leave it out.
  shared.views->SetRightClickMode(-1);
  EXPECT_GT(shared.views->ScrollBarWidth(), 0);
  EXPECT_FALSE(Mapped("ixoengine-browser.so"));
  EXPECT_FALSE(Mapped("libwebkit2gtk"));

  QuietWindow window_listener;
  const WindowId window = shared.desktop->CreateWindow(window_listener);
  RecordingListener listener;
  std::string why;
  std::unique_ptr<BrowserView> view = shared.views->Create(window, listener, why);
  ASSERT_NE(view, nullptr) << why;
  EXPECT_TRUE(Mapped("ixoengine-browser.so"));
  EXPECT_TRUE(Mapped("libwebkit2gtk"));
  view.reset();
  shared.desktop->DestroyWindow(window);
}

TEST(BrowserModule, WithoutTheModuleThereIsNoViewAndTheReasonIsTheLoadersOwn) {
  ModuleBrowserViews views("/nonexistent-folder", {.dispatch = [](const std::function<void()>& call) { call(); }});
  RecordingListener listener;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    EXPECT_EQ(views.Create(0, listener, why), nullptr);
    EXPECT_NE(why.find("/nonexistent-folder/ixoengine-browser.so"), std::string::npos) << why;
  }
  EXPECT_FALSE(views.Loaded());
}

class BrowserViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Shared& shared = TheShared();
    ASSERT_NE(shared.desktop, nullptr);
    ASSERT_NE(shared.server, nullptr) << "the loopback HTTP server did not start";
    desktop_ = shared.desktop;
    views_ = shared.views;
    server_ = shared.server;
    views_->SetRightClickMode(-1);
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("browser_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
    std::filesystem::create_directories(folder_);

    window_ = desktop_->CreateWindow(window_listener_);
    desktop_->SetBounds(window_, {100, 100, 420, 320});
    desktop_->Show(window_);
    std::string why;
    view_ = views_->Create(ParentOfView(), listener_, why);
    ASSERT_NE(view_, nullptr) << why;
    view_->SetFormBounds({10, 10, 400, 300});
    view_->PlacePage({0, 0, 400, 300});
    view_->SetVisible(true);
    ASSERT_TRUE(WaitFor([&] { return Viewable(view_->Handle()); })) << "the page never showed";
  }

  void TearDown() override {
    view_.reset();
    if (desktop_ && window_) desktop_->DestroyWindow(window_);
    views_->SetRightClickMode(-1);
    RunFor(std::chrono::milliseconds(20));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The engine window that holds the view; 0 for a form of its own on the desktop.
  virtual WindowId ParentOfView() { return window_; }

  Display* display() { return gdk_x11_get_default_xdisplay(); }

  bool Viewable(::Window window) {
    XWindowAttributes attributes{};
    return window && XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
  }

  // A page of the test's own, as a file: address.
  std::string Page(const std::string& name, const std::string& html) {
    std::ofstream(folder_ / name) << "<!DOCTYPE html><html><head><meta charset='windows-1252'></head><body>" << html
                                  << "</body></html>";
    return "file://" + (folder_ / name).string();
  }

  // Goes to url and waits until the view is done with it.
  void Load(const std::string& url) {
    const int documents = listener_.documents;
    const size_t errors = listener_.errors.size();
    view_->Navigate(url, "", false, false);
    ASSERT_TRUE(WaitFor([&] {
      return !view_->Busy() && (listener_.documents > documents || listener_.errors.size() > errors);
    })) << "loading " << url << " never ended:" << Joined(listener_.events);
  }

  std::optional<PageAnswer> Run(const std::string& code, ScriptWorld world = ScriptWorld::kPage) {
    std::optional<PageAnswer> answer;
    view_->RunScript(code, world, [&](PageAnswer given) { answer = std::move(given); });
    if (!WaitFor([&] { return answer.has_value(); })) ADD_FAILURE() << "no answer to " << code;
    return answer;
  }

  std::string Text(const std::string& code, ScriptWorld world = ScriptWorld::kPage) {
    std::optional<PageAnswer> answer = Run(code, world);
    return answer ? answer->text : "";
  }

  // Where a point of the page is on the screen.
  Point OnScreen(int x, int y) {
    Point origin;
    ::Window child = 0;
    XTranslateCoordinates(display(), view_->Handle(), DefaultRootWindow(display()), 0, 0, &origin.x, &origin.y,
                          &child);
    return {origin.x + x, origin.y + y};
  }

  // Moves the pointer onto an element of the page and waits until the page saw it there.
  void PointAt(const std::string& id) {
    const std::string box = Text("(function(){var r=document.getElementById('" + id +
                                 "').getBoundingClientRect();return Math.round(r.left+r.width/2)+','+"
                                 "Math.round(r.top+r.height/2);})()");
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d,%d", &x, &y), 2) << box;
    const Point at = OnScreen(x, y);
    XTestFakeMotionEvent(display(), -1, at.x + 1, at.y, CurrentTime);
    XTestFakeMotionEvent(display(), -1, at.x, at.y, CurrentTime);
    XFlush(display());
    ASSERT_TRUE(WaitFor([&] { return Text("window.over || ''") == id; })) << "the pointer never reached " << id;
  }

  void Button(int button, bool with_shift = false) {
    const KeyCode shift = XKeysymToKeycode(display(), XK_Shift_L);
    if (with_shift) XTestFakeKeyEvent(display(), shift, True, CurrentTime);
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    if (with_shift) XTestFakeKeyEvent(display(), shift, False, CurrentTime);
    XFlush(display());
  }

  void Key(KeySym key, bool with_control = false) {
    const KeyCode control = XKeysymToKeycode(display(), XK_Control_L);
    if (with_control) XTestFakeKeyEvent(display(), control, True, CurrentTime);
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), key), True, CurrentTime);
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), key), False, CurrentTime);
    if (with_control) XTestFakeKeyEvent(display(), control, False, CurrentTime);
    XFlush(display());
  }

  // A page that logs the presses it gets (window.presses) and names the element under the pointer (window.over).
  std::string PressLoggingPage(const std::string& body) {
    return Page("presses.html",
                "<style>body{margin:0} textarea,a{display:block;width:150px;height:60px}</style>" + body +
                    "<script>window.presses=[];"
                    "document.addEventListener('mousedown',function(e){presses.push(e.button+':'+e.target.id)},true);"
                    "document.addEventListener('mousemove',function(e){window.over=e.target.id},true);"
                    // No menu of the page's own: it would take the clicks that follow.
                    "document.addEventListener('contextmenu',function(e){e.preventDefault()},true);</script>");
  }

  GtkDesktop* desktop_ = nullptr;
  ModuleBrowserViews* views_ = nullptr;
  LoopbackServer* server_ = nullptr;
  std::filesystem::path folder_;
  QuietWindow window_listener_;
  WindowId window_ = 0;
  RecordingListener listener_;
  std::unique_ptr<BrowserView> view_;
};

TEST_F(BrowserViewTest, LoadingAPageTellsEachStepAndTheTitle) {
  EXPECT_FALSE(view_->HasDocument());
  EXPECT_EQ(view_->LocationUrl(), "");
  const std::string url = Page("first.html", "<title>Caf\xE9</title>Hello");
  Load(url);
  EXPECT_TRUE(listener_.Heard("before " + url + " frame= page=")) << Joined(listener_.events);
  EXPECT_TRUE(listener_.Heard("complete " + url)) << Joined(listener_.events);
  EXPECT_TRUE(WaitFor([&] { return listener_.Heard("title"); })) << Joined(listener_.events);
  const auto before = std::find(listener_.events.begin(), listener_.events.end(), "before " + url + " frame= page=");
  const auto complete = std::find(listener_.events.begin(), listener_.events.end(), "complete " + url);
  const auto document = std::find(listener_.events.begin(), listener_.events.end(), "document");
  EXPECT_TRUE(before < complete && complete < document) << Joined(listener_.events);
  EXPECT_EQ(listener_.last_progress, 100);
  EXPECT_EQ(listener_.progress_maximum, 100);
  EXPECT_TRUE(view_->HasDocument());
  EXPECT_EQ(view_->LocationUrl(), url);
  // Windows-1252 crosses both ways.
  EXPECT_EQ(Text("document.title"), "Caf\xE9");
}

TEST_F(BrowserViewTest, ACancelledNavigationLeavesThePageWhereItWas) {
  const std::string first = Page("first.html", "<a id=next href='second.html'>next</a>");
  const std::string second = "file://" + (folder_ / "second.html").string();
  Page("second.html", "second");
  Load(first);
  listener_.cancel_containing = "second";
  listener_.events.clear();
  view_->Navigate(second, "", false, false);
  ASSERT_TRUE(WaitFor([&] { return listener_.HeardStarting("before " + second); }));
  EXPECT_TRUE(listener_.Heard("before " + second + " frame= page=" + first)) << Joined(listener_.events);
  // A link the page follows by itself asks the same way.
  Run("document.getElementById('next').click()");
  ASSERT_TRUE(WaitFor([&] {
    return std::count(listener_.events.begin(), listener_.events.end(), "before " + second + " frame= page=" + first) == 2;
  })) << Joined(listener_.events);
  RunFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(listener_.HeardStarting("complete")) << Joined(listener_.events);
  EXPECT_EQ(view_->LocationUrl(), first);
  EXPECT_FALSE(view_->Busy());
}

TEST_F(BrowserViewTest, FailedNavigationsTellTheStatusOrThatNoServerAnswered) {
  struct Case {
    std::string url;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {server_->Url("/status/404"), 404},
      {server_->Url("/status/500"), 500},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", kNoAnswerStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    listener_.errors.clear();
    Load(c.url);
    EXPECT_EQ(listener_.errors, std::vector<int32_t>{c.status}) << Joined(listener_.events);
    EXPECT_FALSE(view_->Busy());
  }
}

TEST_F(BrowserViewTest, ACancelledErrorKeepsThePageShownBefore) {
  const std::string first = Page("first.html", "<title>First</title>first");
  Load(first);
  listener_.cancel_errors = true;
  listener_.errors.clear();
  Load(server_->Url("/status/404"));
  EXPECT_EQ(listener_.errors, std::vector<int32_t>{404});
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(Text("document.title"), "First");
}

TEST_F(BrowserViewTest, ScriptAnswersAreTextsListsOrNothing) {
  Load(Page("page.html", "<script>var secret = 'page';</script>"));
  struct Case {
    std::string code;
    PageAnswer::Kind kind;
    std::string text;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"'abc'", PageAnswer::Kind::kText, "abc", {}},
      {"'\xE9t\xE9'", PageAnswer::Kind::kText, "\xE9t\xE9", {}},
      {"42", PageAnswer::Kind::kText, "42", {}},
      {"1.5", PageAnswer::Kind::kText, "1.5", {}},
      {"true", PageAnswer::Kind::kText, "true", {}},
      {"['a', 2, null, undefined, false]", PageAnswer::Kind::kList, "", {"a", "2", "", "", "false"}},
      {"[]", PageAnswer::Kind::kList, "", {}},
      {"undefined", PageAnswer::Kind::kNothing, "", {}},
      {"null", PageAnswer::Kind::kNothing, "", {}},
      {"throw new Error('no')", PageAnswer::Kind::kNothing, "", {}},
      {"this is not JavaScript (", PageAnswer::Kind::kNothing, "", {}},
      {"secret", PageAnswer::Kind::kText, "page", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::optional<PageAnswer> answer = Run(c.code);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, c.kind);
    EXPECT_EQ(answer->text, c.text);
    EXPECT_EQ(answer->items, c.items);
  }
  // The engine's world shares the document but none of the page's variables.
  EXPECT_EQ(Text("typeof secret", ScriptWorld::kEngine), "undefined");
  EXPECT_EQ(Text("document.querySelector('script') ? 'shared' : 'not'", ScriptWorld::kEngine), "shared");
}

TEST_F(BrowserViewTest, NoAnswerComesAfterTheViewIsGone) {
  Load(Page("page.html", "page"));
  bool answered = false;
  view_->RunScript("new Promise(function(resolve) { setTimeout(function() { resolve('late'); }, 200); })",
                   ScriptWorld::kPage, [&](PageAnswer) { answered = true; });
  view_.reset();
  RunFor(std::chrono::milliseconds(500));
  EXPECT_FALSE(answered);
}

TEST_F(BrowserViewTest, NewWindowsOpenOnlyWhenTheListenerAllows) {
  Load(Page("page.html", "<a id=away target=_blank href='other.html'>away</a>"));
  Page("other.html", "other");
  const std::string open = "window.open('about:blank', 'other') ? 'opened' : 'refused'";
  EXPECT_EQ(Text(open), "refused");
  EXPECT_EQ(listener_.new_window_requests, 1);

  listener_.allow_new_windows = true;
  EXPECT_EQ(Text(open), "opened");
  EXPECT_EQ(listener_.new_window_requests, 2);

  // A link into a new window asks once, for its policy, and then opens.
  listener_.allow_new_windows = false;
  Run("document.getElementById('away').click()", ScriptWorld::kEngine);
  ASSERT_TRUE(WaitFor([&] { return listener_.new_window_requests == 3; }));
  RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(listener_.new_window_requests, 3);
}

TEST_F(BrowserViewTest, EngineAddressesReachTheListenerButNeverLoad) {
  const std::string page = Page("page.html", "<a id=engine href='ixo:do-something'>engine</a>");
  Load(page);
  listener_.events.clear();
  Run("document.getElementById('engine').click()", ScriptWorld::kEngine);
  ASSERT_TRUE(WaitFor([&] { return !listener_.errors.empty(); })) << Joined(listener_.events);
  EXPECT_TRUE(listener_.Heard("before ixo:do-something frame= page=" + page)) << Joined(listener_.events);
  EXPECT_EQ(listener_.errors, std::vector<int32_t>{kNoAnswerStatus});
  EXPECT_FALSE(listener_.HeardStarting("complete")) << Joined(listener_.events);
}

// The input filter's cases on a form of its own: inside an engine window GDK
// takes the form and the engine window for two top-level windows, and after a
// click it passes the page no pointer motion (see README), which these cases
// need to point at elements.
class BrowserInputTest : public BrowserViewTest {
 protected:
  WindowId ParentOfView() override { return 0; }
};

TEST_F(BrowserInputTest, RightClicksFollowTheRightClickMode) {
  Load(PressLoggingPage("<textarea id=field></textarea><a id=text>text</a>"));
  struct Case {
    RightClickMode mode;
    std::string element;
    bool reaches_page;
  };
  const std::vector<Case> cases = {
      {-1, "text", true},  {-1, "field", true}, {0, "text", false}, {0, "field", false},
      {1, "text", false},  {1, "field", false}, {2, "text", false}, {2, "field", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " on " + c.element);
    views_->SetRightClickMode(c.mode);
    Run("window.presses = []");
    PointAt(c.element);
    Button(3);
    Button(1);  // a left click always arrives: once it has, the right one had its chance
    ASSERT_TRUE(WaitFor([&] { return Text("presses.join(' ')").find("0:" + c.element) != std::string::npos; }));
    EXPECT_EQ(Text("presses.join(' ')") == "2:" + c.element + " 0:" + c.element, c.reaches_page)
        << Text("presses.join(' ')");
  }
}

TEST_F(BrowserViewTest, ModeZeroKeepsRightClicksFromEngineWindowsToo) {
  for (RightClickMode mode : {0, -1}) {
    SCOPED_TRACE(mode);
    views_->SetRightClickMode(mode);
    window_listener_.right_downs = 0;
    // The engine window's own area, beside the view's form.
    Point origin;
    ::Window child = 0;
    XTranslateCoordinates(display(), window_, DefaultRootWindow(display()), 0, 0, &origin.x, &origin.y, &child);
    XTestFakeMotionEvent(display(), -1, origin.x + 415, origin.y + 315, CurrentTime);
    Button(3);
    if (mode == 0) {
      RunFor(std::chrono::milliseconds(300));
      EXPECT_EQ(window_listener_.right_downs, 0);
    } else {
      EXPECT_TRUE(WaitFor([&] { return window_listener_.right_downs > 0; }));
    }
  }
}

TEST_F(BrowserInputTest, ShiftClicksOpenNoLinksButStillReachTextFields) {
  const std::string page = PressLoggingPage("<textarea id=field></textarea><a id=link href='other.html'>link</a>");
  Page("other.html", "other");
  Load(page);
  PointAt("link");
  Button(1, /*with_shift=*/true);
  PointAt("field");
  Button(1, /*with_shift=*/true);
  ASSERT_TRUE(WaitFor([&] { return Text("presses.join(' ')") == "0:field"; })) << Text("presses.join(' ')");
  EXPECT_FALSE(listener_.HeardStarting("before file://" + (folder_ / "other.html").string()))
      << Joined(listener_.events);
  // Without Shift the link is followed.
  PointAt("link");
  Button(1);
  EXPECT_TRUE(WaitFor([&] { return listener_.HeardStarting("before file://" + (folder_ / "other.html").string()); }));
}

TEST_F(BrowserInputTest, CopyPutsTheSelectionWithTidiedLineBreaksOnTheClipboard) {
  Load(PressLoggingPage("<textarea id=field></textarea>"));
  Run("var f = document.getElementById('field'); f.value = 'one\\r\\n\\r\\ntwo\\nthree\\n\\n\\nfour'; f.focus(); "
      "f.select();");
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, "before", -1);
  PointAt("field");
  Key(XK_c, /*with_control=*/true);
  std::string copied;
  EXPECT_TRUE(WaitFor([&] {
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    copied = text ? text : "";
    g_free(text);
    return copied == "one\ntwo\nthree\nfour";
  })) << copied;
  // The page's own copy, with the line breaks as they were, does not come after it and stay.
  RunFor(std::chrono::milliseconds(400));
  gchar* settled = gtk_clipboard_wait_for_text(clipboard);
  EXPECT_STREQ(settled, "one\ntwo\nthree\nfour");
  g_free(settled);
  // The copy left the text where it was (its line breaks as the field keeps them); a cut takes it away.
  EXPECT_EQ(Text("document.getElementById('field').value"), "one\n\ntwo\nthree\n\n\nfour");
  gtk_clipboard_set_text(clipboard, "before", -1);
  Run("document.getElementById('field').select()");
  Key(XK_x, /*with_control=*/true);
  EXPECT_TRUE(WaitFor([&] {
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    copied = text ? text : "";
    g_free(text);
    return copied == "one\ntwo\nthree\nfour";
  })) << copied;
  EXPECT_TRUE(WaitFor([&] { return Text("document.getElementById('field').value") == ""; }));
}

TEST_F(BrowserInputTest, TabInATextAreaTypesFourSpaces) {
  Load(PressLoggingPage("<textarea id=field></textarea><input id=line>"));
  Run("var f = document.getElementById('field'); f.value = 'ab'; f.focus(); f.setSelectionRange(1, 1);");
  PointAt("field");
  ASSERT_TRUE(WaitFor([&] { return Text("document.activeElement.id", ScriptWorld::kEngine) == "field"; }));
  Key(XK_Tab);
  EXPECT_TRUE(WaitFor([&] { return Text("document.getElementById('field').value") == "a    b"; }))
      << Text("document.getElementById('field').value");
  EXPECT_EQ(Text("document.activeElement.id"), "field");
  // Elsewhere Tab moves on as usual.
  Run("document.getElementById('line').focus()");
  Key(XK_Tab);
  EXPECT_TRUE(WaitFor([&] { return Text("document.activeElement.id") != "line"; }));
  EXPECT_EQ(Text("document.getElementById('line').value"), "");
}

}  // namespace
}  // namespace ixo::platform
