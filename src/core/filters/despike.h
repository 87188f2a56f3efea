#pragma once
// "Remove &Spikes": a reading that stands apart from every valid neighbour by at least the
// threshold is replaced by a mean of its neighbourhood. Every test reads the grid as it was
// before the filter, so a corrected spike never influences the test of another cell.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filters/filter_worker.h"

namespace tervalon {

class DataGrid;
struct DisplaySettingsFields;
class MainViewModel;

enum class DespikeAction : int32_t {
  kLight = 0,   // (S + 2v) / (k + 2)
  kNormal = 1,  // (S + v) / (k + 1)
  kMoose = 2,   // S / k  ("Sit On It Like A Moose")
};

struct DespikeParams {
  int32_t threshold = 0;  // hundredths; zero and negative values are used as they are
  DespikeAction action = DespikeAction::kNormal;
};

// "Light", "Normal" or "Moose" (the history line's names).
std::string_view DespikeActionName(DespikeAction action);
// The dialog's first threshold: (HIGHVAL - LOWVAL) / 4, truncated toward zero.
int32_t DespikeDefaultThreshold(const DisplaySettingsFields& settings);
// "Despike:  Threshold=2.5  Action=Normal"
std::string DespikeHistoryLine(const DespikeParams& params);

// The calculation for the result's columns [x0, x1) (every row).
void DespikeColumns(const DataGrid& input, DataGrid& result, const DespikeParams& params, int x0, int x1);

// The worker: the whole view grid, then snapshot, history line, copy-back, display.
FilterOutcome RunDespike(MainViewModel& view, const DespikeParams& params, FilterProgress& progress,
                         const ColumnSplit& split = {});

}  // namespace tervalon
