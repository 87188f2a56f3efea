#include "core/filters/despike.h"

#include <cstdlib>

#include "core/display/main_view_model.h"
#include "core/filters/filter_text.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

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
  return "Despike:  Threshold=" + FormatFixed1(params.threshold / 100.0) +
         "  Action=" + std::string(DespikeActionName(params.action));
}

void DespikeColumns(const DataGrid& input, DataGrid& result, const DespikeParams& params, int x0, int x1) {
  const int width = input.Width();
  const int height = input.Height();
  const DataPoint* in = input.Cells().data();
  DataPoint* out = result.Cells().data();
  const int64_t threshold = params.threshold;
  const size_t w = static_cast<size_t>(width);
  for (int y = 0; y < height; ++y) {
    const DataPoint* rows[3] = {y > 0 ? in + w * static_cast<size_t>(y - 1) : nullptr, in + w * static_cast<size_t>(y),
                                y + 1 < height ? in + w * static_cast<size_t>(y + 1) : nullptr};
    DataPoint* out_row = out + w * static_cast<size_t>(y);
    for (int x = x0; x < x1; ++x) {
      const DataPoint& cell = rows[1][x];
      DataPoint& target = out_row[x];
      target.value = cell.value;
      target.state = cell.state;
      if (cell.state != kCellValid) continue;
      const int64_t v = cell.value;
      const int xa = x > 0 ? x - 1 : x;
      const int xb = x + 1 < width ? x + 1 : x;
      int64_t sum = 0;  // exact: a mean of 32-bit readings always fits 32 bits again
      int64_t k = 0;
      bool close = false;  // one neighbour closer than the threshold keeps the cell
      for (const DataPoint* row : rows) {
        if (!row) continue;
        for (int xx = xa; xx <= xb; ++xx) {
          if (row == rows[1] && xx == x) continue;
          const DataPoint& n = row[xx];
          if (n.state != kCellValid) continue;
          sum += n.value;
          ++k;
          close |= std::llabs(int64_t{n.value} - v) < threshold;
        }
      }
      if (k == 0 || close) continue;
      switch (params.action) {
        case DespikeAction::kLight:
          target.value = static_cast<int32_t>((sum + 2 * v) / (k + 2));
          break;
        case DespikeAction::kMoose:
          target.value = static_cast<int32_t>(sum / k);
          break;
        case DespikeAction::kNormal:
        default:
          target.value = static_cast<int32_t>((sum + v) / (k + 1));
          break;
      }
    }
  }
}

FilterOutcome RunDespike(MainViewModel& view, const DespikeParams& params, FilterProgress& progress,
                         const ColumnSplit& split) {
  WorkerFilterSpec spec;
  spec.history_line = DespikeHistoryLine(params);
  spec.columns = [&params](const DataGrid& input, DataGrid& result, int x0, int x1) {
    DespikeColumns(input, result, params, x0, x1);
  };
  spec.split = split;
  return RunWorkerFilter(view, progress, spec);
}

}  // namespace tervalon
