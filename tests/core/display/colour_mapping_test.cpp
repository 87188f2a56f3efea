/*
 * Runs Recolour over small hand-made grids and larger random ones, then compares the stored cell
 * colours with palette entries worked out reading by reading. The settings pick the process and
 * the palette, and Recolour also leaves the band table it used in the settings, so tests read both
 * the grid and s.bands afterwards. A pass runs only while colours_stale is set and clears it. A
 * test that reuses a grid under new settings therefore has to set the flag or change a cell first.
 * The Stepping tests need no grid and only walk the settings through their cycles.
 */
#include "core/display/colour_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "colour_test_grids.h"
#include "core/display/display_process.h"
#include "core/display/relief.h"
#include "core/model/display_settings.h"

namespace tervalon {
namespace {

using test::ColourAt;
using test::kE;
using test::kX;
using test::MakeGrid;

// The same seed gives the same grid, so a failure can be repeated. About one cell in fifty is
// empty and one in fifty invalid, and values run from -1500 to 2499. Empty and invalid cells get a
// value too, so a pass that looked at the value without the state would show up as a wrong colour.
DataGrid RandomGrid(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  DataGrid g;
  g.Allocate(width, height);
  for (DataPoint& c : g.Cells()) {
    const unsigned r = rng() % 50;
    c.state = r == 0 ? kCellEmpty : r == 1 ? kCellInvalid : kCellValid;
    c.value = static_cast<int32_t>(rng() % 4000) - 1500;
  }
  return g;
}

// A copy in cell order, taken because the next pass overwrites the colours in the grid; two passes
// can then be compared as whole vectors.
std::vector<uint32_t> Colours(const DataGrid& g) {
  std::vector<uint32_t> out;
  for (const DataPoint& c : g.Cells()) out.push_back(c.colour);
  return out;
}

TEST(Recolour, OnlyWhenStale) {
  DataGrid g = MakeGrid(2, 1, {0, 1600});
  DisplaySettings s;
  s.high_value = 1600;
  ASSERT_EQ(g.colours_stale, 1);
  EXPECT_TRUE(Recolour(g, s));
  EXPECT_EQ(g.colours_stale, 0);
  EXPECT_EQ(ColourAt(g, 1, 0), Rgb(255, 255, 255));
  // A planted colour shows whether the next call writes to the cell. Writing it directly leaves
  // the stale flag clear, unlike SetValue.
  g.PointAt(1, 0)->colour = 0x123456;
  // A changed setting does not make the grid stale by itself, so the new palette must not appear
  // until something sets the flag.
  s.palette = 3;
  EXPECT_FALSE(Recolour(g, s));  // flag clear: colours stay as they are
  EXPECT_EQ(ColourAt(g, 1, 0), 0x123456u);
  g.SetValue(0, 0, 5, kCellValid);  // any change of a cell sets the flag
  EXPECT_TRUE(Recolour(g, s));
  EXPECT_EQ(ColourAt(g, 1, 0), Rgb(255, 0, 0));
  EXPECT_EQ(ColourAt(g, 0, 0), Rgb(0, 0, 255));

  DataGrid none;  // a grid without cells has nothing to colour but is no longer stale
  EXPECT_TRUE(Recolour(none, s));
  EXPECT_EQ(none.colours_stale, 0);
}

// Empty and invalid cells show the invalid colour in every process, reversed or not.
TEST(Recolour, EmptyAndInvalidCellsInEveryProcess) {
  for (int process : {1, 2, 3})
    for (int faux : {0, 1})
      for (int reverse : {0, 1})
        for (int invalid : {0, 4, 5}) {
          // The empty and invalid cells are (0,0), (2,0), (1,1) and (2,1). The valid readings at
          // (1,0) and (0,1) lie between them, so the relief processes have real neighbours to work
          // with.
          DataGrid g = MakeGrid(3, 2, {kE, 100, kX, 200, kX, kE});
          DisplaySettings s;
          s.process = process;
          s.faux_relief = faux;
          s.reverse_display = reverse;
          s.invalid_colour = invalid;
          s.high_value = 300;
          Recolour(g, s);
          for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {1, 1}, {2, 1}})
            EXPECT_EQ(ColourAt(g, x, y), InvalidColour(invalid)) << process << faux << reverse << " " << x << y;
        }
}

// Palette 0 has a size but no colours. Valid cells must then keep what they had, while the invalid
// cell still gets its own colour, which does not come from the palette. The pass counts as done
// and returns true.
TEST(Recolour, PaletteWithoutColoursLeavesValidCells) {
  for (int process : {1, 2, 3})
    for (int faux : {0, 1}) {
      DataGrid g = MakeGrid(3, 1, {100, kX, 300});
      for (DataPoint& c : g.Cells()) c.colour = 0x123456;
      DisplaySettings s;
      s.process = process;
      s.faux_relief = faux;
      s.palette = 0;
      s.invalid_colour = 2;
      s.high_value = 300;
      EXPECT_TRUE(Recolour(g, s));
      EXPECT_EQ(ColourAt(g, 0, 0), 0x123456u);
      EXPECT_EQ(ColourAt(g, 1, 0), Rgb(0, 170, 0));
      EXPECT_EQ(ColourAt(g, 2, 0), 0x123456u);
    }
}

TEST(Recolour, ProcessValuesOutsideTheListAreClamped) {
  DataGrid g = RandomGrid(40, 30, 3);
  DisplaySettings s;
  s.low_value = -1000;
  s.high_value = 2000;
  s.process = 1;
  Recolour(g, s);
  const std::vector<uint32_t> linear = Colours(g);
  // Below the list 0 acts as process 1, and further down 9 acts as process 3.
  s.process = 0;
  g.colours_stale = 1;
  Recolour(g, s);
  EXPECT_EQ(Colours(g), linear);
  s.process = 3;
  g.colours_stale = 1;
  Recolour(g, s);
  const std::vector<uint32_t> non_linear = Colours(g);
  // Linear and non-linear must differ on this grid, or the two comparisons with clamped values
  // would prove nothing.
  EXPECT_NE(non_linear, linear);
  s.process = 9;
  g.colours_stale = 1;
  Recolour(g, s);
  EXPECT_EQ(Colours(g), non_linear);
}

// The grid passes (threads, the six-step band search) agree with the single-reading rules.
TEST(Recolour, NonLinearPassMatchesReadingByReading) {
  DataGrid g = RandomGrid(90, 70, 8);
  for (int equation : {0, 1, 2, 3})
    for (int palette : {1, 2, 6}) {
      DisplaySettings s;
      s.process = kProcessNonLinear;
      s.nonlinear_equation = equation;
      s.nonlinear_severity = 7;
      s.palette = palette;
      // Equations 1 and 3 run reversed, 0 and 2 unreversed, so both lookups are covered without
      // another loop.
      s.reverse_display = equation % 2;
      s.low_value = -900;
      s.high_value = 1700;
      g.colours_stale = 1;
      Recolour(g, s, 3);
      const int n = PaletteSize(palette);
      for (const DataPoint& c : g.Cells()) {
        if (c.state != kCellValid) continue;
        // s.bands holds the table that Recolour has just built. The expected index comes from that
        // same table, so this checks the search and the palette lookup, not the band edges
        // themselves.
        const int index = NonLinearIndex(c.value, s.low_value, s.high_value, s.bands, n);
        ASSERT_EQ(c.colour, PaletteColour(palette, index, s.reverse_display)) << equation << " " << c.value;
      }
    }
}

TEST(Recolour, ThreadsDoNotChangeColours) {
  DataGrid g = RandomGrid(700, 700, 21);
  for (int process : {1, 2, 3})
    for (int faux : {0, 1}) {
      DisplaySettings s;
      s.process = process;
      s.faux_relief = faux;
      s.relief_h_angle = 30;
      s.palette = 5;
      s.low_value = -800;
      s.high_value = 1800;
      g.colours_stale = 1;
      Recolour(g, s, 1);
      const std::vector<uint32_t> one = Colours(g);
      // The second run writes into the same settings, so the table of the single-thread run is
      // copied before it is lost.
      const auto bands = s.bands;
      g.colours_stale = 1;
      Recolour(g, s, 7);
      EXPECT_EQ(Colours(g), one) << process << faux;
      EXPECT_EQ(s.bands, bands);
    }
}

TEST(FauxRelief, HandMadeGrid) {
  DataGrid g = MakeGrid(4, 3,
                        {10, 12, 20, kE,  //
                         11, 50, 21, 22,  //
                         kX, 13, 23, 100});
  // A gradient is the largest absolute difference from a valid neighbour, diagonals included: 10
  // against 50 gives 40 here, and 21 against 100 gives 79 at (2,1). An empty cell gives 0.
  EXPECT_EQ(CellGradient(g, 0, 0), 40);
  EXPECT_EQ(CellGradient(g, 2, 1), 79);
  EXPECT_EQ(CellGradient(g, 3, 2), 79);
  EXPECT_EQ(CellGradient(g, 3, 0), 0);
  // Gradients 30 37 38 39 40 40 77 78 79 79; 95 % keeps all ten: B0 = 30, B16 = 79, step 3.
  DisplaySettings s;
  s.process = kProcessRelief;
  s.faux_relief = 1;
  s.low_value = 5000;  // bounds and reversal play no part
  s.high_value = 6000;
  s.reverse_display = 1;
  ASSERT_TRUE(Recolour(g, s));
  EXPECT_EQ(s.bands[0], 30);
  EXPECT_EQ(s.bands[1], 33);
  EXPECT_EQ(s.bands[15], 75);
  EXPECT_EQ(s.bands[16], 79);
  // Row by row, each gradient takes the first band whose upper edge it does not exceed. 40 is
  // above B3 = 39 but not above B4 = 42, so it gets 3; 39 sits on B3 and gets 2. Index 16 is the
  // invalid colour, for the empty and the invalid cell.
  const int expected[] = {3, 2, 0, 16, 2, 3, 15, 15, 16, 2, 15, 15};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.Cells()[static_cast<size_t>(i)].colour, PaletteColour(s, expected[i])) << i;
}

// The grid pass against the rules taken one at a time: gradients cell by cell, a full sort, the
// trimmed ends and the literal band search.
TEST(FauxRelief, GridPassMatchesTheRules) {
  for (int percentage : {95, 70, 100}) {
    DataGrid g = RandomGrid(57, 43, 30 + static_cast<unsigned>(percentage));
    DisplaySettings s;
    s.process = kProcessRelief;
    s.faux_relief = 1;
    s.palette = 2;
    s.display_percentage = static_cast<int16_t>(percentage);
    Recolour(g, s, 3);
    // Only valid cells are ranked; the zero gradient of the others would drag the lower end down.
    std::vector<int32_t> sorted;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x)
        if (g.PointAt(x, y)->state == kCellValid) sorted.push_back(CellGradient(g, x, y));
    std::sort(sorted.begin(), sorted.end());
    // The ranks are positions in the sorted list, so the gradients found there become the outer
    // edges of the 31 bands.
    const RankRange kept = FauxReliefRanks(static_cast<int64_t>(sorted.size()), percentage);
    std::array<int32_t, 65> b{};
    FauxReliefBands(sorted[static_cast<size_t>(kept.lo)], sorted[static_cast<size_t>(kept.hi)], 31, b);
    for (int i = 0; i <= 31; ++i) ASSERT_EQ(s.bands[static_cast<size_t>(i)], b[static_cast<size_t>(i)]) << i;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x) {
        const DataPoint& c = *g.PointAt(x, y);
        // Palette 2 has 31 colours, indices 0 to 30, so 31 asks for the invalid colour.
        int index = 31;
        if (c.state == kCellValid) {
          const int32_t gradient = CellGradient(g, x, y);
          // The top colour is the fallback for gradients trimmed off the upper end, which lie
          // above the last edge. Those trimmed off the lower end need no special case, since they
          // pass the first comparison and get 0.
          index = 30;
          for (int n = 0; n < 31; ++n)
            if (gradient <= b[static_cast<size_t>(n) + 1]) {
              index = n;
              break;
            }
        }
        ASSERT_EQ(c.colour, PaletteColour(s, index)) << x << "," << y;
      }
  }
}

TEST(FauxRelief, TrimmingAndBands) {
  auto ranks = [](int64_t n, int percentage) {
    // As a pair, both ends can be checked in one expectation.
    const RankRange r = FauxReliefRanks(n, percentage);
    return std::pair{r.lo, r.hi};
  };
  // 5 % of 10 is half a gradient, which rounds down to no trimming. In the same way 40 % of 9 is
  // 3.6 and trims three.
  EXPECT_EQ(ranks(10, 95), (std::pair<int64_t, int64_t>{0, 9}));
  EXPECT_EQ(ranks(10, 80), (std::pair<int64_t, int64_t>{0, 7}));  // counters 4 / 5: top, top
  EXPECT_EQ(ranks(10, 50), (std::pair<int64_t, int64_t>{2, 6}));  // top, top, bottom, top, bottom
  EXPECT_EQ(ranks(9, 60), (std::pair<int64_t, int64_t>{1, 6}));   // 4 / 4: top, bottom, top
  EXPECT_EQ(ranks(10, 0), (std::pair<int64_t, int64_t>{4, 4}));   // at most n - 1 trimmed
  EXPECT_EQ(ranks(10, -50), (std::pair<int64_t, int64_t>{4, 4}));
  EXPECT_EQ(ranks(10, 150), (std::pair<int64_t, int64_t>{0, 9}));
  EXPECT_EQ(ranks(1, 0), (std::pair<int64_t, int64_t>{0, 0}));

  std::array<int32_t, 65> b{};
  FauxReliefBands(0, 100, 16, b);
  // The step is 100 / 16 = 6 in whole numbers, so B15 is 90. The last band ends at 100 itself and
  // takes up the remainder.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b[static_cast<size_t>(i)], 6 * i);
  EXPECT_EQ(b[16], 100);
}

TEST(FauxRelief, TrimmedGradientsSetTheEnds) {
  // One row of 0, 10, 20, ..., 190: the ends have gradient 10, the others 10 too, except two
  // spikes that give their neighbours large gradients.
  std::vector<int32_t> r;
  for (int i = 0; i < 20; ++i) r.push_back(10 * i);
  r[5] = 1000;
  DataGrid g = MakeGrid(20, 1, r);
  DisplaySettings s;
  s.process = kProcessRelief;
  s.faux_relief = 1;
  s.display_percentage = 80;  // 20 gradients, 4 trimmed: top, top, bottom, top
  Recolour(g, s);
  // Gradients: seventeen of 10 and 960, 960, 940 around the spike; ranks 1 .. 16 are kept, all 10.
  EXPECT_EQ(s.bands[0], 10);
  // With both ends at 10 the step is 0 and all edges coincide. The bands still split the cells: 10
  // does not exceed B1 and gets the first colour, 960 exceeds them all and gets the last.
  EXPECT_EQ(s.bands[16], 10);
  EXPECT_EQ(ColourAt(g, 5, 0), PaletteColour(1, 15, false));  // above every band
  EXPECT_EQ(ColourAt(g, 10, 0), PaletteColour(1, 0, false));  // at B[1]
}

TEST(FauxRelief, NoValidCellShowsTheInvalidColour) {
  DataGrid g = MakeGrid(2, 2, {kE, kX, kE, kE});
  for (DataPoint& c : g.Cells()) c.colour = 0x123456;
  DisplaySettings s;
  s.process = kProcessRelief;
  s.faux_relief = 1;
  s.invalid_colour = 1;
  // A marker value: with no gradient to rank, the pass must leave the old table alone.
  s.bands.fill(3);
  EXPECT_TRUE(Recolour(g, s));
  for (const DataPoint& c : g.Cells()) EXPECT_EQ(c.colour, Rgb(170, 170, 0));
  EXPECT_EQ(s.bands[0], 3);
}

TEST(Stepping, ProcessAndPaletteCycles) {
  DisplaySettings s;
  const int processes[] = {2, 3, 1, 2};
  for (int p : processes) {
    NextProcessType(s);
    EXPECT_EQ(s.process, p);
  }
  // A process outside the list goes to 1 at the next step rather than counting on from 7.
  s.process = 7;
  NextProcessType(s);
  EXPECT_EQ(s.process, 1);
  for (int p : {2, 3, 4, 5, 6, 1, 2}) {
    NextDisplayType(s);
    EXPECT_EQ(s.palette, p);
  }
  s.palette = 0;
  NextDisplayType(s);
  EXPECT_EQ(s.palette, 1);
  EXPECT_EQ(ProcessName(2), "RELIEF PLOT");
  EXPECT_EQ(ProcessName(3), "NON LINEAR");
}

TEST(Stepping, ReverseDisplay) {
  // Outside the relief process the call toggles the reverse flag and leaves the light alone; in
  // the relief process it turns the light by 45 degrees and leaves the flag alone.
  for (int process : {1, 3}) {
    DisplaySettings s;
    s.process = process;
    ReverseDisplay(s);
    EXPECT_EQ(s.reverse_display, 1);
    EXPECT_EQ(s.relief_h_angle, 0);
    ReverseDisplay(s);
    EXPECT_EQ(s.reverse_display, 0);
  }
  DisplaySettings s;
  s.process = kProcessRelief;
  for (int angle : {45, 90, 135, 180, 225, 270, 315}) {
    ReverseDisplay(s);
    EXPECT_EQ(s.relief_h_angle, angle);
    EXPECT_EQ(s.faux_relief, 0);
  }
  ReverseDisplay(s);  // eighth press: the light wraps to 0 and faux relief comes on
  EXPECT_EQ(s.relief_h_angle, 0);
  EXPECT_EQ(s.faux_relief, 1);
  ReverseDisplay(s);  // ninth: faux relief off, the light stays
  EXPECT_EQ(s.relief_h_angle, 0);
  EXPECT_EQ(s.faux_relief, 0);
  EXPECT_EQ(s.reverse_display, 0);
  // 350 + 45 = 395 wraps to 35. Passing 360 is what brings faux relief on, not landing on exactly
  // 0.
  s.relief_h_angle = 350;
  ReverseDisplay(s);
  EXPECT_EQ(s.relief_h_angle, 35);
  EXPECT_EQ(s.faux_relief, 1);
}

}  // namespace
}  // namespace tervalon
