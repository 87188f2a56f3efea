/*
 * Sharpens a grid by setting each valid reading off against its valid neighbours. RunSharpen
 * limits the parameters, gets the weights from SharpenKernelOf and hands RunWorkerFilter a
 * callback that works on a range of columns. That callback is SharpenColumns, which lays the
 * weights out as a 3 x 3 table and picks integer or floating-point arithmetic; SharpenRun then
 * goes through the rows cell by cell. The input is only read and the result is written only inside
 * the given columns, so separate ranges do not affect each other.
 */
#include "core/filters/sharpen.h"

#include <algorithm>
#include <cmath>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"

namespace tervalon {

// The directed weights always add up to 2, like the plain 1 and 1. Angle 0 puts everything on the
// edge neighbours (2, 0) and 45 everything on the diagonal ones (0, 2). At 30 degrees t is 66.7,
// which gives about 0.67 and 1.33.
SharpenKernel SharpenKernelOf(bool directed, int32_t angle) {
  if (!directed) return {1.0, 1.0};
  double a = 0.0, b = 0.0;
  if (angle == 0) {
    a = 100.0;
  } else if (angle == 45) {
    b = 100.0;
  } else if (angle < 45) {
    const double t = angle / 45.0 * 100.0;
    a = 100.0 - t;
    b = t;
  } else {
    // Past 45 degrees the weight moves back to the edge neighbours: 89 gives about 1.96 and 0.04.
    const double t = (angle - 45) / 45.0 * 100.0;
    a = t;
    b = 100.0 - t;
  }
  return {a * 0.02, b * 0.02};
}

// Reads blanks, one sign and then digits, and stops at the first other character: " -12.7" gives
// -12, "abc" gives 0 and "200" gives 89.
int32_t TypedSharpenAngle(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  // Holding the value at 2^32 on every step keeps a long run of digits from overflowing. That is
  // beyond both 32-bit limits, so the final clamp still gives the right end.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1LL << 32);
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, kMaxSharpenAngle));
}

std::string SharpenHistoryLine(const SharpenParams& params) {
  std::string line = "Sharpen:  Effect=" + std::to_string(params.effect);
  if (params.directed)
    line += "  Action=Directed  Offset=" + std::to_string(params.angle) + " Deg";
  else
    line += "  Action=Normal";
  if (params.leave_resolved) line += kLeaveResolvedField;
  return line;
}

namespace {

// The limits are tested before the cast, because converting a double outside the range of int32_t
// is undefined.
int32_t Saturated(double r) {
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t Saturated(int64_t r) {
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// The weight of neighbour (dx, dy), dx and dy in -1 .. 1, the centre excluded.
inline bool IsDiagonal(int dx, int dy) {
  return dx != 0 && dy != 0;
}

// Both weights 1: (E + k) v - sum of the k valid neighbours, exactly what the floating-point
// formula gives for these whole numbers (every term stays far below 2^53).
template <bool kInterior>
inline int32_t SharpenUnit(const DataPoint* const rows[3], int x, int width, int64_t effect) {
  const int64_t v = rows[1][x].value;
  int64_t k = 0, s = 0;
  for (int r = 0; r < 3; ++r) {
    const DataPoint* row = rows[r];
    // A null row lies above or below the grid. With kInterior true these tests drop out at compile
    // time, so the caller must be sure that all eight neighbours exist.
    if (!kInterior && !row) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      if (r == 1 && dx == 0) continue;
      if (!kInterior && (x + dx < 0 || x + dx >= width)) continue;
      const DataPoint& n = row[x + dx];
      // Used as a factor of 0 or 1, so a neighbour that is not valid adds to neither sum and no
      // branch is needed.
      const int64_t valid = n.state == kCellValid;
      k += valid;
      s += valid * int64_t{n.value};
    }
  }
  // With effect 3, v = 10 and eight valid neighbours adding up to 72 this is 11 x 10 - 72 = 38,
  // that is 3 x 10 plus the differences, 8.
  return Saturated((effect + k) * v - s);
}

// The same sum with weights. `total` takes in only the neighbours that count, so a flat area gives
// effect x v at the grid's border and beside empty cells too.
template <bool kInterior>
inline int32_t SharpenWeighted(const DataPoint* const rows[3], int x, int width, const double w[3][3], int32_t effect) {
  const double v = rows[1][x].value;
  double total = 0.0, s = 0.0;
  for (int r = 0; r < 3; ++r) {
    const DataPoint* row = rows[r];
    if (!kInterior && !row) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      if (r == 1 && dx == 0) continue;
      if (!kInterior && (x + dx < 0 || x + dx >= width)) continue;
      const DataPoint& n = row[x + dx];
      if (n.state != kCellValid) continue;
      total += w[r][dx + 1];
      s += w[r][dx + 1] * n.value;
    }
  }
  // Adding 0.5 before floor rounds halves upwards for either sign: 2.5 gives 3 and -2.5 gives -2.
  return Saturated(std::floor((effect + total) * v - s + 0.5));
}

template <bool kUnit>
void SharpenRun(const DataGrid& input, DataGrid& result, const double w[3][3], int32_t effect, int x0, int x1) {
  const int width = input.Width();
  const int height = input.Height();
  const size_t stride = static_cast<size_t>(width);
  const DataPoint* in = input.Cells().data();
  DataPoint* out = result.Cells().data();
  for (int y = 0; y < height; ++y) {
    const DataPoint* const rows[3] = {y > 0 ? in + stride * static_cast<size_t>(y - 1) : nullptr,
                                      in + stride * static_cast<size_t>(y),
                                      y + 1 < height ? in + stride * static_cast<size_t>(y + 1) : nullptr};
    DataPoint* target = out + stride * static_cast<size_t>(y);
    const bool inner_row = rows[0] && rows[2];
    for (int x = x0; x < x1; ++x) {
      DataPoint& t = target[x];
      // Written out rather than skipped, so the result does not depend on what its cells held
      // before.
      if (rows[1][x].state != kCellValid) {
        t.value = 0;
        t.state = kCellEmpty;
        continue;
      }
      // True only with a neighbour on every side. A grid fewer than three cells wide or high has
      // no such cell and takes the checked path throughout.
      const bool interior = inner_row && x > 0 && x + 1 < width;
      if constexpr (kUnit) {
        t.value = interior ? SharpenUnit<true>(rows, x, width, effect) : SharpenUnit<false>(rows, x, width, effect);
      } else {
        t.value = interior ? SharpenWeighted<true>(rows, x, width, w, effect)
                           : SharpenWeighted<false>(rows, x, width, w, effect);
      }
      t.state = kCellValid;
    }
  }
}

}  // namespace

void SharpenColumns(const DataGrid& input, DataGrid& result, const SharpenKernel& kernel, int32_t effect, int x0,
                    int x1) {
  double w[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) w[r][c] = IsDiagonal(c - 1, r - 1) ? kernel.diagonal : kernel.edge;
  w[1][1] = 0.0;
  // Whole angles never give exactly 1 and 1 (that would take 22.5 or 67.5 degrees), so kernels
  // from SharpenKernelOf come this way only when undirected.
  if (kernel.edge == 1.0 && kernel.diagonal == 1.0)
    SharpenRun<true>(input, result, w, effect, x0, x1);
  else
    SharpenRun<false>(input, result, w, effect, x0, x1);
}

FilterOutcome RunSharpen(MainViewModel& view, const SharpenParams& params, FilterProgress& progress,
                         const ColumnSplit& split) {
  SharpenParams p = params;
  p.effect = std::clamp(p.effect, 0, kMaxSharpenEffect);
  const SharpenKernel kernel = SharpenKernelOf(p.directed, p.angle);
  WorkerFilter filter;
  filter.square_readings = true;
  // Taken before p.leave_resolved is narrowed below: the worker gets the caller's choice, the
  // history line the narrowed one.
  filter.leave_resolved = p.leave_resolved;
  // The answer is only written where the question was asked.
  p.leave_resolved = p.leave_resolved && NeedsFilterQuestion(view.Grid());
  filter.history_line = SharpenHistoryLine(p);
  // Kernel and effect are captured by value, so the callback holds no reference to the locals of
  // this function.
  filter.columns = [kernel, effect = p.effect](const DataGrid& input, DataGrid& result, int x0, int x1) {
    SharpenColumns(input, result, kernel, effect, x0, x1);
  };
  filter.split = split;
  return RunWorkerFilter(view, progress, filter);
}

}  // namespace tervalon
