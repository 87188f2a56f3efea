// Sharpen: the kernel weights, the 2000 example and the other edge cases, rounding half up,
// every kernel against a plain loop on random grids, and resolved readings both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "core/filters/sharpen.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::RandomGrid;
using test::Rows;

// The plain algorithm: every neighbour through GetValue, in reading order, in doubles.
DataGrid ReferenceSharpen(const DataGrid& g, const SharpenKernel& k, int effect) {
  DataGrid r;
  // The grid is allocated rather than copied, so cells skipped below keep their freshly allocated
  // contents. The filter is expected to leave invalid cells empty in the same way, unlike Remove
  // Geology, which keeps their state.
  r.Allocate(g.Width(), g.Height());
  for (int x = 0; x < g.Width(); ++x)
    for (int y = 0; y < g.Height(); ++y) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != kCellValid) continue;
      double w_sum = 0.0, s = 0.0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          // At the borders this asks for positions outside the grid and relies on GetValue
          // reporting them as not valid. Such neighbours add neither weight nor value, so border
          // cells are not darkened by imaginary zeros.
          const CellValue n = g.GetValue(x + dx, y + dy);
          if (n.state != kCellValid) continue;
          const double w = dx != 0 && dy != 0 ? k.diagonal : k.edge;
          w_sum += w;
          s += w * n.value;
        }
      // The effect plus the sum of weights multiplies the cell, so each neighbour really
      // contributes w x (cell - neighbour). The floor of the value plus 0.5 rounds halves up for
      // negative results too: -1.5 becomes -1.
      const double v = std::floor((effect + w_sum) * c.value - s + 0.5);
      // The limits are tested while the value is still a double, because converting an
      // out-of-range double to int32_t is undefined behaviour.
      const int32_t held = v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v);
      r.SetValue(x, y, held, kCellValid);
    }
  return r;
}

struct FilterRun {
  DataGrid grid;
  std::vector<std::string> history;
};

// The split is passed on so that tests can vary how the columns are divided; the result is read
// from the view model after the commit and therefore includes any resampling.
FilterRun Sharpen(const DataGrid& g, SharpenParams params, ColumnSplit split = {}) {
  MainViewModel view;
  view.Grid().CopyFrom(g);
  FilterProgress p;
  EXPECT_EQ(RunSharpen(view, params, p, split), FilterOutcome::kFinished);
  FilterRun r;
  r.grid.CopyFrom(view.Grid());
  r.history = view.History().Lines();
  return r;
}

SharpenParams Normal(int effect) {
  SharpenParams p;
  p.effect = effect;
  return p;
}

SharpenParams Directed(int effect, int angle) {
  SharpenParams p;
  p.effect = effect;
  p.directed = true;
  p.angle = angle;
  return p;
}

// From 0 to 45 degrees the weight moves linearly from the edge neighbours to the diagonal ones,
// and above 45 it moves back; the two add up to 2. At 30 degrees they are 0.667 and 1.333.
// Negative angles continue the first line instead of mirroring it, so -30 gives 3.333 and -1.333.
// Without direction the angle is ignored and both are 1.
TEST(Sharpen, KernelWeights) {
  struct Case {
    bool directed;
    int angle;
    double a, b;
  };
  const Case cases[] = {
      {false, 30, 1.0, 1.0},
      {true, 0, 2.0, 0.0},
      {true, 45, 0.0, 2.0},
      {true, 30, (100 - 30 / 45.0 * 100) * 0.02, 30 / 45.0 * 100 * 0.02},
      {true, 60, 15 / 45.0 * 2, 2 - 15 / 45.0 * 2},
      {true, -30, (100 + 30 / 45.0 * 100) * 0.02, -30 / 45.0 * 100 * 0.02},  // a above 2, b negative
      {true, 89, 44 / 45.0 * 2, 2 - 44 / 45.0 * 2},
  };
  for (const Case& c : cases) {
    const SharpenKernel k = SharpenKernelOf(c.directed, c.angle);
    EXPECT_NEAR(k.edge, c.a, 1e-12) << c.angle;
    EXPECT_NEAR(k.diagonal, c.b, 1e-12) << c.angle;
  }
  EXPECT_GT(SharpenKernelOf(true, -30).edge, 2.0);
  EXPECT_LT(SharpenKernelOf(true, -30).diagonal, 0.0);
  // 10 and 80 degrees give the same kernel.
  EXPECT_NEAR(SharpenKernelOf(true, 10).edge, SharpenKernelOf(true, 80).edge, 1e-12);
  // The weights mirror around 45 degrees: 10 and 80 both lie 35 away, so the edge weight is 35 /
  // 45 x 2 = 1.556 for each.
  EXPECT_NEAR(SharpenKernelOf(true, 10).diagonal, SharpenKernelOf(true, 80).diagonal, 1e-12);
}

TEST(Sharpen, LightOnACellOf200AmongCellsOf100Gives2000) {
  // With eight neighbours of weight 1 the centre gives (6 + 8) x 200 - 800 = 2000. The corner has
  // three neighbours, so it gives (6 + 3) x 100 - 400 = 500.
  const FilterRun r = Sharpen(Rows({{"100", "100", "100"}, {"100", "200", "100"}, {"100", "100", "100"}}), Normal(6));
  EXPECT_EQ(r.grid.GetValue(1, 1), (CellValue{kCellValid, 2000}));
  // A corner: 6 x 100 + (100 - 200) from its diagonal.
  EXPECT_EQ(r.grid.GetValue(0, 0), (CellValue{kCellValid, 500}));
  EXPECT_EQ(r.history, (std::vector<std::string>{"Sharpen:  Effect=6  Action=Normal"}));
  // A flat area of 100 becomes 600.
  EXPECT_EQ(CellsOf(Sharpen(Filled(4, 3, 100), Normal(6)).grid), CellsOf(Filled(4, 3, 600)));
}

TEST(Sharpen, EdgeCases) {
  // Heavy (E = 0), not directed, flat: 0 wherever there are valid neighbours.
  EXPECT_EQ(CellsOf(Sharpen(Filled(5, 4, -250), Normal(0)).grid), CellsOf(Filled(5, 4, 0)));
  // No valid neighbour: E x v.
  const FilterRun lone = Sharpen(Rows({{"X", "x", "X"}, {"x", "-70", "X"}, {"X", "X", "x"}}), Normal(4));
  EXPECT_EQ(lone.grid.GetValue(1, 1), (CellValue{kCellValid, -280}));
  // Invalid and empty cells come out empty (value 0, state 1) on square readings.
  for (int x : {0, 2}) EXPECT_EQ(lone.grid.GetValue(x, 0), (CellValue{kCellEmpty, 0}));
  EXPECT_EQ(lone.grid.GetValue(1, 0), (CellValue{kCellEmpty, 0}));
  // Directed at 0 degrees: only the edge neighbours, with weight 2.
  const DataGrid g = Rows({{"1000", "10", "1000"}, {"20", "100", "40"}, {"1000", "30", "1000"}});
  // The four edge neighbours add up to 100, so the centre is (1 + 8) x 100 - 2 x 100 = 700. The
  // diagonal cells of 1000 have weight 0, and any leak from them would be obvious.
  const FilterRun d = Sharpen(g, Directed(1, 0));
  EXPECT_EQ(d.grid.GetValue(1, 1).value, 100 + 2 * (400 - 100));
  EXPECT_EQ(d.history, (std::vector<std::string>{"Sharpen:  Effect=1  Action=Directed  Offset=0 Deg"}));
  EXPECT_EQ(Sharpen(g, Directed(2, -30)).history,
            (std::vector<std::string>{"Sharpen:  Effect=2  Action=Directed  Offset=-30 Deg"}));
  // An effect outside 0 to 6 is held to it.
  EXPECT_EQ(Sharpen(Filled(1, 1, 10), Normal(9)).grid.GetValue(0, 0).value, 60);
}

TEST(Sharpen, RoundsHalfUpNotTowardZero) {
  // 9 degrees: diagonal weight 0.4. One diagonal neighbour, E = 0: 0.4 x (v - n).
  struct Case {
    int32_t v, n, want;
  };
  // The invalid cells leave just the diagonal neighbour. A neighbour of 4 gives -1.6, and
  // floor(-1.1) is -2, where cutting toward zero would give -1. A neighbour of 3 gives -1.2, and
  // floor(-0.7) is -1, where a cut after adding 0.5 would give 0.
  for (const Case& c : {Case{0, 4, -2}, Case{0, -4, 2}, Case{0, 3, -1}, Case{0, -3, 1}}) {
    const DataGrid g = Rows({{std::to_string(c.v), "X"}, {"X", std::to_string(c.n)}});
    EXPECT_EQ(Sharpen(g, Directed(0, 9)).grid.GetValue(0, 0).value, c.want) << c.n;
  }
}

TEST(Sharpen, EveryKernelOnRandomGridsMatchesThePlainLoop) {
  // The list covers both ends of the effect range, the pure edge and pure diagonal kernels, and
  // negative angles down to -400, where large weights of opposite sign nearly cancel.
  const SharpenParams kernels[] = {Normal(0),       Normal(3),         Normal(6),       Directed(2, 0),
                                   Directed(3, 45), Directed(5, 30),   Directed(1, 67), Directed(4, -30),
                                   Directed(6, 89), Directed(0, -400), Directed(3, 11)};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const DataGrid g = RandomGrid(23 + 9 * static_cast<int>(seed), 19, seed, seed == 3 ? 2000000000 : 5000, 15);
    for (const SharpenParams& p : kernels) {
      const ColumnSplit split{static_cast<int>(seed), static_cast<int>(seed) * 4};
      // The reference takes its weights from SharpenKernelOf as well, so this checks how the
      // kernel is applied; the weights themselves are checked in KernelWeights. Equality is exact,
      // so a change in the order of the double additions may matter.
      EXPECT_EQ(CellsOf(Sharpen(g, p, split).grid),
                CellsOf(ReferenceSharpen(g, SharpenKernelOf(p.directed, p.angle), p.effect)))
          << "seed " << seed << " effect " << p.effect << " angle " << p.angle << " directed " << p.directed;
    }
  }
}

TEST(Sharpen, ExtremeReadingsAreHeldTo32Bits) {
  const DataGrid g = Rows({{"2147483647", "-2147483648"}, {"-2147483648", "2147483647"}});
  for (const SharpenParams& p : {Normal(6), Directed(6, 30)}) {
    // For the undirected kernel the first cell comes to about 8 x 2147483647 + 2 x 2147483648, far
    // above the range, and is held at INT32_MAX. Wrapping, as Remove Geology does, would fail
    // here.
    const FilterRun r = Sharpen(g, p);
    EXPECT_EQ(r.grid.GetValue(0, 0).value, INT32_MAX);
    EXPECT_EQ(r.grid.GetValue(1, 0).value, INT32_MIN);
    EXPECT_EQ(CellsOf(r.grid), CellsOf(ReferenceSharpen(g, SharpenKernelOf(p.directed, p.angle), p.effect)));
  }
}

using test::NonSquare;

TEST(Sharpen, ResolvedReadingsLeftResolved) {
  SharpenParams p = Normal(2);
  p.leave_resolved = true;
  const FilterRun r = Sharpen(NonSquare(), p);
  EXPECT_EQ(r.grid.Width(), 12);
  EXPECT_EQ(r.grid.read_per_h_unit_adj, 1);
  EXPECT_EQ(r.grid.read_per_v_unit_adj, 1);
  // The weights {1.0, 1.0} are the undirected kernel. The reference runs on the resolved grid, so
  // neighbours are resolved cells, not original ones.
  EXPECT_EQ(CellsOf(r.grid), CellsOf(ReferenceSharpen(CorrectedAspectDataGrid(NonSquare()), {1.0, 1.0}, 2)));
}

TEST(Sharpen, ResampledBackKeepsSizeAndInvalidCellsStayInvalid) {
  const FilterRun r = Sharpen(NonSquare(), Normal(2));
  EXPECT_EQ(r.grid.Width(), 3);
  EXPECT_EQ(r.grid.read_per_h_unit_adj, 2);
  EXPECT_EQ(r.grid.read_per_v_unit_adj, 8);
  const DataGrid filtered = ReferenceSharpen(CorrectedAspectDataGrid(NonSquare()), {1.0, 1.0}, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      int64_t sum = 0;
      // Original cell x covers the resolved columns 4x to 4x + 3, so cell 1 is the mean of columns
      // 4 to 7.
      for (int i = 0; i < 4; ++i) sum += filtered.GetValue(4 * x + i, y).value;
      EXPECT_EQ(r.grid.GetValue(x, y), (CellValue{kCellValid, static_cast<int32_t>(sum / 4)})) << x << "," << y;
    }
  // The filter alone would turn an invalid cell into an empty one, so after resampling back this
  // state has to come from the original grid.
  EXPECT_EQ(r.grid.GetValue(2, 0).state, kCellInvalid);
  EXPECT_EQ(r.grid.GetValue(2, 1).state, kCellEmpty);
}

// Parsing stops at the first character that does not belong to the number, so 12ab counts as 12
// and text without a leading number as 0. Only the upper side is held to 89; a negative number too
// large for 32 bits ends at INT32_MIN.
TEST(Sharpen, TypedAngleIsHeldTo89) {
  struct Case {
    const char* text;
    int32_t angle;
  };
  const Case cases[] = {
      {"0", 0}, {"30", 30}, {"89", 89},   {"90", 89}, {"120", 89},         {"-30", -30},
      {"", 0},  {"-", 0},   {"12ab", 12}, {"abc", 0}, {"99999999999", 89}, {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(TypedSharpenAngle(c.text), c.angle) << c.text;
}

}  // namespace
}  // namespace tervalon
