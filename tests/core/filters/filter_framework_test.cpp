// The worker skeleton, FilterProgress and the view model's undo rules, through real filters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_progress.h"
#include "core/filters/filter_table.h"
#include "core/filters/remove_geology.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::RandomGrid;

// Everything a stopped filter must leave as it was.
struct ViewState {
  std::vector<std::pair<int32_t, int32_t>> cells;
  int width = 0, height = 0;
  std::vector<std::string> history;
  DisplaySettingsFields settings;
  int undo_count = 0, undone = 0;
  bool modified = false;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

ViewState StateOf(const MainViewModel& v) {
  return {CellsOf(v.Grid()), v.Grid().Width(), v.Grid().Height(), v.History().Lines(),
          v.Settings(),      v.Undo().Count(), v.Undo().Undone(), v.Modified()};
}

// A view with one step to undo and one undone, so a stray snapshot would show in both counts.
void PrepareView(MainViewModel& view, const DataGrid& g) {
  view.Grid().CopyFrom(g);
  view.Settings().low_value = -1000;
  view.Settings().high_value = 1000;
  FilterProgress p;
  ASSERT_EQ(RunDespike(view, {300, DespikeAction::kLight}, p), FilterOutcome::kFinished);
  ASSERT_EQ(RunDespike(view, {200, DespikeAction::kMoose}, p), FilterOutcome::kFinished);
  ASSERT_TRUE(view.UndoChange());
  view.SetModified(false);
}

enum class Which { kDespike, kGeology, kGeologyResolved, kAnalysis };

FilterOutcome RunOne(Which which, MainViewModel& view, FilterProgress& p) {
  switch (which) {
    case Which::kDespike:
      return RunDespike(view, {100, DespikeAction::kNormal}, p);
    case Which::kGeology:
    case Which::kGeologyResolved:
      return RunRemoveGeology(view, {2, false}, p);
    case Which::kAnalysis: {
      RadiusAnalysis a;
      return RunRadiusAnalysis(view.Grid(), p, a);
    }
  }
  return FilterOutcome::kAborted;
}

// A stop asked for after any outer step (the last one included) leaves the view untouched.
TEST(FilterStop, StopAfterAnyStepLeavesViewHistoryAndUndoAsTheyWere) {
  for (Which which : {Which::kDespike, Which::kGeology, Which::kGeologyResolved, Which::kAnalysis}) {
    DataGrid g = RandomGrid(7, 5, 11);
    if (which == Which::kGeologyResolved) {
      g.read_per_h_unit = g.read_per_h_unit_adj = 2;
      g.read_per_v_unit = g.read_per_v_unit_adj = 8;
    }
    // Columns of the grid the filter loops over (the resolved grid is four times as wide).
    const int steps = which == Which::kGeologyResolved ? 28 : 7;
    for (int stop_at = 0; stop_at < steps; ++stop_at) {
      SCOPED_TRACE(::testing::Message() << "filter " << static_cast<int>(which) << " stop after step " << stop_at);
      MainViewModel view;
      PrepareView(view, g);
      const ViewState before = StateOf(view);
      FilterProgress p;
      p.SetStepHook([&](int64_t index) {
        if (index == stop_at) {
          EXPECT_TRUE(p.RequestStop());
        }
      });
      EXPECT_EQ(RunOne(which, view, p), FilterOutcome::kAborted);
      EXPECT_EQ(p.Read().percent, FilterProgress::kAborted);
      EXPECT_EQ(StateOf(view), before);
      EXPECT_TRUE(view.CanRedo());  // the undone step is still there to redo
    }
  }
}

// The dialog's side on its own thread: polls every few milliseconds and presses Stop! at once.
TEST(FilterStop, StopFromAnotherThreadWhileTheWorkerRuns) {
  MainViewModel view;
  PrepareView(view, RandomGrid(600, 600, 3));
  const ViewState before = StateOf(view);
  FilterProgress p;
  p.Open();
  std::atomic<bool> hold{true};
  p.SetStepHook([&](int64_t) {
    while (hold.load()) std::this_thread::yield();  // the worker waits at its first check
  });
  FilterOutcome outcome = FilterOutcome::kFinished;
  std::jthread worker([&] { outcome = RunRemoveGeology(view, {10, false}, p); });
  while (!p.Read().busy) std::this_thread::yield();
  EXPECT_TRUE(p.RequestStop());
  hold = false;
  while (!p.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  worker.join();
  EXPECT_EQ(outcome, FilterOutcome::kAborted);
  EXPECT_EQ(StateOf(view), before);
}

TEST(FilterProgressRecord, StopIsRefusedOnceTheWorkerCannotBeStopped) {
  FilterProgress p;
  p.Open();
  EXPECT_FALSE(p.RequestStop());  // not yet busy
  p.Begin(true);
  EXPECT_TRUE(p.RequestStop());
  EXPECT_FALSE(p.Step(0, 4, 60));
  p.Begin(true);
  ASSERT_TRUE(p.RequestStop());
  p.SetPercent(10);  // a filter's own progress (the grid mean) must not swallow the request
  EXPECT_FALSE(p.Step(0, 4, 60));
  p.Begin(true);
  ASSERT_TRUE(p.EndInterruptible(60));
  EXPECT_FALSE(p.RequestStop());  // "Stop!" is disabled from here on
  p.Finish();
  EXPECT_FALSE(p.RequestStop());  // a late press must not hide Finished from the dialog
  EXPECT_EQ(p.Read().percent, FilterProgress::kFinished);
}

// Progress seen at every change of the record, for a one-column grid and a wider one.
std::vector<int32_t> PercentsOf(MainViewModel& view, int32_t auto_recalc) {
  view.Settings().auto_recalc = auto_recalc;
  FilterProgress p;
  std::vector<int32_t> seen;
  p.SetStepHook([&](int64_t) { seen.push_back(p.Read().percent); });
  EXPECT_EQ(RunDespike(view, {100, DespikeAction::kNormal}, p), FilterOutcome::kFinished);
  seen.push_back(p.Read().percent);
  return seen;
}

// Every percentage the dialog could see, in order (repeats left out).
std::vector<int32_t> EveryPercentOf(MainViewModel& view, int32_t auto_recalc) {
  view.Settings().auto_recalc = auto_recalc;
  FilterProgress p;
  std::vector<int32_t> seen;
  p.SetChangeHook([&](const FilterProgress::State& s) {
    if (seen.empty() || seen.back() != s.percent) seen.push_back(s.percent);
  });
  EXPECT_EQ(RunDespike(view, {100, DespikeAction::kNormal}, p), FilterOutcome::kFinished);
  return seen;
}

TEST(FilterProgressRecord, OneColumnGoesFromZeroStraightToTheSplit) {
  struct Case {
    int32_t auto_recalc;
    std::vector<int32_t> expected;
  };
  // 0, then straight to 60 (80); the copy-back's 20; the display recalculation in quarters.
  const Case cases[] = {{1, {0, 60, 80, 85, 90, 95, 100, FilterProgress::kFinished}},
                        {0, {0, 80, 100, FilterProgress::kFinished}}};
  for (const Case& c : cases) {
    MainViewModel view;
    view.Grid().CopyFrom(RandomGrid(1, 6, 5));
    EXPECT_EQ(EveryPercentOf(view, c.auto_recalc), c.expected);
    EXPECT_EQ(view.History().Size(), 1u);
  }
}

TEST(FilterProgressRecord, StepsRiseByColumnThenSplitAt60Or80) {
  struct Case {
    int32_t auto_recalc;
    std::vector<int32_t> expected;  // percent as each check begins, then at the end
  };
  const Case cases[] = {{1, {0, 0, 15, 30, FilterProgress::kFinished}}, {0, {0, 0, 20, 40, FilterProgress::kFinished}}};
  for (const Case& c : cases) {
    MainViewModel view;
    view.Grid().CopyFrom(RandomGrid(4, 3, 6));
    EXPECT_EQ(PercentsOf(view, c.auto_recalc), c.expected);
  }
}

// Snapshot, copy-back and display steps: percent climbs 60 -> 80 -> 100 in quarters with automatic
// recalculation, and stays at 100 without it.
TEST(FilterProgressRecord, CopyBackAndDisplayShares) {
  for (int32_t auto_recalc : {1, 0}) {
    MainViewModel view;
    view.Grid().CopyFrom(RandomGrid(5, 40, 7));
    view.Settings().auto_recalc = auto_recalc;
    FilterProgress p;
    p.Begin(true);
    ASSERT_TRUE(p.EndInterruptible(auto_recalc ? 60 : 80));
    DataGrid result;
    result.CopyFrom(view.Grid());
    view.CommitFilterResult(result, ResultPlacement::kCopy, "line", &p);
    EXPECT_EQ(p.Read().percent, 100);
    EXPECT_EQ(p.Read().step_share, 0);
  }
}

TEST(FilterUndo, SixFiltersGiveFiveUndos) {
  MainViewModel view;
  view.Grid().CopyFrom(RandomGrid(6, 6, 8));
  FilterProgress p;
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(RunDespike(view, {i * 10, DespikeAction::kNormal}, p), FilterOutcome::kFinished);
  EXPECT_EQ(view.History().Size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(view.UndoChange()) << i;
  EXPECT_FALSE(view.CanUndo());
  EXPECT_EQ(view.History().Size(), 1u);  // the state after the first filter
}

TEST(FilterUndo, UndoTwiceThenFilterDisablesRedo) {
  MainViewModel view;
  view.Grid().CopyFrom(RandomGrid(6, 6, 9));
  FilterProgress p;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunDespike(view, {0, DespikeAction::kMoose}, p), FilterOutcome::kFinished);
  ASSERT_TRUE(view.UndoChange());
  ASSERT_TRUE(view.UndoChange());
  ASSERT_EQ(RunDespike(view, {0, DespikeAction::kLight}, p), FilterOutcome::kFinished);
  EXPECT_FALSE(view.CanRedo());
  EXPECT_TRUE(view.UndoChange());
  EXPECT_TRUE(view.UndoChange());
  EXPECT_FALSE(view.CanUndo());
}

TEST(FilterUndo, UndoGivesBackReadingsHistoryAndBounds) {
  MainViewModel view;
  view.Grid().CopyFrom(RandomGrid(9, 7, 10));
  view.Settings().low_value = -7;
  view.Settings().high_value = 7;
  const auto cells = CellsOf(view.Grid());
  FilterProgress p;
  ASSERT_EQ(RunRemoveGeology(view, {3, false}, p), FilterOutcome::kFinished);
  EXPECT_NE(CellsOf(view.Grid()), cells);
  EXPECT_NE(view.Settings().high_value, 7);  // automatic recalculation ran
  EXPECT_TRUE(view.Modified());
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(CellsOf(view.Grid()), cells);
  EXPECT_TRUE(view.History().Empty());
  EXPECT_EQ(view.Settings().high_value, 7);
  ASSERT_TRUE(view.RedoChange());
  EXPECT_EQ(view.History().Lines(), (std::vector<std::string>{"Remove Geology:  Sample Radius=3"}));
}

TEST(FilterUndo, RefusedDisplayChangeTakesNoSnapshot) {
  MainViewModel view;
  view.Grid().CopyFrom(RandomGrid(3, 3, 12));
  ASSERT_TRUE(view.ChangeDisplayIf([](DisplaySettings& s) { return ++s.palette, true; }));
  ASSERT_TRUE(view.UndoChange());
  EXPECT_FALSE(view.ChangeDisplayIf([](DisplaySettings&) { return false; }));
  EXPECT_TRUE(view.CanRedo());
  EXPECT_EQ(view.Undo().Count(), 1);
  EXPECT_FALSE(
      view.ApplyImmediate([](const MainViewModel&) { return false; }, [](DataGrid&, DisplaySettings&) {}, "never"));
  EXPECT_TRUE(view.CanRedo());
  EXPECT_TRUE(view.History().Empty());
}

TEST(FilterWorker, GridWithoutCellsAbortsAndChangesNothing) {
  MainViewModel view;
  FilterProgress p;
  EXPECT_EQ(RunDespike(view, {}, p), FilterOutcome::kAborted);
  EXPECT_EQ(RunRemoveGeology(view, {}, p), FilterOutcome::kAborted);
  EXPECT_EQ(RunDestripe(view, {}, p), FilterOutcome::kAborted);
  EXPECT_EQ(p.Read().percent, FilterProgress::kAborted);
  EXPECT_TRUE(view.History().Empty());
  EXPECT_FALSE(view.CanUndo());
  EXPECT_FALSE(view.Modified());
}

// 1023 x 8300 readings at 1 per metre across and 32 along: made square they would need 2^28 and
// more cells (3.2 GB). The filter refuses before asking for them.
TEST(FilterWorker, ResolvedGridBeyondTheGridLimitsAborts) {
  MainViewModel view;
  ASSERT_TRUE(view.Grid().Allocate(1023, 8300, 1, 32));
  FilterProgress p;
  EXPECT_EQ(RunRemoveGeology(view, {1, false}, p), FilterOutcome::kAborted);
  EXPECT_TRUE(view.History().Empty());
  EXPECT_FALSE(view.CanUndo());
  EXPECT_EQ(view.Grid().Width(), 1023);
}

// Strips over threads give the same cells as column by column on one thread.
TEST(FilterWorker, ThreadedStripsMatchOneColumnAtATime) {
  const DataGrid g = RandomGrid(131, 57, 13);
  for (int which = 0; which < 2; ++which) {
    std::vector<std::pair<int32_t, int32_t>> results[3];
    const ColumnSplit splits[] = {{1, 1}, {4, 3}, {3, 64}};
    for (int s = 0; s < 3; ++s) {
      MainViewModel view;
      view.Grid().CopyFrom(g);
      FilterProgress p;
      const FilterOutcome o = which == 0 ? RunDespike(view, {700, DespikeAction::kLight}, p, splits[s])
                                         : RunRemoveGeology(view, {7, false}, p, splits[s]);
      ASSERT_EQ(o, FilterOutcome::kFinished);
      results[s] = CellsOf(view.Grid());
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
  }
}

TEST(FilterTableRows, NamesEnablingAndCommandLine) {
  struct Row {
    FilterId id;
    const char* menu;
    FilterRuns runs;
    FilterEnable enable;
    const char* cli;
  };
  const Row rows[] = {
      {FilterId::kRemoveGeology, "Remove &Geology", FilterRuns::kWorker, FilterEnable::kAlways, "geology"},
      {FilterId::kRemoveSpikes, "Remove &Spikes", FilterRuns::kWorker, FilterEnable::kAlways, "despike"},
      {FilterId::kDestripe, "&Destripe", FilterRuns::kWorker, FilterEnable::kAlways, "destripe"},
      {FilterId::kInterpolate, "&Interpolate", FilterRuns::kWorker, FilterEnable::kAlways, "interpolate"},
      {FilterId::kSharpen, "S&harpen", FilterRuns::kWorker, FilterEnable::kAlways, "sharpen"},
      {FilterId::kFilterHistory, "&Filter History", FilterRuns::kDialog, FilterEnable::kAlways, ""},
      {FilterId::kManualDestripeAdd, "Manual Destripe - Add", FilterRuns::kImmediate, FilterEnable::kSingleSquare, ""},
  };
  for (const Row& r : rows) {
    const FilterInfo* f = FindFilter(r.id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->menu_text, r.menu);
    EXPECT_EQ(f->runs, r.runs);
    EXPECT_EQ(f->enable, r.enable);
    EXPECT_EQ(f->cli_name, r.cli);
    EXPECT_EQ(f->help_topic, "filters");
    if (*r.cli) {
      EXPECT_EQ(FindFilterByCliName(r.cli), f);
    }
  }
  EXPECT_EQ(FindFilterByCliName(""), nullptr);
  EXPECT_EQ(FindFilterByCliName("unsharp"), nullptr);
  EXPECT_EQ(MenuTextWithoutMnemonic("Remove &Spikes"), "Remove Spikes");
  EXPECT_FALSE(FilterEnabled(FilterEnable::kSingleSquare, {true, false}));
  EXPECT_TRUE(FilterEnabled(FilterEnable::kSingleSquare, {true, true}));
  EXPECT_FALSE(FilterEnabled(FilterEnable::kSelection, {false, false}));
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

// Thin and empty grids: every filter and analysis completes, and a grid without any valid reading
// comes out with the same states.
TEST(FilterEdgeGrids, OneColumnOneRowAndNoValidReadingComplete) {
  const DataGrid grids[] = {test::RandomGrid(1, 9, 21), test::RandomGrid(9, 1, 22),
                            test::Rows({{"X", "x"}, {"x", "X"}}), test::Rows({{"-7"}})};
  for (const DataGrid& g : grids) {
    SCOPED_TRACE(::testing::Message() << g.Width() << " x " << g.Height());
    for (int filter = 0; filter < 3; ++filter) {
      MainViewModel view;
      view.Grid().CopyFrom(g);
      FilterProgress p;
      FilterOutcome o = FilterOutcome::kAborted;
      if (filter == 0) o = RunDespike(view, {0, DespikeAction::kLight}, p);
      if (filter == 1) o = RunRemoveGeology(view, {10, false}, p);
      if (filter == 2) o = RunDestripe(view, DestripeParams{}, p);
      EXPECT_EQ(o, FilterOutcome::kFinished) << filter;
      EXPECT_EQ(view.History().Size(), 1u);
      EXPECT_EQ(view.Grid().Width(), g.Width());
      for (size_t i = 0; i < g.Cells().size(); ++i) EXPECT_EQ(view.Grid().Cells()[i].state, g.Cells()[i].state);
    }
    FilterProgress p;
    RadiusAnalysis ra;
    EXPECT_EQ(RunRadiusAnalysis(g, p, ra), FilterOutcome::kFinished);
    DestripeAnalysis da;
    EXPECT_EQ(RunDestripeAnalysis(g, DisplaySettings{}, p, da), FilterOutcome::kFinished);
  }
}

}  // namespace
}  // namespace tervalon
