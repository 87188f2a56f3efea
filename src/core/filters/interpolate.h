#pragma once
// "&Interpolate": doubles the readings along x, y or both. Every new cell is a weighted mean of
// the reading it comes from (weight 2) and that reading's valid neighbours: along a doubled axis
// only the neighbour on the new cell's own side (an even new cell leans towards the previous
// reading, an odd one towards the next), along an axis that is not doubled both. Afterwards the
// display follows the new resolution: half the cell size, a display grid twice as fine along each
// doubled axis, all inside the filter's one undo step. A view is interpolated at most twice.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filters/filter_worker.h"

namespace tervalon {

class DataGrid;
struct DisplaySettingsFields;
class FilterHistory;
class MainViewModel;

enum class InterpolateMode : int32_t {
  kBoth = 0,   // "Interpolate Horizontally & Vertically"
  kXOnly = 1,  // "Interpolate Horizontally"
  kYOnly = 2,  // "Interpolate Vertically"
};

inline constexpr std::string_view kCannotInterpolateMessage = "Cannot Interpolate Further";
// The dialog's drop-down entries, by mode.
inline constexpr std::string_view kInterpolateModeTexts[] = {"Interpolate Horizontally & Vertically",
                                                             "Interpolate Horizontally", "Interpolate Vertically"};

// dx and dy: 2 along a doubled axis, else 1.
struct InterpolateFactors {
  int dx = 2;
  int dy = 2;
};
InterpolateFactors FactorsOf(InterpolateMode mode);

// The refusal before the dialog: width x height x 2 (32 bits, unsigned) above 0x3fffffff, or two
// history lines already beginning with "Interpolate".
bool CanInterpolateFurther(const DataGrid& grid, const FilterHistory& history);
bool CanInterpolateFurther(int width, int height, const FilterHistory& history);
// Whether the result of `mode` can be made at all: sides and cells within the grid limits and
// adjusted readings per unit that still fit their 16-bit fields. A view refused here is answered
// with "Cannot Interpolate Further" too, rather than a silent failure.
bool InterpolateResultFits(const DataGrid& grid, InterpolateMode mode);
// The dialog's first entry: Y only when the adjusted vertical readings per unit are fewer than
// the horizontal ones, X only for the reverse, both when they are equal.
InterpolateMode InterpolateDialogMode(const DataGrid& grid);

// "Interpolate", "Interpolate X Only" or "Interpolate Y Only".
std::string InterpolateHistoryLine(InterpolateMode mode);

// The result's columns [x0, x1) (of the result, W x dx by H x dy cells) from `input`.
void InterpolateColumns(const DataGrid& input, DataGrid& result, InterpolateMode mode, int x0, int x1);

// The display after a finished interpolation: CELLSIZE halved (at least 1); a display grid of
// width 0 first takes the default square (in cells); then offset and width doubled along each
// doubled axis, held to the 16-bit range of the fields.
void ApplyInterpolateDisplay(DisplaySettingsFields& settings, InterpolateMode mode, int default_x_cells,
                             int default_y_cells);

struct InterpolateParams {
  InterpolateMode mode = InterpolateMode::kBoth;
  // The default display-grid square in cells, for a view whose display grid has width 0.
  int default_x_cells = 20;
  int default_y_cells = 20;
};

// The worker; when it finishes, the display changes follow at once (after the filter's snapshot,
// so one Undo gives back grid and display together). A result that cannot be made aborts.
FilterOutcome RunInterpolate(MainViewModel& view, const InterpolateParams& params, FilterProgress& progress,
                             const ColumnSplit& split = {});

}  // namespace tervalon
