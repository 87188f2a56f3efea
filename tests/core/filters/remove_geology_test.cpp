// Remove Geology: the disc mean against KernelMean, the edge cases, resolved readings both ways,
// and the radius analysis against a plain loop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/filters/remove_geology.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::RandomGrid;
using test::Rows;

// The plain algorithm: KernelMean for every cell, 32-bit wrapping as the filter promises.
DataGrid ReferenceGeology(const DataGrid& g, int radius) {
  // The mean comes from the untouched input, and KernelMean below also reads g rather than r, so
  // the order in which cells are visited cannot change the result.
  const int32_t m = g.MeanOfValid().mean;
  DataGrid r;
  r.CopyFrom(g);
  for (int x = 0; x < g.Width(); ++x)
    for (int y = 0; y < g.Height(); ++y) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != kCellValid) {
        // Cells that are not valid keep their state but lose their value, so a leftover reading in
        // an invalid cell must come out as 0.
        r.SetValue(x, y, 0, c.state);
        continue;
      }
      // The unsigned casts make overflow wrap modulo 2^32, which is defined, whereas the same sum
      // in int32_t would be undefined behaviour. For a reading of 70 with grid mean 70 and disc
      // mean 0 this gives 140.
      const uint32_t v =
          static_cast<uint32_t>(c.value) + static_cast<uint32_t>(m) - static_cast<uint32_t>(g.KernelMean(x, y, radius));
      r.SetValue(x, y, static_cast<int32_t>(v), kCellValid);
    }
  return r;
}

struct GeologyRun {
  DataGrid grid;
  std::vector<std::string> history;
};

// Runs the filter on a copy held by a local view model and reads the result back after the commit,
// so the tests see what the user's grid would hold, including any resampling. The outcome is
// checked with EXPECT, so a failed run is reported here and the caller's comparisons still follow.
GeologyRun Geology(const DataGrid& g, GeologyParams params, ColumnSplit split = {}) {
  MainViewModel view;
  view.Grid().CopyFrom(g);
  FilterProgress p;
  EXPECT_EQ(RunRemoveGeology(view, params, p, split), FilterOutcome::kFinished);
  GeologyRun r;
  r.grid.CopyFrom(view.Grid());
  r.history = view.History().Lines();
  return r;
}

TEST(RemoveGeology, EveryRadiusOnRandomGridsMatchesKernelMean) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const DataGrid g = RandomGrid(29 + 7 * static_cast<int>(seed), 26, seed, 90000, 15);
    for (int radius = 1; radius <= 10; ++radius) {
      // The split changes with the seed while the reference knows nothing of it, so the result
      // must not depend on how the columns are divided.
      const ColumnSplit split{static_cast<int>(seed), static_cast<int>(seed) * 5};
      EXPECT_EQ(CellsOf(Geology(g, {radius, false}, split).grid), CellsOf(ReferenceGeology(g, radius)))
          << "seed " << seed << " radius " << radius;
    }
  }
}

TEST(RemoveGeology, ExtremeReadingsWrapAs32Bits) {
  // The five valid readings add up to 2147483645, a mean of 429496729. Adding that to 2147483647
  // already leaves the 32-bit range before the disc mean is subtracted, so saturating instead of
  // wrapping would show here.
  const DataGrid g = Rows({{"2147483647", "-2147483648", "2147483647"}, {"-2147483648", "2147483647", "X"}});
  for (int radius : {1, 2, 10})
    EXPECT_EQ(CellsOf(Geology(g, {radius, false}).grid), CellsOf(ReferenceGeology(g, radius)));
}

TEST(RemoveGeology, EdgeCases) {
  // 1 x 1: D = 0, M = v, the cell doubles.
  EXPECT_EQ(Geology(Rows({{"123"}}), {1, false}).grid.GetValue(0, 0), (CellValue{kCellValid, 246}));
  // A lone valid cell among invalid ones: v + M.
  const DataGrid lone = Rows({{"X", "x", "X"}, {"X", "70", "X"}, {"x", "X", "x"}});
  const GeologyRun r = Geology(lone, {1, false});
  EXPECT_EQ(r.grid.GetValue(1, 1).value, 140);
  // Invalid cells keep state 2, their value becomes 0.
  DataGrid with_value = Filled(3, 1, 10);
  // The value 55 is planted in an invalid cell so that carrying the old reading over can be told
  // apart from writing 0.
  with_value.Cells()[0] = DataPoint{55, kCellInvalid, 0};
  EXPECT_EQ(Geology(with_value, {1, false}).grid.Cells()[0], (DataPoint{0, kCellInvalid, 0}));
  // Flat grids keep every value at every radius.
  for (int radius = 1; radius <= 10; ++radius) {
    const DataGrid flat = Filled(13, 9, -321);
    // The grid mean and the disc mean are both -321 and cancel: -321 + -321 - -321 = -321. This
    // holds at the borders too, as long as the disc mean counts just the cells that exist.
    EXPECT_EQ(CellsOf(Geology(flat, {radius, false}).grid), CellsOf(flat)) << radius;
  }
}

TEST(RemoveGeology, HistoryLineAndRadiusClamp) {
  // The history line shows the radius after clamping to 1 to 10, not the one asked for: 11 is
  // written as 10 and 0 as 1.
  EXPECT_EQ(Geology(Filled(3, 3, 1), {4, false}).history,
            (std::vector<std::string>{"Remove Geology:  Sample Radius=4"}));
  EXPECT_EQ(Geology(Filled(3, 3, 1), {11, false}).history,
            (std::vector<std::string>{"Remove Geology:  Sample Radius=10"}));
  EXPECT_EQ(Geology(Filled(3, 3, 1), {0, false}).history,
            (std::vector<std::string>{"Remove Geology:  Sample Radius=1"}));
}

using test::NonSquare;

TEST(RemoveGeology, ResolvedReadingsLeftResolvedMakeTheGridFourTimesAsWide) {
  const DataGrid g = NonSquare();
  // With the second parameter true the resolved grid replaces the original. Each cell of the
  // 3-wide grid becomes 8 / 2 = 4 cells, hence 12, and all four reading densities must drop to 1
  // to describe the new square cells.
  const GeologyRun r = Geology(g, {1, true});
  EXPECT_EQ(r.grid.Width(), 12);
  EXPECT_EQ(r.grid.Height(), 2);
  EXPECT_EQ(r.grid.read_per_h_unit, 1);
  EXPECT_EQ(r.grid.read_per_v_unit, 1);
  EXPECT_EQ(r.grid.read_per_h_unit_adj, 1);
  EXPECT_EQ(r.grid.read_per_v_unit_adj, 1);
  // The reference filters the already resolved grid, so the radius of 1 counts resolved cells, not
  // original ones.
  const CorrectedAspectDataGrid resolved(g);
  EXPECT_EQ(CellsOf(r.grid), CellsOf(ReferenceGeology(resolved, 1)));
}

TEST(RemoveGeology, ResolvedReadingsResampledBackKeepSizeAndMeanEachBlock) {
  const DataGrid g = NonSquare();
  const GeologyRun r = Geology(g, {1, false});
  EXPECT_EQ(r.grid.Width(), 3);
  EXPECT_EQ(r.grid.Height(), 2);
  EXPECT_EQ(r.grid.read_per_h_unit_adj, 2);
  EXPECT_EQ(r.grid.read_per_v_unit_adj, 8);
  const DataGrid filtered = ReferenceGeology(CorrectedAspectDataGrid(g), 1);
  // Column 2 is left out because its cells are invalid and empty; their states are checked
  // separately below.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // Four 32-bit readings can overflow an int32_t, so the sum is 64-bit. The division drops the
      // fraction toward zero, also for negative sums.
      int64_t sum = 0;
      for (int i = 0; i < 4; ++i) sum += filtered.GetValue(4 * x + i, y).value;
      EXPECT_EQ(r.grid.GetValue(x, y), (CellValue{kCellValid, static_cast<int32_t>(sum / 4)})) << x << "," << y;
    }
  EXPECT_EQ(r.grid.GetValue(2, 0).state, kCellInvalid);
  EXPECT_EQ(r.grid.GetValue(2, 1).state, kCellEmpty);
}

// The design's block: four resolved cells of 10, 20, 30 and 41 map back to 25.
TEST(RemoveGeology, MapBackOfTheBlock10_20_30_41Gives25) {
  // One cell with densities 2 and 8 covers 8 / 2 = 4 resolved cells, which is the width of the
  // result below. The commit is called directly, so the block mean is tested apart from the
  // filter: 101 / 4 = 25.25 is stored as 25.
  DataGrid view = Filled(1, 1, 0);
  view.read_per_h_unit = view.read_per_h_unit_adj = 2;
  view.read_per_v_unit = view.read_per_v_unit_adj = 8;
  DataGrid result = Rows({{"10", "20", "30", "41"}});
  result.read_per_h_unit = result.read_per_v_unit = result.read_per_h_unit_adj = result.read_per_v_unit_adj = 1;
  MainViewModel model;
  model.Grid().CopyFrom(view);
  model.CommitFilterResult(result, ResultPlacement::kResampleBack, "Remove Geology:  Sample Radius=1", nullptr);
  EXPECT_EQ(model.Grid().GetValue(0, 0), (CellValue{kCellValid, 25}));
  EXPECT_EQ(model.Grid().Width(), 1);
  EXPECT_EQ(model.Grid().read_per_v_unit_adj, 8);
}

// The analysis the plain way: KernelMean for every radius.
RadiusAnalysis ReferenceAnalysis(const DataGrid& g) {
  // For each valid cell this finds the radius from 1 to 10 whose disc mean lies closest to the
  // reading, then averages those radii over the grid. The -1 in best_d means that no radius has
  // been tried yet.
  long long sum = 0, n = 0;
  for (int x = 0; x < g.Width(); ++x)
    for (int y = 0; y < g.Height(); ++y) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != kCellValid) continue;
      int best = 1;
      long long best_d = -1;
      for (int k = 1; k <= 10; ++k) {
        // Widening before the subtraction matters because two 32-bit values can differ by almost
        // 2^32. The strict comparison on the next line keeps the smallest radius on a tie.
        const long long d = std::llabs(static_cast<long long>(c.value) - g.KernelMean(x, y, k));
        if (best_d < 0 || d < best_d) best_d = d, best = k;
      }
      sum += best;
      ++n;
    }
  RadiusAnalysis a;
  a.cells = n;
  // Adding 0.5 before the cast rounds halves up, which works because the radii are positive: radii
  // adding up to 7 over 2 cells give 3.5 and so 4. Without valid cells the suggestion stays unset,
  // and the division by zero is avoided.
  if (n) a.suggestion = static_cast<int>(static_cast<double>(sum) / static_cast<double>(n) + 0.5);
  return a;
}

TEST(RadiusAnalysisTest, RandomGridsMatchThePlainAlgorithm) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    DataGrid g = RandomGrid(31, 27 + static_cast<int>(seed), seed, seed == 4 ? 2000000000 : 3000, 20);
    RadiusAnalysis a;
    FilterProgress p;
    ASSERT_EQ(RunRadiusAnalysis(g, p, a, {3, 4}), FilterOutcome::kFinished);
    const RadiusAnalysis ref = ReferenceAnalysis(g);
    EXPECT_EQ(a.cells, ref.cells);
    EXPECT_EQ(a.suggestion, ref.suggestion) << seed;
    EXPECT_EQ(p.Read().percent, FilterProgress::kFinished);
  }
}

TEST(RadiusAnalysisTest, FlatGridSuggestsOneAndNoValidCellNone) {
  RadiusAnalysis a;
  FilterProgress p;
  // On a flat grid every radius differs by 0, so the tie rule leaves 1 for each cell and the
  // average is 1.
  ASSERT_EQ(RunRadiusAnalysis(Filled(12, 12, 500), p, a), FilterOutcome::kFinished);
  EXPECT_EQ(a.suggestion, 1);
  EXPECT_EQ(GeologyDialogRadius(a), 1);
  // The same result object is used again on purpose: the run has to clear the earlier suggestion
  // of 1. Without a suggestion the dialog falls back to radius 3.
  ASSERT_EQ(RunRadiusAnalysis(Rows({{"X", "x"}}), p, a), FilterOutcome::kFinished);
  EXPECT_FALSE(a.suggestion.has_value());
  EXPECT_EQ(GeologyDialogRadius(a), 3);
}

TEST(RadiusAnalysisTest, ProgressIsXOverWidthTimes100) {
  FilterProgress p;
  std::vector<int32_t> seen;
  p.SetStepHook([&](int64_t) { seen.push_back(p.Read().percent); });
  RadiusAnalysis a;
  ASSERT_EQ(RunRadiusAnalysis(RandomGrid(4, 4, 2), p, a), FilterOutcome::kFinished);
  // Four columns give four steps. The readings fit a hook that runs before its own column's figure
  // is stored: the start value 0, then 0/4, 1/4 and 2/4, so 75 is not seen.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 25, 50}));
}

}  // namespace
}  // namespace tervalon
