#include "core/filters/despike.h"

#include "core/display/main_view_model.h"
#include "core/filters/filter_table.h"
#include "core/filters/filter_text.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/numbers.h"

namespace tervalon {

std::string_view DespikeActionName(DespikeAction action) {
  switch (action) {
    case DespikeAction::kLight:
      return "Light";
    case DespikeAction::kMoose:
      return "Moose";
    case DespikeAction::kNormal:
    default:
      return "Normal";
  }
}

int32_t DespikeDefaultThreshold(const DisplaySettingsFields& settings) {
  return static_cast<int32_t>((int64_t{settings.high_value} - settings.low_value) / 4);
}

std::string DespikeHistoryLine(const DespikeParams& params) {
  const std::string shown = FormatFixed1(params.threshold / 100.0);
  std::string line = "Despike:  Threshold=" + shown + "  Action=" + std::string(DespikeActionName(params.action));
  // One decimal loses the hundredths: then the threshold follows exactly, so the line can be
  // replayed. A threshold that one decimal shows exactly writes the line as it always was.
  if (ParseReading(shown) != std::optional<int64_t>(params.threshold))
    line += "  Exact Threshold=" + FormatHundredths(params.threshold);
  return line;
}

namespace {

// The replacement of a spike from its k valid neighbours' sum S and its value v.
int32_t Flattened(DespikeAction action, int64_t sum, int64_t k, int64_t v) {
  switch (action) {
    case DespikeAction::kLight:
      return static_cast<int32_t>((sum + 2 * v) / (k + 2));
    case DespikeAction::kMoose:
      return static_cast<int32_t>(sum / k);
    case DespikeAction::kNormal:
    default:
      return static_cast<int32_t>((sum + v) / (k + 1));
  }
}

// One neighbour closer than the threshold keeps the cell.
inline bool Close(const DataPoint& n, int64_t v, int64_t threshold) {
  const int64_t d = int64_t{n.value} - v;
  return n.state == kCellValid && (d < 0 ? -d : d) < threshold;
}

// 1 when the neighbour is valid and closer than the threshold, without a branch.
inline unsigned CloseBit(const DataPoint& n, int64_t v, int64_t threshold) {
  const int64_t d = int64_t{n.value} - v;
  return static_cast<unsigned>(n.state == kCellValid) & static_cast<unsigned>((d < 0 ? -d : d) < threshold);
}

// A cell with all eight neighbours inside the grid. Most cells have a close neighbour, so the
// closeness of all eight is found first (branch-free: which neighbour is close is random); only a
// spike needs the sum.
inline void DespikeInterior(const DataPoint* up, const DataPoint* row, const DataPoint* down, int x,
                            const DespikeParams& params, DataPoint& target) {
  const int64_t v = row[x].value;
  const int64_t t = params.threshold;
  const unsigned close = CloseBit(up[x - 1], v, t) | CloseBit(up[x], v, t) | CloseBit(up[x + 1], v, t) |
                         CloseBit(row[x - 1], v, t) | CloseBit(row[x + 1], v, t) | CloseBit(down[x - 1], v, t) |
                         CloseBit(down[x], v, t) | CloseBit(down[x + 1], v, t);
  if (close) return;
  const DataPoint* n[8] = {&up[x - 1],  &up[x],       &up[x + 1], &row[x - 1],
                           &row[x + 1], &down[x - 1], &down[x],   &down[x + 1]};
  int64_t sum = 0, k = 0;  // exact: a mean of 32-bit readings always fits 32 bits again
  for (const DataPoint* p : n) {
    if (p->state != kCellValid) continue;
    sum += p->value;
    ++k;
  }
  if (k > 0) target.value = Flattened(params.action, sum, k, v);
}

// A cell on an edge or in a corner: only the neighbours inside the grid.
void DespikeBorder(const DataPoint* const rows[3], int x, int width, const DespikeParams& params, DataPoint& target) {
  const int64_t v = rows[1][x].value;
  const int xa = x > 0 ? x - 1 : x;
  const int xb = x + 1 < width ? x + 1 : x;
  int64_t sum = 0, k = 0;
  for (int r = 0; r < 3; ++r) {
    if (!rows[r]) continue;
    for (int xx = xa; xx <= xb; ++xx) {
      if (r == 1 && xx == x) continue;
      const DataPoint& n = rows[r][xx];
      if (n.state != kCellValid) continue;
      if (Close(n, v, params.threshold)) return;
      sum += n.value;
      ++k;
    }
  }
  if (k > 0) target.value = Flattened(params.action, sum, k, v);
}

}  // namespace

void DespikeColumns(const DataGrid& input, DataGrid& result, const DespikeParams& params, int x0, int x1) {
  const int width = input.Width();
  const int height = input.Height();
  const DataPoint* in = input.Cells().data();
  DataPoint* out = result.Cells().data();
  const size_t w = static_cast<size_t>(width);
  for (int y = 0; y < height; ++y) {
    const DataPoint* const rows[3] = {y > 0 ? in + w * static_cast<size_t>(y - 1) : nullptr,
                                      in + w * static_cast<size_t>(y),
                                      y + 1 < height ? in + w * static_cast<size_t>(y + 1) : nullptr};
    DataPoint* out_row = out + w * static_cast<size_t>(y);
    const bool inner_row = rows[0] && rows[2];
    for (int x = x0; x < x1; ++x) {
      const DataPoint& cell = rows[1][x];
      DataPoint& target = out_row[x];
      target.value = cell.value;
      target.state = cell.state;
      if (cell.state != kCellValid) continue;
      if (inner_row && x > 0 && x + 1 < width)
        DespikeInterior(rows[0], rows[1], rows[2], x, params, target);
      else
        DespikeBorder(rows, x, width, params, target);
    }
  }
}

FilterOutcome RunDespike(MainViewModel& view, const DespikeParams& params, FilterProgress& progress,
                         const ColumnSplit& split) {
  WorkerFilter filter;
  filter.history_line = DespikeHistoryLine(params);
  filter.columns = [&params](const DataGrid& input, DataGrid& result, int x0, int x1) {
    DespikeColumns(input, result, params, x0, x1);
  };
  filter.split = split;
  return RunWorkerFilter(view, progress, filter);
}

}  // namespace tervalon
