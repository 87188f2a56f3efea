/*
 * Makes a grid finer by doubling its columns, its rows or both, then adapts the display settings
 * to match. The factors from FactorsOf drive the whole path: they size the result that
 * RunWorkerFilter allocates, tell InterpolateColumns which source cell and neighbours each new
 * cell uses, and decide which display fields are doubled. RunInterpolate ties these together and
 * does not call CanInterpolateFurther or InterpolateResultFits itself.
 */
#include "core/filters/interpolate.h"

#include <algorithm>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/filter_history.h"
#include "core/model/grid_limits.h"

namespace tervalon {

namespace {

// The history lines of all three modes begin with this word, so CanInterpolateFurther counts them
// together.
constexpr std::string_view kInterpolatePrefix = "Interpolate";

// Saturates instead of wrapping: a display offset of 20000 doubled to 40000 is stored as 32767.
int16_t ToInt16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

InterpolateFactors FactorsOf(InterpolateMode mode) {
  return {mode == InterpolateMode::kYOnly ? 1 : 2, mode == InterpolateMode::kXOnly ? 1 : 2};
}

bool CanInterpolateFurther(const DataGrid& grid, const FilterHistory& history) {
  return CanInterpolateFurther(grid.Width(), grid.Height(), history);
}

bool CanInterpolateFurther(int width, int height, const FilterHistory& history) {
  // Sides are at most 32767, so the doubled product still fits 32 unsigned bits.
  const uint32_t cells2 = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 2u;
  // The limit is 536870911 cells before doubling: 32767 x 16384 passes, 32767 x 16385 is refused.
  if (cells2 > 0x3fffffffu) return false;
  return history.CountStartingWith(kInterpolatePrefix) < 2;
}

// Applies the limits of RunWorkerFilter ahead of time, in 64 bits so that the products cannot
// wrap: 16384 adjusted readings doubled are 32768, one too many for the field.
bool InterpolateResultFits(const DataGrid& grid, InterpolateMode mode) {
  const InterpolateFactors f = FactorsOf(mode);
  const int64_t h_adj = int64_t{f.dx} * grid.read_per_h_unit_adj;
  const int64_t v_adj = int64_t{f.dy} * grid.read_per_v_unit_adj;
  return FitsGridLimits(int64_t{f.dx} * grid.Width(), int64_t{f.dy} * grid.Height()) && h_adj <= INT16_MAX &&
         v_adj <= INT16_MAX && h_adj >= INT16_MIN && v_adj >= INT16_MIN;
}

// The axis with fewer adjusted readings is doubled: 2 horizontal and 1 vertical give kYOnly, which
// ends at 2 and 2.
InterpolateMode InterpolateDialogMode(const DataGrid& grid) {
  if (grid.read_per_v_unit_adj < grid.read_per_h_unit_adj) return InterpolateMode::kYOnly;
  if (grid.read_per_h_unit_adj < grid.read_per_v_unit_adj) return InterpolateMode::kXOnly;
  return InterpolateMode::kBoth;
}

std::string InterpolateHistoryLine(InterpolateMode mode) {
  switch (mode) {
    case InterpolateMode::kXOnly:
      return "Interpolate X Only";
    case InterpolateMode::kYOnly:
      return "Interpolate Y Only";
    case InterpolateMode::kBoth:
    default:
      return "Interpolate";
  }
}

// Writes only its own columns, so strips may run at once; `result` must already have the size the
// factors ask for. With kXOnly a single row 10, 20 becomes 10, 13, 16, 20: the second cell is (2 x
// 10 + 20) / 3, the third (2 x 20 + 10) / 3.
void InterpolateColumns(const DataGrid& input, DataGrid& result, InterpolateMode mode, int x0, int x1) {
  const InterpolateFactors k = FactorsOf(mode);
  const int width = input.Width();
  const int height = input.Height();
  const size_t w = static_cast<size_t>(width);
  const size_t rw = static_cast<size_t>(result.Width());
  const DataPoint* in = input.Cells().data();
  DataPoint* out = result.Cells().data();
  for (int j = 0; j < result.Height(); ++j) {
    const int g = j / k.dy;
    const DataPoint* row = in + w * static_cast<size_t>(g);
    // The rows above and below that take part for this result row (none outside the grid).
    const DataPoint* up = (k.dy == 1 || j % 2 == 0) && g > 0 ? row - w : nullptr;
    const DataPoint* down = (k.dy == 1 || j % 2 == 1) && g < height - 1 ? row + w : nullptr;
    DataPoint* target = out + rw * static_cast<size_t>(j);
    for (int i = x0; i < x1; ++i) {
      const int f = i / k.dx;
      const DataPoint& source = row[f];
      DataPoint& t = target[i];
      // An invalid source passes its state to the cells made from it: valid neighbours do not fill
      // a gap.
      if (source.state != kCellValid) {
        t.value = 0;
        t.state = source.state;
        continue;
      }
      // The source counts twice, so the divisor starts at 2 and cannot be zero; it reaches 5 when
      // one axis is not doubled.
      int64_t sum = 2 * int64_t{source.value};
      int64_t count = 2;
      if (down && down[f].state == kCellValid) {
        sum += down[f].value;
        ++count;
      }
      if (up && up[f].state == kCellValid) {
        sum += up[f].value;
        ++count;
      }
      // The edge test comes before the read: past the last column, row[f + 1] would belong to the
      // next row.
      if ((k.dx == 1 || i % 2 == 1) && f < width - 1 && row[f + 1].state == kCellValid) {
        sum += row[f + 1].value;
        ++count;
      }
      if ((k.dx == 1 || i % 2 == 0) && f > 0 && row[f - 1].state == kCellValid) {
        sum += row[f - 1].value;
        ++count;
      }
      // A weighted mean of 32-bit readings fits 32 bits again. The division truncates toward zero
      // and is made in doubles, several times faster than a 64-bit one: |sum| < 2^34 is exact, and
      // a quotient that is not whole lies at least 1/5 from an integer, far beyond the rounding.
      t.value = static_cast<int32_t>(static_cast<double>(sum) / static_cast<double>(count));
      t.state = kCellValid;
    }
  }
}

void ApplyInterpolateDisplay(DisplaySettingsFields& settings, InterpolateMode mode, int default_x_cells,
                             int default_y_cells) {
  settings.cell_size = static_cast<int16_t>(std::max(settings.cell_size / 2, 1));
  // This must come before the doubling: a zero width would stay zero, while a default of 20
  // becomes 40 on a doubled axis.
  if (settings.grid_x_width == 0) {
    settings.grid_x_width = ToInt16(default_x_cells);
    settings.grid_y_width = ToInt16(default_y_cells);
  }
  const InterpolateFactors k = FactorsOf(mode);
  if (k.dx == 2) {
    settings.grid_x_offset = ToInt16(int64_t{settings.grid_x_offset} * 2);
    settings.grid_x_width = ToInt16(int64_t{settings.grid_x_width} * 2);
  }
  if (k.dy == 2) {
    settings.grid_y_offset = ToInt16(int64_t{settings.grid_y_offset} * 2);
    settings.grid_y_width = ToInt16(int64_t{settings.grid_y_width} * 2);
  }
}

FilterOutcome RunInterpolate(MainViewModel& view, const InterpolateParams& params, FilterProgress& progress,
                             const ColumnSplit& split) {
  const InterpolateMode mode = params.mode;
  const InterpolateFactors k = FactorsOf(mode);
  WorkerFilter filter;
  filter.history_line = InterpolateHistoryLine(mode);
  filter.columns = [mode](const DataGrid& input, DataGrid& result, int x0, int x1) {
    InterpolateColumns(input, result, mode, x0, x1);
  };
  filter.split = split;
  // These factors size the result, and InterpolateColumns derives its indexes from the same mode;
  // the two must agree or cells would be missed or read out of bounds.
  filter.result_x_factor = k.dx;
  filter.result_y_factor = k.dy;
  const FilterOutcome outcome = RunWorkerFilter(view, progress, filter);
  // The snapshot taken by the worker holds the display as it was, so Undo restores it with the
  // grid. The document is already marked modified.
  if (outcome == FilterOutcome::kFinished) {
    ApplyInterpolateDisplay(view.Settings(), mode, params.default_x_cells, params.default_y_cells);
    view.Grid().colours_stale = 1;
  }
  return outcome;
}

}  // namespace tervalon
