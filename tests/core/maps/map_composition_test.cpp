// Map composition: the placed grids' box, blocks by reference size, the cache and its time rule.
#include "core/maps/map_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "display/view_test_project.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::GridOf;
using test::GridParams;
using test::MakeMap;
using test::TempDir;
using test::TestValue;
using test::ViewTestProject;
using test::WithEdit;
using test::WithOrder;

// Every cell of block (bx, by) of size gw x gh in `g` holds grid `id`'s reading, or is empty when
// id is 0.
void ExpectBlock(const DataGrid& g, int bx, int by, int gw, int gh, int id) {
  for (int y = 0; y < gh; ++y) {
    for (int x = 0; x < gw; ++x) {
      const CellValue c = g.GetValue(bx * gw + x, by * gh + y);
      if (id == 0) {
        ASSERT_EQ(c.state, kCellEmpty) << "block " << bx << "," << by << " cell " << x << "," << y;
      } else {
        ASSERT_EQ(c, (CellValue{kCellValid, TestValue(id, x, y)}))
            << "block " << bx << "," << by << " cell " << x << "," << y;
      }
    }
  }
}

class MapCompositionTest : public ::testing::Test {
 protected:
  // All grid files count as written long before the clock's now, unless a test says otherwise.
  std::filesystem::path AddGrid(const std::string& name, GridParams params) {
    auto path = p.AddGrid(name, params);
    clock.SetFileTime(path, 100);
    return path;
  }

  TempDir dir;
  ViewTestProject p{dir.path()};
  SettableClock clock{1000};
};

TEST_F(MapCompositionTest, FiveByFourMapKeepsOnlyTheBoxOfPlacedCells) {
  AddGrid("A", GridOf(1));
  AddGrid("B", GridOf(2));
  AddGrid("C", GridOf(3));
  // Placed cells in columns 1..3 and rows 1..2; (2,1) and (1,2) are empty blocks inside the box,
  // (3,2) names no document and stays empty too.
  MapGrid map = MakeMap(5, 4, {{1, 1, "A"}, {3, 1, "B"}, {2, 2, "C"}, {3, 2, "Ghost"}});
  DataGrid view;
  int16_t gw = -1, gh = -1;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, &gw, &gh));
  EXPECT_EQ(gw, 4);
  EXPECT_EQ(gh, 3);
  ASSERT_EQ(view.Width(), 3 * 4);
  ASSERT_EQ(view.Height(), 2 * 3);
  EXPECT_EQ(view.read_per_h_unit, 2);
  EXPECT_EQ(view.read_per_v_unit, 1);
  EXPECT_EQ(view.read_per_h_unit_adj, 2);
  ExpectBlock(view, 0, 0, 4, 3, 1);
  ExpectBlock(view, 1, 0, 4, 3, 0);
  ExpectBlock(view, 2, 0, 4, 3, 2);
  ExpectBlock(view, 0, 1, 4, 3, 0);
  ExpectBlock(view, 1, 1, 4, 3, 3);
  ExpectBlock(view, 2, 1, 4, 3, 0);
  EXPECT_TRUE(map.IsComposed());
  EXPECT_EQ(map.CompositionTime(), 1000);
  EXPECT_EQ(view.colours_stale, 1);
}

TEST_F(MapCompositionTest, EmptyAndInvalidCellsOfAGridAreCopiedAsTheyAre) {
  AddGrid("A", WithEdit(GridOf(1), [](DataGrid& g) {
            g.SetValue(0, 0, 0, kCellEmpty);
            g.SetValue(1, 0, 0, kCellInvalid);
          }));
  MapGrid map = MakeMap(1, 1, {{0, 0, "A"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  EXPECT_EQ(view.GetValue(0, 0).state, kCellEmpty);
  EXPECT_EQ(view.GetValue(1, 0).state, kCellInvalid);
  EXPECT_EQ(view.GetValue(2, 0), (CellValue{kCellValid, TestValue(1, 2, 0)}));
}

TEST_F(MapCompositionTest, GridsOfAnotherSizeOrSamplingOrUnreadableAreLeftOut) {
  AddGrid("Ref", GridOf(1));
  AddGrid("OtherRh", GridOf(2, 4, 3, 1, 1));
  AddGrid("OtherRv", GridOf(3, 4, 3, 2, 2));
  AddGrid("Wider", GridOf(4, 5));
  const auto broken = AddGrid("Broken", GridOf(5));
  test::WriteBytes(broken, "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n");  // listed, then damaged
  AddGrid("Good", GridOf(6));
  MapGrid map = MakeMap(
      3, 2, {{0, 0, "Ref"}, {1, 0, "OtherRh"}, {2, 0, "OtherRv"}, {0, 1, "Wider"}, {1, 1, "Broken"}, {2, 1, "Good"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  ASSERT_EQ(view.Width(), 12);
  ASSERT_EQ(view.Height(), 6);
  ExpectBlock(view, 0, 0, 4, 3, 1);
  ExpectBlock(view, 1, 0, 4, 3, 0);
  ExpectBlock(view, 2, 0, 4, 3, 0);
  ExpectBlock(view, 0, 1, 4, 3, 0);
  ExpectBlock(view, 1, 1, 4, 3, 0);
  ExpectBlock(view, 2, 1, 4, 3, 6);
}

TEST_F(MapCompositionTest, ReferenceIsFirstInRowOrderAndOrderComesFromFirstInColumnOrder) {
  DataOrder first_by_column;
  first_by_column.set = 1;
  first_by_column.start_point = kStartBottomRight;
  DataOrder first_by_row = first_by_column;
  first_by_row.start_point = kStartTopRight;
  // "Small" lies in row 0 at column 2: the reference (2 x 2). "Early" lies in column 0, row 1 and
  // matches, so its order wins over the reference's own; "Big" at (1, 1) does not match.
  AddGrid("Small", WithOrder(GridOf(1, 2, 2), first_by_row));
  AddGrid("Big", GridOf(2));
  AddGrid("Early", WithOrder(GridOf(3, 2, 2), first_by_column));
  MapGrid map = MakeMap(3, 2, {{2, 0, "Small"}, {0, 1, "Early"}, {1, 1, "Big"}});
  DataGrid view;
  int16_t gw = 0, gh = 0;
  DataOrder order;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, &gw, &gh, &order));
  EXPECT_EQ(gw, 2);
  EXPECT_EQ(gh, 2);
  EXPECT_EQ(order, first_by_column);
  ASSERT_EQ(view.Width(), 6);
  ExpectBlock(view, 2, 0, 2, 2, 1);
  ExpectBlock(view, 0, 1, 2, 2, 3);
  ExpectBlock(view, 1, 1, 2, 2, 0);
  // An order that is already set is kept.
  map.SetComposed(false);
  DataOrder given = first_by_row;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, nullptr, nullptr, &given));
  EXPECT_EQ(given, first_by_row);
}

TEST_F(MapCompositionTest, NothingToComposeLeavesTargetAndCacheAlone) {
  DataGrid view;
  ASSERT_TRUE(view.Allocate(2, 2));
  view.SetValue(1, 1, 77, kCellValid);
  MapGrid empty = MakeMap(3, 3, {});
  EXPECT_FALSE(ComposeMap(empty, p.project, view, clock));
  MapGrid ghosts = MakeMap(3, 3, {{1, 1, "NoSuchGrid"}});
  int16_t gw = 9;
  EXPECT_FALSE(ComposeMap(ghosts, p.project, view, clock, &gw));
  EXPECT_EQ(gw, 9);
  EXPECT_FALSE(ghosts.IsComposed());
  EXPECT_EQ(view.Width(), 2);
  EXPECT_EQ(view.GetValue(1, 1).value, 77);
}

TEST_F(MapCompositionTest, SameSecondReusesTheCacheWithoutLookingAtFileTimes) {
  AddGrid("A", GridOf(1));
  MapGrid map = MakeMap(2, 1, {{0, 0, "A"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  AddGrid("A", GridOf(2));  // new readings in the file; the cache does not know yet
  clock.SetFileTime(p.project.DocumentPath("A", kGeoData), 1000);
  clock.ResetFileTimeQueries();
  DataGrid again;
  int16_t gw = 0;
  ASSERT_TRUE(ComposeMap(map, p.project, again, clock, &gw));
  EXPECT_EQ(clock.FileTimeQueries(), 0);
  EXPECT_EQ(gw, 4);  // outputs are given from the cache too
  ExpectBlock(again, 0, 0, 4, 3, 1);
}

TEST_F(MapCompositionTest, LaterSecondRebuildsOnlyWhenAPlacedFileChanged) {
  const auto a = AddGrid("A", GridOf(1));
  MapGrid map = MakeMap(1, 1, {{0, 0, "A"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  AddGrid("A", GridOf(2));  // file time set back to 100: looks untouched
  clock.SetNow(1005);
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  EXPECT_GT(clock.FileTimeQueries(), 0);
  ExpectBlock(view, 0, 0, 4, 3, 1);
  EXPECT_EQ(map.CompositionTime(), 1005);  // stored on every request

  clock.SetFileTime(a, 1006);  // touched
  clock.SetNow(1007);
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  ExpectBlock(view, 0, 0, 4, 3, 2);
}

TEST_F(MapCompositionTest, FileWrittenInTheSecondOfTheLastCompositionCountsAsNewer) {
  const auto a = AddGrid("A", GridOf(1));
  MapGrid map = MakeMap(1, 1, {{0, 0, "A"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));  // at 1000
  AddGrid("A", GridOf(2));
  clock.SetFileTime(a, 1000);  // written later within the same second
  clock.SetNow(1001);
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  ExpectBlock(view, 0, 0, 4, 3, 2);
}

TEST_F(MapCompositionTest, CachedCompositionStillGivesTheDataOrder) {
  DataOrder o;
  o.set = 1;
  o.bi_directional = 1;
  o.start_point = kStartBottomLeft;
  AddGrid("A", WithOrder(GridOf(1), o));
  MapGrid map = MakeMap(1, 1, {{0, 0, "A"}});
  DataGrid view;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock));
  DataOrder order;
  int16_t gh = 0;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, nullptr, &gh, &order));
  EXPECT_EQ(order, o);
  EXPECT_EQ(gh, 3);
}

TEST_F(MapCompositionTest, UnreadableGridsAreNamedInStorageOrderOnceAndTheRestIsComposed) {
  AddGrid("Ref", GridOf(1));
  const auto broken = AddGrid("Broken", GridOf(2));
  test::WriteBytes(broken, "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n");  // listed, then damaged
  const auto missing = AddGrid("Missing", GridOf(3));
  std::filesystem::remove(missing);
  AddGrid("Good", GridOf(4));
  // Composition walks by column, storage order is by row: "Broken" (1, 0) comes before
  // "Missing" (0, 1) although the composition meets "Missing" first. "Broken" is placed twice.
  // "Ghost" is no document of the project at all; "Map" is one of another type, only left out.
  p.AddMap("Map", MakeMap(1, 1, {}));
  MapGrid map = MakeMap(3, 3,
                        {{0, 0, "Ref"},
                         {1, 0, "Broken"},
                         {2, 0, "Good"},
                         {0, 1, "Missing"},
                         {2, 1, "Broken"},
                         {0, 2, "Map"},
                         {1, 2, "Ghost"}});
  DataGrid view;
  std::vector<std::string> unreadable = {"left over"};
  ComposeFailure failure = ComposeFailure::TooLarge;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, nullptr, nullptr, nullptr, &unreadable, &failure));
  EXPECT_EQ(unreadable, (std::vector<std::string>{"Broken", "Missing", "Ghost"}));
  EXPECT_EQ(failure, ComposeFailure::None);
  ExpectBlock(view, 0, 0, 4, 3, 1);
  ExpectBlock(view, 1, 0, 4, 3, 0);
  ExpectBlock(view, 2, 0, 4, 3, 4);
  ExpectBlock(view, 0, 1, 4, 3, 0);
  ExpectBlock(view, 2, 1, 4, 3, 0);

  // The cache remembers them: a reuse in the same second names the same grids.
  std::vector<std::string> again;
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, nullptr, nullptr, nullptr, &again));
  EXPECT_EQ(again, unreadable);

  // Mended and rebuilt in a later second: nothing left to name.
  AddGrid("Broken", GridOf(2));
  AddGrid("Missing", GridOf(3));
  clock.SetFileTime(broken, 1001);
  clock.SetNow(1002);
  ASSERT_TRUE(ComposeMap(map, p.project, view, clock, nullptr, nullptr, nullptr, &again));
  EXPECT_EQ(again, (std::vector<std::string>{"Ghost"}));
  ExpectBlock(view, 1, 0, 4, 3, 2);
  ExpectBlock(view, 0, 1, 4, 3, 3);
}

TEST_F(MapCompositionTest, CompositionsBeyondTheGridLimitsAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    int map_w, map_h, gw, gh;
    const char* why;
  };
  const Case cases[] = {
      // 32640 x 32760 cells: each side fits, the 12.8 GB of cells do not.
      {204, 1638, 160, 20, "too many cells"},
      {204, 1, 161, 3, "too wide: 32844 columns"},
      {1, 1093, 4, 30, "too high: 32790 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AddGrid("Small", GridOf(5, c.gw, c.gh));
    MapGrid map = MakeMap(c.map_w, c.map_h, {{0, 0, "Small"}, {c.map_w - 1, c.map_h - 1, "Small"}});
    DataGrid view;
    ASSERT_TRUE(view.Allocate(2, 2));
    view.SetValue(1, 1, 77, kCellValid);
    ComposeFailure failure = ComposeFailure::None;
    EXPECT_FALSE(ComposeMap(map, p.project, view, clock, nullptr, nullptr, nullptr, nullptr, &failure));
    EXPECT_EQ(failure, ComposeFailure::TooLarge);
    EXPECT_EQ(ComposeFailureMessage(failure), "The map is too large to make one grid of it");
    EXPECT_FALSE(map.IsComposed());
    EXPECT_FALSE(map.ComposedGrid().HasCells());
    EXPECT_EQ(view.Width(), 2);
    EXPECT_EQ(view.GetValue(1, 1).value, 77);
  }
}

TEST_F(MapCompositionTest, NothingPlacedIsNoFailureWithAMessage) {
  MapGrid ghosts = MakeMap(3, 3, {{1, 1, "NoSuchGrid"}});
  DataGrid view;
  ComposeFailure failure = ComposeFailure::None;
  EXPECT_FALSE(ComposeMap(ghosts, p.project, view, clock, nullptr, nullptr, nullptr, nullptr, &failure));
  EXPECT_EQ(failure, ComposeFailure::NothingPlaced);
  EXPECT_EQ(ComposeFailureMessage(failure), "");
}

TEST_F(MapCompositionTest, ComposingIntoTheCacheItselfMakesNoCopy) {
  AddGrid("A", GridOf(1));
  MapGrid map = MakeMap(2, 1, {{1, 0, "A"}});
  ASSERT_TRUE(ComposeMap(map, p.project, map.ComposedGrid(), clock));
  ExpectBlock(map.ComposedGrid(), 0, 0, 4, 3, 1);
  EXPECT_EQ(map.ComposedGrid().CellMemory(), 4u * 3u * sizeof(DataPoint));
}

TEST(SystemClockTest, FileTimeFollowsTheFileSystem) {
  TempDir dir;
  SystemClock clock;
  EXPECT_FALSE(clock.FileTime(dir / "missing").has_value());
  test::WriteBytes(dir / "f", "x");
  std::filesystem::last_write_time(dir / "f", std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  const auto t = clock.FileTime(dir / "f");
  ASSERT_TRUE(t.has_value());
  EXPECT_NEAR(static_cast<double>(clock.Now() - *t), 7200.0, 5.0);
}

}  // namespace
}  // namespace tervalon
