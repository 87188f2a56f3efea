// The filters on a survey-sized view (4000 x 4000 readings, 2 % invalid), each against one plain
// read-and-write pass over the same cells in the same run (BM_ReadWritePass):
//   BM_Despike, BM_RemoveGeology10, BM_RadiusAnalysis, BM_DestripePass, BM_DestripeAnalysis
//       the calculation of each, on the threads the filters use (columns split into strips);
//   the same with "_1Thread": on one thread, for comparison;
//   BM_DespikeWorker, BM_RemoveGeologyWorker, BM_DestripeWorker
//       the whole worker: result grid, calculation, undo snapshot, copy-back (automatic
//       recalculation off, so the display bounds, measured by grid_bench, are not included).
#include <benchmark/benchmark.h>

#include "bench_ratio.h"
#include "bench_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_worker.h"
#include "core/filters/remove_geology.h"

namespace {

using namespace tervalon;

using bench::Survey;
constexpr int kSide = bench::kSurveySide;

DataGrid& Result() {
  static DataGrid r = [] {
    DataGrid g;
    g.Allocate(kSide, kSide);
    return g;
  }();
  return r;
}

void BM_ReadWritePass(benchmark::State& state) {
  bench::ReadWritePass(state, Survey(), Result());
}
BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) 1: one thread, strips of 256 columns; otherwise the filters' own choice.
ColumnSplit SplitOf(const benchmark::State& state) {
  return state.range(0) == 1 ? ColumnSplit{1, 256} : ColumnSplit{};
}

// The ratio table keys benchmarks by name without arguments, so the one-thread runs get names
// of their own.
#define TERVALON_ONE_THREAD(name)                \
  void name##_1Thread(benchmark::State& state) { \
    name(state);                                 \
  }                                              \
  BENCHMARK(name##_1Thread)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()

void BM_Despike(benchmark::State& state) {
  const DespikeParams params{400, DespikeAction::kNormal};
  for (auto _ : state) {
    ForEachColumnStrip(kSide, kSide, SplitOf(state), nullptr, 60,
                       [&](int x0, int x1) { DespikeColumns(Survey(), Result(), params, x0, x1); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Despike)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_Despike);

void BM_RemoveGeology10(benchmark::State& state) {
  const int32_t mean = Survey().MeanOfValid().mean;
  for (auto _ : state) {
    ForEachColumnStrip(kSide, kSide, SplitOf(state), nullptr, 60,
                       [&](int x0, int x1) { RemoveGeologyColumns(Survey(), Result(), 10, mean, x0, x1); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RemoveGeology10)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_RemoveGeology10);

void BM_RadiusAnalysis(benchmark::State& state) {
  for (auto _ : state) {
    FilterProgress p;
    RadiusAnalysis a;
    RunRadiusAnalysis(Survey(), p, a, SplitOf(state));
    benchmark::DoNotOptimize(a.suggestion);
  }
}
BENCHMARK(BM_RadiusAnalysis)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
TERVALON_ONE_THREAD(BM_RadiusAnalysis);

void BM_DestripePass(benchmark::State& state) {
  DataGrid& g = Result();
  g.CopyRect(Survey(), 0, 0, 0, 0, kSide, kSide, false);
  DisplaySettingsFields s;
  s.low_value = -300;
  s.high_value = 300;
  s.grid_x_width = s.grid_y_width = 160;
  DestripeParams params;
  params.method = DestripeMethod::kZeroMeanLine;
  DestripeBuckets buckets(g, s, DestripeOrientation::kHorizontal);
  for (auto _ : state) {
    buckets.Pass(g, s, params, 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DestripePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestripeAnalysis(benchmark::State& state) {
  DisplaySettings s;
  s.high_value = 300;
  for (auto _ : state) {
    FilterProgress p;
    DestripeAnalysis a;
    RunDestripeAnalysis(Survey(), s, p, a);
    benchmark::DoNotOptimize(a.d);
  }
}
BENCHMARK(BM_DestripeAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DespikeWorker(benchmark::State& state) {
  bench::WorkerBench(state, [](MainViewModel& v, FilterProgress& p) {
    return RunDespike(v, {400, DespikeAction::kNormal}, p);
  });
}
BENCHMARK(BM_DespikeWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveGeologyWorker(benchmark::State& state) {
  bench::WorkerBench(state, [](MainViewModel& v, FilterProgress& p) { return RunRemoveGeology(v, {10, false}, p); });
}
BENCHMARK(BM_RemoveGeologyWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DestripeWorker(benchmark::State& state) {
  bench::WorkerBench(state, [](MainViewModel& v, FilterProgress& p) {
    DestripeParams params;
    params.method = DestripeMethod::kZeroMeanLine;
    return RunDestripe(v, params, p);
  });
}
BENCHMARK(BM_DestripeWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_Despike", "BM_ReadWritePass"},
                     {"BM_RemoveGeology10", "BM_ReadWritePass"},
                     {"BM_RadiusAnalysis", "BM_ReadWritePass"},
                     {"BM_Despike_1Thread", "BM_ReadWritePass"},
                     {"BM_RemoveGeology10_1Thread", "BM_ReadWritePass"},
                     {"BM_RadiusAnalysis_1Thread", "BM_ReadWritePass"},
                     {"BM_DestripePass", "BM_ReadWritePass"},
                     {"BM_DestripeAnalysis", "BM_ReadWritePass"},
                     {"BM_DespikeWorker", "BM_ReadWritePass"},
                     {"BM_RemoveGeologyWorker", "BM_ReadWritePass"},
                     {"BM_DestripeWorker", "BM_ReadWritePass"}})
