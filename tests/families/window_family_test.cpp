/*
 * Tests of the "window" command family, each run through the WindowTest fixture: a test starts the
 * engine, sends commands with the "window" prefix added, and checks the answers against the
 * engine's window records, the virtual desktop's shown windows and the reports. Position saves and
 * loads go through the runner's settings store. A subclass swaps in a real SQLite store so that a
 * database trigger can make a save fail halfway.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "image/bmp_codec.h"
#include "interp/variables.h"
#include "settings/sqlite_settings_store.h"
#include "tests/windows/window_test.h"
#include "windows/window_position_store.h"

namespace ixo {
namespace {

using Rects = std::vector<platform::Rect>;

class WindowFamilyTest : public WindowTest {
 protected:
  // The path is taken by value so the "window" word can be put in front without touching the
  // caller's vector; the answer is passed back unchanged, and tests compare it to text or test it
  // as a truth value.
  Result Window(std::vector<std::string> path, std::vector<std::string> parameters = {}) {
    path.insert(path.begin(), "window");
    return Command(path, parameters);
  }
  // Looks the engine window's native handle up on the virtual desktop and dereferences it
  // unchecked, so index must name an open slot.
  const platform::VirtualWindow& Shown(int index) { return *desktop().window(window(index).native); }

  // Saves a position, makes the store refuse writes saying "the disk is full"
  // (refuse_writes answers whether it could), then saves another: the refusal
  // is reported with the store's reason, and nothing of the refused save is
  // kept, so the earlier position comes back whole.
  void ExpectARefusedSaveKeepsTheEarlierPosition(const std::function<bool()>& refuse_writes) {
    // The first save must produce no report, so that a saved position surely exists before writes
    // are refused.
    Start("");
    Place(0, {70, 80, 40, 30});
    Window({"main", "pos", "save"}, {"dial"});
    ASSERT_EQ(AllReports(), "");
    // ASSERT stops the test when the refusal could not be set up, since the rest would then test
    // nothing.
    ASSERT_TRUE(refuse_writes());

    // A different rectangle, so that loading afterwards proves the old 70,80,40,30 came back
    // rather than whatever was last placed.
    Place(0, {10, 20, 50, 60});
    Window({"main", "pos", "save"}, {"dial"});
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find(message::kPositionNotSaved), std::string::npos) << reports()[0];
    EXPECT_NE(reports()[0].find("the disk is full"), std::string::npos) << reports()[0];
    EXPECT_EQ(Window({"main", "pos", "load"}, {"dial"}), "1");
    EXPECT_EQ(Bounds(0), (platform::Rect{70, 80, 40, 30}));
  }
};

TEST_F(WindowFamilyTest, CreateGivesTheLowestFreeSlotAVisibleMovableTopmostWindow) {
  Start("");
  // Slot 0 is the main window, so the first created window gets 1 and, with slots 0, 1 and 2 open,
  // the count reads 3.
  EXPECT_EQ(Window({"create"}), "1");
  EXPECT_EQ(Window({"create"}), "2");
  Window({"1", "close"});
  EXPECT_EQ(Window({"create"}), "1") << "a closed slot is used again";

  const EngineWindow& created = window(1);
  EXPECT_TRUE(Shown(1).visible);
  EXPECT_TRUE(created.movable);
  EXPECT_EQ(created.move_axis, MoveAxis::kBoth);
  EXPECT_TRUE(created.stay_on_top);
  EXPECT_TRUE(Shown(1).style.topmost);
  EXPECT_TRUE(Shown(1).style.tool_window);
  EXPECT_TRUE(created.close_on_escape);
  EXPECT_TRUE(created.close_on_right_click);
  EXPECT_FALSE(created.can_go_out);
  EXPECT_EQ(created.parent_index, -1);
  EXPECT_EQ(Window({"count"}), "3");
}

TEST_F(WindowFamilyTest, CreateReadsItsSwitches) {
  Start("");
  // Judging by the checks below, the switches run: visible, group, move axis ("xonly" giving
  // horizontal), stay on top, close on Escape, close on right click, may go off screen.
  EXPECT_EQ(Window({"create"}, {"0", "clocks", "xonly", "0", "0", "0", "1"}), "1");
  const EngineWindow& created = window(1);
  EXPECT_FALSE(Shown(1).visible);
  EXPECT_EQ(created.group_name(), "clocks");
  EXPECT_EQ(created.move_axis, MoveAxis::kHorizontal);
  EXPECT_FALSE(created.stay_on_top);
  EXPECT_FALSE(created.close_on_escape);
  EXPECT_FALSE(created.close_on_right_click);
  EXPECT_TRUE(created.can_go_out);

  // Creating through window 1 makes the new window its child; the third switch "no" leaves it
  // immovable.
  EXPECT_EQ(Window({"1", "create"}, {"1", "", "no"}), "2");
  EXPECT_EQ(Window({"2", "getparentid"}), "1");
  EXPECT_FALSE(window(2).movable);
  EXPECT_FALSE(window(2).stay_on_top) << "a child never stays on top";
  EXPECT_EQ(Shown(2).parent, window(1).native);
}

TEST_F(WindowFamilyTest, TheMainWindowCannotBeClosedByTheFamily) {
  Start("");
  EXPECT_FALSE(Window({"main", "close"}));
  EXPECT_NE(windows().at(0), nullptr);
  EXPECT_NE(AllReports().find("The window index is invalid."), std::string::npos);
}

TEST_F(WindowFamilyTest, ANewLeftIsReadBackOnlyAfterTheIdlePass) {
  Start("");
  Window({"create"});
  Advance(0);
  // A left edge is only recorded here; the idle pass run by Advance(0) moves the window, and only
  // then is it read back.
  Window({"1", "left"}, {"120"});
  EXPECT_EQ(Window({"1", "left"}), "0");
  Advance(0);
  EXPECT_EQ(Window({"1", "left"}), "120");
  Window({"1", "width"}, {"80"});
  EXPECT_EQ(Window({"1", "width"}), "80") << "sizes change at once";
}

TEST_F(WindowFamilyTest, GroupListsCountClosedSlotsAsUngrouped) {
  Start("");
  for (const char* group : {"a", "b", "a", ""}) Window({"create"}, {"1", group});
  Window({"2", "close"});
  // Members are joined with "^^", in slot order.
  EXPECT_EQ(Window({"group", "getlist"}, {"a"}), "1^^3");
  EXPECT_EQ(Window({"group", "count"}, {"a"}), "2");
  EXPECT_EQ(Window({"group", "getlist"}, {""}), "0^^2^^4") << "main, the closed slot and the ungrouped window";
  EXPECT_EQ(Window({"group", "getlist"}, {"none"}), "");
  Window({"3", "group", "set"}, {"b"});
  EXPECT_EQ(Window({"3", "group", "get"}), "b");
  Window({"3", "group", "set"}, {""});
  EXPECT_FALSE(Window({"3", "group", "get"}));
}

TEST_F(WindowFamilyTest, AFramedWindowIsLeftWhereTheUserPutsItUnlessKeptManaged) {
  Start("");
  Window({"create"});
  Advance(0);  // the newest window's first idle pass leaves it alone
  Window({"1", "borderstyle"}, {"3"});
  EXPECT_FALSE(window(1).managed_position);
  EXPECT_EQ(Shown(1).border, platform::BorderStyle::kSizeable);
  // Border style 3 shows a sizeable frame 26 pixels tall at the top, and without the second switch
  // the position is no longer managed.
  EXPECT_EQ(Window({"1", "border", "top"}), "26");
  // Stored positions are in hundredths of a pixel, so 50000 asks for a left edge of 500.
  window(1).stored_x = 50000;
  Advance(0);
  EXPECT_NE(Bounds(1).left, 500) << "idle time leaves it alone";

  Window({"1", "borderstyle"}, {"3", "1"});
  EXPECT_TRUE(window(1).managed_position);
  Advance(0);
  // Managed again, the idle pass puts the frame's outer edge at 500, and Bounds reports the inner
  // left 4 pixels further in.
  EXPECT_EQ(Bounds(1).left, 504) << "the frame's outer left is at 500";
  Window({"1", "borderstyle"}, {"1"});
  EXPECT_TRUE(window(1).managed_position);
  EXPECT_EQ(Window({"1", "border", "top"}), "0");
}

TEST_F(WindowFamilyTest, ShapeFromAPictureMakesItsKeyColouredPixelsHoles) {
  Start("");
  // 4×2: magenta, red, red, magenta; then a full row of red.
  graphics::Image picture(4, 2);
  // Pixels are stored as blue, green, red bytes, so red is {0, 0, 255}.
  const uint8_t magenta[3] = {255, 0, 255}, red[3] = {0, 0, 255};
  for (int x = 0; x < 4; ++x) {
    std::copy_n(x == 0 || x == 3 ? magenta : red, 3, picture.row(0) + x * 3);
    std::copy_n(red, 3, picture.row(1) + x * 3);
  }
  const std::string file = testing::TempDir() + "shape_" + std::to_string(getpid()) + ".bmp";
  std::vector<uint8_t> bytes = graphics::EncodeBmp(picture, 24);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  Window({"main", "shape", "load"}, {file, "1", "1"});
  // Rectangles are {x, y, width, height}: in row 0 only pixels 1 and 2 stay, while row 1 is whole.
  EXPECT_EQ(Shown(0).shape, (Rects{{1, 0, 2, 1}, {0, 1, 4, 1}}));
  EXPECT_EQ(Bounds(0).width, 4);
  EXPECT_EQ(window(0).back_buffer->width(), 4) << "painted with the picture";
  Place(0, {100, 100, 4, 2});
  // A window of 0 means the point hit no window, because a hole in the shape lets the click
  // through.
  EXPECT_EQ(desktop().WindowAt({100, 100}).window, 0u) << "a hole takes no clicks";
  EXPECT_EQ(desktop().WindowAt({101, 100}).window, window(0).native);
  std::filesystem::remove(file);

  Window({"main", "shape", "load"}, {"/no/such/file.bmp"});
  EXPECT_EQ(Shown(0).shape, (Rects{{1, 0, 2, 1}, {0, 1, 4, 1}})) << "a missing file changes nothing";
}

TEST_F(WindowFamilyTest, APolygonFromAnArrayGivesATriangularWindow) {
  Start("");
  int element = 0;
  // The array holds the corners (0,0), (100,0) and (50,80) as x,y pairs.
  for (const char* value : {"0", "0", "100", "0", "50", "80"})
    AssignVariable(engine(), "corners[" + std::to_string(element++) + "]", value);
  Window({"main", "shape", "polygon"}, {"corners"});
  EXPECT_GE(Bounds(0).width, 100);
  EXPECT_GE(Bounds(0).height, 80);
  Place(0, {0, 0, 100, 80});
  EXPECT_EQ(desktop().WindowAt({50, 2}).window, window(0).native);
  EXPECT_EQ(desktop().WindowAt({50, 78}).window, window(0).native) << "near the tip";
  // At y = 70 the sides lie at 50·70/80 = 43.75 and 100 − 43.75 = 56.25, so x = 5 and x = 95 fall
  // outside.
  EXPECT_EQ(desktop().WindowAt({5, 70}).window, 0u) << "outside the slanted side";
  EXPECT_EQ(desktop().WindowAt({95, 70}).window, 0u);
}

TEST_F(WindowFamilyTest, AKeyColourFollowsWhatIsPainted) {
  Start("");
  Place(0, {0, 0, 3, 1});
  EXPECT_EQ(Window({"main", "transparency"}, {"255"}), "1");
  graphics::Image& buffer = *window(0).back_buffer;
  // The back buffer is resized to the window's 3×1 bounds so that each pixel is checked against
  // the key.
  buffer.Resize(3, 1);
  buffer.Fill(0, 0, 255);      // all red: the key
  // Byte 3 starts pixel 1 and byte 1 of a pixel is green, so only the middle pixel differs from
  // the key and becomes the whole shape.
  buffer.row(0)[3 + 1] = 200;  // the middle pixel is not
  PaintWindow(windows(), 0);
  EXPECT_EQ(Shown(0).shape, (Rects{{1, 0, 1, 1}}));

  desktop().set_composited(false);
  // An empty key and opacity 128; with compositing off the answer is "0" and any key shape is
  // dropped.
  EXPECT_EQ(Window({"main", "transparency"}, {"", "128"}), "0") << "no compositor shows no opacity";
  EXPECT_FALSE(Shown(0).shape) << "without a key the window is whole again";
}

TEST_F(WindowFamilyTest, TheStatusIconIsAddedOnceAndThenChanged) {
  Start(Handlers({"statusicon:mouse:down"}));
  Window({"main", "statusicon", "show"}, {"first tip"});
  // The second "show" changes the icon already added. The 80-character tip keeps 63 characters,
  // and balloon icon "2" maps to the warning icon.
  Window({"main", "statusicon", "show"}, {std::string(80, 't'), "", "Title", "Text", "2"});
  const platform::StatusIconContent& icon = *Shown(0).status_icon;
  EXPECT_EQ(icon.tooltip, std::string(63, 't'));
  EXPECT_EQ(icon.balloon_title, "Title");
  EXPECT_EQ(icon.balloon_icon, platform::BalloonIcon::kWarning);
  EXPECT_TRUE(window(0).status_icon_shown);
  ClearEvents();
  desktop().ClickStatusIcon(window(0).native, platform::kIconLeftDown);
  EXPECT_EQ(events(), (std::vector<std::string>{"statusicon:mouse:down"}));
  Window({"main", "statusicon", "hide"});
  EXPECT_FALSE(Shown(0).status_icon);
  EXPECT_FALSE(window(0).status_icon_shown);
}

TEST_F(WindowFamilyTest, APositionSavedIsRestoredAndAnEmptyOneIsNot) {
  Start("");
  engine().header.family_id = "FAM";
  engine().header.object_id = "ABC";
  // With an empty object id its segment is left out, and a name takes the place of the index.
  EXPECT_EQ(WindowPositionKey("FAM", "ABC", 3, ""), "Software\\zodizarez\\FAM\\ABC\\[Pos]\\3\\");
  EXPECT_EQ(WindowPositionKey("FAM", "", 0, "dial"), "Software\\zodizarez\\FAM\\[Pos]\\dial\\");
  EXPECT_EQ(Window({"main", "pos", "load"}, {"dial"}), "0");

  Place(0, {0, 0, 0, 0});
  Window({"main", "pos", "save"}, {"dial"});
  EXPECT_EQ(Window({"main", "pos", "load"}, {"dial"}), "0") << "an empty window is never saved";

  Place(0, {70, 80, 40, 30});
  Window({"main", "pos", "save"}, {"dial"});
  Place(0, {0, 0, 10, 10});
  EXPECT_EQ(Window({"main", "pos", "load"}, {"dial"}), "1");
  EXPECT_EQ(Bounds(0), (platform::Rect{70, 80, 40, 30}));
  // 70 pixels are stored as 7000 hundredths.
  EXPECT_EQ(window(0).stored_x, 7000);
}

TEST_F(WindowFamilyTest, ASaveOnAFailingStoreIsReportedAndTheSavedPositionStaysWhole) {
  ExpectARefusedSaveKeepsTheEarlierPosition([&] {
    settings().FailWrites("the disk is full");
    return true;
  });
}

// A settings store of the test's own, which the test can make refuse writes.
class RefusedPositionTest : public WindowFamilyTest {
 protected:
  // The folder is emptied before the store is first used, since the store opens its database
  // lazily. The runner then uses this store instead of the fixture's.
  RefusedPositionTest() {
    std::filesystem::remove_all(home_);
    runner().set_settings(store_);
  }
  ~RefusedPositionTest() override { std::filesystem::remove_all(home_); }

  // From now on the database refuses every write of a Height value.
  bool RefuseHeights() {
    sqlite3* database = nullptr;
    // Being a BEFORE UPDATE trigger, it fires only when a height row that already exists is
    // changed, so the helper's first save can still write its height.
    bool done = sqlite3_open((home_ / system::kSettingsDatabaseName).c_str(), &database) == SQLITE_OK &&
                sqlite3_exec(database,
                             "CREATE TRIGGER refuse_height BEFORE UPDATE ON key_values "
                             "WHEN NEW.folded_name = 'height' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called whatever sqlite3_open returned, since sqlite3_open can hand back a handle even when
    // opening fails.
    sqlite3_close(database);
    return done;
  }

  // The process id in the folder name keeps concurrent test processes out of each other's
  // databases.
  const std::filesystem::path home_ =
      std::filesystem::path(testing::TempDir()) / ("refused_position_" + std::to_string(getpid()));
  // Opened at its first use, after the test has set the folder up.
  system::SqliteSettingsStore store_{home_ / system::kSettingsDatabaseName};
};

TEST_F(RefusedPositionTest, ASaveTheStoreRefusesIsReportedAndTheSavedPositionStaysWhole) {
  // The database refuses the Height value, one of the four the save writes together.
  ExpectARefusedSaveKeepsTheEarlierPosition([&] { return RefuseHeights(); });
}

TEST_F(RefusedPositionTest, ASaveWithoutAStoreToWriteIntoIsReported) {
  std::filesystem::create_directories(home_.parent_path());
  // A plain file where the folder should be makes opening the database under it fail, so the save
  // reports "cannot be opened".
  std::ofstream(home_) << "a file where the store's folder should be";
  Start("");
  Place(0, {70, 80, 40, 30});
  Window({"main", "pos", "save"}, {"dial"});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(message::kPositionNotSaved), std::string::npos) << reports()[0];
  EXPECT_NE(reports()[0].find("cannot be opened"), std::string::npos) << reports()[0];
}

TEST_F(WindowFamilyTest, PosMovesAndSizesAndRelMovesByAnAmount) {
  Start("");
  Place(0, {10, 20, 30, 40});
  // An empty y leaves y alone. x = 100 is kept as 10000 hundredths, and because a width is also
  // given the window moves at once.
  Window({"main", "pos"}, {"100", "", "50"});
  EXPECT_EQ(window(0).stored_x, 10000);
  EXPECT_EQ(window(0).stored_y, 2000);
  EXPECT_EQ(Bounds(0), (platform::Rect{100, 20, 50, 40})) << "a new size moves it at once";
  // Relative amounts are added to the stored values: 10000 − 500 and 2000 + 500.
  Window({"main", "pos", "rel"}, {"-5", "5"});
  EXPECT_EQ(window(0).stored_x, 9500);
  EXPECT_EQ(window(0).stored_y, 2500);
  EXPECT_FALSE(Window({"main", "pos", "sideways"}));
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

TEST_F(WindowFamilyTest, ZOrderAndFindingWindows) {
  Start("");
  Place(0, {0, 0, 50, 50});
  // Window 1 is created with stay on top off, so at first the main window stays above it.
  Window({"create"}, {"1", "", "", "0"});
  Window({"1", "pos", "now"}, {"10", "10", "50", "50"});
  Window({"main", "title"}, {"Clock"});
  EXPECT_EQ(Window({"frompoint"}, {"20", "20"}), "0") << "the main window is topmost";
  Window({"main", "zorder"}, {"1"});
  EXPECT_EQ(Window({"frompoint"}, {"20", "20"}), "1") << "behind window 1 now";
  EXPECT_FALSE(Window({"frompoint"}, {"900", "900"}));
  // zinsertafter answers "1" only for a window whose title matches whole, as the next check shows.
  EXPECT_EQ(Window({"1", "zinsertafter"}, {"Clock"}), "1");
  EXPECT_EQ(Window({"1", "zinsertafter"}, {"Clo"}), "0") << "titles are matched whole";
  EXPECT_EQ(Window({"exists"}, {"1"}), "1");
  EXPECT_EQ(Window({"exists"}, {"7"}), "0");
}

TEST_F(WindowFamilyTest, AnAppBarReservesItsStripOfTheScreen) {
  Start("");
  Place(0, {0, 0, 100, 30});
  Window({"main", "appbar", "enable"}, {"1"});
  Window({"main", "appbar", "refreshpos"}, {"1"});
  // An app bar on the top edge keeps its 30-pixel height, takes the full 1024-pixel width of the
  // screen, and shrinks the work area from 768 to 738.
  EXPECT_EQ(Bounds(0), (platform::Rect{0, 0, 1024, 30}));
  EXPECT_EQ(desktop().All()[0].work_area, (platform::Rect{0, 30, 1024, 738}));
  Window({"main", "appbar", "enable"}, {"0"});
  EXPECT_EQ(desktop().All()[0].work_area, (platform::Rect{0, 0, 1024, 768}));
}

// "parent" and "group" are each two commands, told apart by the word after them.
TEST_F(WindowFamilyTest, ParentAndGroupChooseTheirCommandByTheNextWord) {
  Start("");
  Place(0, {0, 0, 200, 100});
  Window({"create"});
  Window({"1", "parent"}, {"main"});
  EXPECT_EQ(Window({"1", "getparentid"}), "0") << "without a next word the parent is set";
  EXPECT_EQ(Window({"1", "parent", "width"}), "200");
  EXPECT_EQ(Window({"1", "parent", "height"}), "100");
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(Window({"1", "parent", "sideways"}));
  // "group" followed by an unknown word falls back to the window-index reading, which gives the
  // second report.
  EXPECT_FALSE(Window({"group", "sideways"})) << "read as a window named \"group\"";
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[0].find("Unknown or incomplete command : "), std::string::npos);
  EXPECT_NE(reports()[1].find("The window index is invalid."), std::string::npos);
}

TEST_F(WindowFamilyTest, UnknownPropertiesAndWindowsAreReported) {
  Start("");
  EXPECT_FALSE(Window({"main", "sparkle"}));
  EXPECT_FALSE(Window({"9", "left"}));
  EXPECT_FALSE(Window({"main", "shape", "star"}));
  // The three failed commands give one report each, in the order they ran.
  ASSERT_EQ(reports().size(), 3u);
  EXPECT_NE(reports()[0].find("Unknown or incomplete command : "), std::string::npos);
  EXPECT_NE(reports()[1].find("The window index is invalid."), std::string::npos);
  EXPECT_NE(reports()[2].find("Unknown or incomplete command : "), std::string::npos);
}

}  // namespace
}  // namespace ixo
