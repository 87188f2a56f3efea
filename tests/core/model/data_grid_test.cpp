// DataGrid: cells, statistics, display bounds, corrected-aspect grids.
#include "core/model/data_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/model/display_settings.h"

namespace tervalon {
namespace {

// A grid from rows of text: a number is a valid reading, "x" empty, "X" invalid.
DataGrid Make(std::initializer_list<std::initializer_list<const char*>> rows) {
  // The first row sets the width, so there must be at least one row. A longer row would lose its
  // extra cells without notice, since SetValue refuses positions outside the grid and its result
  // is not checked here.
  DataGrid g;
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.begin()->size());
  EXPECT_TRUE(g.Allocate(w, h));
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (const char* c : row) {
      std::string s = c;
      if (s == "X") {
        g.SetValue(x, y, 0, kCellInvalid);
      } else if (s != "x") {
        // An "x" needs no write, because Allocate has already left each cell empty.
        g.SetValue(x, y, std::atoi(c), kCellValid);
      }
      ++x;
    }
    ++y;
  }
  return g;
}

TEST(DataPoint, TwelveBytesAndEmptyWhenNew) {
  EXPECT_EQ(sizeof(DataPoint), 12u);
  DataPoint p;
  EXPECT_EQ(p.value, 0);
  EXPECT_EQ(p.state, kCellEmpty);
  EXPECT_EQ(p.colour, 0u);
}

// A reading count of -1 stands for "not given" and leaves the field at 1. Refused cases expect 0
// columns and rows, because each case starts from a new grid.
struct AllocateCase {
  int w, h, rph, rpv;
  bool multiply;
  bool ok;
  int cols, rows;
  int16_t field_h, field_v;  // readings-per-unit fields afterwards (surveyed = adjusted)
};

// The table pins the limit of 32767 per side, which applies after multiplying: 20000 units at 2
// readings each would need 40000 columns and is refused. Without multiply, 5 x 4 at 8 readings
// stays 5 x 4 and only the field records the 8.
TEST(DataGrid, Allocate) {
  const AllocateCase cases[] = {
      {3, 2, -1, -1, false, true, 3, 2, 1, 1},
      {20, 20, 2, 1, true, true, 40, 20, 2, 1},  // metres x readings per metre
      {5, 4, 8, -1, false, true, 5, 4, 8, 1},
      {32767, 1, -1, -1, false, true, 32767, 1, 1, 1},
      {0, 5, -1, -1, false, false, 0, 0, 1, 1},
      {5, -1, -1, -1, false, false, 0, 0, 1, 1},
      {2, 2, -1, 3, true, false, 0, 0, 1, 1},  // multiply needs both
      {32768, 1, -1, -1, false, false, 0, 0, 1, 1},
      {20000, 1, 2, 1, true, false, 0, 0, 1, 1},
      {2, 2, 0, 1, false, false, 0, 0, 1, 1},
      {2, 2, 1, 40000, false, false, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    DataGrid g;
    EXPECT_EQ(g.Allocate(c.w, c.h, c.rph, c.rpv, c.multiply), c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(g.Width(), c.cols);
    EXPECT_EQ(g.Height(), c.rows);
    EXPECT_EQ(g.Cells().size(), static_cast<size_t>(c.cols) * static_cast<size_t>(c.rows));
    EXPECT_EQ(g.read_per_h_unit, c.field_h);
    EXPECT_EQ(g.read_per_h_unit_adj, c.field_h);
    EXPECT_EQ(g.read_per_v_unit, c.field_v);
    EXPECT_EQ(g.read_per_v_unit_adj, c.field_v);
    EXPECT_TRUE(std::all_of(g.Cells().begin(), g.Cells().end(), [](const DataPoint& p) { return p == DataPoint{}; }));
  }
  // A refused Allocate leaves the grid as it was; Clear keeps the readings per unit.
  DataGrid g;
  // The grid starts with readings per unit other than 1, so that a refusal or a Clear that reset
  // them would show.
  ASSERT_TRUE(g.Allocate(2, 3, 4, 2));
  g.SetValue(1, 1, 9, kCellValid);
  EXPECT_FALSE(g.Allocate(0, 3));
  EXPECT_EQ(g.GetValue(1, 1), (CellValue{kCellValid, 9}));
  g.Clear();
  EXPECT_EQ(g.Width(), 0);
  EXPECT_FALSE(g.HasCells());
  EXPECT_EQ(g.read_per_h_unit, 4);
  EXPECT_EQ(g.read_per_v_unit_adj, 2);
}

TEST(DataGrid, CellAccessInsideAndOutside) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(3, 2));
  g.colours_stale = 0;
  EXPECT_TRUE(g.SetValue(2, 1, -20, kCellValid));
  EXPECT_EQ(g.colours_stale, 1);
  // Cells are stored row by row, so (2, 1) in a grid 3 wide is index 5, the last one.
  EXPECT_EQ(g.Cells()[2 + 3 * 1].value, -20);
  EXPECT_TRUE(g.SetValue(0, 1, 77, kCellInvalid));
  EXPECT_EQ(g.GetValue(0, 1), (CellValue{kCellInvalid, 0})) << "value hidden unless valid";
  // GetValue reports 0 for a cell that is not valid, but the stored number is still there; code
  // that reads PointAt or Cells directly must check the state itself.
  EXPECT_EQ(g.PointAt(0, 1)->value, 77);
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    EXPECT_EQ(g.GetValue(x, y), (CellValue{kCellEmpty, 0}));
    EXPECT_EQ(g.PointAt(x, y), nullptr);
    // The flag is cleared before each attempt because a refused write must not mark the colours as
    // stale.
    g.colours_stale = 0;
    EXPECT_FALSE(g.SetValue(x, y, 1, kCellValid));
    EXPECT_EQ(g.colours_stale, 0);
  }
  EXPECT_FALSE(g.SetValue(0, 0, 1, 3)) << "no such state";
  EXPECT_FALSE(g.SetValue(0, 0, 1, -1));
  DataGrid none;
  EXPECT_EQ(none.GetValue(0, 0), (CellValue{kCellEmpty, 0}));
}

TEST(DataGrid, CopyFromAndTakeOver) {
  // The grid mixes all three states, and the four readings-per-unit fields get different values
  // below, so a copy that swapped two fields would fail.
  DataGrid src = Make({{"1", "x"}, {"X", "-4"}});
  src.read_per_h_unit = 2;
  src.read_per_v_unit = 3;
  src.read_per_h_unit_adj = 4;
  src.read_per_v_unit_adj = 5;
  src.PointAt(0, 0)->colour = 0xABCDEF;
  DataGrid copy;
  copy.colours_stale = 0;
  copy.CopyFrom(src);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_TRUE(std::equal(copy.Cells().begin(), copy.Cells().end(), src.Cells().begin(), src.Cells().end()));
  EXPECT_EQ(copy.read_per_h_unit, 2);
  EXPECT_EQ(copy.read_per_v_unit, 3);
  EXPECT_EQ(copy.read_per_h_unit_adj, 4);
  EXPECT_EQ(copy.read_per_v_unit_adj, 5);
  EXPECT_EQ(copy.colours_stale, 1);
  EXPECT_EQ(copy.CellMemory(), 4 * sizeof(DataPoint));
  DataGrid large;
  ASSERT_TRUE(large.Allocate(50, 50));
  large.CopyFrom(src);
  EXPECT_EQ(large.CellMemory(), 4 * sizeof(DataPoint)) << "no memory kept from the larger grid";
  DataGrid empty;
  // Copying from a grid without cells empties the target too, rather than keeping the old
  // readings.
  copy.CopyFrom(empty);
  EXPECT_FALSE(copy.HasCells());
  EXPECT_EQ(copy.Width(), 0);

  DataGrid target;
  src.colours_stale = 0;
  // The address is taken before the move; finding it again in the target proves that the cell
  // memory changed hands.
  const DataPoint* cells = src.Cells().data();
  target.TakeOver(src);
  EXPECT_EQ(target.Cells().data(), cells) << "moved, not copied";
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.read_per_v_unit_adj, 5);
  // TakeOver leaves the flag at 0 here, where CopyFrom set it to 1 above.
  EXPECT_EQ(target.colours_stale, 0);
  EXPECT_FALSE(src.HasCells());
  EXPECT_EQ(src.Width() + src.Height(), 0);
  // The bitwise or is 0 only if all four fields are 0. A grid that was taken over therefore does
  // not return to the 1 that a new grid has.
  EXPECT_EQ(src.read_per_h_unit | src.read_per_v_unit | src.read_per_h_unit_adj | src.read_per_v_unit_adj, 0);
}

// The third case maps source (1, 0) to target (2, 1), the only cell of the 5 x 5 request that
// fits. In the fourth the source starts at (-1, -1), so source (0, 0) lands on target (1, 1), and
// the target's first row and column keep their 9s.
TEST(DataGrid, CopyRect) {
  struct Case {
    int sx, sy, tx, ty, cols, rows;
    bool valid_only;
    const char* expect;  // target rows after the copy onto a 3 x 2 grid of 9s
  };
  // Source:  1 x 3
  //          X 5 6
  const Case cases[] = {
      {0, 0, 0, 0, 3, 2, false, "1 x 3 / X 5 6"},   {0, 0, 0, 0, 3, 2, true, "1 9 3 / 9 5 6"},
      {1, 0, 2, 1, 5, 5, false, "9 9 9 / 9 9 x"},    // clipped at the target's edge
      {-1, -1, 0, 0, 3, 3, false, "9 9 9 / 9 1 x"},  // source positions outside are skipped
      {0, 0, 1, 0, 0, 2, false, "9 9 9 / 9 9 9"},
  };
  for (const Case& c : cases) {
    DataGrid src = Make({{"1", "x", "3"}, {"X", "5", "6"}});
    // The target is filled with 9, a value the source lacks, so an untouched cell can be told from
    // a copied one.
    DataGrid t = Make({{"9", "9", "9"}, {"9", "9", "9"}});
    t.CopyRect(src, c.sx, c.sy, c.tx, c.ty, c.cols, c.rows, c.valid_only);
    std::string got;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        CellValue v = t.GetValue(x, y);
        got += v.state == kCellValid ? std::to_string(v.value) : v.state == kCellEmpty ? "x" : "X";
        got += x < 2 ? " " : "";
      }
      got += y == 0 ? " / " : "";
    }
    EXPECT_EQ(got, c.expect) << c.sx << "," << c.sy << " -> " << c.tx << "," << c.ty;
  }
  // Overlapping copy within one grid reads the source as it was.
  DataGrid g = Make({{"1", "2", "3", "4"}});
  // Shifting right by one is the direction in which a plain left-to-right copy would read cells it
  // had just written and spread the 1 over the whole row.
  g.CopyRect(g, 0, 0, 1, 0, 3, 1, false);
  EXPECT_EQ(g.GetValue(1, 0).value, 1);
  EXPECT_EQ(g.GetValue(2, 0).value, 2);
  EXPECT_EQ(g.GetValue(3, 0).value, 3);
}

TEST(DataGrid, CountsAndMeans) {
  DataGrid g = Make({{"-3", "x", "X"}, {"-4", "x", "10"}});
  EXPECT_EQ(g.CountEmpty(), 2);
  EXPECT_FALSE(g.IsComplete());
  // Only valid cells enter the sum and the count: -3, -4 and 10 make 3 over three readings.
  ValidMean m = g.MeanOfValid();
  EXPECT_EQ(m.count, 3);
  EXPECT_EQ(m.mean, 1);  // 3 / 3
  EXPECT_EQ(g.MeanOfRect(0, 0, 0, 1), -3) << "-7 / 2 truncates toward zero";
  EXPECT_EQ(g.MeanOfRect(2, 1, 0, 0), 1) << "corners in any order";
  EXPECT_EQ(g.MeanOfRect(1, 0, 1, 1), 0) << "no valid cell";
  EXPECT_EQ(g.MeanOfRect(-5, -5, 50, 50), 1) << "clipped";
  DataGrid full = Make({{"1", "X"}});
  // An invalid cell does not make a grid incomplete; only empty cells do.
  EXPECT_TRUE(full.IsComplete());
  DataGrid none;
  EXPECT_EQ(none.MeanOfValid().count, 0);
  EXPECT_EQ(none.MeanOfValid().mean, 0);
  EXPECT_EQ(none.MeanOfRect(0, 0, 1, 1), 0);
  // Sums of many large readings stay exact.
  DataGrid big = Make({{"2000000000", "2000000000", "1999999999"}});
  // The sum is 5999999999, beyond 32 bits, and a third of it truncates to 1999999999.
  EXPECT_EQ(big.MeanOfValid().mean, 1999999999);
}

// The disc masks as tabled: the largest |dx| per row |dy| = 0 .. r.
const std::vector<std::vector<int>> kMaskTable = {
    {1, 0},
    {2, 2, 1},
    {3, 3, 2, 1},
    {4, 4, 3, 3, 1},
    {5, 5, 4, 4, 3, 1},
    {6, 6, 5, 5, 4, 3, 1},
    {7, 7, 7, 6, 6, 5, 4, 2},
    {8, 8, 8, 7, 7, 6, 5, 4, 2},
    {9, 9, 9, 8, 8, 7, 7, 6, 4, 2},
    {10, 10, 10, 9, 9, 8, 8, 7, 6, 4, 2},
};

// A single valid cell is moved over every offset from the centre, up to 11 cells each way, one
// further than the largest radius, so a mask that is too wide fails as well as one too narrow. For
// radius 1 the table gives widths 1 and 0, which is just the four direct neighbours.
TEST(DataGrid, KernelMeanUsesExactlyTheDiscMask) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(23, 23));
  for (int r = 1; r <= 10; ++r) {
    for (int dy = -11; dy <= 11; ++dy) {
      for (int dx = -11; dx <= 11; ++dx) {
        // Only one valid cell: the mean is its value exactly when the mask covers it.
        ASSERT_TRUE(g.SetValue(11 + dx, 11 + dy, 100, kCellValid));
        const int ady = std::abs(dy);
        // The table starts at radius 1, hence r - 1. The centre cell is left out of its own mean
        // even though the mask row covers it.
        const bool in = ady <= r && std::abs(dx) <= kMaskTable[r - 1][ady] && !(dx == 0 && dy == 0);
        ASSERT_EQ(g.KernelMean(11, 11, r), in ? 100 : 0) << "r=" << r << " dx=" << dx << " dy=" << dy;
        // The probe is emptied again so that the next offset is once more the only valid cell.
        g.SetValue(11 + dx, 11 + dy, 0, kCellEmpty);
      }
    }
  }
  // Radii outside 1 to 10 have no mask, and KernelMean answers 0 for them.
  EXPECT_EQ(DiscMaskWidths(0).size(), 0u);
  EXPECT_EQ(DiscMaskWidths(11).size(), 0u);
}

// The centre value 100 is large enough to show at once if it leaked into a mean. With radius 2 the
// mask covers all eight neighbours, of which six are valid: 21 / 6 gives 3.
TEST(DataGrid, KernelMeanValues) {
  DataGrid g = Make({{"7", "-1", "5"}, {"-2", "100", "X"}, {"3", "x", "9"}});
  EXPECT_EQ(g.KernelMean(1, 1, 1), -1) << "(-1 - 2) / 2 truncates toward zero";
  EXPECT_EQ(g.KernelMean(0, 0, 1), (-1 - 2) / 2) << "edge cells use the part inside";
  EXPECT_EQ(g.KernelMean(1, 1, 2), (7 - 1 + 5 - 2 + 3 + 9) / 6);
  EXPECT_EQ(g.KernelMean(1, 1, 0), 0);
  EXPECT_EQ(g.KernelMean(1, 1, 11), 0);
  DataGrid one = Make({{"5"}});
  // With no valid neighbour the result is 0, not the cell's own reading, so a caller cannot tell
  // this from a true mean of 0.
  EXPECT_EQ(one.KernelMean(0, 0, 1), 0);
}

TEST(DataGrid, ValueRangeSteps) {
  struct Case {
    int places;
    int64_t steps;
  };
  // The range is 900. Two places count it in full, one place in tens (90) and none in hundreds
  // (9). Places above 2 act as 2 and those below 0 act as 0.
  DataGrid g = Make({{"100", "X", "1000"}});
  for (Case c : {Case{1, 90}, Case{0, 9}, Case{2, 900}, Case{5, 900}, Case{-1, 9}}) {
    ValueRangeResult r;
    ASSERT_TRUE(g.ValueRange(c.places, r));
    EXPECT_EQ(r.maximum, 1000);
    EXPECT_EQ(r.minimum, 100);
    EXPECT_EQ(r.steps, c.steps) << c.places;
  }
  ValueRangeResult r;
  ASSERT_TRUE(Make({{"100", "1050"}}).ValueRange(0, r));
  EXPECT_EQ(r.steps, 10) << "9.5 steps round up";
  ASSERT_TRUE(Make({{"-2147483648", "2147483647"}}).ValueRange(2, r));
  // The full 32-bit range has a width that fits neither an int32_t nor its subtraction, so steps
  // must be 64 bits wide.
  EXPECT_EQ(r.steps, 4294967295LL);
  EXPECT_FALSE(Make({{"x", "X"}}).ValueRange(2, r));
}

// The bounds as the sort-based trimming gives them.
bool ReferenceAutoRange(std::vector<int32_t> v, int p, bool centre_zero, int32_t& low, int32_t& high) {
  // Low and high are written only on success, so the caller can fill them beforehand and also
  // check that a refusal leaves the bounds alone.
  const int64_t n = static_cast<int64_t>(v.size());
  if (n == 0) return false;
  // Percentages outside 0 to 100 need no special case. At 110, ten readings give a drop of -1, so
  // the loop does not run and all are kept; at -5 the drop is at least n and the range is refused.
  const int64_t drop = n - n * p / 100;
  if (drop >= n) return false;
  std::sort(v.begin(), v.end());
  const int64_t c = centre_zero ? 0 : (n / 2 < 1 ? v[0] : v[static_cast<size_t>(n / 2)]);
  int64_t lo = 0, hi = n - 1;
  for (int64_t i = 0; i < drop; ++i) {
    // On equal distance the high end goes, so for -5, 0, 5 around 0 the 5 is dropped before the
    // -5.
    if (std::llabs(v[static_cast<size_t>(hi)] - c) >= std::llabs(v[static_cast<size_t>(lo)] - c)) {
      --hi;
    } else {
      ++lo;
    }
  }
  low = v[static_cast<size_t>(lo)];
  high = v[static_cast<size_t>(hi)];
  return true;
}

// A nonzero second argument doubles the width and puts one cell without a reading before each
// value, which AutoRange has to pass over. The width is held at 1 or more because Allocate refuses
// zero.
DataGrid FromValues(const std::vector<int32_t>& v, int invalid_every = 0) {
  DataGrid g;
  const int w = static_cast<int>(v.size()) * (invalid_every ? 2 : 1);
  EXPECT_TRUE(g.Allocate(std::max(w, 1), 1));
  int x = 0;
  for (int32_t value : v) {
    if (invalid_every) {
      g.SetValue(x, 0, 0, (x % invalid_every) ? kCellInvalid : kCellEmpty);
      ++x;
    }
    g.SetValue(x, 0, value, kCellValid);
    ++x;
  }
  return g;
}

TEST(DataGrid, AutoRangeMatchesSortedTrimming) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 4000; ++trial) {
    // The first 3000 trials stay at 60 readings or fewer, where rounding of the kept count
    // matters; the last 1000 go up to 3000 readings.
    const int n = std::uniform_int_distribution<int>(1, trial < 3000 ? 60 : 3000)(rng);
    // About one trial in four draws from only seven neighbouring values, which makes ties between
    // the two ends common.
    const int spread = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 3 : 2000;
    const int offset = std::uniform_int_distribution<int>(-2000, 2000)(rng);
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (auto& e : v) e = offset + std::uniform_int_distribution<int>(-spread, spread)(rng);
    DisplaySettings s;
    s.display_percentage = static_cast<int16_t>(std::uniform_int_distribution<int>(-5, 110)(rng));
    s.centre_on_zero = std::uniform_int_distribution<int>(0, 1)(rng);
    s.low_value = -123;
    s.high_value = 456;
    // These match the starting bounds in the settings. When the reference refuses, they stay as
    // they are, and the comparisons below then prove that AutoRange did not touch its bounds
    // either.
    int32_t low = -123, high = 456;
    const bool expected = ReferenceAutoRange(v, s.display_percentage, s.centre_on_zero, low, high);
    DataGrid g = FromValues(v, trial % 3);
    ASSERT_EQ(g.AutoRange(s), expected) << "trial " << trial;
    ASSERT_EQ(s.low_value, low) << "trial " << trial << " n=" << n << " P=" << s.display_percentage;
    ASSERT_EQ(s.high_value, high) << "trial " << trial << " n=" << n << " P=" << s.display_percentage;
  }
}

TEST(DataGrid, AutoRangeCases) {
  std::vector<int32_t> v;
  // The values are distinct and evenly spaced, so each trimming step can be followed by hand.
  for (int i = 0; i < 100; ++i) v.push_back(i * 10);  // 0 .. 990, median 500
  v[0] = -5000;                                       // far below
  DataGrid g = FromValues(v);
  DisplaySettings s;
  s.display_percentage = 100;
  ASSERT_TRUE(g.AutoRange(s));
  EXPECT_EQ(s.low_value, -5000);
  EXPECT_EQ(s.high_value, 990);
  // 95 of 100: five dropped, each from the end farther from the median 500: -5000 (5500 away),
  // 990 (tie with 10 at 490: the high end), 10, 980 (tie with 20 at 480), 20.
  s.display_percentage = 95;
  ASSERT_TRUE(g.AutoRange(s));
  EXPECT_EQ(s.low_value, 30);
  EXPECT_EQ(s.high_value, 970);
  // From 0 instead: every end is farther above 0 than below, except -5000 first.
  s.centre_on_zero = 1;
  // The drops are -5000, then 990, 980, 970 and 960, which leaves 10 to 950.
  ASSERT_TRUE(g.AutoRange(s));
  EXPECT_EQ(s.low_value, 10);
  EXPECT_EQ(s.high_value, 950);

  std::vector<int> stages;
  s.centre_on_zero = 0;
  ASSERT_TRUE(g.AutoRange(s, [&stages](int stage) { stages.push_back(stage); }));
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));

  // With auto_recalc at 0 the call is refused before it changes anything, so bounds set by hand
  // survive.
  DisplaySettings off;
  off.auto_recalc = 0;
  off.low_value = 1;
  off.high_value = 2;
  EXPECT_FALSE(g.AutoRange(off));
  EXPECT_EQ(off.low_value, 1);
  EXPECT_EQ(off.high_value, 2);
  DisplaySettings zero;
  zero.display_percentage = 0;
  EXPECT_FALSE(g.AutoRange(zero)) << "nothing would remain";
  DisplaySettings d;
  EXPECT_FALSE(Make({{"x", "X"}}).AutoRange(d));
  EXPECT_FALSE(DataGrid().AutoRange(d));
  EXPECT_FALSE(Make({{"42"}}).AutoRange(d)) << "95 percent of one reading keeps none";
  d.display_percentage = 100;
  ASSERT_TRUE(Make({{"42"}}).AutoRange(d));
  EXPECT_EQ(d.low_value, 42);
  EXPECT_EQ(d.high_value, 42);
}

// Two readings per unit across and one down mean that each row is repeated twice, so row y of the
// corrected grid shows source row y / 2.
TEST(CorrectedAspect, RepeatsCellsAndMapsBack) {
  DataGrid src = Make({{"1", "x", "3"}, {"X", "5", "-7"}});
  src.read_per_h_unit_adj = 2;
  src.read_per_v_unit_adj = 1;
  src.read_per_h_unit = 2;
  CorrectedAspectDataGrid c(src);
  ASSERT_EQ(c.Width(), 3);
  ASSERT_EQ(c.Height(), 4);
  EXPECT_EQ(c.read_per_h_unit | c.read_per_v_unit | c.read_per_h_unit_adj | c.read_per_v_unit_adj, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(c.GetValue(x, y), src.GetValue(x, y / 2)) << x << "," << y;

  // This snapshot checks the round trip: the mean of identical copies is the value itself, and
  // cells without a reading keep their state.
  DataGrid before;
  before.CopyFrom(src);
  ASSERT_TRUE(c.MapBack(src));
  EXPECT_TRUE(std::equal(src.Cells().begin(), src.Cells().end(), before.Cells().begin(), before.Cells().end()));

  // Each valid source cell takes the mean of the valid cells of its block; none valid: empty.
  c.SetValue(0, 0, 4, kCellValid);    // block of (0,0): 4 and 1 -> 2
  c.SetValue(2, 2, 0, kCellInvalid);  // block of (2,1): X and -7 -> -7
  c.SetValue(1, 2, 0, kCellEmpty);
  c.SetValue(1, 3, 0, kCellInvalid);  // block of (1,1): nothing valid -> empty
  c.SetValue(1, 0, 50, kCellValid);   // (1,0) is empty in the source: left alone
  // Only source cells that are valid before the call are rewritten, so (1, 0) stays empty despite
  // the 50 in its block, and the invalid (0, 1) stays invalid.
  ASSERT_TRUE(c.MapBack(src));
  EXPECT_EQ(src.GetValue(0, 0), (CellValue{kCellValid, 2}));
  EXPECT_EQ(src.GetValue(2, 1), (CellValue{kCellValid, -7}));
  EXPECT_EQ(src.GetValue(1, 1), (CellValue{kCellEmpty, 0}));
  EXPECT_EQ(src.GetValue(1, 0), (CellValue{kCellEmpty, 0}));
  EXPECT_EQ(src.GetValue(0, 1), (CellValue{kCellInvalid, 0}));

  DataGrid other = Make({{"1", "2"}});
  EXPECT_FALSE(c.MapBack(other)) << "not made from this grid";
}

TEST(CorrectedAspect, Factors) {
  struct Case {
    int16_t a, b;
    int across, down;
  };
  // The larger density is divided by the smaller and the fraction cut off, so 8 to 3 gives 2. The
  // axis with fewer readings per unit is the one repeated, and the other keeps a factor of 1. A
  // density of 0 counts as 1, as 0 and 4 give 4 across.
  for (Case k : {Case{2, 1, 1, 2}, Case{1, 4, 4, 1}, Case{3, 8, 2, 1}, Case{8, 3, 1, 2}, Case{2, 2, 1, 1},
                 Case{0, 4, 4, 1}, Case{4, 0, 1, 4}, Case{-3, -3, 1, 1}}) {
    DataGrid g;
    ASSERT_TRUE(g.Allocate(2, 3));
    g.read_per_h_unit_adj = k.a;
    g.read_per_v_unit_adj = k.b;
    AspectFactors f = CorrectedAspectFactors(g);
    EXPECT_EQ(f.across, k.across) << k.a << "/" << k.b;
    EXPECT_EQ(f.down, k.down) << k.a << "/" << k.b;
    CorrectedAspectDataGrid c(g);
    EXPECT_EQ(c.Width(), 2 * k.across);
    EXPECT_EQ(c.Height(), 3 * k.down);
  }
  // Doubling 20000 rows would need 40000, over the limit of 32767 per side, so the corrected grid
  // is left without cells. Callers have to check HasCells after constructing one.
  DataGrid tall;
  ASSERT_TRUE(tall.Allocate(1, 20000));
  tall.read_per_h_unit_adj = 2;
  CorrectedAspectDataGrid too_big(tall);
  EXPECT_FALSE(too_big.HasCells());
  EXPECT_EQ(too_big.Height(), 0);
}

}  // namespace
}  // namespace tervalon
