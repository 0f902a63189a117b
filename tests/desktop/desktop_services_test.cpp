// The desktop host's frames, stacking, shapes, monitors and app bars against a
// real X server with a window manager (run_on_test_desktop.py starts Xvfb and
// openbox for it). What the host did is read back through Xlib: shape
// rectangles, the stacking of the window manager's frames, properties; clicks
// are made with XTest. Every wait is a hang guard that polls the main loop.
// GoogleTest comes before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <gdk/gdkx.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/x11_foreign_windows.h"
#include "net/curl_driver.h"
#include "tests/support/ignoring_window_listener.h"

namespace ixo::platform {
namespace {

// The longest any WaitFor polls; a condition still false after five seconds makes WaitFor return
// false, which the callers turn into a failed expectation rather than a hung test.
constexpr auto kHangGuard = std::chrono::seconds(5);

// Keeps presses and private messages in the order they arrive; every other callback is left to
// IgnoringWindowListener. Tests compare the last entry, or the size before and after an action.
class RecordingListener : public IgnoringWindowListener {
 public:
  // The position is kept as the desktop reports it; in the click test a screen click at 450,300 on
  // a window at 300,200 is expected as 150,100, so these are window coordinates.
  void OnMouseDown(MouseButton, Point position) override { downs.push_back(position); }
  void OnPrivateMessage(uint32_t number, uint64_t first, uint64_t second) override {
    messages.push_back({number, first, second});
  }

  struct Message {
    uint32_t number;
    uint64_t first;
    uint64_t second;
    // Defaulted equality lets whole vectors of messages be compared with EXPECT_EQ and lets
    // std::count look for one message.
    friend bool operator==(const Message&, const Message&) = default;
  };
  std::vector<Point> downs;
  std::vector<Message> messages;
};

// The pixels a set of rectangles covers inside a width × height area.
std::set<std::pair<int, int>> Coverage(const std::vector<Rect>& rectangles, int width, int height) {
  // A set holds each pixel once, so overlap counts once and the comparison does not depend on how
  // the server splits a shape into bands: {0,0,60,60} with {40,40,80,80} in 120×120 gives 3600 +
  // 6400 - 400 = 9600 pixels.
  std::set<std::pair<int, int>> pixels;
  // Each rectangle is clamped to the area, so one partly outside counts only its inside part:
  // {100,100,50,50} in 120×120 covers x and y 100..119, 400 pixels. No rectangles give an empty
  // set.
  for (const Rect& rect : rectangles)
    for (int y = std::max(rect.top, 0); y < std::min(rect.top + rect.height, height); ++y)
      for (int x = std::max(rect.left, 0); x < std::min(rect.left + rect.width, width); ++x) pixels.insert({x, y});
  return pixels;
}

// One GtkDesktop serves the whole suite; each test records the engine and foreign windows it makes
// so TearDown can remove them.
class DesktopServicesTest : public ::testing::Test {
 protected:
  // Runs once for the suite. If Open fails, the ASSERT leaves SetUpTestSuite early with desktop_
  // still null, and every SetUp then fails on its ASSERT_NE instead of a test dereferencing null.
  static void SetUpTestSuite() {
    Expected<std::unique_ptr<GtkDesktop>> opened = GtkDesktop::Open();
    ASSERT_TRUE(opened) << opened.error();
    // The desktop is taken out of its unique_ptr and kept in the static; no shown code deletes it.
    desktop_ = opened->release();
  }

  void SetUp() override { ASSERT_NE(desktop_, nullptr); }

  // Engine windows go first, then the second connection's windows through that connection, then
  // the connection itself; Settle then flushes and dispatches what those requests caused, before
  // the next test.
  void TearDown() override {
    for (WindowId window : windows_) desktop_->DestroyWindow(window);
    for (::Window window : foreign_) XDestroyWindow(other_display(), window);
    if (other_display_) XCloseDisplay(other_display_);
    Settle();
  }

  // GDK's default Xlib connection; every readback, XSync and XTest event in the fixture goes
  // through it.
  Display* display() { return gdk_x11_get_default_xdisplay(); }

  // A second connection stands for another program.
  Display* other_display() {
    // Opened on first use, so only tests that need another client have one; it can be null without
    // a server, which is why callers ASSERT_NE on it. Windows made on it belong to another client,
    // as another program's would.
    if (!other_display_) other_display_ = XOpenDisplay(nullptr);
    return other_display_;
  }

  // Runs the main loop until the condition holds; false when it never did.
  bool WaitFor(const std::function<bool()>& condition) {
    // The condition is checked first, so one already true returns at once. Otherwise each round
    // flushes requests with XSync, dispatches everything GLib has ready without blocking, and
    // sleeps 2 ms before checking again.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      XSync(display(), False);
      // With FALSE the call never blocks and returns true only when it dispatched something, so
      // the empty body drains all ready sources.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(2000);
    }
    return true;
  }

  // Lets the window manager and GTK catch up with what was asked.
  void Settle() {
    // One flush and drain with no waiting: only what is already there gets handled. It is used
    // where the result is the server's own state rather than something the window manager does
    // later.
    XSync(display(), False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // The window is created hidden and recorded for TearDown; engine WindowIds are used directly as
  // X window ids throughout these tests.
  WindowId NewWindow(RecordingListener& listener) {
    WindowId window = desktop_->CreateWindow(listener);
    windows_.push_back(window);
    return window;
  }

  bool Mapped(::Window window) {
    XWindowAttributes attributes{};
    // Viewable means the window and all its ancestors are mapped. The && stops on a failed query,
    // so a window that cannot be read counts as not mapped.
    return XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
  }

  // Translates the window's own 0,0 into root coordinates, so for a framed window this is the
  // client area's corner, not the frame's; the child output is not used.
  Point ScreenOrigin(::Window window) {
    Point origin;
    ::Window child = 0;
    XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, &origin.x, &origin.y, &child);
    return origin;
  }

  // Shows an engine window at a place and waits until it is there.
  WindowId ShowAt(RecordingListener& listener, Rect bounds) {
    // Bounds are set before Show. The wait compares the position on the screen, so the window
    // manager must have kept the asked place. EXPECT rather than ASSERT reports a miss and still
    // hands back the window.
    WindowId window = NewWindow(listener);
    desktop_->SetBounds(window, bounds);
    desktop_->Show(window);
    EXPECT_TRUE(WaitFor([&] {
      return Mapped(window) && ScreenOrigin(window) == Point{bounds.left, bounds.top};
    })) << "the window never showed at " << bounds.left << "," << bounds.top;
    return window;
  }

  // The window's ancestor among the root's children (the window manager's frame).
  ::Window TopLevelOf(::Window window) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    // Walks up parent by parent until the parent is the root, which under a reparenting window
    // manager stops at its frame; parent 0 stops at the root itself, and a failed query returns
    // the last window reached.
    unsigned int count = 0;
    while (XQueryTree(display(), window, &root, &parent, &children, &count)) {
      if (children) XFree(children);
      if (parent == root || parent == 0) return window;
      window = parent;
    }
    return window;
  }

  ::Window ParentOf(::Window window) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // The parent starts at 0 and stays 0 when the query fails.
    XQueryTree(display(), window, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent;
  }

  // The root's shown children from the bottom up.
  std::vector<::Window> StackingOrder() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    // The X protocol lists a window's children from the bottom of the stack to the top; only
    // viewable ones are kept, so unmapped leftovers do not widen the distances between levels.
    unsigned int count = 0;
    std::vector<::Window> order;
    if (XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count) && children)
      std::copy_if(children, children + count, std::back_inserter(order), [&](::Window w) { return Mapped(w); });
    if (children) XFree(children);
    return order;
  }

  // Where each window's frame stands in the stacking order, from the bottom.
  std::vector<ptrdiff_t> Levels(const std::vector<WindowId>& windows) {
    // Each window's level is its frame's index in that order; a window whose frame is not shown
    // gets order.size(). With order {f1, f2, frame of a, frame of b}, a's level is 2 and b's is 3.
    std::vector<::Window> order = StackingOrder();
    std::vector<ptrdiff_t> levels;
    for (WindowId window : windows)
      levels.push_back(std::find(order.begin(), order.end(), TopLevelOf(window)) - order.begin());
    return levels;
  }

  void Click(int x, int y) {
    // Screen -1 is the pointer's current screen; the pointer moves to x,y in root coordinates,
    // then button 1 is pressed and released. XFlush sends the events without waiting for the
    // server.
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
  }

  // Clicks until the listener has one more press. The window manager's focus
  // handling may swallow a click on a window that was just shown; where a click
  // lands is what is checked, not that each one arrives.
  bool ClickReaches(int x, int y, const RecordingListener& listener) {
    // polls counts WaitFor's checks, each at least 2 ms apart, so every hundredth check (at least
    // 200 ms later) clicks again. A repeat can add more than one press; only that the count grew
    // is tested.
    const size_t before = listener.downs.size();
    int polls = 0;
    Click(x, y);
    return WaitFor([&] {
      if (listener.downs.size() > before) return true;
      if (++polls % 100 == 0) Click(x, y);
      return false;
    });
  }

  std::vector<Rect> ShapeRectangles(::Window window, int kind) {
    int count = 0, ordering = 0;
    // The server's rectangles for the bounding or input shape, in window coordinates, converted in
    // the {left, top, width, height} order the tables use for Rect.
    XRectangle* rectangles = XShapeGetRectangles(display(), window, kind, &count, &ordering);
    std::vector<Rect> result;
    for (int i = 0; i < count; ++i)
      result.push_back({rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height});
    if (rectangles) XFree(rectangles);
    return result;
  }

  std::vector<long> Property(::Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // At most 64 items of 32 bits are read, enough for every property these tests read. Xlib hands
    // format-32 data back as an array of long, so the copy is item for item; a missing property or
    // one of format 8 or 16 gives an empty vector.
    if (XGetWindowProperty(display(), window, XInternAtom(display(), name, False), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) == Success &&
        data && format == 32)
      values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
  }

  // Shared by every test in the suite; set once in SetUpTestSuite.
  static inline GtkDesktop* desktop_ = nullptr;
  // Engine windows this test made; TearDown destroys them, so a test that destroys one itself must
  // erase it here.
  std::vector<WindowId> windows_;
  // Windows made on the second connection, destroyed through it in TearDown.
  std::vector<::Window> foreign_;
  Display* other_display_ = nullptr;
};

TEST_F(DesktopServicesTest, ShapeSetsBoundingAndInputShapeToTheRectangles) {
  // Overlapping, touching, separate and partly outside the window: the X
  // server keeps them in its own banded form, so the covered pixels are compared.
  const std::vector<std::vector<Rect>> table = {
      {{0, 0, 60, 120}},
      {{0, 0, 60, 60}, {40, 40, 80, 80}},
      {{10, 10, 20, 20}, {90, 5, 30, 100}, {0, 110, 120, 10}},
      {{100, 100, 50, 50}},
      {},
  };
  RecordingListener listener;
  // A 120×120 window so that the table's rectangles, and the parts outside them, are measured
  // against the same area.
  WindowId window = ShowAt(listener, {100, 100, 120, 120});
  // Each shape replaces the one before; the empty shape must leave no pixels and take no clicks.
  // Settle is enough because the shape is the server's state, set by this program.
  for (const std::vector<Rect>& shape : table) {
    desktop_->SetShape(window, &shape);
    Settle();
    // Both kinds must match: the bounding shape decides what is drawn, the input shape where
    // clicks land, which the hole test relies on.
    for (int kind : {ShapeBounding, ShapeInput})
      EXPECT_EQ(Coverage(ShapeRectangles(window, kind), 120, 120), Coverage(shape, 120, 120))
          << (kind == ShapeBounding ? "bounding" : "input") << " shape of " << shape.size() << " rectangle(s)";
  }

  // The shape stays when the window grows and when it is shown again.
  const std::vector<Rect> shape = {{0, 0, 30, 30}, {50, 50, 30, 30}};
  desktop_->SetShape(window, &shape);
  // The window grows to 200×150 and is hidden and shown again; the comparison below covers the
  // whole new area, so the shape must not have been stretched to it.
  desktop_->SetBounds(window, {100, 100, 200, 150});
  desktop_->Hide(window);
  desktop_->Show(window);
  // The shape is read only after the window is viewable again.
  ASSERT_TRUE(WaitFor([&] { return Mapped(window); }));
  for (int kind : {ShapeBounding, ShapeInput})
    EXPECT_EQ(Coverage(ShapeRectangles(window, kind), 200, 150), Coverage(shape, 200, 150));

  // Without a shape the window is its whole rectangle again.
  desktop_->SetShape(window, nullptr);
  Settle();
  int bounding_shaped = 0, clip_shaped = 0, x = 0, y = 0;
  unsigned int width = 0, height = 0;
  // Only the bounding flag is read; the position and size outputs are shared scratch for both
  // kinds.
  XShapeQueryExtents(display(), window, &bounding_shaped, &x, &y, &width, &height, &clip_shaped, &x, &y, &width,
                     &height);
  EXPECT_FALSE(bounding_shaped);
  // The input shape is compared separately, since the bounding flag alone says nothing about where
  // clicks are taken.
  EXPECT_EQ(Coverage(ShapeRectangles(window, ShapeInput), 200, 150), Coverage({{0, 0, 200, 150}}, 200, 150));
}

TEST_F(DesktopServicesTest, ClicksInAHoleReachTheWindowBehind) {
  // Both windows take the same screen rectangle; front is shown second, and the shape cut below
  // decides which one a click hits.
  RecordingListener back_listener, front_listener;
  WindowId back = ShowAt(back_listener, {300, 200, 200, 200});
  WindowId front = ShowAt(front_listener, {300, 200, 200, 200});
  // Raises front and waits until its frame stands above back's frame in the root's stacking order;
  // it is run again after each click, because the window manager raises the window that was
  // clicked.
  const auto bring_front_up = [&] {
    desktop_->Restack(front, StackPlace::kTop, 0, false);
    ASSERT_TRUE(WaitFor([&] {
      std::vector<ptrdiff_t> levels = Levels({back, front});
      return levels[1] > levels[0];
    })) << "the front window never came above the other";
  };
  bring_front_up();
  // The front window keeps x 0..99 of its 200 width, which is screen x 300..399; screen x 400..499
  // is the hole.
  const std::vector<Rect> left_half = {{0, 0, 100, 200}};
  desktop_->SetShape(front, &left_half);
  Settle();

  // The right half is a hole of the front window.
  ASSERT_TRUE(ClickReaches(450, 300, back_listener)) << "the click in the hole went nowhere";
  // 450 - 300 = 150 and 300 - 200 = 100: the press reaches the back window in its own coordinates.
  EXPECT_EQ(back_listener.downs.back(), (Point{150, 100}));
  EXPECT_TRUE(front_listener.downs.empty());

  // The left half is the front window's (the window manager raised the clicked window).
  bring_front_up();
  // The click at 350,300 lands in the front window's kept half, so the back window's count must
  // not grow.
  const size_t back_clicks = back_listener.downs.size();
  ASSERT_TRUE(ClickReaches(350, 300, front_listener)) << "the shaped part took no click";
  // 350 - 300 = 50 and 300 - 200 = 100, now in the front window's coordinates.
  EXPECT_EQ(front_listener.downs.back(), (Point{50, 100}));
  EXPECT_EQ(back_listener.downs.size(), back_clicks);

  // A disabled window takes no click: the next click, on the other window,
  // arrives after the one it would have had.
  desktop_->SetEnabled(front, false);
  EXPECT_FALSE(desktop_->IsEnabled(front));
  const size_t front_clicks = front_listener.downs.size();
  // This click is not retried; the later click on the back window arrives after it, so by then it
  // has been handled or dropped.
  Click(350, 300);
  ASSERT_TRUE(ClickReaches(450, 300, back_listener));
  // The front window's count did not grow, so the disabled window took nothing.
  EXPECT_EQ(front_listener.downs.size(), front_clicks);
  // Enabled again and raised again, since the last click on the back window may have raised it
  // over the front.
  desktop_->SetEnabled(front, true);
  bring_front_up();
  EXPECT_TRUE(ClickReaches(350, 300, front_listener)) << "the enabled window took no click";
}

TEST_F(DesktopServicesTest, OpacityIsRefusedWithoutACompositor) {
  RecordingListener listener;
  WindowId window = ShowAt(listener, {50, 50, 40, 40});
  // The test desktop runs no compositor, so the desktop refuses the change and reports that with
  // false.
  EXPECT_FALSE(desktop_->SetOpacity(window, 128));
  // A WindowId the desktop did not make is also answered with false.
  EXPECT_FALSE(desktop_->SetOpacity(window + 1, 128));
}

// The application's icon reaches the windows already shown, except one with an
// icon of its own; its title is kept for the message boxes.
TEST_F(DesktopServicesTest, TheDefaultIconReachesWindowsWithoutAnIconOfTheirOwn) {
  // A 16×16 picture of one colour, three bytes per pixel in blue, green, red order; rows are 16 *
  // 3 = 48 bytes apart, the stride passed with it.
  auto picture = [](uint8_t blue, uint8_t green, uint8_t red) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {blue, green, red});
    return pixels;
  };
  const std::vector<uint8_t> red = picture(0, 0, 255), blue = picture(255, 0, 0);
  RecordingListener plain_listener, own_listener;
  WindowId plain = ShowAt(plain_listener, {50, 50, 40, 40});
  WindowId own = ShowAt(own_listener, {150, 50, 40, 40});
  // The window's own icon is set before the default one, so the default must not overwrite it.
  desktop_->SetIcon(own, {blue.data(), 16, 16, 16 * 3});
  desktop_->SetDefaultIcon({red.data(), 16, 16, 16 * 3});
  // _NET_WM_ICON: width, height, then ARGB pixels.
  auto icon_starts = [&](WindowId window, long argb) {
    std::vector<long> icon = Property(window, "_NET_WM_ICON");
    return icon.size() > 2 && icon[0] == 16 && icon[1] == 16 && (icon[2] & 0xFFFFFFFF) == argb;
  };
  EXPECT_TRUE(WaitFor([&] { return icon_starts(plain, 0xFFFF0000); })) << "the shown window never took the icon";
  // No wait here: it is checked after the other window's icon has arrived.
  EXPECT_TRUE(icon_starts(own, 0xFF0000FF)) << "a window's own icon is kept";

  EXPECT_EQ(desktop_->Title(), "ixo");
  // The literal is split because a hex escape takes every hex digit after it; "\xe9cal" would read
  // as one escape running into the letters.
  desktop_->SetTitle(std::string_view("Horloge d\xe9" "cal\xe9" "e"));
  EXPECT_EQ(desktop_->Title(), "Horloge d\xe9" "cal\xe9" "e");
}

TEST_F(DesktopServicesTest, FindByTitleFindsExactTitlesOfAnyProgram) {
  // Another program's window, titled in UTF-8 as a window manager lists it.
  Display* other = other_display();
  ASSERT_NE(other, nullptr);
  ::Window foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 600, 50, 80, 40, 0, 0, 0);
  // Recorded so TearDown destroys it through the same connection.
  foreign_.push_back(foreign);
  const std::string utf8_title = "Caf\xc3\xa9 tabl\xc3\xa9";
  // The title is written as UTF-8 bytes in _NET_WM_NAME with type UTF8_STRING, while the table
  // below gives the same title one byte per character; the first row expects FindByTitle to find
  // it.
  XChangeProperty(other, foreign, XInternAtom(other, "_NET_WM_NAME", False), XInternAtom(other, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(utf8_title.data()),
                  static_cast<int>(utf8_title.size()));
  XMapWindow(other, foreign);
  // Flushes the other connection, so the window and its title reach the server before the wait
  // starts.
  XSync(other, False);
  // The search is tried only once the window manager lists the window in _NET_CLIENT_LIST, so a
  // miss below is not the manager's lag.
  ASSERT_TRUE(WaitFor([&] {
    std::vector<long> clients = Property(DefaultRootWindow(display()), "_NET_CLIENT_LIST");
    return std::find(clients.begin(), clients.end(), static_cast<long>(foreign)) != clients.end();
  })) << "the window manager never listed the other program's window";

  RecordingListener shown_listener, hidden_listener;
  WindowId shown = ShowAt(shown_listener, {50, 300, 40, 40});
  desktop_->SetTitle(shown, "Ixo T\xe4st");
  // Never shown, and so never managed by the window manager; the table still expects it to be
  // found.
  WindowId hidden = NewWindow(hidden_listener);
  desktop_->SetTitle(hidden, "Never shown");
  Settle();

  // (script text, the window it names; 0 for none)
  const std::vector<std::pair<std::string, WindowId>> table = {
      {"Caf\xe9 tabl\xe9", foreign},
      {"Caf\xe9", 0},
      {"Caf\xe9 tabl\xe9 ", 0},
      {"Ixo T\xe4st", shown},
      {"Ixo T", 0},
      {"ixo t\xe4st", 0},
      {"Never shown", hidden},
      {"", 0},
  };
  // Matches must be exact: a prefix, a trailing space or a change of case finds nothing, and the
  // empty title names no window; a miss answers 0.
  for (const auto& [title, expected] : table) EXPECT_EQ(desktop_->FindByTitle(title), expected) << title;
}

TEST_F(DesktopServicesTest, HandlesThatAreNoWindowsAnswerNothingAndEndNothing) {
  X11ForeignWindows windows(*desktop_);
  Display* other = other_display();
  ASSERT_NE(other, nullptr);
  // Created and destroyed on the other connection and synced, so this id is known to name no
  // window.
  const ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(other, gone);
  XSync(other, False);
  for (WindowId handle : {WindowId{gone}, WindowId{1}, WindowId{0x1FFFFFF0}, WindowId{0xFFFFFFFF}}) {
    // Tags any failure below with the handle that caused it.
    SCOPED_TRACE(handle);
    EXPECT_FALSE(windows.Exists(handle));
    EXPECT_FALSE(windows.IsVisible(handle));
    EXPECT_FALSE(windows.IsEnabled(handle));
    EXPECT_FALSE(windows.IsMinimized(handle));
    EXPECT_EQ(windows.Title(handle), "");
    EXPECT_EQ(windows.Bounds(handle), std::nullopt);
    EXPECT_EQ(windows.ProgramFile(handle), "");
    // Each of these meets an X error on a window that is gone; none may end the program.
    windows.Activate(handle);
    windows.Restore(handle);
    windows.RequestClose(handle);
    windows.Post(handle, PrivateMessageNumber(PrivateMessage::kExternNumbers), 1, 2);
    windows.Send(handle, PrivateMessageNumber(PrivateMessage::kExternNumbers), 1, 2);
  }
  // Flushes and dispatches, so whatever those requests caused on this connection is handled inside
  // this test.
  Settle();
}

TEST_F(DesktopServicesTest, ForeignWindowsAreFoundByTitleAndClassAndLookedAt) {
  X11ForeignWindows windows(*desktop_);
  Display* other = other_display();
  ASSERT_NE(other, nullptr);
  ::Window notes = XCreateSimpleWindow(other, DefaultRootWindow(other), 600, 50, 80, 40, 0, 0, 0);
  foreign_.push_back(notes);
  XStoreName(other, notes, "Notes");
  // Instance name "notes" and class name "Editor"; the table below expects either to match
  // exactly.
  XClassHint names{const_cast<char*>("notes"), const_cast<char*>("Editor")};
  XSetClassHint(other, notes, &names);
  // This process's own pid, stored as a long because Xlib takes format-32 data as an array of
  // long; ProgramFile is then expected to name this test's executable.
  const long pid = getpid();
  XChangeProperty(other, notes, XInternAtom(other, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(other, notes);
  XSync(other, False);
  // Both queries are polled until the window manager has mapped the window.
  ASSERT_TRUE(WaitFor([&] { return windows.IsVisible(notes) && windows.Find("Notes", "") == notes; }));

  const std::vector<std::pair<std::string, WindowId>> classes{
      {"", notes}, {"notes", notes}, {"Editor", notes}, {"editor", 0}, {"ixoengine", 0}};
  for (const auto& [class_name, expected] : classes) EXPECT_EQ(windows.Find("Notes", class_name), expected) << class_name;
  // The title match is case-sensitive, like the class match, where "editor" finds nothing.
  EXPECT_EQ(windows.Find("notes", ""), 0u) << "titles match exactly";
  EXPECT_EQ(windows.Title(notes), "Notes");
  EXPECT_EQ(windows.ProgramFile(notes), std::filesystem::read_symlink("/proc/self/exe").string());
  // Where the window manager placed it, its frame around it.
  const Point origin = ScreenOrigin(notes);
  std::optional<Rect> bounds = windows.Bounds(notes);
  ASSERT_TRUE(bounds);
  // The window is 80×40, so its last pixel is at origin + 79, origin + 39; the bounds must hold
  // both corners.
  EXPECT_TRUE(bounds->Contains(origin) && bounds->Contains({origin.x + 79, origin.y + 39}));
  // A height above the client's 40 means the window manager's frame is counted.
  EXPECT_GT(bounds->height, 40) << "no frame";
  // A point in the middle of the client area gives back the client window, not the frame around
  // it.
  EXPECT_EQ(windows.TopLevelAt({origin.x + 40, origin.y + 20}), notes);
  EXPECT_EQ(windows.Desktop(), DefaultRootWindow(display()));

  windows.Activate(notes);
  // Activation goes through the window manager, so the foreground window is polled.
  EXPECT_TRUE(WaitFor([&] { return windows.Foreground() == notes; }));

  // The engine's own window, not yet shown, is found all the same.
  RecordingListener listener;
  WindowId own = NewWindow(listener);
  desktop_->SetTitle(own, "Mine");
  EXPECT_EQ(windows.Find("Mine", ""), own);
  // The engine's own windows match the class "ixoengine", which the foreign window does not.
  EXPECT_EQ(windows.Find("Mine", "ixoengine"), own);
}

TEST_F(DesktopServicesTest, WatchedDescriptorsWakeTheMainLoop) {
  int pair[2];
  // Two connected ends: a byte written to pair[1] makes pair[0] readable.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::vector<unsigned> seen;
  const WatchId watch = desktop_->Watch(pair[0], kReadable, [&](unsigned ready) {
    seen.push_back(ready);
    char byte = 0;
    if (ready & kReadable) {
      // The byte is read so pair[0] is not still readable on the next loop round; otherwise the
      // watch would be called again.
      ASSERT_EQ(read(pair[0], &byte, 1), 1);
    }
  });
  ASSERT_EQ(write(pair[1], "x", 1), 1);
  desktop_->WaitForMessages();
  // Exactly one call, with only the readable flag.
  EXPECT_EQ(seen, (std::vector<unsigned>{kReadable}));

  // A socket always writable wakes the loop only while it is asked to.
  desktop_->ChangeInterest(watch, kWritable);
  desktop_->WaitForMessages();
  EXPECT_EQ(seen.back(), unsigned{kWritable});
  desktop_->StopWatching(watch);
  const size_t count = seen.size();
  // After StopWatching, the socket is both readable and writable again; Settle dispatches whatever
  // is ready, and the ended watch must not be among it.
  ASSERT_EQ(write(pair[1], "y", 1), 1);
  Settle();
  EXPECT_EQ(seen.size(), count) << "a watch that ended was called";
  close(pair[0]);
  close(pair[1]);
}

TEST_F(DesktopServicesTest, ATransferRunsOnTheMainLoop) {
  // A server of one answer on a loopback port the system picks.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // A zeroed address has port 0, so bind takes a free loopback port, which getsockname reads back
  // into address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // listen runs before the thread starts, so curl can connect before accept is reached. The server
  // answers one request and closes; (void)! silences warnings on unused read and write results.
  std::thread server([listener] {
    const int connection = accept(listener, nullptr, nullptr);
    char request[4096];
    (void)!read(connection, request, sizeof request);
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    (void)!write(connection, answer.data(), answer.size());
    close(connection);
  });

  net::CurlDriver driver(*desktop_, *desktop_);
  CURL* easy = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // The unary + turns the capture-free lambda into a plain function pointer, which curl's variadic
  // setopt needs; returning size * count tells curl every byte was taken.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  std::optional<CURLcode> result;
  driver.Start(easy, [&](CURLcode code) { result = code; });
  // Only the main loop is run here, so the transfer and its completion callback can only have been
  // driven by it.
  EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
  // The server thread is joined after the result, so it had already answered; the easy handle is
  // cleaned up only after the driver called back.
  server.join();
  close(listener);
  curl_easy_cleanup(easy);
  EXPECT_EQ(result, CURLE_OK);
  EXPECT_EQ(body, "hello");
}

TEST_F(DesktopServicesTest, SentMessagesAreHandledBeforeSendReturns) {
  X11ForeignWindows windows(*desktop_);
  const uint32_t numbers = PrivateMessageNumber(PrivateMessage::kExternNumbers);
  RecordingListener listener;
  WindowId own = NewWindow(listener);
  // Sent to the engine's own window, the message is recorded before Send returns, without the main
  // loop running.
  windows.Send(own, numbers, 1, 2);
  EXPECT_EQ(listener.messages, (std::vector<RecordingListener::Message>{{numbers, 1, 2}})) << "its own window at once";

  // Another engine, played by a second connection: it takes the message and answers.
  Display* other = other_display();
  ASSERT_NE(other, nullptr);
  ::Window receiver = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  foreign_.push_back(receiver);
  // _IXO_MESSAGES with value 1 on the receiver, set before the sync, so it is on the server before
  // Send is called.
  const long answers = 1;
  XChangeProperty(other, receiver, XInternAtom(other, "_IXO_MESSAGES", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&answers), 1);
  const Atom send_type = XInternAtom(other, "_IXO_MESSAGE_SEND", False);
  const Atom done_type = XInternAtom(other, "_IXO_MESSAGE_DONE", False);
  XSync(other, False);
  std::vector<long> received;
  std::thread engine([&] {
    XEvent event{};
    // Events on the other connection are read until the send message arrives; others are skipped.
    do XNextEvent(other, &event);
    while (event.type != ClientMessage || event.xclient.message_type != send_type);
    // data.l[0..2] carry the number and the two values; data.l[3] names the window to answer and
    // data.l[4] is echoed back in the answer's data.l[0].
    received.assign(event.xclient.data.l, event.xclient.data.l + 3);
    XEvent answer{};
    answer.xclient.type = ClientMessage;
    answer.xclient.window = static_cast<::Window>(event.xclient.data.l[3]);
    answer.xclient.message_type = done_type;
    answer.xclient.format = 32;
    answer.xclient.data.l[0] = event.xclient.data.l[4];
    // With an empty event mask the server delivers the event to the client that created the target
    // window, which is the sender's connection here.
    XSendEvent(other, answer.xclient.window, False, NoEventMask, &answer);
    XFlush(other);
  });
  const auto start = std::chrono::steady_clock::now();
  windows.Send(receiver, numbers, 7, 8);
  const auto waited = std::chrono::steady_clock::now() - start;
  engine.join();
  EXPECT_EQ(received, (std::vector<long>{numbers, 7, 8}));
  // Returning well before kSendTimeoutMs shows the answer ended the wait, not the time limit.
  EXPECT_LT(waited, std::chrono::milliseconds(kSendTimeoutMs)) << "the answer was not taken: Send waited its time limit";
}

TEST_F(DesktopServicesTest, RestackChangesTheStackingOrder) {
  RecordingListener listeners[3];
  std::vector<WindowId> windows;
  // Three overlapping windows at x 100, 130 and 160, shown in that order.
  for (int i = 0; i < 3; ++i) windows.push_back(ShowAt(listeners[i], {100 + 30 * i, 450, 60, 60}));
  const WindowId a = windows[0], b = windows[1], c = windows[2];
  // Raising each in turn puts them a, b, c from the bottom before the table starts.
  for (WindowId window : windows) desktop_->Restack(window, StackPlace::kTop, 0, false);
  ASSERT_TRUE(WaitFor([&] {
    std::vector<ptrdiff_t> levels = Levels(windows);
    return levels[0] < levels[1] && levels[1] < levels[2];
  }));

  // (what is asked, the order it must give from the bottom up)
  struct Case {
    WindowId window;
    StackPlace place;
    WindowId reference;
    std::vector<WindowId> order;
  };
  // Traced from {a, b, c}: c behind a gives {c, a, b}; a to the bottom gives {a, c, b}; a to the
  // top gives {c, b, a}; a behind b gives {c, a, b}.
  const std::vector<Case> table = {
      {c, StackPlace::kBehind, a, {c, a, b}},
      {a, StackPlace::kBottom, 0, {a, c, b}},
      {a, StackPlace::kTop, 0, {c, b, a}},
      {a, StackPlace::kBehind, b, {c, a, b}},
  };
  for (const Case& step : table) {
    desktop_->Restack(step.window, step.place, step.reference, false);
    EXPECT_TRUE(WaitFor([&] {
      std::vector<ptrdiff_t> levels = Levels(step.order);
      // Each directly on the one below: nothing of ours in between.
      return levels[0] < levels[1] && levels[1] < levels[2] && levels[1] == levels[0] + 1 && levels[2] == levels[1] + 1;
    })) << "step " << (&step - table.data()) << " of the table";
  }

  desktop_->Restack(b, StackPlace::kTopmost, 0, false);
  // The desktop answers at once; the window manager's _NET_WM_STATE_ABOVE is polled below.
  EXPECT_TRUE(desktop_->IsTopmost(b));
  EXPECT_TRUE(WaitFor([&] {
    std::vector<long> state = Property(b, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), static_cast<long>(XInternAtom(display(), "_NET_WM_STATE_ABOVE",
                                                                               False))) != state.end();
  }));
  desktop_->Restack(b, StackPlace::kNoTopmost, 0, false);
  // Cleared at once as well, without waiting for the window manager.
  EXPECT_FALSE(desktop_->IsTopmost(b));
}

TEST_F(DesktopServicesTest, ParentedWindowIsAChildOfItsParentAndComesBack) {
  RecordingListener parent_listener, child_listener;
  WindowId parent = ShowAt(parent_listener, {200, 300, 200, 150});
  WindowId child = ShowAt(child_listener, {20, 30, 40, 40});
  // The child's 20,30 now counts inside the parent at 200,300, so it must appear at 220,330 on the
  // screen.
  desktop_->SetParent(child, parent);
  ASSERT_TRUE(WaitFor([&] { return Mapped(child) && ScreenOrigin(child) == Point{220, 330}; }))
      << "the control is not at 20,30 in its parent: at " << ScreenOrigin(child).x << "," << ScreenOrigin(child).y
      << (ParentOf(child) == parent ? " inside it" : " outside it") << (Mapped(child) ? ", shown" : ", hidden");
  // Its X parent is the parent's own window, not the window manager's frame.
  EXPECT_EQ(ParentOf(child), parent);
  // Both windows carry the default title "ixo"; only the top-level one may be found.
  EXPECT_EQ(desktop_->FindByTitle("ixo"), parent) << "a control was taken for a top-level window";

  // The control moves with its parent.
  desktop_->SetBounds(parent, {250, 320, 200, 150});
  // 250 + 20 and 320 + 30: the child follows its parent's move, while its own bounds stay
  // relative.
  ASSERT_TRUE(WaitFor([&] { return ScreenOrigin(child) == Point{270, 350}; }));
  EXPECT_EQ(desktop_->Bounds(child), (Rect{20, 30, 40, 40}));

  // Back on the desktop where it was on the screen.
  desktop_->SetParent(child, 0);
  // Polled until the child's top-level ancestor is no longer the parent's.
  ASSERT_TRUE(WaitFor([&] { return Mapped(child) && TopLevelOf(child) != TopLevelOf(parent); }));
  // It keeps the screen place it had inside the parent, 270,350.
  EXPECT_TRUE(WaitFor([&] { return ScreenOrigin(child) == Point{270, 350}; }));

  // Destroying a parent leaves its controls alive.
  desktop_->SetParent(child, parent);
  desktop_->DestroyWindow(parent);
  // Taken out of windows_ so TearDown does not destroy it a second time.
  windows_.erase(std::find(windows_.begin(), windows_.end(), parent));
  Settle();
  EXPECT_TRUE(desktop_->IsVisible(child));
  // The child is still shown and is no longer inside the destroyed window.
  EXPECT_NE(ParentOf(child), parent);
}

TEST_F(DesktopServicesTest, FrameIsZeroWithoutDecorationsAndTheWindowManagersOtherwise) {
  RecordingListener plain_listener, framed_listener;
  WindowId plain = ShowAt(plain_listener, {600, 400, 80, 80});
  // Windows made by ShowAt carry no decoration, so both sides read 0.
  EXPECT_EQ(desktop_->Frame(plain).top, 0);
  EXPECT_EQ(desktop_->Frame(plain).left, 0);

  WindowId framed = ShowAt(framed_listener, {700, 400, 80, 80});
  desktop_->SetBorder(framed, BorderStyle::kSizeable, {});
  // Decoration is added by the window manager later, so the top extent is polled.
  ASSERT_TRUE(WaitFor([&] { return desktop_->Frame(framed).top > 0; })) << "no frame reported for a captioned window";
  const std::vector<long> extents = Property(framed, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  const FrameExtents frame = desktop_->Frame(framed);
  // _NET_FRAME_EXTENTS is left, right, top, bottom; Frame must give the same four numbers.
  EXPECT_EQ((std::vector<long>{frame.left, frame.right, frame.top, frame.bottom}), extents);

  desktop_->SetBorder(framed, BorderStyle::kNone, {});
  // Without decoration the top is 0 at once, with no wait.
  EXPECT_EQ(desktop_->Frame(framed).top, 0);
}

TEST_F(DesktopServicesTest, MonitorsHoldTheScreen) {
  std::vector<Monitor> monitors = desktop_->All();
  ASSERT_FALSE(monitors.empty());
  const Size screen{DisplayWidth(display(), DefaultScreen(display())), DisplayHeight(display(), DefaultScreen(display()))};
  // The first monitor must cover the whole X screen from 0,0.
  EXPECT_EQ(monitors[0].bounds, (Rect{0, 0, screen.width, screen.height}));
  const Rect work = monitors[0].work_area;
  // The work area may be smaller than the screen but must be non-empty and lie inside it.
  EXPECT_TRUE(work.width > 0 && work.height > 0 && work.left >= 0 && work.top >= 0 &&
              work.left + work.width <= screen.width && work.top + work.height <= screen.height);
}

TEST_F(DesktopServicesTest, AppBarReservesItsStripAndHearsOfWorkAreaChanges) {
  const int screen_height = DisplayHeight(display(), DefaultScreen(display()));
  RecordingListener bar_listener, other_listener;
  // A strip 100 wide down the whole left edge; the other window is never shown.
  WindowId bar = ShowAt(bar_listener, {0, 0, 100, screen_height});
  WindowId other = NewWindow(other_listener);
  desktop_->RegisterAppBar(bar);
  desktop_->RegisterAppBar(other);
  ASSERT_TRUE(WaitFor([&] { return Mapped(bar); }));
  const Atom dock = XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DOCK", False);
  // The window type holds exactly the dock atom and nothing else.
  EXPECT_EQ(Property(bar, "_NET_WM_WINDOW_TYPE"), (std::vector<long>{static_cast<long>(dock)}));

  const Rect strip{0, 0, 100, screen_height};
  // Nothing else holds the left edge yet, so the strip is granted as asked.
  EXPECT_EQ(desktop_->QueryAppBarPosition(bar, ScreenEdge::kLeft, strip), strip);
  desktop_->SetAppBarPosition(bar, ScreenEdge::kLeft, strip);
  // Twelve values: left 100 and its y span 0 to screen_height - 1, the end inclusive; every other
  // edge is 0.
  EXPECT_EQ(Property(bar, "_NET_WM_STRUT_PARTIAL"),
            (std::vector<long>{100, 0, 0, 0, 0, screen_height - 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Property(bar, "_NET_WM_STRUT"), (std::vector<long>{100, 0, 0, 0}));

  // kAppBar with kAppBarPositionChanged as its first value and 0 as its second.
  const RecordingListener::Message changed{PrivateMessageNumber(PrivateMessage::kAppBar), kAppBarPositionChanged, 0};
  // The window manager shrinks the work area by the strut; only then is the notice expected.
  ASSERT_TRUE(WaitFor([&] { return desktop_->All()[0].work_area.left == 100; }))
      << "the window manager never took the strip off the work area";
  EXPECT_TRUE(WaitFor([&] {
    return std::count(bar_listener.messages.begin(), bar_listener.messages.end(), changed) > 0;
  })) << "the app bar did not hear of the work area change";

  // (who asks, the edge, the strip wanted, the strip granted): another bar goes
  // beside this one; this bar keeps its place; a strip is cut to the screen.
  struct Case {
    WindowId window;
    ScreenEdge edge;
    Rect wanted;
    Rect granted;
  };
  // The other bar's left strip goes beside this one at 100; a top strip at -20,-10, 40 high, is
  // cut to the screen: left 0, top 0, 30 high (-10 + 40), and the screen's full width.
  const std::vector<Case> table = {
      {other, ScreenEdge::kLeft, {0, 0, 50, screen_height}, {100, 0, 50, screen_height}},
      {bar, ScreenEdge::kLeft, strip, strip},
      {other, ScreenEdge::kTop, {-20, -10, 5000, 40}, {0, 0, DisplayWidth(display(), 0), 30}},
  };
  for (const Case& query : table)
    EXPECT_EQ(desktop_->QueryAppBarPosition(query.window, query.edge, query.wanted), query.granted)
        << "a strip at " << query.wanted.left << "," << query.wanted.top;

  desktop_->RemoveAppBar(bar);
  // The strut is gone at once; the work area's recovery is polled below.
  EXPECT_TRUE(Property(bar, "_NET_WM_STRUT_PARTIAL").empty());
  EXPECT_TRUE(WaitFor([&] { return desktop_->All()[0].work_area.left == 0; }))
      << "the work area did not get the strip back";
  EXPECT_TRUE(WaitFor([&] { return Mapped(bar); }));
  // The bar stays shown but is no longer typed as a dock.
  EXPECT_NE(Property(bar, "_NET_WM_WINDOW_TYPE"), (std::vector<long>{static_cast<long>(dock)}));
}

}  // namespace
}  // namespace ixo::platform
