// Destripe: the analysis (splits, orientation, passes), the four methods against a plain
// reference, bands of the display grid, selection-only changes, and manual destripe runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/filters/destripe.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::RandomGrid;
using test::Rows;

// Rows alternate between two levels: the row split by parity sees the whole difference.
DataGrid RowStripes(int w, int h, int32_t even, int32_t odd) {
  // The bands run along rows, so the column splits see equal means and only a split of rows can
  // find a difference.
  DataGrid g;
  g.Allocate(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetValue(x, y, y % 2 ? odd : even, kCellValid);
  return g;
}

// Runs the analysis on default settings with only HIGHVAL replaced, since the pass count is worked
// out from it. The outcome check is not fatal, so a failed run still hands its result to the
// caller's own checks.
DestripeAnalysis Analyse(const DataGrid& g, int32_t high) {
  DisplaySettings s;
  s.high_value = high;
  FilterProgress p;
  DestripeAnalysis a;
  EXPECT_EQ(RunDestripeAnalysis(g, s, p, a), FilterOutcome::kFinished);
  return a;
}

TEST(DestripeAnalysisTest, PassesFromTheLargestDifference) {
  struct Case {
    int32_t high;
    int32_t passes;
  };
  // d = 250: 250 / 100 + 2 = 4; d below HIGHVAL gives 2; HIGHVAL 0 or below gives 2.
  const Case cases[] = {{100, 4}, {300, 2}, {250, 3}, {0, 2}, {-5, 2}, {1, kMaxDestripePasses}};
  // The grid is the same for each case, so code, d and orientation must not move with HIGHVAL.
  // Only the pass count does: 250 / 250 + 2 = 3, while HIGHVAL 1 would give 252 and is held at
  // kMaxDestripePasses.
  for (const Case& c : cases) {
    const DestripeAnalysis a = Analyse(RowStripes(6, 8, 0, 250), c.high);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.d, 250);
    EXPECT_EQ(a.orientation, DestripeOrientation::kHorizontal);
    EXPECT_EQ(a.passes, c.passes) << c.high;
  }
}

TEST(DestripeAnalysisTest, SplitsInOrderAndTies) {
  // Columns in pairs (0, 0, 90, 90, ...): only the split of columns by index / 2 (code 3) sees it.
  DataGrid pairs;
  // Each row averages 45, and so do the even and the odd columns, as both hold 0, 90, 0, 90. Only
  // the grouping by x / 2 separates the 0 columns from the 90 columns, which gives d = 90.
  pairs.Allocate(8, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) pairs.SetValue(x, y, (x / 2) % 2 ? 90 : 0, kCellValid);
  DestripeAnalysis a = Analyse(pairs, 100);
  EXPECT_EQ(a.code, 3);
  EXPECT_EQ(a.d, 90);
  EXPECT_EQ(a.orientation, DestripeOrientation::kVertical);
  // Nothing to find: code 0.
  a = Analyse(Filled(5, 5, 7), 100);
  // Code 0 also stands for the row parity split of the test above, so the code alone does not say
  // that nothing was found; d = 0 does.
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.d, 0);
  // One row: the row splits have an empty class and find nothing; columns decide.
  a = Analyse(Rows({{"0", "40", "0", "40"}}), 100);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.d, 40);
}

TEST(DestripeAnalysisTest, CanBeStopped) {
  FilterProgress p;
  // The hook runs inside the analysis at a known step, so the stop lands at index 2 on each run
  // instead of depending on thread timing.
  p.SetStepHook([&](int64_t i) {
    if (i == 2) p.RequestStop();
  });
  DestripeAnalysis a;
  EXPECT_EQ(RunDestripeAnalysis(RandomGrid(5, 5, 1), DisplaySettings{}, p, a), FilterOutcome::kAborted);
  EXPECT_EQ(p.Read().percent, FilterProgress::kAborted);
}

// ---------------------------------------------------------------- the passes

// The pass written out plainly from the rules: buckets in a map keyed by (line, band).
void ReferencePass(DataGrid& g, const DisplaySettingsFields& s, const DestripeParams& p, int v) {
  const bool h = p.orientation == DestripeOrientation::kHorizontal;
  const int lines = h ? g.Height() : g.Width();
  const int length = h ? g.Width() : g.Height();
  // Along a line the band width comes from the grid setting of that direction: x for horizontal
  // lines, y for vertical ones. A width of 0 or less makes the whole line one band, which also
  // keeps the divisions below from dividing by zero.
  int gw = h ? s.grid_x_width : s.grid_y_width;
  if (gw <= 0) gw = length;
  int off = h ? s.grid_x_offset : s.grid_y_offset;
  // Brings the offset into 0 .. gw - 1. The remainder keeps the sign of its left side in C++, so
  // gw is added and the remainder taken again: -3 with width 4 goes to -3, then 1, and 9 with
  // width 6 goes to 3.
  off = ((off % gw) + gw) % gw;
  auto band = [&](int along) { return along < off ? 0 : (along - off) / gw; };
  struct B {
    long long sum = 0;
    long long count = 0;
    long long mean = 0;
  };
  // A bucket exists only once a valid reading has fallen into it, so count is at least 1 when the
  // means are divided out. Later lookups test for the key first, because operator[] would insert
  // an empty bucket.
  std::map<std::pair<int, int>, B> buckets;
  // std::clamp needs its bounds in order, so the two settings are sorted in case LOWVAL is above
  // HIGHVAL.
  const int32_t lo = std::min(s.low_value, s.high_value), hi = std::max(s.low_value, s.high_value);
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != kCellValid) continue;
      B& b = h ? buckets[{y, band(x)}] : buckets[{x, band(y)}];
      b.sum += std::clamp(c.value, lo, hi);
      ++b.count;
    }
  // Integer division drops the fraction towards zero, so a sum of -5 over 2 readings gives -2. The
  // expected cells depend on this rounding.
  for (auto& [key, b] : buckets) b.mean = b.sum / b.count;
  const int bands = (length + gw - 1) / gw;
  // Replaces the means of a group by the mean of those means. Each bucket weighs the same however
  // many readings it holds, keys without a bucket are left out, and the division truncates a
  // second time.
  auto pool = [&](const std::vector<std::pair<int, int>>& keys) {
    long long sum = 0, n = 0;
    for (const auto& k : keys)
      if (buckets.count(k)) sum += buckets[k].mean, ++n;
    if (n == 0) return;
    for (const auto& k : keys)
      if (buckets.count(k)) buckets[k].mean = sum / n;
  };
  // Here the square is measured across the lines, so its size comes from the other direction's
  // setting than gw. Only lines / sq whole squares are visited: with 17 rows, squares of 4 and v =
  // 4, row 16 is in no group and keeps its own mean.
  if (p.method == DestripeMethod::kGridPerSensor) {
    int sq = h ? s.grid_y_width : s.grid_x_width;
    if (sq <= 0) sq = lines;
    for (int b = 0; b < bands; ++b)
      for (int j = 0; j < lines / sq; ++j)
        for (int c = 0; c < v; ++c) {
          std::vector<std::pair<int, int>> keys;
          for (int l = j * sq + c; l < (j + 1) * sq + c && l < lines; l += v) keys.push_back({l, b});
          pool(keys);
        }
  }
  // Pools over the whole image: lines with the same remainder modulo v share one mean across all
  // their bands, so the display grid no longer separates them.
  if (p.method == DestripeMethod::kImagePerSensor) {
    for (int c = 0; c < v; ++c) {
      std::vector<std::pair<int, int>> keys;
      for (int l = c; l < lines; l += v)
        for (int b = 0; b < bands; ++b) keys.push_back({l, b});
      pool(keys);
    }
  }
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const CellValue c = g.GetValue(x, y);
      // The selection limits only what is written. The means above were taken from all valid
      // readings, inside and outside it, and were complete before the first cell changed.
      if (c.state != kCellValid || (p.selection_only && !p.selection.Contains(x, y))) continue;
      auto it = h ? buckets.find({y, band(x)}) : buckets.find({x, band(y)});
      // Subtracts from the reading as stored, not from its clamped value, so a reading beyond the
      // bounds keeps its distance from the others.
      if (it != buckets.end()) g.SetValue(x, y, static_cast<int32_t>(c.value - it->second.mean), kCellValid);
    }
}

DestripeParams Params(DestripeOrientation o, DestripeMethod m) {
  DestripeParams p;
  p.orientation = o;
  p.method = m;
  return p;
}

// What a run leaves behind, copied out because the view lives only inside RunOn.
struct Destriped {
  DataGrid grid;
  std::vector<std::string> history;
  int undo_count = 0;
};

Destriped RunOn(const DataGrid& g, const DisplaySettingsFields& s, const DataOrder& order,
                const DestripeParams& params) {
  MainViewFile file;
  file.grid.CopyFrom(g);
  // Assigns only the DisplaySettingsFields part of the settings; whatever else the settings object
  // holds keeps its default.
  static_cast<DisplaySettingsFields&>(file.settings) = s;
  file.order = order;
  MainViewModel view(std::move(file));
  FilterProgress p;
  EXPECT_EQ(RunDestripe(view, params, p), FilterOutcome::kFinished);
  Destriped r;
  r.grid.CopyFrom(view.Grid());
  r.history = view.History().Lines();
  r.undo_count = view.Undo().Count();
  return r;
}

TEST(DestripePass, RandomGridsMatchThePlainRulesForEveryMethodAndDisplayGrid) {
  struct GridCase {
    int16_t gxw, gyw, gxo, gyo;
  };
  // The rows cover a plain grid, offsets, width 0, offsets outside the square (-3 acts as 1, 9 as
  // 3) and squares larger than the image. With 50 x 50 there are 17 / 50 = 0 whole squares, so
  // pooling per square leaves the line means as they are.
  const GridCase grids[] = {{5, 4, 0, 0}, {7, 3, 2, 1}, {0, 0, 0, 0}, {4, 6, -3, 9}, {50, 50, 0, 0}};
  int n = 0;
  for (const GridCase& gc : grids)
    for (int method = 0; method < 4; ++method)
      for (DestripeOrientation o : {DestripeOrientation::kHorizontal, DestripeOrientation::kVertical})
        for (bool sel : {false, true}) {
          // A new seed for each of the 5 x 4 x 2 x 2 = 80 combinations. It is a plain counter, so
          // a failing case comes back with the same data.
          const DataGrid g = RandomGrid(23, 17, static_cast<unsigned>(++n), 3000, 10);
          DisplaySettingsFields s;
          s.low_value = -2000;
          s.high_value = 1500;
          s.grid_x_width = gc.gxw;
          s.grid_y_width = gc.gyw;
          s.grid_x_offset = gc.gxo;
          s.grid_y_offset = gc.gyo;
          DataOrder order;
          order.set = 1;
          order.sensors = 2;
          order.bi_directional = 1;
          DestripeParams params;
          params.orientation = o;
          params.method = static_cast<DestripeMethod>(method);
          // Set for all four methods on purpose: only method 3 may repeat its pass, and the others
          // must ignore the number.
          params.passes = 3;
          params.selection_only = sel;
          params.selection = SpanOf(3, 2, 15, 12);
          DataGrid expected;
          expected.CopyFrom(g);
          const int passes = method == 3 ? 3 : 1;
          // The period of 4 is two sensors times two walking directions, which RunDestripe has to
          // work out from the data order by itself. Each pass starts from the grid the previous
          // one left.
          for (int i = 0; i < passes; ++i) ReferencePass(expected, s, params, 4);
          EXPECT_EQ(CellsOf(RunOn(g, s, order, params).grid), CellsOf(expected))
              << "grid " << gc.gxw << "x" << gc.gyw << "+" << gc.gxo << "," << gc.gyo << " method " << method
              << " orientation " << static_cast<int>(o) << " selection " << sel;
        }
}

// Large enough for the passes to share rows and columns out over threads.
TEST(DestripePass, LargeGridsOnThreadsMatchThePlainRules) {
  // At 310 x 270 the selection below leaves unselected readings on all four sides, so a thread
  // that writes outside its share or outside the selection shows up in the comparison.
  const DataGrid g = RandomGrid(310, 270, 77, 3000, 5);
  DisplaySettingsFields s;
  s.low_value = -2500;
  s.high_value = 2500;
  s.grid_x_width = 40;
  s.grid_y_width = 30;
  s.grid_x_offset = 7;
  DataOrder order;
  order.set = 1;
  order.bi_directional = 1;
  for (DestripeMethod m : {DestripeMethod::kZeroMeanLine, DestripeMethod::kGridPerSensor})
    for (DestripeOrientation o : {DestripeOrientation::kHorizontal, DestripeOrientation::kVertical}) {
      DestripeParams params{o, m, true, SpanOf(5, 9, 300, 250)};
      DataGrid expected;
      expected.CopyFrom(g);
      // The period is 2 here: the order is walked both ways and its sensor count is left at the
      // default.
      ReferencePass(expected, s, params, 2);
      EXPECT_EQ(CellsOf(RunOn(g, s, order, params).grid), CellsOf(expected))
          << static_cast<int>(m) << " " << static_cast<int>(o);
    }
}

TEST(DestripePass, ZeroMeanLinesChangeNothingButStillMakeAStep) {
  // Both rows add up to 0 over their valid readings (-5 + 5 + 0 and 30 - 30, the X not counted),
  // so each mean is 0 and nothing is subtracted.
  const DataGrid g = Rows({{"-5", "5", "0"}, {"30", "-30", "X"}});
  DisplaySettingsFields s;
  s.low_value = -100;
  s.high_value = 100;
  const Destriped r = RunOn(g, s, DataOrder{}, Params(DestripeOrientation::kHorizontal, DestripeMethod::kZeroMeanLine));
  EXPECT_EQ(CellsOf(r.grid), CellsOf(g));
  EXPECT_EQ(r.history, (std::vector<std::string>{"Destripe: Horizontal Affecting: Everything  Method: Zero Mean Line"}));
  EXPECT_EQ(r.undo_count, 1);
}

TEST(DestripePass, ReadingAboveHighValCountsAsHighValButLosesTheFullMean) {
  // Line 10, 1000 with HIGHVAL 100: mean (10 + 100) / 2 = 55.
  const DataGrid g = Rows({{"10", "1000"}});
  DisplaySettingsFields s;
  s.low_value = -100;
  s.high_value = 100;
  const Destriped r = RunOn(g, s, DataOrder{}, Params(DestripeOrientation::kHorizontal, DestripeMethod::kZeroMeanLine));
  // 10 - 55 = -45 and 1000 - 55 = 945. A mean over the unclamped readings would be 505 and give
  // -495 and 495.
  EXPECT_EQ(r.grid.GetValue(0, 0).value, -45);
  EXPECT_EQ(r.grid.GetValue(1, 0).value, 945);
}

TEST(DestripePass, SelectionOnlyChangesTheSelectedReadings) {
  // Row 1 has a mean of 50 and would turn to zeros if the selection were ignored.
  const DataGrid g = Rows({{"0", "100", "200"}, {"50", "50", "50"}});
  DisplaySettingsFields s;
  s.low_value = -1000;
  s.high_value = 1000;
  DestripeParams params{DestripeOrientation::kHorizontal, DestripeMethod::kZeroMeanLine, true, SpanOf(1, 0, 2, 0)};
  const Destriped r = RunOn(g, s, DataOrder{}, params);
  // Row 0's mean is 100 over all three readings; only (1, 0) and (2, 0) change.
  EXPECT_EQ(CellsOf(r.grid), CellsOf(Rows({{"0", "0", "100"}, {"50", "50", "50"}})));
  // The history counts columns and rows from 1, so cells x = 1 to 2 and y = 0 are written as X=2-3
  // and Y=1-1.
  EXPECT_EQ(r.history, (std::vector<std::string>{"Destripe: Horizontal Affecting: Selection  X=2-3  Y=1-1  Method: Zero Mean Line"}));
}

TEST(DestripePass, LastNarrowerBandIsABandOfItsOwn) {
  // Width 5 with squares of 2: bands {0, 1}, {2, 3} and the narrower {4}.
  const DataGrid g = Rows({{"10", "20", "100", "200", "7"}});
  DisplaySettingsFields s;
  s.low_value = -1000;
  s.high_value = 1000;
  s.grid_x_width = 2;
  const Destriped r = RunOn(g, s, DataOrder{}, Params(DestripeOrientation::kHorizontal, DestripeMethod::kZeroMeanLine));
  // The band means are 15, 150 and 7, so the lone last reading becomes 0. If it were joined to the
  // band before it, the mean of 100, 200 and 7 would be 102 and the 100 would become -2.
  EXPECT_EQ(CellsOf(r.grid), CellsOf(Rows({{"-5", "5", "-50", "50", "0"}})));
  const DestripeBuckets b(g, s, DestripeOrientation::kHorizontal);
  EXPECT_EQ(b.Bands(), 3);
  EXPECT_EQ(b.BandOf(4), 2);
}

TEST(DestripePass, DisplayGridOffsetsAndWidthZero) {
  DataGrid g = Filled(10, 1, 0);
  struct Case {
    int16_t width, offset;
    std::vector<int> bands;  // band of x = 0 .. 9
  };
  const Case cases[] = {
      {4, 0, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2}},
      {4, 2, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},  // before the offset: band 0
      {4, 6, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},  // 6 draws the lines of 2
      {4, -2, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {0, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // width 0: one band over the whole line
  };
  for (const Case& c : cases) {
    DisplaySettingsFields s;
    s.grid_x_width = c.width;
    s.grid_x_offset = c.offset;
    const DestripeBuckets b(g, s, DestripeOrientation::kHorizontal);
    std::vector<int> bands;
    for (int x = 0; x < 10; ++x) bands.push_back(b.BandOf(x));
    EXPECT_EQ(bands, c.bands) << c.width << " " << c.offset;
    // An upper bound and not an equality, because an offset can leave the last band unused: ten
    // readings in squares of 4 allow three bands, but with offset 2 only bands 0 and 1 occur.
    EXPECT_LE(*std::max_element(bands.begin(), bands.end()), b.Bands() - 1);
  }
}

TEST(DestripePass, SensorDirectionPoolingByHand) {
  // Eight rows of two readings, zig-zag single sensor (period 2), display-grid squares of 4 rows.
  const DataGrid g = Rows(
      {{"10", "10"}, {"100", "100"}, {"30", "30"}, {"300", "300"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}});
  DisplaySettingsFields s;
  s.low_value = -1000;
  s.high_value = 1000;
  s.grid_y_width = 4;
  DataOrder order;
  order.set = 1;
  order.bi_directional = 1;
  EXPECT_EQ(SensorDirectionPeriod(order), 2);
  // Per square: rows 0, 2 pool to 20 and rows 1, 3 to 200; rows 4, 6 to 2 and rows 5, 7 to 3.
  const Destriped square = RunOn(g, s, order, Params(DestripeOrientation::kHorizontal, DestripeMethod::kGridPerSensor));
  // Row 0 is 10 - 20 = -10 and row 3 is 300 - 200 = 100. The small readings of the second square
  // show that it is pooled apart from the first.
  const int32_t per_square[] = {-10, -100, 10, 100, -1, -1, 1, 1};
  // Over the image: even rows (10, 30, 1, 3) pool to 11, odd rows (100, 300, 2, 4) to 101.
  const Destriped image = RunOn(g, s, order, Params(DestripeOrientation::kHorizontal, DestripeMethod::kImagePerSensor));
  // The odd rows add up to 406, and 406 / 4 is cut to 101, so row 3 becomes 300 - 101 = 199 and
  // row 7 becomes 4 - 101 = -97.
  const int32_t per_image[] = {-1, -1, 19, 199, -10, -99, -8, -97};
  for (int y = 0; y < 8; ++y) {
    // Both readings of a row are equal, so one column of each result is enough to check.
    EXPECT_EQ(square.grid.GetValue(1, y).value, per_square[y]) << y;
    EXPECT_EQ(image.grid.GetValue(0, y).value, per_image[y]) << y;
  }
}

TEST(DestripeCommand, OrientationAndSensorMethodsFollowTheView) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(4, 4, 0));
  DestripeAnalysis analysis;
  analysis.orientation = DestripeOrientation::kVertical;
  // Without a data order the analysis decides the orientation; the ordered view below is given the
  // same vertical analysis and must still start horizontal.
  EXPECT_EQ(DestripeStartOrientation(view, analysis), DestripeOrientation::kVertical);
  EXPECT_FALSE(SensorMethodsOffered(view));  // no data order

  MainViewFile file;
  file.grid.CopyFrom(Filled(4, 4, 0));
  // The sensor methods need the adjusted density to equal the surveyed one, so both are set
  // together here and pulled apart further down.
  file.grid.read_per_h_unit = file.grid.read_per_h_unit_adj = 8;
  file.order.set = 1;
  file.order.horizontal = 1;
  MainViewModel ordered(std::move(file));
  EXPECT_EQ(DestripeStartOrientation(ordered, analysis), DestripeOrientation::kHorizontal);
  EXPECT_TRUE(SensorMethodsOffered(ordered));
  const DestripeDialogStart start = DestripeDialogDefaults(ordered, analysis, SpanOf(1, 1, 2, 2));
  EXPECT_EQ(start.params.method, DestripeMethod::kMultiZeroMean);
  EXPECT_EQ(start.params.orientation, DestripeOrientation::kHorizontal);
  EXPECT_TRUE(start.sensor_methods_enabled);
  EXPECT_TRUE(start.selection_enabled);
  EXPECT_TRUE(start.params.selection_only);
  EXPECT_FALSE(DestripeDialogDefaults(view, analysis, kNoSelection).selection_enabled);
  ordered.Grid().read_per_h_unit_adj = 16;  // resampled since the survey
  EXPECT_FALSE(SensorMethodsOffered(ordered));
  ordered.Grid().read_per_h_unit_adj = 8;
  ordered.Grid().read_per_v_unit = ordered.Grid().read_per_v_unit_adj = 2;  // neither direction at 1
  EXPECT_FALSE(SensorMethodsOffered(ordered));
}

TEST(DestripeCommand, WorkerCannotBeStoppedAndEndsAt80Or100) {
  struct Case {
    int32_t auto_recalc;
    std::vector<int32_t> percents;  // every change, repeats left out
  };
  // With automatic recalculation the four passes share the first 80 percent, 20 each, and the
  // display step adds the rest in quarters of 5. Without it the passes take 25 each up to 100.
  const Case cases[] = {{1, {0, 20, 40, 60, 80, 85, 90, 95, 100, FilterProgress::kFinished}},
                        {0, {0, 25, 50, 75, 100, FilterProgress::kFinished}}};
  for (const Case& c : cases) {
    MainViewModel view;
    view.Grid().CopyFrom(RowStripes(5, 6, 0, 300));
    view.Settings().auto_recalc = c.auto_recalc;
    view.Settings().high_value = 1000;
    view.Settings().low_value = -1000;
    FilterProgress p;
    std::vector<int32_t> seen;
    bool stop_taken = false;
    p.SetChangeHook([&](const FilterProgress::State& s) {
      if (seen.empty() || seen.back() != s.percent) seen.push_back(s.percent);
      // Presses stop at each change while the run is under way. The lower bound leaves out end
      // markers below zero, and |= remembers a single accepted request even if later ones are
      // refused.
      if (s.percent >= 0 && s.percent < 100) stop_taken |= p.RequestStop();
    });
    DestripeParams params;
    params.passes = 4;
    EXPECT_EQ(RunDestripe(view, params, p), FilterOutcome::kFinished);
    EXPECT_FALSE(stop_taken);
    EXPECT_EQ(seen, c.percents);
    // Four passes still make one step to undo.
    EXPECT_EQ(view.Undo().Count(), 1);
  }
}

// ---------------------------------------------------------------- manual destripe

TEST(ManualDestripeTest, ThreeClicksOneLineOneUndoStep) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"10", "20", "X"}, {"30", "40", "50"}}));
  const auto before = CellsOf(view.Grid());
  const SelectionRect sel = SpanOf(0, 0, 2, 0);
  for (int i = 0; i < 3; ++i) ManualDestripe(view, sel, true);
  // Each click adds 50 to the valid readings of the selection, so three clicks turn 10 into 160.
  // The X cell and the unselected row stay as they were.
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"160", "170", "X"}, {"30", "40", "50"}})));
  EXPECT_EQ(view.History().Lines(), (std::vector<std::string>{"Manual Destriping"}));
  EXPECT_EQ(view.Undo().Count(), 1);
  EXPECT_TRUE(view.Modified());
  ASSERT_TRUE(view.UndoChange());
  // One undo takes back all three clicks, because only the first click of a run stores a snapshot.
  EXPECT_EQ(CellsOf(view.Grid()), before);
  EXPECT_FALSE(view.CanUndo());
}

TEST(ManualDestripeTest, AClickAfterUndoIsAStepOfItsOwn) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(3, 3, 0));
  const SelectionRect sel = SpanOf(0, 1, 2, 1);
  ManualDestripe(view, sel, false);
  ManualDestripe(view, sel, false);
  ASSERT_TRUE(view.UndoChange());
  const auto restored = CellsOf(view.Grid());
  ManualDestripe(view, sel, true);  // after an undo: a new run, so it can be undone again
  // Counted from 0: the undo took back both earlier clicks, and this one added its 50 to the
  // restored grid.
  EXPECT_EQ(view.Grid().GetValue(1, 1).value, 50);
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(CellsOf(view.Grid()), restored);
  // Another selection also starts a run of its own; the history keeps one line for both.
  ManualDestripe(view, sel, true);
  ManualDestripe(view, SpanOf(0, 0, 0, 0), true);
  // One step for each of the two selections. Undone steps count too until a new change drops them,
  // so 2 also shows that the step undone above was replaced and not kept.
  EXPECT_EQ(view.Undo().Count(), 2);
  EXPECT_EQ(view.History().Lines(), (std::vector<std::string>{"Manual Destriping"}));
}

}  // namespace
}  // namespace tervalon
