#pragma once
// The survey-sized view the filter benchmarks share (4000 x 4000 gradiometer-like readings with a
// trend and stripes, 2 % invalid), the plain read-and-write pass they are measured against, and
// the run of a whole worker on a fresh view.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/display/main_view_model.h"
#include "core/filters/filter_progress.h"
#include "core/model/data_grid.h"

namespace tervalon::bench {

inline constexpr int kSurveySide = 4000;

inline const DataGrid& Survey() {
  static const DataGrid grid = [] {
    DataGrid g;
    g.Allocate(kSurveySide, kSurveySide);
    std::mt19937 rng(4);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::uniform_int_distribution<int> pick(0, 99);
    auto cells = g.Cells();
    for (int y = 0; y < kSurveySide; ++y)
      for (int x = 0; x < kSurveySide; ++x) {
        DataPoint& p = cells[static_cast<size_t>(x) + static_cast<size_t>(kSurveySide) * static_cast<size_t>(y)];
        p.state = pick(rng) < 2 ? kCellInvalid : kCellValid;
        p.value = p.state == kCellValid ? static_cast<int32_t>(noise(rng) + x / 4 + (y % 2) * 150) : 0;
      }
    return g;
  }();
  return grid;
}

// The baseline: every cell's value and state copied once from `in` to `out` (of the same size).
inline void ReadWritePass(benchmark::State& state, const DataGrid& in, DataGrid& out) {
  const DataPoint* from = in.Cells().data();
  DataPoint* to = out.Cells().data();
  const size_t n = in.Cells().size();
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      to[i].value = from[i].value;
      to[i].state = from[i].state;
    }
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
}

// A fresh view of the survey per iteration (outside the timing), so the undo stack never grows;
// automatic recalculation off, so the display bounds are not included.
template <typename Run>
void WorkerBench(benchmark::State& state, Run run) {
  for (auto _ : state) {
    state.PauseTiming();
    auto view = std::make_unique<MainViewModel>();
    view->Grid().CopyFrom(Survey());
    view->Settings().auto_recalc = 0;
    view->Settings().low_value = -300;
    view->Settings().high_value = 300;
    view->Settings().grid_x_width = view->Settings().grid_y_width = 160;
    FilterProgress p;
    state.ResumeTiming();
    if (run(*view, p) != FilterOutcome::kFinished) state.SkipWithError("filter aborted");
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}

}  // namespace tervalon::bench
