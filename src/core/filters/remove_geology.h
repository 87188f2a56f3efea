#pragma once
// "Remove &Geology": a high-pass filter. Every valid reading v becomes v + M - D, M the mean of
// the whole grid and D the mean of the valid readings on a disc around it (the disc masks of
// DiscMaskWidths, the centre excluded), so broad trends vanish while small features keep their
// level. Works on square readings (resolved when the grid's readings per unit differ). A radius
// analysis suggests the disc radius beforehand.
//
// Disc means come from row prefix sums kept per strip of columns, with the count of valid cells
// packed beside each sum, so a disc costs one subtraction per row of the mask and invalid cells
// stay out of both sum and count. Results are exactly those of DataGrid::KernelMean.

#include <cstdint>
#include <optional>
#include <string>

#include "core/filters/filter_worker.h"

namespace tervalon {

class DataGrid;
class MainViewModel;

inline constexpr int kMinGeologyRadius = 1;
inline constexpr int kMaxGeologyRadius = 10;
// Where the "Mean Sample Size" slider starts without a usable suggestion.
inline constexpr int kDefaultGeologyRadius = 3;

struct GeologyParams {
  int radius = kDefaultGeologyRadius;  // 1 to 10
  bool leave_resolved = false;         // keep resolved readings (only when the readings are not square)
};

// "Remove Geology:  Sample Radius=3", followed by kLeaveResolvedField when the readings were not
// square and were left resolved (a line without it resampled them back).
std::string GeologyHistoryLine(int radius, bool leave_resolved = false);

// The result's columns [x0, x1): valid v -> v + mean - D (32-bit, wrapping as a 32-bit machine
// would), other cells value 0 with their state.
void RemoveGeologyColumns(const DataGrid& input, DataGrid& result, int radius, int32_t mean, int x0, int x1);

// The worker. A radius outside 1 to 10 is clamped into it, as the dialog's OK does.
FilterOutcome RunRemoveGeology(MainViewModel& view, const GeologyParams& params, FilterProgress& progress,
                               const ColumnSplit& split = {});

// The radius analysis: for each valid cell the k of 1 to 10 whose disc mean lies closest to the
// reading (the smaller k on a tie); the suggestion is their mean rounded half up. Reads `grid`
// only. Ends `progress` at Finished (suggestion empty when no cell is valid) or Aborted.
struct RadiusAnalysis {
  std::optional<int> suggestion;
  int64_t cells = 0;  // valid cells counted
};
FilterOutcome RunRadiusAnalysis(const DataGrid& grid, FilterProgress& progress, RadiusAnalysis& out,
                                const ColumnSplit& split = {});

// Where the "Mean Sample Size" slider starts: the suggestion, or 3 when there is none or it lies
// outside 1 to 10.
int GeologyDialogRadius(const RadiusAnalysis& analysis);

}  // namespace tervalon
