#pragma once
// What every worker filter shares: the worker routine's skeleton (result grid, a stop check after
// each outer step, the 60 / 80 split of the percentage, then snapshot, history line, copy-back and
// display recalculation through the view model), resolved readings for the filters that need
// square ones, and the split of the outer loop over columns into strips that several threads may
// compute at once where the result cannot depend on the order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/filters/filter_progress.h"

namespace tervalon {

class DataGrid;
class MainViewModel;

// How the outer loop (x, the columns) is cut up. 0 chooses from the grid's size: small grids run
// column by column on the calling thread (a stop check after every x); large ones in strips of
// columns over several threads (a stop check after every strip).
struct ColumnSplit {
  int threads = 0;
  int strip_columns = 0;
};

// The threads a filter may share its work out over: as many as the machine has, at most 8, and no
// more than the budget of a FilterThreadBudget alive on the calling thread.
int FilterThreads();
// Holds the filters run on this thread to `threads` (at least 1) while it lives, so that several
// views filtered at once do not each take every core.
class FilterThreadBudget {
 public:
  explicit FilterThreadBudget(int threads);
  ~FilterThreadBudget();
  FilterThreadBudget(const FilterThreadBudget&) = delete;
  FilterThreadBudget& operator=(const FilterThreadBudget&) = delete;

 private:
  int previous_;
};

// Runs body(x0, x1) for strips [x0, x1) covering 0 .. width - 1, each strip exactly once. After
// each strip the stop check runs (when `progress` is given): percent = (columns done - 1) /
// width x `scale`, so that a grid walked column by column shows exactly x / width x scale after
// column x. Gives false when a stop was asked for (the remaining strips are not begun; strips
// under way finish first) or when a body threw; the caller then leaves everything as it was.
bool ForEachColumnStrip(int width, int height, const ColumnSplit& split, FilterProgress* progress, int scale,
                        const std::function<void(int x0, int x1)>& body);

// The "Filter Question" dialog, asked before Remove Geology (and Sharpen) when the readings are not
// square: its text, one line per entry, and its two buttons (the cancel key answers Resample).
inline constexpr std::string_view kFilterQuestionLines[] = {
    "This filter will, during the course of its calculations, resolve your continuously sampled data so",
    "that the individual readings are square. This is necessary for the calculations, but the question",
    "is, how do you want your results. Do you want Tervalon to :"};
inline constexpr std::string_view kLeaveResolvedButton = "Leave the data in its resolved state without any resampling";
inline constexpr std::string_view kResampleBackButton =
    "Resample the data back to its original vertical and horizontal readings per metre";
// Whether the question is asked: the adjusted readings per unit differ along x and y.
bool NeedsFilterQuestion(const DataGrid& grid);
// What Remove Geology's and Sharpen's history lines end with when the question was answered
// "Leave the data in its resolved state": a line without it resampled back (the cancel key's answer).
inline constexpr const char* kLeaveResolvedField = "  Leave Resolved";

// The cells per grid below which a filter runs column by column on one thread.
inline constexpr int64_t kParallelCells = 1 << 16;

struct WorkerFilter {
  std::string history_line;
  // Compute on square readings: when the grid's adjusted readings per unit differ, work on a
  // CorrectedAspectDataGrid of it; then either keep the resolved result (leave_resolved) or map
  // it back into the view grid's own cells.
  bool square_readings = false;
  bool leave_resolved = false;
  // Runs once on the grid worked on, before its columns (e.g. the grid mean); may move the
  // percentage. Optional.
  std::function<void(const DataGrid& input, FilterProgress& progress)> prepare;
  // Computes the result's columns [x0, x1) from `input`. Called for disjoint strips, possibly
  // from several threads at once; reads only `input` and writes only those columns of `result`.
  std::function<void(const DataGrid& input, DataGrid& result, int x0, int x1)> columns;
  ColumnSplit split;
  // The result is this many times the input's size along x and y, its adjusted readings per unit
  // multiplied likewise (Interpolate); the outer loop then runs over the result's columns. A
  // result beyond the grid limits or the 16-bit readings-per-unit fields aborts.
  int result_x_factor = 1;
  int result_y_factor = 1;
};

// The worker routine of a filter. Ends with `progress` at Finished (the view changed, with its
// snapshot and history line) or Aborted (stopped, no cells, no memory: the view, its history and
// its undo stack exactly as they were).
FilterOutcome RunWorkerFilter(MainViewModel& view, FilterProgress& progress, const WorkerFilter& filter);

}  // namespace tervalon
