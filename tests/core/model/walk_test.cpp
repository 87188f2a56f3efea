// NextInOrder: the walk over a grid in an instrument's data order.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

#include "core/model/data_grid.h"

namespace tervalon {
namespace {

DataOrder Order(int start, bool along_x, bool zigzag, int sensors = 1, int spacing = 0) {
  DataOrder o;
  o.set = 1;
  o.start_point = static_cast<int16_t>(start);
  o.horizontal = along_x ? 1 : 0;
  o.bi_directional = zigzag ? 1 : 0;
  o.sensors = static_cast<int16_t>(sensors);
  o.sensor_spacing = static_cast<int16_t>(spacing);
  return o;
}

// Readings per unit are set directly, so that values Allocate refuses (as damaged files may hold) can be walked.
DataGrid Grid(int w, int h, int rph = 1, int rpv = 1) {
  DataGrid g;
  EXPECT_TRUE(g.Allocate(w, h));
  g.read_per_h_unit = static_cast<int16_t>(rph);
  g.read_per_v_unit = static_cast<int16_t>(rpv);
  return g;
}

// The whole walk as "(x,y) (x,y) ...", stopping after `limit` positions.
std::string Walk(DataGrid& g, const DataOrder& o, bool only_empty = false, size_t limit = 100000) {
  std::string s;
  int x = -7, y = -7;
  size_t n = 0;
  for (bool ok = g.NextInOrder(&o, x, y, only_empty); ok && n < limit; ok = g.NextInOrder(nullptr, x, y, only_empty)) {
    if (!s.empty()) s += ' ';
    s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    ++n;
  }
  return s;
}

struct WalkCase {
  const char* what;
  int w, h, rph, rpv;
  DataOrder order;
  const char* cells;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.what;
}

class WalkExamples : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkExamples, VisitsCellsInOrderThenEnds) {
  const WalkCase& c = GetParam();
  DataGrid g = Grid(c.w, c.h, c.rph, c.rpv);
  EXPECT_EQ(Walk(g, c.order), c.cells) << c.what;
  int x = 0, y = 0;
  EXPECT_FALSE(g.NextInOrder(nullptr, x, y)) << "an ended walk stays ended";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WalkExamples,
    ::testing::Values(
        WalkCase{"top left, along y, zig-zag", 3, 2, 1, 1, Order(0, false, true),
                 "(0,0) (0,1) (1,1) (1,0) (2,0) (2,1)"},
        WalkCase{"top left, along y, parallel", 3, 2, 1, 1, Order(0, false, false),
                 "(0,0) (0,1) (1,0) (1,1) (2,0) (2,1)"},
        WalkCase{"bottom right, along x, parallel", 2, 2, 1, 1, Order(3, true, false), "(1,1) (0,1) (1,0) (0,0)"},
        WalkCase{"two sensors, bottom left, along y, zig-zag", 4, 2, 1, 1, Order(2, false, true, 2, 100),
                 "(0,1) (1,1) (0,0) (1,0) (3,0) (2,0) (3,1) (2,1)"},
        WalkCase{"two sensors, top left, along x, zig-zag", 2, 4, 1, 1, Order(0, true, true, 2, 100),
                 "(0,0) (0,1) (1,0) (1,1) (1,3) (1,2) (0,3) (0,2)"},
        WalkCase{"two sensors, bottom left, along y, parallel", 4, 2, 1, 1, Order(2, false, false, 2, 100),
                 "(0,1) (1,1) (0,0) (1,0) (2,1) (3,1) (2,0) (3,0)"},
        // Two readings per unit across, sensors one cell apart: the next traverse is one cell on,
        // after a whole unit the readings per unit plus one.
        WalkCase{"interleaved parallel traverses", 6, 1, 2, 1, Order(2, false, false, 2, 50),
                 "(0,0) (1,0) (1,0) (2,0) (4,0) (5,0) (5,0) (6,0)"},
        // Sensors wider than the traverse spacing at 4 readings per unit: zig-zag jumps by 5.
        WalkCase{"wide sensors, jump of five", 12, 1, 4, 1, Order(2, false, true, 2, 100),
                 "(0,0) (4,0) (5,0) (1,0) (6,0) (10,0) (11,0) (7,0)"},
        // Parallel walks with several sensors whose line change has no rule of its own carry on
        // like the parallel walk progressing the same way.
        WalkCase{"parallel, two sensors, top left along y", 4, 2, 1, 1, Order(0, false, false, 2, 100),
                 "(1,0) (0,0) (1,1) (0,1) (3,0) (2,0) (3,1) (2,1)"},
        WalkCase{"parallel, two sensors, bottom right along y", 4, 2, 1, 1, Order(3, false, false, 2, 100),
                 "(2,1) (3,1) (2,0) (3,0) (0,1) (1,1) (0,0) (1,0)"},
        WalkCase{"parallel, two sensors, bottom left along x", 2, 4, 1, 1, Order(2, true, false, 2, 100),
                 "(0,2) (0,3) (1,2) (1,3) (0,0) (0,1) (1,0) (1,1)"},
        WalkCase{"parallel, two sensors, top right along x", 2, 4, 1, 1, Order(1, true, false, 2, 100),
                 "(1,1) (1,0) (0,1) (0,0) (1,3) (1,2) (0,3) (0,2)"},
        // This zig-zag would return to its first traverse for ever; it ends there instead.
        WalkCase{"zig-zag returning to its first traverse", 10, 1, 4, 1, Order(2, false, true, 2, 25),
                 "(0,0) (1,0) (3,0) (2,0)"},
        // Sensor groups that reach past the edge give their outside positions; a traverse with
        // no sensor inside the grid ends the walk.
        WalkCase{"group reaching outside", 1, 2, 1, 1, Order(0, false, true, 2, 100), "(1,0) (0,0) (1,1) (0,1)"},
        WalkCase{"readings per unit 0 count as 1", 2, 1, 0, 0, Order(0, true, true), "(0,0) (1,0)"}));

// Every single-sensor order visits every cell exactly once.
TEST(Walk, SingleSensorOrdersCoverTheGridOnce) {
  for (int start = 0; start < 4; ++start) {
    for (int along_x = 0; along_x < 2; ++along_x) {
      for (int zigzag = 0; zigzag < 2; ++zigzag) {
        for (auto [w, h] : {std::pair{3, 4}, std::pair{1, 5}, std::pair{5, 1}, std::pair{1, 1}}) {
          DataGrid g = Grid(w, h);
          DataOrder o = Order(start, along_x, zigzag);
          std::set<std::pair<int, int>> seen;
          int x = 0, y = 0, n = 0;
          for (bool ok = g.NextInOrder(&o, x, y); ok && n <= w * h; ok = g.NextInOrder(nullptr, x, y), ++n) {
            EXPECT_TRUE(g.Contains(x, y));
            seen.insert({x, y});
          }
          EXPECT_EQ(n, w * h) << start << along_x << zigzag << " " << w << "x" << h;
          EXPECT_EQ(seen.size(), static_cast<size_t>(w * h));
        }
      }
    }
  }
}

TEST(Walk, RemainingCountsTheRestOfTheTraverseIncludingTurns) {
  DataGrid g = Grid(3, 2);
  DataOrder o = Order(0, true, true);
  std::string got;
  int x, y, remaining = -1;
  for (bool ok = g.NextInOrder(&o, x, y, false, &remaining); ok; ok = g.NextInOrder(nullptr, x, y, false, &remaining))
    got += std::to_string(remaining);
  EXPECT_EQ(got, "321321");

  DataGrid v = Grid(2, 3);
  DataOrder down = Order(0, false, false);
  got.clear();
  for (bool ok = v.NextInOrder(&down, x, y, false, &remaining); ok;
       ok = v.NextInOrder(nullptr, x, y, false, &remaining))
    got += std::to_string(remaining);
  EXPECT_EQ(got, "321321");

  // Several sensors leave it alone.
  DataGrid s = Grid(4, 2);
  DataOrder two = Order(2, false, true, 2, 100);
  remaining = -1;
  ASSERT_TRUE(s.NextInOrder(&two, x, y, false, &remaining));
  EXPECT_EQ(remaining, -1);
}

TEST(Walk, OnlyEmptyPassesOverFilledCells) {
  DataGrid g = Grid(4, 1);
  g.SetValue(0, 0, 5, kCellValid);
  g.SetValue(2, 0, 0, kCellInvalid);
  EXPECT_EQ(Walk(g, Order(0, true, false), true), "(1,0) (3,0)");
  g.SetValue(1, 0, 5, kCellValid);
  g.SetValue(3, 0, 5, kCellValid);
  EXPECT_EQ(Walk(g, Order(0, true, false), true), "");
  // Positions outside the grid count as empty.
  DataGrid n = Grid(1, 1);
  n.SetValue(0, 0, 1, kCellValid);
  EXPECT_EQ(Walk(n, Order(0, false, true, 2, 100), true), "(1,0)");
}

TEST(Walk, RefusedOrders) {
  int x, y;
  DataGrid g = Grid(3, 3);
  DataOrder unset = Order(0, true, true);
  unset.set = 0;
  EXPECT_FALSE(g.NextInOrder(&unset, x, y));
  for (int start : {-1, 4, 100}) {
    DataOrder bad = Order(start, true, true);
    EXPECT_FALSE(g.NextInOrder(&bad, x, y)) << start;
  }
  DataGrid none;
  DataOrder ok = Order(0, true, true);
  EXPECT_FALSE(none.NextInOrder(&ok, x, y));
  EXPECT_FALSE(g.NextInOrder(nullptr, x, y)) << "no walk was started";
  // A group spanning more cells than a coordinate can hold.
  DataGrid wide = Grid(3, 3, 32767, 32767);
  DataOrder huge = Order(0, false, true, 3, 32767);
  EXPECT_FALSE(wide.NextInOrder(&huge, x, y));
  // Clear ends a running walk.
  ASSERT_TRUE(g.NextInOrder(&ok, x, y));
  g.Clear();
  EXPECT_FALSE(g.NextInOrder(nullptr, x, y));
}

TEST(Walk, KeepsACopyOfTheOrderWithTheSensorCounter) {
  DataGrid g = Grid(4, 2);
  DataOrder o = Order(2, false, true, 2, 100);
  int x, y;
  ASSERT_TRUE(g.NextInOrder(&o, x, y));
  EXPECT_EQ(g.WalkOrder().sensor_counter, 1);
  ASSERT_TRUE(g.NextInOrder(nullptr, x, y));
  EXPECT_EQ(g.WalkOrder().sensor_counter, 2);
  EXPECT_EQ(o.sensor_counter, 0);
}

// Any order on any grid ends, and no several-sensor walk begins the same traverse twice.
TEST(Walk, RandomOrdersAlwaysEnd) {
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 20000; ++trial) {
    const int w = pick(1, 12), h = pick(1, 12);
    DataGrid g;
    ASSERT_TRUE(g.Allocate(w, h));
    g.read_per_h_unit = static_cast<int16_t>(pick(-2, 9));
    g.read_per_v_unit = static_cast<int16_t>(pick(-2, 9));
    if (pick(0, 20) == 0) g.read_per_h_unit = 32767;
    DataOrder o = Order(pick(-1, 4), pick(0, 1), pick(0, 1), pick(-1, 6), pick(-60, 400));
    const bool only_empty = pick(0, 3) == 0;
    if (only_empty) g.SetValue(pick(0, w - 1), pick(0, h - 1), 1, kCellValid);
    // Each traverse holds at most (along + 1) x sensors positions, and there are at most four
    // traverses per first-sensor position.
    const int64_t sensors = std::max<int64_t>(o.sensors, 1);
    const int64_t bound = 4 * (w + h + 2 * 32767LL) * (w + h + 1) * sensors + 10;
    int x, y;
    int64_t n = 0;
    for (bool ok = g.NextInOrder(&o, x, y, only_empty); ok; ok = g.NextInOrder(nullptr, x, y, only_empty)) {
      ASSERT_LT(++n, bound) << "walk does not end, trial " << trial;
      ASSERT_LT(std::abs(x), 200000);
      ASSERT_LT(std::abs(y), 200000);
    }
  }
}

// A traverse is walked at most once in each direction, so the first sensor of a group stands on
// the same position at most twice (once each way along the traverse).
TEST(Walk, SeveralSensorWalksNeverRepeatATraverse) {
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 5000; ++trial) {
    const int w = pick(1, 10), h = pick(1, 10);
    DataGrid g;
    ASSERT_TRUE(g.Allocate(w, h, pick(1, 8), pick(1, 8)));
    DataOrder o = Order(pick(0, 3), pick(0, 1), pick(0, 1), pick(2, 4), pick(0, 200));
    std::multiset<std::pair<int, int>> firsts;
    int x, y;
    for (bool ok = g.NextInOrder(&o, x, y); ok; ok = g.NextInOrder(nullptr, x, y)) {
      if (g.WalkOrder().sensor_counter != 1) continue;
      firsts.insert({x, y});
      ASSERT_LE(firsts.count({x, y}), 2u) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace tervalon
