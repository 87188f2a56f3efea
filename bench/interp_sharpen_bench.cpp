// Interpolate (both axes) and Sharpen on a survey-sized view (4000 x 4000 readings, 2 % invalid),
// each against one plain read-and-write pass over the same cells in the same run
// (BM_ReadWritePass):
//   BM_InterpolateBoth, BM_SharpenNormal, BM_SharpenDirected
//       the calculation, on the threads the filters use, into a result made beforehand (the
//       interpolated result has four times the cells, so it writes four times as much);
//   the same with "_1Thread": on one thread, for comparison;
//   BM_InterpolateWorker, BM_SharpenWorker
//       the whole worker: result grid (fresh memory), calculation, undo snapshot, copy-back
//       (automatic recalculation off, so the display bounds are not included).
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "bench_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/filter_worker.h"
#include "core/filters/interpolate.h"
#include "core/filters/sharpen.h"

namespace {

using namespace tervalon;

using bench::Survey;
constexpr int kSide = bench::kSurveySide;

DataGrid& Result(int factor) {
  static DataGrid same, doubled;
  DataGrid& r = factor == 1 ? same : doubled;
  if (!r.HasCells()) {
    r.Allocate(kSide * factor, kSide * factor);
    for (DataPoint& p : r.Cells()) p.value = 1;  // touched once, so no run pays for fresh pages
  }
  return r;
}

void BM_ReadWritePass(benchmark::State& state) {
  bench::ReadWritePass(state, Survey(), Result(1));
}
BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) 1: one thread, strips of 256 columns; otherwise the filters' own choice.
ColumnSplit SplitOf(const benchmark::State& state) {
  return state.range(0) == 1 ? ColumnSplit{1, 256} : ColumnSplit{};
}

#define TERVALON_ONE_THREAD(name)                \
  void name##_1Thread(benchmark::State& state) { \
    name(state);                                 \
  }                                              \
  BENCHMARK(name##_1Thread)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()

void BM_InterpolateBoth(benchmark::State& state) {
  DataGrid& result = Result(2);
  for (auto _ : state) {
    ForEachColumnStrip(result.Width(), result.Height(), SplitOf(state), nullptr, 60,
                       [&](int x0, int x1) { InterpolateColumns(Survey(), result, InterpolateMode::kBoth, x0, x1); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InterpolateBoth)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_InterpolateBoth);

void SharpenBench(benchmark::State& state, const SharpenKernel& kernel) {
  for (auto _ : state) {
    ForEachColumnStrip(kSide, kSide, SplitOf(state), nullptr, 60,
                       [&](int x0, int x1) { SharpenColumns(Survey(), Result(1), kernel, 3, x0, x1); });
    benchmark::ClobberMemory();
  }
}

void BM_SharpenNormal(benchmark::State& state) {
  SharpenBench(state, SharpenKernelOf(false, 0));
}
BENCHMARK(BM_SharpenNormal)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_SharpenNormal);

void BM_SharpenDirected(benchmark::State& state) {
  SharpenBench(state, SharpenKernelOf(true, 30));
}
BENCHMARK(BM_SharpenDirected)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_SharpenDirected);

void BM_InterpolateWorker(benchmark::State& state) {
  bench::WorkerBench(state, [](MainViewModel& v, FilterProgress& p) { return RunInterpolate(v, {}, p); });
}
BENCHMARK(BM_InterpolateWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharpenWorker(benchmark::State& state) {
  bench::WorkerBench(state, [](MainViewModel& v, FilterProgress& p) { return RunSharpen(v, {}, p); });
}
BENCHMARK(BM_SharpenWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_InterpolateBoth", "BM_ReadWritePass"},
                     {"BM_InterpolateBoth_1Thread", "BM_ReadWritePass"},
                     {"BM_SharpenNormal", "BM_ReadWritePass"},
                     {"BM_SharpenNormal_1Thread", "BM_ReadWritePass"},
                     {"BM_SharpenDirected", "BM_ReadWritePass"},
                     {"BM_SharpenDirected_1Thread", "BM_ReadWritePass"},
                     {"BM_InterpolateWorker", "BM_ReadWritePass"},
                     {"BM_SharpenWorker", "BM_ReadWritePass"}})
