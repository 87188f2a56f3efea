#pragma once
// "S&harpen": a 3 x 3 unsharp mask. Every valid reading v becomes E x v + sum of w x (v - n) over
// its valid neighbours n, rounded half up, with weight a for the four edge neighbours and b for
// the four diagonal ones (both 1 unless directed, when an angle shifts weight between them).
// Works on square readings (resolved when the grid's readings per unit differ); cells that are not
// valid come out empty.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filters/filter_worker.h"

namespace tervalon {

class DataGrid;
class MainViewModel;

inline constexpr int kMaxSharpenEffect = 6;  // the slider's range is 0 to 6; E = 6 - position
inline constexpr int kSharpenSliderStart = 3;
inline constexpr int kMaxSharpenAngle = 89;  // a typed angle is held to this
inline constexpr std::string_view kInvalidAngleMessage = "Invalid angle";

struct SharpenParams {
  int32_t effect = kMaxSharpenEffect - kSharpenSliderStart;  // E, 0 to 6
  bool directed = false;
  int32_t angle = 0;  // degrees, used only when directed
  bool leave_resolved = false;
};

// The weights of the edge (a) and diagonal (b) neighbours.
struct SharpenKernel {
  double edge = 1.0;
  double diagonal = 1.0;
};
SharpenKernel SharpenKernelOf(bool directed, int32_t angle);

// The angle a typed text stands for: its integer value, but at most 89 (0 for no number).
int32_t TypedSharpenAngle(std::string_view text);

// "Sharpen:  Effect=3  Action=Normal" or "Sharpen:  Effect=3  Action=Directed  Offset=30 Deg",
// followed by kLeaveResolvedField when leave_resolved is set.
std::string SharpenHistoryLine(const SharpenParams& params);

// The result's columns [x0, x1). The neighbours are summed row by row from the top left (dy = -1,
// 0, 1, each with dx = -1, 0, 1), W and S in doubles in that order, and the result is
// floor((E + W) x v - S + 0.5), held to the 32-bit range. With both weights 1 the same numbers
// are exact integers and are computed as such.
void SharpenColumns(const DataGrid& input, DataGrid& result, const SharpenKernel& kernel, int32_t effect, int x0,
                    int x1);

// The worker. An effect outside 0 to 6 is clamped into it.
FilterOutcome RunSharpen(MainViewModel& view, const SharpenParams& params, FilterProgress& progress,
                         const ColumnSplit& split = {});

}  // namespace tervalon
