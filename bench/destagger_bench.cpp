// Destagger on the survey-sized view of bench_survey.h (4000 x 4000, 2 % invalid) against one plain
// read-and-write pass over the same cells in the same run (BM_ReadWritePass):
//   BM_DestaggerHorizontal, BM_DestaggerVertical  the shift in place, two readings each way, one and
//                                                 two sensors (rows are contiguous; columns are
//                                                 walked row by row).
// Before timing, the shift is checked once against the rule written cell by cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "bench_survey.h"
#include "core/filters/destagger.h"

namespace {

using namespace tervalon;
using bench::Survey;
constexpr int kSide = bench::kSurveySide;

DataGrid& Work() {
  static DataGrid w = [] {
    DataGrid g;
    g.CopyFrom(Survey());
    return g;
  }();
  return w;
}

// Column x of the survey moved the vertical way, as the rule reads, compared on every cell.
void CheckOnce() {
  DestaggerParams p;
  p.lines = DestaggerLines::kVertical;
  p.slider = 8;
  DataGrid g;
  g.CopyFrom(Survey());
  DestaggerShift(g, p);
  DataGrid line;
  line.CopyFrom(Survey());
  for (int x = 0; x < kSide; x += 97) {
    const int c = (x % 2 == 1) ? 2 : -2;
    for (int y = c < 0 ? 0 : kSide - 1; c < 0 ? y < kSide : y >= 0; y += c < 0 ? 1 : -1) {
      const int src = c < 0 ? std::min(kSide - 1, y + 2) : std::max(0, y - 2);
      const CellValue to = line.GetValue(x, y), from = line.GetValue(x, src);
      if (to.state == kCellValid && from.state == kCellValid) line.SetValue(x, y, from.value, kCellValid);
    }
    for (int y = 0; y < kSide; ++y)
      if (!(line.GetValue(x, y) == g.GetValue(x, y))) {
        std::fprintf(stderr, "destagger differs from the rule at %d,%d\n", x, y);
        std::abort();
      }
  }
}

void BM_ReadWritePass(benchmark::State& state) {
  CheckOnce();
  bench::ReadWritePass(state, Survey(), Work());
}
BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void Shift(benchmark::State& state, DestaggerLines lines, int sensors) {
  DestaggerParams p;
  p.lines = lines;
  p.sensors = sensors;
  p.slider = 8;
  for (auto _ : state) {
    DestaggerShift(Work(), p);
    benchmark::DoNotOptimize(Work().Cells().data());
  }
}

void BM_DestaggerHorizontal(benchmark::State& state) {
  Shift(state, DestaggerLines::kHorizontal, 0);
}
BENCHMARK(BM_DestaggerHorizontal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestaggerVertical(benchmark::State& state) {
  Shift(state, DestaggerLines::kVertical, 0);
}
BENCHMARK(BM_DestaggerVertical)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestaggerVerticalTwoSensors(benchmark::State& state) {
  Shift(state, DestaggerLines::kVertical, 1);
}
BENCHMARK(BM_DestaggerVerticalTwoSensors)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_DestaggerHorizontal", "BM_ReadWritePass"},
                     {"BM_DestaggerVertical", "BM_ReadWritePass"},
                     {"BM_DestaggerVerticalTwoSensors", "BM_ReadWritePass"}})
