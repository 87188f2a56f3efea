// Interpolate: the 2 x 2 example, every mode against a plain loop on random grids, the refusals,
// the display changes inside the filter's undo step, and results that cannot be made.
#include <gtest/gtest.h>

#include "core/filters/filter_table.h"
#include "core/filters/interpolate.h"
#include "core/model/display_settings.h"
#include "core/model/filter_history.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::RandomGrid;
using test::Rows;

// The plain algorithm, cell by cell through GetValue.
DataGrid ReferenceInterpolate(const DataGrid& g, InterpolateMode mode) {
  // Serves as the yardstick for the filter. The branches below assume factors of 1 or 2 per axis:
  // 2 where the mode doubles that axis, 1 where it stays.
  const InterpolateFactors k = FactorsOf(mode);
  const int W = g.Width(), H = g.Height();
  DataGrid r;
  r.Allocate(W * k.dx, H * k.dy);
  for (int i = 0; i < W * k.dx; ++i)
    for (int j = 0; j < H * k.dy; ++j) {
      // Integer division maps a result cell back to its source. With both axes doubled, result
      // column 3 and row 0 come from source (1, 0), and the remainders decide which neighbours
      // count.
      const int f = i / k.dx, gg = j / k.dy;
      const CellValue s = g.GetValue(f, gg);
      // A source cell that is not valid passes its state on with value 0. It is not filled in from
      // valid neighbours, so holes keep their outline in the larger grid.
      if (s.state != kCellValid) {
        r.SetValue(i, j, 0, s.state);
        continue;
      }
      // The cell's own reading weighs double, so the count starts at 2 and the division cannot
      // meet zero. The sum is 64 bits wide because 2 x 2000000000 already exceeds 32 bits.
      long long sum = 2LL * s.value, count = 2;
      auto add = [&](bool take, int x, int y) {
        // `take` holds the border test, so returning here keeps GetValue from being asked for a
        // cell outside the grid. A neighbour that is not valid changes neither sum nor count.
        if (!take) return;
        const CellValue n = g.GetValue(x, y);
        if (n.state != kCellValid) return;
        sum += n.value;
        ++count;
      };
      // On a doubled axis the odd half leans to the next source cell and the even half to the
      // previous one; on an axis left alone both take part. Result (1, 1) of the 2 x 2 example has
      // source 0, 600 below and 300 to the right: (0 + 600 + 300) / 4 = 225.
      add((k.dy == 1 || j % 2 == 1) && gg < H - 1, f, gg + 1);
      add((k.dy == 1 || j % 2 == 0) && gg > 0, f, gg - 1);
      add((k.dx == 1 || i % 2 == 1) && f < W - 1, f + 1, gg);
      add((k.dx == 1 || i % 2 == 0) && f > 0, f - 1, gg);
      // An average of 32-bit readings lies between the smallest and largest of them, so the cast
      // back loses nothing. The division truncates toward zero, which the filter has to match for
      // negative sums.
      r.SetValue(i, j, static_cast<int32_t>(sum / count), kCellValid);
    }
  return r;
}

// Copies of what the view holds after the run, so a test can look at them when the view itself is
// gone, as with the overload that takes a grid.
struct FilterRun {
  FilterOutcome outcome;
  DataGrid grid;
  DisplaySettingsFields settings;
  std::vector<std::string> history;
};

FilterRun Interpolate(MainViewModel& view, InterpolateMode mode, ColumnSplit split = {}) {
  FilterProgress p;
  InterpolateParams params;
  params.mode = mode;
  params.default_x_cells = 30;
  params.default_y_cells = 40;
  FilterRun r;
  r.outcome = RunInterpolate(view, params, p, split);
  // Each run through this helper also checks the end mark of the progress record, aborted runs
  // included. EXPECT is used because ASSERT needs a function that returns void.
  EXPECT_EQ(p.Read().percent,
            r.outcome == FilterOutcome::kFinished ? FilterProgress::kFinished : FilterProgress::kAborted);
  r.grid.CopyFrom(view.Grid());
  r.settings = view.Settings();
  r.history = view.History().Lines();
  return r;
}

FilterRun Interpolate(const DataGrid& g, InterpolateMode mode, ColumnSplit split = {}) {
  // The view is new for each call, so history and undo start empty and the caller's grid stays as
  // it was. Two runs on one grid do not add up toward the limit on interpolations.
  MainViewModel view;
  view.Grid().CopyFrom(g);
  return Interpolate(view, mode, split);
}

// Among the inner cells, (2, 1) has source 300 with 0 to its left and 900 below: (600 + 0 + 900) /
// 4 = 375.
TEST(Interpolate, TwoByTwoExample) {
  const FilterRun r = Interpolate(Rows({{"0", "300"}, {"600", "900"}}), InterpolateMode::kBoth);
  ASSERT_EQ(r.outcome, FilterOutcome::kFinished);
  // (0, 0) has no previous neighbour: 2 x 0 / 2; (1, 0) takes 300 on its right: 300 / 3.
  EXPECT_EQ(CellsOf(r.grid), CellsOf(Rows({{"0", "100", "200", "300"},
                                           {"200", "225", "375", "500"},
                                           {"400", "525", "675", "700"},
                                           {"600", "700", "800", "900"}})));
  EXPECT_EQ(r.history, (std::vector<std::string>{"Interpolate"}));
}

TEST(Interpolate, EveryModeOnRandomGridsMatchesThePlainLoop) {
  const InterpolateMode modes[] = {InterpolateMode::kBoth, InterpolateMode::kXOnly, InterpolateMode::kYOnly};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    // Sizes run from 22 x 14 to 37 x 17, with about 15 % invalid cells. Seed 4 draws readings up
    // to 2000000000 either way, so sums leave the 32-bit range.
    const DataGrid g = RandomGrid(17 + 5 * static_cast<int>(seed), 13 + static_cast<int>(seed), seed,
                                  seed == 4 ? 2000000000 : 5000, 15);
    for (InterpolateMode mode : modes) {
      // The split changes with the seed while the plain loop knows none, so how the columns are
      // shared out must not show in the result.
      const ColumnSplit split{static_cast<int>(seed), static_cast<int>(seed) * 3};
      const FilterRun r = Interpolate(g, mode, split);
      ASSERT_EQ(r.outcome, FilterOutcome::kFinished);
      EXPECT_EQ(CellsOf(r.grid), CellsOf(ReferenceInterpolate(g, mode)))
          << "seed " << seed << " mode " << static_cast<int>(mode);
    }
  }
}

TEST(Interpolate, EdgeCases) {
  // Negative readings truncate toward zero: (-5 x 2 + -4) / 3 = -4.
  EXPECT_EQ(Interpolate(Rows({{"-5", "-4"}}), InterpolateMode::kXOnly).grid.GetValue(1, 0),
            (CellValue{kCellValid, -4}));
  // Extreme readings: whole quotients stay exact, others truncate toward zero.
  const DataGrid extreme = Rows({{"2147483647", "2147483647", "-2147483648", "-2147483647"}});
  // Result column 5 has source -2147483648 and -2147483647 on its right. The sum -6442450943 needs
  // more than 32 bits, and a third of it, -2147483647.67, truncates to -2147483647.
  EXPECT_EQ(CellsOf(Interpolate(extreme, InterpolateMode::kXOnly).grid),
            CellsOf(ReferenceInterpolate(extreme, InterpolateMode::kXOnly)));
  // The first and last result columns have no outer neighbour, so twice the reading over 2 must
  // give back the exact reading. Single-precision arithmetic would round 2147483647 up.
  EXPECT_EQ(Interpolate(extreme, InterpolateMode::kXOnly).grid.GetValue(0, 0).value, 2147483647);
  EXPECT_EQ(Interpolate(extreme, InterpolateMode::kXOnly).grid.GetValue(7, 0).value, -2147483647);
  // X only: the height stays and both upper and lower neighbours take part (1 : 2 : 1 down).
  const FilterRun x = Interpolate(Rows({{"0"}, {"300"}, {"900"}}), InterpolateMode::kXOnly);
  EXPECT_EQ(x.grid.Width(), 2);
  EXPECT_EQ(x.grid.Height(), 3);
  // The middle reading 300 counts double as 600, with 0 above and 900 below: 1500 / 4 = 375.
  EXPECT_EQ(x.grid.GetValue(0, 1), (CellValue{kCellValid, (0 + 600 + 900) / 4}));
  EXPECT_EQ(x.history, (std::vector<std::string>{"Interpolate X Only"}));
  EXPECT_EQ(Interpolate(Filled(1, 2, 5), InterpolateMode::kYOnly).history,
            (std::vector<std::string>{"Interpolate Y Only"}));
  // An invalid source gives four invalid cells (two along one axis), an empty one empty cells;
  // its valid neighbour averages over the valid cells only.
  const FilterRun both = Interpolate(Rows({{"X", "90"}, {"x", "30"}}), InterpolateMode::kBoth);
  // The left source column holds the invalid cell above the empty one. Each becomes a 2 x 2 block,
  // hence rows j for the first and j + 2 for the second.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(both.grid.GetValue(i, j), (CellValue{kCellInvalid, 0}));
      EXPECT_EQ(both.grid.GetValue(i, j + 2), (CellValue{kCellEmpty, 0}));
    }
  EXPECT_EQ(both.grid.GetValue(2, 0), (CellValue{kCellValid, 90}));  // left neighbour invalid
  EXPECT_EQ(both.grid.GetValue(2, 1), (CellValue{kCellValid, (180 + 30) / 3}));
  // With x not doubled, 8 looks at both its left and right neighbours. The invalid one on the left
  // is skipped and there is none on the right, so 8 stays 8 in both rows.
  const FilterRun y = Interpolate(Rows({{"X", "8"}}), InterpolateMode::kYOnly);
  EXPECT_EQ(CellsOf(y.grid), CellsOf(Rows({{"X", "8"}, {"X", "8"}})));
}

// The adjusted counts double with their axis while the plain ones keep the values set here. X only
// turns 2 into 4 and leaves 8 alone.
TEST(Interpolate, ReadingsPerUnitFollowTheDoubledAxes) {
  DataGrid g = Filled(3, 2, 1);
  g.read_per_h_unit = 2;
  g.read_per_v_unit = 8;
  g.read_per_h_unit_adj = 2;
  g.read_per_v_unit_adj = 8;
  const FilterRun r = Interpolate(g, InterpolateMode::kXOnly);
  EXPECT_EQ(r.grid.read_per_h_unit_adj, 4);
  EXPECT_EQ(r.grid.read_per_v_unit_adj, 8);
  EXPECT_EQ(r.grid.read_per_h_unit, 2);
  EXPECT_EQ(r.grid.read_per_v_unit, 8);
  // Starts from `g` again, not from the result above, so the adjusted count along x is 4 once more
  // and not 8.
  const FilterRun both = Interpolate(g, InterpolateMode::kBoth);
  EXPECT_EQ(both.grid.Width(), 6);
  EXPECT_EQ(both.grid.Height(), 4);
  EXPECT_EQ(both.grid.read_per_h_unit_adj, 4);
  EXPECT_EQ(both.grid.read_per_v_unit_adj, 16);
}

TEST(Interpolate, DialogStartsOnTheAxisWithFewerReadings) {
  struct Case {
    int h, v;
    InterpolateMode mode;
  };
  // The axis with fewer readings per unit is the one to double: 2 against 8 gives x only. Equal
  // counts give both.
  for (const Case& c :
       {Case{2, 8, InterpolateMode::kXOnly}, Case{8, 2, InterpolateMode::kYOnly}, Case{4, 4, InterpolateMode::kBoth}}) {
    DataGrid g = Filled(1, 1, 0);
    g.read_per_h_unit_adj = static_cast<int16_t>(c.h);
    g.read_per_v_unit_adj = static_cast<int16_t>(c.v);
    EXPECT_EQ(InterpolateDialogMode(g), c.mode) << c.h << " " << c.v;
  }
}

TEST(Interpolate, ThirdInterpolationAndHugeGridsAreRefused) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(3, 3, 7));
  EXPECT_TRUE(CanInterpolateFurther(view.Grid(), view.History()));
  ASSERT_EQ(Interpolate(view, InterpolateMode::kXOnly).outcome, FilterOutcome::kFinished);
  EXPECT_TRUE(CanInterpolateFurther(view.Grid(), view.History()));
  ASSERT_EQ(Interpolate(view, InterpolateMode::kBoth).outcome, FilterOutcome::kFinished);
  EXPECT_FALSE(CanInterpolateFurther(view.Grid(), view.History()));
  // Other lines do not count; only those that begin with "Interpolate".
  FilterHistory other;
  other.AddLine("Despike:  Threshold=1.0  Action=Normal", false);
  other.AddLine("Interpolate Y Only", false);
  EXPECT_TRUE(CanInterpolateFurther(view.Grid(), other));

  // width x height x 2 above 0x3fffffff.
  struct Size {
    int w, h;
    bool allowed;
  };
  const FilterHistory none;
  // The limit is 1073741823. 32767 x 16384 x 2 = 1073709056 stays below it; one more row adds
  // 65534 and gives 1073774590, which is above.
  for (const Size& s : {Size{32767, 16384, true}, Size{32767, 16385, false}, Size{32767, 32767, false},
                        Size{16384, 32767, true}, Size{1, 1, true}})
    EXPECT_EQ(CanInterpolateFurther(s.w, s.h, none), s.allowed) << s.w << " x " << s.h;
}

TEST(Interpolate, ResultBeyondTheGridLimitsAbortsAndChangesNothing) {
  struct Case {
    int w, h;
    int16_t h_adj, v_adj;
    InterpolateMode mode;
    bool fits;
  };
  // In the last row 16384 doubles to 32768, one more than a signed 16-bit count can hold. The
  // y-only rows show that a large value on the axis left alone does no harm.
  const Case cases[] = {
      {20000, 1, 1, 1, InterpolateMode::kBoth, false},  // 40000 columns
      {20000, 1, 1, 1, InterpolateMode::kYOnly, true},
      {2, 2, 20000, 1, InterpolateMode::kXOnly, false},  // 40000 readings per unit do not fit 16 bits
      {2, 2, 20000, 1, InterpolateMode::kYOnly, true},
      {2, 2, 1, 16384, InterpolateMode::kBoth, false},
  };
  for (const Case& c : cases) {
    DataGrid g = Filled(c.w, c.h, 12);
    g.read_per_h_unit_adj = c.h_adj;
    g.read_per_v_unit_adj = c.v_adj;
    EXPECT_EQ(InterpolateResultFits(g, c.mode), c.fits) << c.w;
    MainViewModel view;
    view.Grid().CopyFrom(g);
    const DisplaySettingsFields before = view.Settings();
    // The filter is run even where the check above says no, so it has to refuse by itself and
    // leave cells, history, undo and settings untouched.
    const FilterRun r = Interpolate(view, c.mode);
    EXPECT_EQ(r.outcome, c.fits ? FilterOutcome::kFinished : FilterOutcome::kAborted);
    if (!c.fits) {
      EXPECT_EQ(CellsOf(r.grid), CellsOf(g));
      EXPECT_TRUE(r.history.empty());
      EXPECT_FALSE(view.CanUndo());
      EXPECT_EQ(r.settings, before);
    }
  }
}

TEST(Interpolate, DisplayChangesTable) {
  struct Case {
    InterpolateMode mode;
    int16_t cell, gx, gy, ox, oy;
    int16_t want_cell, want_gx, want_gy, want_ox, want_oy;
  };
  // The cell size halves, rounds down and stops at 1, so 3 becomes 1. Grid widths and offsets
  // double on the doubled axes alone. A zero x width replaces both widths by 30 and 40 before
  // doubling, so the 7 gives way to 80.
  const Case cases[] = {
      {InterpolateMode::kBoth, 10, 20, 20, 3, -2, 5, 40, 40, 6, -4},
      {InterpolateMode::kXOnly, 3, 20, 10, 3, 5, 1, 40, 10, 6, 5},
      {InterpolateMode::kYOnly, 1, 20, 10, 3, 5, 1, 20, 20, 3, 10},  // CELLSIZE 1 stays 1
      {InterpolateMode::kBoth, 0, 0, 7, 0, 0, 1, 60, 80, 0, 0},      // width 0: the default square first
      {InterpolateMode::kBoth, 4, 20000, 32767, -20000, 0, 2, 32767, 32767, -32768, 0},  // held to 16 bits
  };
  for (const Case& c : cases) {
    DisplaySettingsFields s;
    s.cell_size = c.cell;
    s.grid_x_width = c.gx;
    s.grid_y_width = c.gy;
    s.grid_x_offset = c.ox;
    s.grid_y_offset = c.oy;
    ApplyInterpolateDisplay(s, c.mode, 30, 40);
    EXPECT_EQ(s.cell_size, c.want_cell);
    EXPECT_EQ(s.grid_x_width, c.want_gx);
    EXPECT_EQ(s.grid_y_width, c.want_gy);
    EXPECT_EQ(s.grid_x_offset, c.want_ox);
    EXPECT_EQ(s.grid_y_offset, c.want_oy);
  }
}

TEST(Interpolate, OneUndoGivesBackGridAndDisplayTogether) {
  MainViewModel view;
  const DataGrid g = RandomGrid(6, 5, 9);
  view.Grid().CopyFrom(g);
  view.Settings().cell_size = 8;
  view.Settings().grid_x_width = 6;
  view.Settings().grid_y_width = 5;
  view.Settings().auto_recalc = 0;
  // Taken after the four settings above, so undo must bring back these values and not the
  // defaults.
  const DisplaySettingsFields before = view.Settings();
  const FilterRun r = Interpolate(view, InterpolateMode::kBoth);
  ASSERT_EQ(r.outcome, FilterOutcome::kFinished);
  EXPECT_EQ(r.settings.cell_size, 4);
  EXPECT_EQ(r.settings.grid_x_width, 12);
  EXPECT_EQ(r.settings.grid_y_width, 10);
  EXPECT_TRUE(view.Modified());
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(static_cast<const DisplaySettingsFields&>(view.Settings()), before);
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(g));
  EXPECT_TRUE(view.History().Lines().empty());
  // Nothing is left to undo after one step. Had the display change been a step of its own, a
  // second undo would still be waiting here.
  EXPECT_FALSE(view.CanUndo());
  ASSERT_TRUE(view.RedoChange());
  EXPECT_EQ(view.Settings().cell_size, 4);
  EXPECT_EQ(view.Grid().Width(), 12);
}

TEST(Interpolate, ProgressRunsOverTheResultColumnsAndStopChangesNothing) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(2, 2, 1));
  view.Settings().auto_recalc = 0;
  FilterProgress p;
  std::vector<int32_t> seen;
  p.SetStepHook([&](int64_t) { seen.push_back(p.Read().percent); });
  InterpolateParams params;
  // `seen` is filled without a lock and compared in order, so the hook must be called for one
  // column after another, as this split is expected to do.
  ASSERT_EQ(RunInterpolate(view, params, p, {1, 1}), FilterOutcome::kFinished);
  // After result column i the percentage is i / 4 x 80 (the hook runs before the step's own update).
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 20, 40}));

  MainViewModel stopped;
  const DataGrid g = RandomGrid(5, 4, 3);
  stopped.Grid().CopyFrom(g);
  const DisplaySettingsFields before = stopped.Settings();
  FilterProgress q;
  q.SetStepHook([&](int64_t i) {
    // Steps count from 0, so 9 is the tenth column. A stop raised this late must still be noticed
    // before the result replaces the view's grid.
    if (i == 9) q.RequestStop();  // during the last of the ten result columns
  });
  EXPECT_EQ(RunInterpolate(stopped, params, q, {1, 1}), FilterOutcome::kAborted);
  EXPECT_EQ(CellsOf(stopped.Grid()), CellsOf(g));
  EXPECT_EQ(static_cast<const DisplaySettingsFields&>(stopped.Settings()), before);
  EXPECT_FALSE(stopped.CanUndo());
  EXPECT_FALSE(stopped.Modified());
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

// The command-line forms, through the table row the `filter` command runs.
FilterCommandResult RunRow(std::string_view name, MainViewModel& view, const FilterArgs& args, std::string& message) {
  const FilterInfo* f = FindFilterByCliName(name);
  EXPECT_NE(f, nullptr);
  FilterProgress p;
  // Passes the edit range in hundredths, -30.00 to 30.00, and hands back the text the filter
  // leaves in `message`.
  return f->run_command(view, args, ValueEditRange{-3000, 3000}, p, message);
}

TEST(InterpolateCommand, ModesRefusalAndBadOptions) {
  MainViewModel view;
  view.Grid().CopyFrom(test::Filled(2, 3, 50));
  view.Grid().read_per_v_unit_adj = 2;  // fewer readings along x: the default is x only
  std::string message;
  ASSERT_EQ(RunRow("interpolate", view, {}, message), FilterCommandResult::kDone);
  EXPECT_EQ(view.Grid().Width(), 4);
  EXPECT_EQ(view.Grid().Height(), 3);
  // A wrong mode is turned down before the filter runs: the history checked below holds just the
  // two runs that worked.
  EXPECT_EQ(RunRow("interpolate", view, {{"--mode", "sideways"}}, message), FilterCommandResult::kBadOption);
  EXPECT_NE(message.find("both, x or y"), std::string::npos);
  ASSERT_EQ(RunRow("interpolate", view, {{"--mode", "y"}}, message), FilterCommandResult::kDone);
  EXPECT_EQ(view.Grid().Height(), 6);
  EXPECT_EQ(view.History().Lines(), (std::vector<std::string>{"Interpolate X Only", "Interpolate Y Only"}));
  // The option itself is well formed, so the answer is a failure and not a bad option. The two
  // lines already in the history are what stop it, and the width stays 4.
  EXPECT_EQ(RunRow("interpolate", view, {{"--mode", "both"}}, message), FilterCommandResult::kFailed);
  EXPECT_EQ(message, "Cannot Interpolate Further");
  EXPECT_EQ(view.Grid().Width(), 4);
}

TEST(SharpenCommand, OptionsAndRefusals) {
  MainViewModel view;
  view.Grid().CopyFrom(test::Rows({{"100", "100", "100"}, {"100", "200", "100"}, {"100", "100", "100"}}));
  std::string message;
  struct Bad {
    FilterArgs args;
    const char* says;
  };
  // A flag is passed with an empty value. Numbers must be whole texts: "2x" and "1e3" are refused
  // although both begin with digits.
  const Bad bad[] = {{{{"--effect", "7"}}, "0 to 6"},
                     {{{"--effect", "2x"}}, "0 to 6"},
                     {{{"--directed", ""}, {"--angle", "90"}}, "Invalid angle"},
                     {{{"--directed", ""}, {"--angle", "1e3"}}, "whole number"},
                     {{{"--angle", "30"}}, "--angle needs --directed"}};
  for (const Bad& b : bad) {
    EXPECT_EQ(RunRow("sharpen", view, b.args, message), FilterCommandResult::kBadOption) << b.says;
    EXPECT_NE(message.find(b.says), std::string::npos) << message;
  }
  // The refused calls share one view, so a single empty history shows that none of them left a
  // line.
  EXPECT_TRUE(view.History().Lines().empty());
  ASSERT_EQ(RunRow("sharpen", view, {{"--effect", "6"}}, message), FilterCommandResult::kDone);
  EXPECT_EQ(view.Grid().GetValue(1, 1).value, 2000);
  ASSERT_EQ(RunRow("sharpen", view, {{"--directed", ""}, {"--angle", "-30"}}, message), FilterCommandResult::kDone);
  // No effect was given on this call, so the 3 in the line is the command's default; the 6 of the
  // call before does not carry over.
  EXPECT_EQ(view.History().Lines().back(), "Sharpen:  Effect=3  Action=Directed  Offset=-30 Deg");
}

}  // namespace
}  // namespace tervalon
