// Remove Spikes: the 3 x 3 examples, edges and corners, negative readings, thresholds of zero and
// below, cells that are not valid, the history line, and random grids against a plain loop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/filters/despike.h"
#include "filters/filter_test_grids.h"
#include "support/scoped_locale.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::RandomGrid;
using test::Rows;

// Runs the filter on a view of its own and returns a copy of the result, so the caller's grid
// stays as the source for further runs and for the reference.
DataGrid Despiked(const DataGrid& g, DespikeParams params) {
  MainViewModel view;
  view.Grid().CopyFrom(g);
  FilterProgress p;
  EXPECT_EQ(RunDespike(view, params, p), FilterOutcome::kFinished);
  DataGrid out;
  out.CopyFrom(view.Grid());
  return out;
}

TEST(Despike, CentreSpikeOfThreeByThreeByAction) {
  const DataGrid g = Rows({{"100", "100", "100"}, {"100", "1000", "100"}, {"100", "100", "100"}});
  const std::pair<DespikeAction, int32_t> cases[] = {
      {DespikeAction::kLight, 280}, {DespikeAction::kNormal, 200}, {DespikeAction::kMoose, 100}};
  // The eight neighbours sum to 800: light gives (800 + 2 * 1000) / 10 = 280, normal (800 + 1000)
  // / 9 = 200, and moose 800 / 8 = 100. The outer cells differ from the centre by 900 but from
  // each other by 0, which is below 500, so they are no spikes.
  for (const auto& [action, centre] : cases) {
    const DataGrid r = Despiked(g, {500, action});
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(r.GetValue(x, y), (CellValue{kCellValid, x == 1 && y == 1 ? centre : 100}))
            << static_cast<int>(action) << " at " << x << "," << y;
  }
}

TEST(Despike, CornerHasThreeNeighboursEdgeFive) {
  struct Case {
    int x, y;
    int32_t moose;  // S / k over the visited neighbours
    int32_t light;  // (S + 2v) / (k + 2)
  };
  // A 4 x 3 grid of 0 .. 11 with one spike of 5000; k = 3 in a corner, 5 on an edge.
  const Case cases[] = {
      {0, 0, (1 + 4 + 5) / 3, (1 + 4 + 5 + 10000) / 5},
      {3, 2, (10 + 7 + 6) / 3, (10 + 7 + 6 + 10000) / 5},
      {1, 0, (0 + 2 + 4 + 5 + 6) / 5, (0 + 2 + 4 + 5 + 6 + 10000) / 7},
      {0, 1, (0 + 1 + 5 + 8 + 9) / 5, (0 + 1 + 5 + 8 + 9 + 10000) / 7},
  };
  for (const Case& c : cases) {
    DataGrid g;
    g.Allocate(4, 3);
    for (int i = 0; i < 12; ++i) g.SetValue(i % 4, i / 4, i, kCellValid);
    // The ramp's own steps are far below the threshold of 1000, so only the planted cell can be a
    // spike. In the corner 0,0 the neighbours sum to 10: moose gives 10 / 3 = 3 and light 10010 /
    // 5 = 2002.
    g.SetValue(c.x, c.y, 5000, kCellValid);
    EXPECT_EQ(Despiked(g, {1000, DespikeAction::kMoose}).GetValue(c.x, c.y).value, c.moose) << c.x << "," << c.y;
    EXPECT_EQ(Despiked(g, {1000, DespikeAction::kLight}).GetValue(c.x, c.y).value, c.light) << c.x << "," << c.y;
  }
}

TEST(Despike, NegativeReadingsUseTheTrueDifference) {
  const DataGrid g = Rows({{"0", "0", "0"}, {"0", "-500", "0"}, {"0", "0", "0"}});
  EXPECT_EQ(Despiked(g, {300, DespikeAction::kMoose}).GetValue(1, 1).value, 0);
  // (0 - 500) / 9 truncates toward zero.
  EXPECT_EQ(Despiked(g, {300, DespikeAction::kNormal}).GetValue(1, 1).value, -55);
  // The difference is exactly 500. It must reach the threshold to count, so 501 leaves the reading
  // alone.
  EXPECT_EQ(Despiked(g, {501, DespikeAction::kNormal}).GetValue(1, 1).value, -500);
}

TEST(Despike, ThresholdZeroOrBelowSmoothsEveryCellWithANeighbour) {
  const DataGrid g = Rows({{"10", "20", "X"}, {"30", "x", "x"}, {"X", "x", "400"}});
  for (int32_t threshold : {0, -1, -100000}) {
    const DataGrid r = Despiked(g, {threshold, DespikeAction::kNormal});
    // All three results are 20 only if each is worked out from the original readings. Had the
    // first new 20 been used for the next cell, that one would get (20 + 20 + 30) / 3 = 23.
    EXPECT_EQ(r.GetValue(0, 0).value, (20 + 30 + 10) / 3);
    EXPECT_EQ(r.GetValue(1, 0).value, (10 + 30 + 20) / 3);
    EXPECT_EQ(r.GetValue(0, 1).value, (10 + 20 + 30) / 3);
    EXPECT_EQ(r.GetValue(2, 2), (CellValue{kCellValid, 400}));  // no valid neighbour: never a spike
  }
}

TEST(Despike, CellsThatAreNotValidKeepStateAndValue) {
  DataGrid g = Filled(3, 3, 100);
  // An invalid cell can still hold a number. The filter must neither clear the 777 nor let it into
  // a neighbour's mean.
  g.Cells()[1] = DataPoint{777, kCellInvalid, 0};
  g.Cells()[4] = DataPoint{0, kCellEmpty, 0};
  const DataGrid r = Despiked(g, {0, DespikeAction::kMoose});
  EXPECT_EQ(r.Cells()[1].state, kCellInvalid);
  EXPECT_EQ(r.Cells()[1].value, 777);
  EXPECT_EQ(r.Cells()[4].state, kCellEmpty);
}

TEST(Despike, HistoryLineIgnoresTheLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  // Without a decimal comma really in force the expected lines would prove nothing, so the test
  // stops here.
  ASSERT_TRUE(german.HasDecimalComma());
  struct Case {
    DespikeParams params;
    const char* line;
  };
  const Case cases[] = {
      {{250, DespikeAction::kNormal}, "Despike:  Threshold=2.5  Action=Normal"},
      // A threshold one decimal cannot show is followed by its exact value.
      {{-1234, DespikeAction::kLight}, "Despike:  Threshold=-12.3  Action=Light  Exact Threshold=-12.34"},
      {{0, DespikeAction::kMoose}, "Despike:  Threshold=0.0  Action=Moose"},
      // 1.25 rounds as printf does
      {{125, DespikeAction::kMoose}, "Despike:  Threshold=1.2  Action=Moose  Exact Threshold=1.25"},
  };
  // The exact part follows only when one decimal loses something: 250 is shown in full as 2.5,
  // while -1234 needs -12.34. The tie 1.25 is exact in binary and goes to the even digit, 1.2.
  for (const Case& c : cases) EXPECT_EQ(DespikeHistoryLine(c.params), c.line);
  DisplaySettings s;
  s.low_value = -1001;
  s.high_value = 2;
  // The default is a quarter of the display range, 2 - (-1001) = 1003, with the fraction dropped.
  EXPECT_EQ(DespikeDefaultThreshold(s), 250);  // 1003 / 4
}

// The plain algorithm, cell by cell through GetValue.
DataGrid ReferenceDespike(const DataGrid& g, DespikeParams params) {
  // Readings are taken from g and results go into r, so a smoothed cell never feeds its
  // neighbours.
  DataGrid r;
  r.CopyFrom(g);
  for (int x = 0; x < g.Width(); ++x)
    for (int y = 0; y < g.Height(); ++y) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != kCellValid) continue;
      // Eight readings near the 32-bit limits don't fit into 32 bits when added, nor do two of
      // them when subtracted.
      long long s = 0, k = 0;
      // One valid neighbour closer than the threshold is enough to clear this. The loop still runs
      // on, because the sum and the count need the remaining neighbours.
      bool spike = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          // At the edges this asks for cells outside the grid and relies on GetValue giving them a
          // state other than valid.
          const CellValue n = g.GetValue(x + dx, y + dy);
          if (n.state != kCellValid) continue;
          s += n.value;
          ++k;
          if (std::llabs(static_cast<long long>(n.value) - c.value) < params.threshold) spike = false;
        }
      // Without a valid neighbour the flag is still true, so the count must be tested too, or the
      // moose action would divide by 0.
      if (k == 0 || !spike) continue;
      const long long v = c.value;
      const long long m = params.action == DespikeAction::kLight    ? (s + 2 * v) / (k + 2)
                          : params.action == DespikeAction::kNormal ? (s + v) / (k + 1)
                                                                    : s / k;
      r.SetValue(x, y, static_cast<int32_t>(m), kCellValid);
    }
  return r;
}

TEST(Despike, RandomGridsMatchThePlainAlgorithm) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    // Narrow spreads with a few far readings make spikes; extreme readings test the sums.
    DataGrid g = RandomGrid(37 + static_cast<int>(seed), 23, seed, seed == 6 ? 2147483647 : 400, 10);
    // Each 17th cell, if valid, is made nine times larger to stand out from its surroundings. Seed
    // 6 is left out because its readings can already fill the 32-bit range and the product would
    // overflow.
    for (size_t i = 0; i < g.Cells().size(); i += 17)
      if (seed != 6 && g.Cells()[i].state == kCellValid) g.Cells()[i].value *= 9;
    for (DespikeAction a : {DespikeAction::kLight, DespikeAction::kNormal, DespikeAction::kMoose}) {
      const DespikeParams params{300, a};
      EXPECT_EQ(CellsOf(Despiked(g, params)), CellsOf(ReferenceDespike(g, params))) << seed;
    }
  }
}

}  // namespace
}  // namespace tervalon
