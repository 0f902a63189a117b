// The browser family over browser views that the test plays the page of: the
// table of 30 browsers, placing a form, and what the page's navigations,
// links, errors and titles make of the script's events and functions.
#include <string>
#include <vector>

#include "families/browser/page_links.h"
#include "tests/support/fake_browser_views.h"
#include "tests/windows/window_test.h"

namespace ixo {
namespace {

// Report text expected when a browser is created with a parent that names no window; it only has
// to appear somewhere among the reports.
constexpr char kInvalidParent[] = "Invalid parent ID. Browser must be child of a valid window ID.";

class BrowserFamilyTest : public WindowTest {
 protected:
  // Starts the script on a host that has browser views.
  void StartWithBrowsers(const std::string& source) {
    // The fake views are attached only after Start, and the recorded events are then cleared, so
    // events() in each test holds only what that test's own steps raised.
    Start(source);
    engine().platform.browsers = &views_;
    engine().startup.browser_available = true;
    ClearEvents();
  }

  // Prefixes "browser" to the words, so Browser({"0", "handle"}) sends the path browser 0 handle
  // with the given parameters.
  Result Browser(const std::vector<std::string>& words, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> path{"browser"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters);
  }
  // Creates a browser in the main window and returns its view.
  FakeBrowserView& CreateBrowser() {
    // Each successful create appends one view to views_.views (thirty creates give thirty views
    // below), so back() is the view of the browser just made.
    EXPECT_TRUE(Browser({"create"}, {"main"}).has_value());
    return *views_.views.back();
  }
  // The page navigates by itself (a link, a script): the view asks the family.
  bool PageNavigates(FakeBrowserView& view, const std::string& url) {
    // The referrer is empty and the view's current location is passed as the page the navigation
    // leaves; in the tests below true goes with the family taking the address itself (ixo: links,
    // an asked-for mailto:) and false with an ordinary navigation.
    return view.listener.OnBeforeNavigate(url, "", view.location);
  }

  FakeBrowserViews views_;
};

// Without StartWithBrowsers the host has no browser views: isavailable answers "0", and create,
// handle and the manual flag all give no result without a single report.
TEST_F(BrowserFamilyTest, WithoutBrowserViewsOnlyAvailabilityAndTheManualFlagAnswer) {
  Start("event.load()\nevent.end()\n");
  EXPECT_EQ(Command({"browser", "isavailable"}, {}), "0");
  EXPECT_EQ(Command({"browser", "create"}, {"main"}), kNoResult);
  EXPECT_EQ(Command({"browser", "0", "handle"}, {}), kNoResult);
  EXPECT_EQ(Command({"browser", "manualcommand"}, {"1"}), kNoResult);
  EXPECT_EQ(AllReports(), "");
}

// Ids are handed out in order 0 to 29; the 31st create gives no result and adds no view, and
// browser 0 sits on the main window's native handle.
TEST_F(BrowserFamilyTest, TheTableHoldsThirtyBrowsersAndNeverReusesAnId) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  EXPECT_EQ(Browser({"isavailable"}), "1");
  for (int id = 0; id < 30; ++id) ASSERT_EQ(Browser({"create"}, {"main"}), std::to_string(id));
  EXPECT_EQ(Browser({"create"}, {"main"}), kNoResult);
  EXPECT_EQ(views_.views.size(), 30u);
  EXPECT_EQ(views_.views[0]->parent, window(0).native);
  EXPECT_EQ(Browser({"29", "handle"}), std::to_string(views_.views[29]->handle));
  EXPECT_EQ(AllReports(), "");
}

// Ids 30 and -1 lie outside the table and add one report each (two in all); slot 5 is inside but
// empty, so it gives no result without a report, and the unknown word "fly" brings the count to
// three.
TEST_F(BrowserFamilyTest, IdsOutsideTheTableAreReportedAndEmptySlotsIgnored) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  CreateBrowser();
  EXPECT_EQ(Browser({"30", "handle"}), kNoResult);
  EXPECT_EQ(Browser({"-1", "handle"}), kNoResult);
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_NE(AllReports().find("Invalid browser ID."), std::string::npos);
  EXPECT_EQ(Browser({"5", "handle"}), kNoResult);
  EXPECT_EQ(Browser({"0", "fly"}), kNoResult);
  EXPECT_EQ(reports().size(), 3u);
  EXPECT_NE(reports().back().find("Unknown or incomplete command : "), std::string::npos);
}

// Parent "7" is no window, so the view gets native parent 0 and a report, yet slot 0 is taken and
// reads its parent back as "7"; the next create gets id 1 and "main" reads back as "0".
TEST_F(BrowserFamilyTest, ABrowserOfNoWindowIsReportedButKeepsItsSlot) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  EXPECT_EQ(Browser({"create"}, {"7"}), "0");
  EXPECT_NE(AllReports().find(kInvalidParent), std::string::npos);
  EXPECT_EQ(views_.views[0]->parent, 0u);
  EXPECT_EQ(Browser({"0", "parent"}), "7");
  EXPECT_EQ(Browser({"create"}, {"main"}), "1");
  EXPECT_EQ(Browser({"1", "parent"}), "0");
}

// When the fake cannot load, create fails with a report and isavailable turns to "0" for the rest
// of the run.
TEST_F(BrowserFamilyTest, AMissingWebEngineIsReportedAndTheBrowserBecomesUnavailable) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  views_.loadable = false;
  EXPECT_EQ(Browser({"create"}, {"main"}), kNoResult);
  EXPECT_NE(AllReports().find("the web engine is missing"), std::string::npos);
  EXPECT_EQ(Browser({"isavailable"}), "0");
  EXPECT_EQ(Browser({"0", "handle"}), kNoResult);
}

// The page is the form grown by 2 on every side in form coordinates: a 300 by 200 form at 10,20
// gives a page of {-2, -2, 304, 204}.
TEST_F(BrowserFamilyTest, TheFormIsPlacedWithThePageBorderOutsideIt) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  FakeBrowserView& view = CreateBrowser();
  EXPECT_FALSE(view.visible);
  Browser({"0", "pos"}, {"10", "20", "300", "200"});
  EXPECT_EQ(view.form, (platform::Rect{10, 20, 300, 200}));
  EXPECT_EQ(view.page, (platform::Rect{-2, -2, 304, 204}));
  // Hiding the scroll bar pushes it out of the form on the right.
  Browser({"0", "scrollbar", "visible"}, {"0"});
  EXPECT_EQ(view.page, (platform::Rect{-2, -2, 304 + views_.ScrollBarWidth(), 204}));
  EXPECT_TRUE(view.visible);
  // One edge at a time moves the form; the page keeps its size until placed again.
  Browser({"0", "width"}, {"100"});
  EXPECT_EQ(Browser({"0", "width"}), "100");
  EXPECT_EQ(Browser({"0", "left"}), "10");
  EXPECT_EQ(view.page.width, 304 + views_.ScrollBarWidth());
  Browser({"0", "pos"}, {"", "", "", "50"});
  EXPECT_EQ(view.form, (platform::Rect{10, 20, 100, 50}));
  Browser({"0", "visible"}, {"0"});
  EXPECT_FALSE(view.visible);
}

// All three browsers cover the same screen area and browser 2 is hidden, so at 150,150 the answer
// is 1, the last created visible one; 50,50 lies outside all three and gives no result.
TEST_F(BrowserFamilyTest, FromPointFindsTheHighestBrowserUnderThePoint) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  for (int id = 0; id < 3; ++id) {
    FakeBrowserView& view = CreateBrowser();
    view.screen_area = {100, 100, 200, 200};
    view.visible = id != 2;
  }
  EXPECT_EQ(Browser({"frompoint"}, {"150", "150"}), "1");
  EXPECT_EQ(Browser({"frompoint"}, {"50", "50"}), kNoResult);
}

// A script whose function the page's "ixo:" links call; with_handler adds a
// handler of the link's event, which then decides instead.
std::string IxoScript(bool with_handler) {
  // The showpage function stores its argument in &shown; the command error handler is always
  // present so an unknown function shows up as an event.
  std::string source =
      "event.load()\nevent.end()\n"
      "function.showpage(text)\n"
      "  &shown = s({&text})\n"
      "function.end()\n" +
      Handlers({"browser:command:error"});
  if (with_handler) source += Handlers({"browser:ixocommand"});
  return source;
}

// One ixo: link scenario: name becomes the test name suffix, and events is the exact list of
// events expected after the queue runs.
struct IxoLinkCase {
  const char* name;
  bool with_handler;
  bool manual_command;
  const char* page_url;
  const char* link;
  const char* shown;  // what the function was given, or "<missing>"
  const char* status;  // the command as the browser's status text
  std::vector<std::string> events;
};

class IxoLinkTest : public BrowserFamilyTest, public testing::WithParamInterface<IxoLinkCase> {};

// The manual flag is set before the link arrives, Advance(0) runs whatever the link queued, and
// the page's location must stay page_url because the link is never loaded.
TEST_P(IxoLinkTest, TheLinkCallsTheFunctionOnlyWhenNothingElseDecides) {
  const IxoLinkCase& c = GetParam();
  StartWithBrowsers(IxoScript(c.with_handler));
  FakeBrowserView& view = CreateBrowser();
  view.location = c.page_url;
  Browser({"manualcommand"}, {c.manual_command ? "1" : "0"});
  EXPECT_TRUE(PageNavigates(view, c.link)) << "the link never reaches the page";
  Advance(0);
  EXPECT_EQ(Var("shown"), c.shown);
  EXPECT_EQ(events(), c.events);
  EXPECT_EQ(Browser({"0", "get", "status"}), c.status);
  EXPECT_EQ(view.location, c.page_url);
}

// NoHandler traces the decoding: "ixo:Show Page=a%20b" reaches the function showpage with "a b",
// and QuotesAndEqualsInTheValue shows an upper-case "IXO:" prefix and a value split only at the
// first "=", giving "a=b" with its quotes; remote pages, even with an upper-case "HTTP:", call
// nothing but still raise the handler's event.
INSTANTIATE_TEST_SUITE_P(
    Links, IxoLinkTest,
    testing::Values(
        IxoLinkCase{"NoHandler", false, false, "file:///object/face.html", "ixo:Show Page=a%20b", "a b", "Show Page=a b", {}},
        IxoLinkCase{"HandlerDecides", true, false, "file:///object/face.html", "ixo:Show Page=a%20b", "<missing>", "Show Page=a b",
                    {"browser:ixocommand"}},
        IxoLinkCase{"ManualCommands", false, true, "file:///object/face.html", "ixo:showpage=x", "<missing>", "showpage=x", {}},
        IxoLinkCase{"QuotesAndEqualsInTheValue", false, false, "about:blank", "IXO:ShowPage=%22a=b%22", "\"a=b\"", "ShowPage=\"a=b\"", {}},
        IxoLinkCase{"UnknownFunction", false, false, "file:///object/face.html", "ixo:nosuch=1", "<missing>", "nosuch=1",
                    {"browser:command:error"}},
        // A page from the network cannot call the script's functions by itself.
        IxoLinkCase{"RemotePage", false, false, "https://ads.example/", "ixo:showpage=x", "<missing>", "showpage=x", {}},
        IxoLinkCase{"RemotePageWithHandler", true, false, "HTTP://ads.example/", "ixo:showpage=x", "<missing>", "showpage=x",
                    {"browser:ixocommand"}}),
    [](const testing::TestParamInfo<IxoLinkCase>& info) { return info.param.name; });

// With manualmailto on, an upper-case "MAILTO:" link becomes a mailtorequest event and get mailto
// answers the text after the colon.
TEST_F(BrowserFamilyTest, MailtoLinksGoToTheScriptWhenItAsks) {
  StartWithBrowsers("event.load()\nevent.end()\n" +
                    Handlers({"browser:mailtorequest", "browser:beforenavigate", "browser:_beforenavigate"}));
  FakeBrowserView& view = CreateBrowser();
  Browser({"0", "manualmailto"}, {"1"});
  EXPECT_TRUE(PageNavigates(view, "MAILTO:someone@example.org?subject=hi"));
  Advance(0);
  EXPECT_EQ(events(), std::vector<std::string>{"browser:mailtorequest"});
  EXPECT_EQ(Browser({"0", "get", "mailto"}), "someone@example.org?subject=hi");
  // "mailto:" alone is an ordinary address.
  ClearEvents();
  // A bare "mailto:" has nothing after the colon, so it navigates like any address and raises both
  // before-navigate events in that order.
  EXPECT_FALSE(PageNavigates(view, "mailto:"));
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"browser:beforenavigate", "browser:_beforenavigate"}));
  EXPECT_EQ(Browser({"0", "get", "url"}), "mailto:");
}

// The underscore handler runs inside the navigate command itself, since &seen is set with no
// Advance: cancel(1) keeps the view at "" for elsewhere.html, while for stay.html the handler
// resets cancel to 0 and the view moves.
TEST_F(BrowserFamilyTest, TheImmediateHandlerCancelsANavigation) {
  StartWithBrowsers(
      "event.load()\nevent.end()\n"
      "event.browser:_beforenavigate()\n"
      "  &seen = s({browser.0.get.url()})\n"
      "  browser.0.cancel(1)\n"
      "  if({? {&seen} = file:///stay.html})\n"
      "    browser.0.cancel(0)\n"
      "  if.end()\n"
      "event.end()\n" +
      Handlers({"browser:navigatecomplete", "browser:documentcomplete"}));
  FakeBrowserView& view = CreateBrowser();
  Browser({"0", "navigate"}, {"file:///elsewhere.html"});
  EXPECT_EQ(Var("seen"), "file:///elsewhere.html");
  EXPECT_EQ(view.location, "");
  Browser({"0", "navigate"}, {"file:///stay.html"});
  EXPECT_EQ(view.location, "file:///stay.html");
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"browser:_beforenavigate", "browser:_beforenavigate",
                                                "browser:navigatecomplete", "browser:documentcomplete"}));
}

// Targets with a scheme pass unchanged; a drive path loses its drive, turns backslashes into
// slashes and escapes space, "#" and "?" as %20, %23 and %3F, and a literal "%" becomes %25.
TEST(BrowserPageAddressTest, PathsBecomeFileAddressesAndAddressesStay) {
  struct Case {
    const char* target;
    const char* address;
  };
  for (const Case& c : {Case{"https://example.org/a b?c#d", "https://example.org/a b?c#d"},
                        Case{"about:blank", "about:blank"}, Case{"ixo:showpage=1", "ixo:showpage=1"},
                        Case{"c:\\no such folder\\face #1?.html", "file:///no%20such%20folder/face%20%231%3F.html"},
                        Case{"/tmp/100%.html", "file:///tmp/100%25.html"}})
    EXPECT_EQ(browser_family::PageAddress(c.target), c.address) << c.target;
}

// The view stays busy after navigate until the timer clears it at 50, so busy being false when
// open returns shows the command waited while the message loop ran.
TEST_F(BrowserFamilyTest, NavigateWaitsForThePageWhileEventsGoOn) {
  StartWithBrowsers("event.load()\nevent.end()\n" + Handlers({"browser:documentcomplete"}));
  FakeBrowserView& view = CreateBrowser();
  view.busy_navigations = true;
  // The page finishes loading on the message loop, some time after the command began.
  engine().platform.timers->StartTimer(50, [&view] {
    if (!view.busy) return;
    view.busy = false;
    view.listener.OnDocumentComplete();
  });
  Browser({"0", "open"}, {"file:///slow.html", "", "1", "1"});
  EXPECT_FALSE(view.busy);
  // The third and fourth parameters, both "1", show up as nohistory and nocache in the recorded
  // call.
  EXPECT_EQ(view.calls.back(), "navigate file:///slow.html nohistory nocache");
}

// The handler runs during OnNavigateError (the variables are set with no Advance), and its
// cancel(1) makes the listener return true.
TEST_F(BrowserFamilyTest, ANavigationErrorReportsItsFrameAndStatusAndMayBeCancelled) {
  StartWithBrowsers(
      "event.load()\nevent.end()\n"
      "event.browser:navigate:error()\n"
      "  &status = s({browser.status()})\n"
      "  &frame = s({browser.eventframe()})\n"
      "  browser.0.cancel(1)\n"
      "event.end()\n");
  FakeBrowserView& view = CreateBrowser();
  EXPECT_TRUE(view.listener.OnNavigateError("side", 404));
  EXPECT_EQ(Var("status"), "404");
  EXPECT_EQ(Var("frame"), "side");
}

// A new window is allowed at first, refused after newwindow 0, and refused again after newwindow 1
// once the page is at an "ixe:" address; each of the three asks raises its own newwindow event.
TEST_F(BrowserFamilyTest, NewWindowsAreRefusedForCommandPagesAndWhenTheScriptSaysSo) {
  StartWithBrowsers("event.load()\nevent.end()\n" + Handlers({"browser:newwindow"}));
  FakeBrowserView& view = CreateBrowser();
  EXPECT_TRUE(view.listener.OnNewWindow());
  Browser({"0", "newwindow"}, {"0"});
  EXPECT_FALSE(view.listener.OnNewWindow());
  Browser({"0", "newwindow"}, {"1"});
  view.listener.OnNavigateComplete("ixe:something");
  EXPECT_FALSE(view.listener.OnNewWindow());
  Advance(0);
  EXPECT_EQ(events(), std::vector<std::string>(3, "browser:newwindow"));
}

// Status reads as no result until some text arrives, and the text is kept trimmed of surrounding
// spaces; giving the window the group "faces" makes a title change also raise the group's
// _titlechange:faces event.
TEST_F(BrowserFamilyTest, StatusTitleAndProgressReachTheScript) {
  StartWithBrowsers(
      "event.load()\nevent.end()\n" +
      Handlers({"browser:_statuschange", "browser:titlechange", "browser:_titlechange:faces",
                "browser:download:progress"}));
  FakeBrowserView& view = CreateBrowser();
  EXPECT_EQ(Browser({"0", "get", "status"}), kNoResult);
  view.listener.OnStatusText("  file:///object/next.html ");
  EXPECT_EQ(Browser({"0", "get", "status"}), "file:///object/next.html");
  view.listener.OnProgress(40, 100);
  EXPECT_EQ(Browser({"0", "download", "current"}), "40");
  EXPECT_EQ(Browser({"0", "download", "max"}), "100");
  window(0).group = "faces";
  view.listener.OnTitleChange();
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"browser:_statuschange", "browser:download:progress",
                                                "browser:titlechange", "browser:_titlechange:faces"}));
}

// Each plain word records one call under its own name, except "property", which records
// "properties"; the switches record on or off from "1" and "0".
TEST_F(BrowserFamilyTest, ThePageCommandsReachTheView) {
  StartWithBrowsers("event.load()\nevent.end()\n");
  FakeBrowserView& view = CreateBrowser();
  for (const char* word : {"goback", "goforward", "gohome", "gosearch", "stop", "refresh", "saveas", "repaint"})
    Browser({"0", word});
  Browser({"0", "print"});
  Browser({"0", "print", "pagesetup"});
  Browser({"0", "property"});
  Browser({"0", "silent"}, {"1"});
  Browser({"0", "offline"}, {"0"});
  EXPECT_EQ(view.calls, (std::vector<std::string>{"goback", "goforward", "gohome", "gosearch", "stop", "refresh",
                                                  "saveas", "repaint", "print", "pagesetup", "properties",
                                                  "silent on", "offline off"}));
  // "preview" is not a print word, so it yields no result and an unknown-command report.
  EXPECT_EQ(Browser({"0", "print", "preview"}), kNoResult);
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
  Browser({"0", "options", "connection"});
  EXPECT_EQ(views_.settings_opened, std::vector<std::string>{"connection"});
  Browser({"0", "rzbackcolor"}, {"255"});
  EXPECT_EQ(view.background, 255u);
}

// Each browser's document commands run on its own view, once it has a document.
TEST_F(BrowserFamilyTest, TheDocumentCommandsReachTheirBrowsersView) {
  // Browser 0 never gets a location, while browser 1 has one and answers every page script with
  // the text "Page".
  StartWithBrowsers("event.load()\nevent.end()\n");
  FakeBrowserView& blank = CreateBrowser();
  FakeBrowserView& loaded = CreateBrowser();
  loaded.location = "http://page.test/";
  loaded.answer_script = [](const std::string&, platform::ScriptWorld) {
    return platform::PageAnswer{.kind = platform::PageAnswer::Kind::kText, .text = "Page", .items = {}};
  };
  EXPECT_EQ(Browser({"1", "html", "", "title"}), "Page");
  EXPECT_EQ(Browser({"1", "field", "get", "text"}, {"name"}), "Page");
  EXPECT_EQ(Browser({"1", "selection", "get"}), "Page");
  EXPECT_EQ(Browser({"1", "getsource"}), "Page");
  EXPECT_EQ(Browser({"1", "execscript"}, {"x()"}), kNoResult);
  EXPECT_EQ(Browser({"1", "zoom"}, {"3"}), kNoResult);
  // The html, field, selection, getsource and execscript commands each run one page script, making
  // five; zoom is a view call and runs none.
  EXPECT_EQ(loaded.scripts.size(), 5u);
  EXPECT_EQ(loaded.calls, std::vector<std::string>{"zoom 3"});
  // Browser 0 has no document, so the same query gives no result, runs no script and adds no
  // report.
  EXPECT_EQ(Browser({"0", "html", "", "title"}), kNoResult);
  EXPECT_TRUE(blank.scripts.empty());
  EXPECT_EQ(AllReports(), "");
}

}  // namespace
}  // namespace ixo
