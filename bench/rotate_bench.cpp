// Rotate 90 on the survey-sized view of bench_survey.h (4000 x 4000, 2 % invalid) against one plain
// read-and-write pass over the same cells in the same run (BM_ReadWritePass):
//   BM_Rotate90Transform  the turned grid alone (allocation included), as TransformArea makes it;
//   BM_Rotate90Kernel     the same into cells already allocated; BM_AllocateGrid a fresh grid;
//   BM_Rotate90Command    the whole command on a view: the turned grid, the view's cells handed to
//                         the undo snapshot, the remapping (no display recalculation, as designed);
//   BM_Rotate180Command, BM_FlipHorizontalCommand  the same for a half turn and a flip.
// Before timing, the turned grid is checked once against the cell-by-cell rule.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_ratio.h"
#include "bench_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/rotate_flip.h"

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

void CheckOnce() {
  DataGrid turned;
  if (!TransformArea(Survey(), 0, 0, kSide, kSide, GeometryOp::kRotate90, turned)) std::abort();
  for (int j = 0; j < kSide; j += 7)
    for (int i = 0; i < kSide; i += 3) {
      const CellPos t = GeometryTarget(GeometryOp::kRotate90, kSide, kSide, i, j);
      if (!(turned.GetValue(t.x, t.y) == Survey().GetValue(i, j))) {
        std::fprintf(stderr, "rotate 90 differs from the cell-by-cell rule at %d,%d\n", i, j);
        std::abort();
      }
    }
}

void BM_ReadWritePass(benchmark::State& state) {
  CheckOnce();
  bench::ReadWritePass(state, Survey(), Result());
}
BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate90Transform(benchmark::State& state) {
  for (auto _ : state) {
    DataGrid turned;
    TransformArea(Survey(), 0, 0, kSide, kSide, GeometryOp::kRotate90, turned);
    benchmark::DoNotOptimize(turned.Cells().data());
  }
}
BENCHMARK(BM_Rotate90Transform)->Unit(benchmark::kMillisecond)->UseRealTime();

// The turn into cells already there (what is left without the allocation of a fresh grid).
void BM_Rotate90Kernel(benchmark::State& state) {
  for (auto _ : state) {
    TransformArea(Survey(), 0, 0, kSide, kSide, GeometryOp::kRotate90, Result());
    benchmark::DoNotOptimize(Result().Cells().data());
  }
}
BENCHMARK(BM_Rotate90Kernel)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh grid of the same size, as every turn of a view needs for its result.
void BM_AllocateGrid(benchmark::State& state) {
  for (auto _ : state) {
    DataGrid g;
    g.Allocate(kSide, kSide);
    benchmark::DoNotOptimize(g.Cells().data());
  }
}
BENCHMARK(BM_AllocateGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh view per iteration (outside the timing), so the undo stack never grows.
void RunCommand(benchmark::State& state, GeometryOp op) {
  bench::WorkerBench(state, [op](MainViewModel& view, FilterProgress&) {
    return RunGeometry(view, op, kNoSelection) == GeometryResult::kDone ? FilterOutcome::kFinished
                                                                        : FilterOutcome::kAborted;
  });
}

void BM_Rotate90Command(benchmark::State& state) {
  RunCommand(state, GeometryOp::kRotate90);
}
BENCHMARK(BM_Rotate90Command)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate180Command(benchmark::State& state) {
  RunCommand(state, GeometryOp::kRotate180);
}
BENCHMARK(BM_Rotate180Command)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlipHorizontalCommand(benchmark::State& state) {
  RunCommand(state, GeometryOp::kFlipHorizontal);
}
BENCHMARK(BM_FlipHorizontalCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_Rotate90Transform", "BM_ReadWritePass"},
                     {"BM_Rotate90Kernel", "BM_ReadWritePass"},
                     {"BM_AllocateGrid", "BM_ReadWritePass"},
                     {"BM_Rotate90Command", "BM_ReadWritePass"},
                     {"BM_Rotate180Command", "BM_ReadWritePass"},
                     {"BM_FlipHorizontalCommand", "BM_ReadWritePass"}})
