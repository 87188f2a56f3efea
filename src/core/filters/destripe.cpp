/*
 * Removes line-to-line level differences by subtracting local line means from the valid readings
 * of a grid. The analysis runs first and leaves the grid alone: it compares the means of
 * alternating rows and columns, and from the largest difference derives the orientation and pass
 * count that the dialog defaults take over. The run then builds one bucket table, lets the view
 * take its snapshot, and repeats the pass over the same cells, each pass working on what the
 * previous one left. A pass refills the table from the whole grid, optionally pools means, and
 * subtracts them within the affected area. Cells not marked valid are neither counted nor changed.
 */
#include "core/filters/destripe.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "core/display/main_view_model.h"
#include "core/filters/filter_text.h"
#include "core/filters/filter_worker.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

namespace {

// A display-grid width of 0 or less counts as one square over the whole length.
int SquareWidth(int width, int length) {
  // The floor of 1 keeps the result usable as a divisor when the grid has no length.
  return width > 0 ? width : std::max(length, 1);
}

// Keeps the low 32 bits, going through unsigned types so that an overflow wraps instead of being
// undefined: 2147483647 + 50 becomes -2147483599.
int32_t Wrap(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The rectangle of the grid the pass changes: the selection clipped to the grid, or everything.
struct Area {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
};

// The selection's corners may come in either order. A selection wholly outside the grid comes back
// empty rather than moved: columns 12 to 15 on a grid 10 wide give x0 = 12 and x1 = 9, so callers
// must test both axes before using the area.
Area AffectedArea(const DataGrid& grid, const DestripeParams& params) {
  Area a{0, 0, grid.Width() - 1, grid.Height() - 1};
  if (!params.selection_only) return a;
  const SelectionRect& s = params.selection;
  // Without this an unset selection would be clipped as if its edges were real cells.
  if (s.IsNone()) return Area{};
  a.x0 = std::max(std::min(s.left, s.right), 0);
  a.x1 = std::min(std::max(s.left, s.right), grid.Width() - 1);
  a.y0 = std::max(std::min(s.top, s.bottom), 0);
  a.y1 = std::min(std::max(s.top, s.bottom), grid.Height() - 1);
  return a;
}

}  // namespace

// With d = 25 and a high value of 10 this gives 25 / 10 + 2 = 4. The limit is applied in 64 bits,
// before the narrowing, so a huge d cannot turn into a negative count.
int32_t DestripePasses(int64_t d, int32_t high_value) {
  if (high_value <= 0) return 2;
  return static_cast<int32_t>(std::min<int64_t>(d / high_value + 2, kMaxDestripePasses));
}

FilterOutcome RunDestripeAnalysis(const DataGrid& grid, const DisplaySettingsFields& settings, FilterProgress& progress,
                                  DestripeAnalysis& out) {
  progress.Begin(true);
  // An aborted analysis therefore hands back the defaults: horizontal, 2 passes.
  out = {};
  const int width = grid.Width();
  const int height = grid.Height();
  std::vector<int64_t> row_sum, col_sum;
  std::vector<int32_t> row_count, col_count;
  try {
    row_sum.assign(static_cast<size_t>(height), 0);
    row_count.assign(static_cast<size_t>(height), 0);
    col_sum.assign(static_cast<size_t>(width), 0);
    col_count.assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  const DataPoint* cells = grid.Cells().data();
  // One thread: the row sums are shared by every strip of columns.
  const bool completed = ForEachColumnStrip(width, height, ColumnSplit{1, 0}, &progress, 50, [&](int x0, int x1) {
    for (int y = 0; y < height; ++y) {
      const DataPoint* row = cells + static_cast<size_t>(width) * static_cast<size_t>(y);
      for (int x = x0; x < x1; ++x) {
        if (row[x].state != kCellValid) continue;
        // Readings enter unclamped here, unlike in Pass, so a strong anomaly counts in full
        // towards its row and its column.
        row_sum[static_cast<size_t>(y)] += row[x].value;
        ++row_count[static_cast<size_t>(y)];
        col_sum[static_cast<size_t>(x)] += row[x].value;
        ++col_count[static_cast<size_t>(x)];
      }
    }
  });
  if (!completed) {
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  progress.SetPercent(60);

  // d of one split: the two classes' means of line means. A class without any line with a valid
  // reading leaves nothing to compare, and the split gives 0.
  auto split_d = [](const std::vector<int64_t>& sum, const std::vector<int32_t>& count, int divisor) -> int64_t {
    int64_t class_sum[2] = {0, 0}, class_lines[2] = {0, 0};
    for (size_t i = 0; i < sum.size(); ++i) {
      if (count[i] == 0) continue;
      // Every line with a valid reading weighs the same in its class, however few readings it has.
      // The mean of 32-bit values fits 32 bits, and the division drops the fraction.
      const int32_t line_mean = static_cast<int32_t>(sum[i] / count[i]);
      const size_t c = (i / static_cast<size_t>(divisor)) % 2;
      class_sum[c] += line_mean;
      ++class_lines[c];
    }
    if (class_lines[0] == 0 || class_lines[1] == 0) return 0;
    // Line means 10, 2, 12, 4 with divisor 1 give classes 22 / 2 = 11 and 6 / 2 = 3, so d = 8.
    return std::llabs(class_sum[0] / class_lines[0] - class_sum[1] / class_lines[1]);
  };
  struct Split {
    int code;
    const std::vector<int64_t>* sum;
    const std::vector<int32_t>* count;
    int divisor;
  };
  // The order settles ties: rows come before columns, and single lines before pairs. Even codes
  // must stay with rows and odd ones with columns, because the orientation is read from the code's
  // parity. When no split finds a difference, code 0 stands and the result is horizontal.
  const Split splits[] = {{0, &row_sum, &row_count, 1},
                          {2, &row_sum, &row_count, 2},
                          {1, &col_sum, &col_count, 1},
                          {3, &col_sum, &col_count, 2}};
  int percent = 60;
  for (const Split& s : splits) {
    const int64_t d = split_d(*s.sum, *s.count, s.divisor);
    if (d > out.d) {  // a later split must be strictly larger to win
      out.d = d;
      out.code = s.code;
    }
    percent += 10;
    progress.SetPercent(percent);
  }
  out.orientation = out.code % 2 == 0 ? DestripeOrientation::kHorizontal : DestripeOrientation::kVertical;
  out.passes = DestripePasses(out.d, settings.high_value);
  progress.Finish();
  return FilterOutcome::kFinished;
}

DestripeOrientation DestripeStartOrientation(const MainViewModel& view, const DestripeAnalysis& analysis) {
  if (!view.HasDataOrder()) return analysis.orientation;
  return view.Order().horizontal ? DestripeOrientation::kHorizontal : DestripeOrientation::kVertical;
}

bool SensorMethodsOffered(const MainViewModel& view) {
  const DataGrid& g = view.Grid();
  return view.HasDataOrder() && g.read_per_h_unit_adj == g.read_per_h_unit &&
         g.read_per_v_unit_adj == g.read_per_v_unit && (g.read_per_h_unit == 1 || g.read_per_v_unit == 1);
}

// Two sensors on zig-zag traverses give 4, while a sensor count of 0 on one-way traverses gives 1.
// The result is at least 1, which the pooling loops need since they step by it.
int SensorDirectionPeriod(const DataOrder& order) {
  return std::max<int>(order.sensors, 1) * (order.bi_directional ? 2 : 1);
}

std::string_view DestripeMethodName(DestripeMethod method) {
  switch (method) {
    case DestripeMethod::kZeroMeanLine:
      return "Zero Mean Line";
    case DestripeMethod::kGridPerSensor:
      return "Grid Per Sensor Direction";
    case DestripeMethod::kImagePerSensor:
      return "Image Per Sensor Direction";
    // A value outside the enum takes this name as well.
    case DestripeMethod::kMultiZeroMean:
    default:
      return "Multi Zero Mean Line";
  }
}

std::string DestripeHistoryLine(const DestripeParams& params) {
  std::string line = std::string("Destripe: ") +
                     (params.orientation == DestripeOrientation::kHorizontal ? "Horizontal" : "Vertical") +
                     " Affecting: " + (params.selection_only ? "Selection" : "Everything");
  // The cells and any method but the dialog's first choice follow, so the line can be replayed;
  // a line without a method used Multi Zero Mean Line.
  if (params.selection_only) line += "  " + SelectionFields(params.selection, "  ");
  if (params.method != DestripeMethod::kMultiZeroMean)
    line += "  Method: " + std::string(DestripeMethodName(params.method));
  return line;
}

DestripeDialogStart DestripeDialogDefaults(const MainViewModel& view, const DestripeAnalysis& analysis,
                                           const SelectionRect& selection) {
  DestripeDialogStart d;
  d.params.method = DestripeMethod::kMultiZeroMean;
  d.params.orientation = DestripeStartOrientation(view, analysis);
  d.params.passes = analysis.passes;
  d.sensor_methods_enabled = SensorMethodsOffered(view);
  d.selection_enabled = !selection.IsNone();
  d.params.selection_only = d.selection_enabled;
  // Copied even when there is no selection; selection_only is false then, so the passes ignore it.
  d.params.selection = selection;
  return d;
}

// Fixes the table's shape for a whole run, so the grid's size and the display grid must not change
// between this and the passes. With 25 positions, squares of 10 and an offset of 3 there are 3
// bands: positions 0 to 12 fall in band 0, 13 to 22 in band 1, and 23 and 24 in band 2.
DestripeBuckets::DestripeBuckets(const DataGrid& grid, const DisplaySettingsFields& settings,
                                 DestripeOrientation orientation)
    : orientation_(orientation) {
  const bool horizontal = orientation == DestripeOrientation::kHorizontal;
  lines_ = horizontal ? grid.Height() : grid.Width();
  const int length = horizontal ? grid.Width() : grid.Height();
  const int square = SquareWidth(horizontal ? settings.grid_x_width : settings.grid_y_width, length);
  // The display grid repeats every square, so an offset outside 0 .. square - 1 draws the same
  // lines as its remainder; taking the remainder keeps every band inside the table.
  const int raw_offset = horizontal ? settings.grid_x_offset : settings.grid_y_offset;
  // The % operator keeps the sign of a negative offset, hence the second step: -3 with squares of
  // 10 becomes -3, then 7.
  const int offset = ((raw_offset % square) + square) % square;
  // Rounded up so that a partial last square has a band. An offset can leave the last band without
  // positions; its buckets then keep a count of 0.
  bands_ = std::max(1, (length + square - 1) / square);
  band_of_.resize(static_cast<size_t>(std::max(length, 0)));
  for (int i = 0; i < length; ++i) band_of_[static_cast<size_t>(i)] = i < offset ? 0 : (i - offset) / square;
  table_.resize(static_cast<size_t>(lines_) * static_cast<size_t>(bands_));
}

// Replaces the members' means by their plain average, not weighted by reading counts: means 4 and
// 8 both become 6, and an empty bucket among them neither counts nor changes.
void DestripeBuckets::Pool(const std::vector<size_t>& members) {
  int64_t sum = 0, n = 0;
  for (size_t i : members) {
    if (table_[i].count == 0) continue;
    sum += table_[i].mean;
    ++n;
  }
  if (n == 0) return;
  const int32_t pooled = static_cast<int32_t>(sum / n);
  for (size_t i : members)
    if (table_[i].count != 0) table_[i].mean = pooled;
}

// Within one band, averages the lines of the same sensor and direction that lie in the same
// square. Eight lines, squares of 4 and a period of 2 give the groups 0 and 2, 1 and 3, 4 and 6, 5
// and 7.
void DestripeBuckets::PoolPerSquare(const DisplaySettingsFields& settings, int period, int grid_lines) {
  // Squares across the lines: GRIDXWIDTH for columns, GRIDYWIDTH for rows.
  const bool horizontal = orientation_ == DestripeOrientation::kHorizontal;
  const int square = SquareWidth(horizontal ? settings.grid_y_width : settings.grid_x_width, grid_lines);
  const int squares = grid_lines / square;
  std::vector<size_t> members;
  for (int band = 0; band < bands_; ++band) {
    for (int j = 0; j < squares; ++j) {
      for (int c = 0; c < period; ++c) {
        members.clear();
        const int64_t end = int64_t{j + 1} * square + c;
        for (int64_t line = int64_t{j} * square + c; line < end && line < lines_; line += period)
          members.push_back(Index(static_cast<int>(line), band));
        Pool(members);
      }
    }
  }
}

// Each group takes all bands of every period-th line, so its lines end up with one mean along
// their full length.
void DestripeBuckets::PoolImage(int period) {
  std::vector<size_t> members;
  for (int c = 0; c < period && c < lines_; ++c) {
    members.clear();
    for (int64_t line = c; line < lines_; line += period)
      for (int band = 0; band < bands_; ++band) members.push_back(Index(static_cast<int>(line), band));
    Pool(members);
  }
}

// The order of steps matters: all sums must be complete before the means, and the means pooled
// before any cell changes. The sums cover the whole grid even when only a selection is changed, so
// a selected cell gets the same correction as it would in a full pass.
void DestripeBuckets::Pass(DataGrid& grid, const DisplaySettingsFields& settings, const DestripeParams& params,
                           int period) {
  const bool horizontal = orientation_ == DestripeOrientation::kHorizontal;
  const int width = grid.Width();
  const int height = grid.Height();
  // Bounds the wrong way round clamp between the smaller and the larger.
  const int32_t lo = std::min(settings.low_value, settings.high_value);
  const int32_t hi = std::max(settings.low_value, settings.high_value);
  // The table outlives a pass, and sums left from the one before would mix old readings with
  // corrected ones.
  std::fill(table_.begin(), table_.end(), Bucket{});
  DataPoint* cells = grid.Cells().data();
  const int* band_of = band_of_.data();

  // Sums: rows of cells for horizontal lines (a row's buckets are its own), strips of columns for
  // vertical ones (a column's buckets are its own).
  auto sum_rows = [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y) {
      const DataPoint* row = cells + static_cast<size_t>(width) * static_cast<size_t>(y);
      // Points at the start of a run in Index's layout, which the inner loop then steps through by
      // band for horizontal lines or by column for vertical ones. Changing Index means changing
      // this and the subtraction below.
      Bucket* buckets = horizontal ? &table_[Index(y, 0)] : &table_[Index(0, band_of[y])];
      for (int x = x0; x < x1; ++x) {
        if (row[x].state != kCellValid) continue;
        Bucket& b = buckets[horizontal ? band_of[x] : x];
        // Clamping limits only the weight of an outlier in the mean; the cell keeps its full
        // value. With bounds -100 and 100, readings 10, 12 and 200 sum to 122, the mean is 40, and
        // they become -30, -28 and 160.
        b.sum += std::clamp(row[x].value, lo, hi);
        ++b.count;
      }
    }
  };
  if (horizontal) {
    // Height and width are swapped on purpose, so the strips are ranges of rows.
    ForEachColumnStrip(height, width, {}, nullptr, 0, [&](int y0, int y1) { sum_rows(y0, y1, 0, width); });
  } else {
    ForEachColumnStrip(width, height, {}, nullptr, 0, [&](int x0, int x1) { sum_rows(0, height, x0, x1); });
  }
  for (Bucket& b : table_) b.mean = b.count == 0 ? 0 : static_cast<int32_t>(b.sum / b.count);
  if (params.method == DestripeMethod::kGridPerSensor) PoolPerSquare(settings, period, lines_);
  if (params.method == DestripeMethod::kImagePerSensor) PoolImage(period);

  const Area a = AffectedArea(grid, params);
  if (a.x1 < a.x0 || a.y1 < a.y0) return;
  // Rows can be shared out in both orientations here because the buckets are only read. Strip
  // positions count from the area's top row.
  ForEachColumnStrip(a.y1 - a.y0 + 1, a.x1 - a.x0 + 1, {}, nullptr, 0, [&](int r0, int r1) {
    for (int y = a.y0 + r0; y < a.y0 + r1; ++y) {
      DataPoint* row = cells + static_cast<size_t>(width) * static_cast<size_t>(y);
      const Bucket* buckets = horizontal ? &table_[Index(y, 0)] : &table_[Index(0, band_of[y])];
      for (int x = a.x0; x <= a.x1; ++x) {
        if (row[x].state != kCellValid) continue;
        const Bucket& b = buckets[horizontal ? band_of[x] : x];
        // The mean lies within the display bounds but the reading need not, so the difference can
        // leave the 32-bit range.
        if (b.count != 0) row[x].value = Wrap(int64_t{row[x].value} - b.mean);
      }
    }
  });
  grid.colours_stale = 1;
}

FilterOutcome RunDestripe(MainViewModel& view, const DestripeParams& params, FilterProgress& progress) {
  progress.Begin(false);
  DataGrid& grid = view.Grid();
  if (!grid.HasCells()) {
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  // The table is made once, before the snapshot: running out of memory later would leave the
  // grid half destriped.
  std::optional<DestripeBuckets> buckets;
  try {
    buckets.emplace(grid, view.Settings(), params.orientation);
    view.BeginInPlace();
  } catch (const std::bad_alloc&) {
    progress.Abort();
    return FilterOutcome::kAborted;
  }
  // Only the two per-sensor methods use the period.
  const int period = SensorDirectionPeriod(view.Order());
  const int32_t passes =
      params.method == DestripeMethod::kMultiZeroMean ? std::clamp(params.passes, 1, kMaxDestripePasses) : 1;
  // With automatic recalculation on, the last 20 percent are left for the work after the passes.
  // Four passes then report 20, 40, 60 and 80.
  const int32_t end = view.Settings().auto_recalc ? 80 : 100;
  for (int32_t p = 0; p < passes; ++p) {
    buckets->Pass(grid, view.Settings(), params, period);
    progress.SetPercent(static_cast<int32_t>(int64_t{p + 1} * end / passes));
  }
  view.EndInPlace(DestripeHistoryLine(params), &progress, end);
  progress.Finish();
  return FilterOutcome::kFinished;
}

// Stored values are hundredths of a unit, so 50 is the half unit of one click. An unset selection
// or a grid without cells returns before a run is started.
void ManualDestripe(MainViewModel& view, const SelectionRect& selection, bool add) {
  if (selection.IsNone() || !view.Grid().HasCells()) return;
  const int delta = add ? 50 : -50;
  view.ApplyRun("Manual Destripe", selection, kManualDestripeLine, [&](DataGrid& grid) {
    // Clipped as in AffectedArea; a selection outside the grid leaves the loops with nothing to
    // visit.
    const int x0 = std::max(std::min(selection.left, selection.right), 0);
    const int x1 = std::min(std::max(selection.left, selection.right), grid.Width() - 1);
    const int y0 = std::max(std::min(selection.top, selection.bottom), 0);
    const int y1 = std::min(std::max(selection.top, selection.bottom), grid.Height() - 1);
    std::span<DataPoint> cells = grid.Cells();
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        DataPoint& p = cells[static_cast<size_t>(x) + static_cast<size_t>(grid.Width()) * static_cast<size_t>(y)];
        if (p.state == kCellValid) p.value = Wrap(int64_t{p.value} + delta);
      }
  });
}

}  // namespace tervalon
