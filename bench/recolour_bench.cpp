// Recolouring a 4000 x 4000 view grid (16 million cells) with each display process, against one
// plain pass over the same cells that writes a colour computed by a trivial function. Every
// process is measured with the threads the machine offers and on the calling thread alone ("1T");
// the colours are the same either way. The ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "bench_ratio.h"
#include "core/display/colour_mapping.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace {

using tervalon::DataGrid;
using tervalon::DataPoint;
using tervalon::DisplaySettings;

constexpr int kSide = 4000;

// Gradiometer-like readings: broad features, noise, a few spikes, one cell in 500 empty or invalid.
DataGrid& Survey() {
  // Built on the first call and then shared by all the runs, so each process and the plain pass
  // work on the same cells. The callers fetch it before their timing loops, which keeps the
  // building out of the measured time.
  static DataGrid grid = [] {
    DataGrid g;
    g.Allocate(kSide, kSide, 8, 1);
    // The fixed seed makes every run of the program draw the same readings.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 150.0);
    auto cells = g.Cells();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        DataPoint& c = cells[static_cast<size_t>(x) + static_cast<size_t>(kSide) * y];
        // One draw settles the kind of cell: 0 is invalid, 1 is empty, 2 is a valid cell with a
        // spike, and 3 to 999 are plain valid cells.
        const unsigned r = rng() % 1000;
        c.state = r == 0 ? tervalon::kCellInvalid : r == 1 ? tervalon::kCellEmpty : tervalon::kCellValid;
        // The noise is drawn even for cells that end up holding 0.
        double v = 800.0 * std::sin(x / 45.0) * std::cos(y / 60.0) + noise(rng);
        if (r == 2) v += 20000.0;
        c.value = c.state == tervalon::kCellValid ? static_cast<int32_t>(v) : 0;
      }
    return g;
  }();
  return grid;
}

DisplaySettings SettingsFor(int process, bool faux) {
  DisplaySettings s;
  // The ranging comes first, so the fields set below hold whatever it writes into the settings.
  Survey().AutoRange(s);
  s.process = process;
  s.faux_relief = faux ? 1 : 0;
  s.nonlinear_equation = 0;
  return s;
}

void BM_PlainPass(benchmark::State& state) {
  DataGrid& grid = Survey();
  for (auto _ : state) {
    // Reads state and value and writes colour, with almost no arithmetic. The mask keeps the low
    // 24 bits, so a reading of -1 becomes 0xFFFFFF.
    for (DataPoint& c : grid.Cells())
      c.colour = c.state == tervalon::kCellValid ? static_cast<uint32_t>(c.value) & 0xFFFFFFu : 0xAA0000u;
    // Makes the compiler treat the stored colours as read, so the writes cannot be optimised away.
    benchmark::ClobberMemory();
  }
}

// With threads at 0 the machine's threads are used, with 1 the calling thread alone. The settings
// are made once before the loop, so ranging is not timed.
void Run(benchmark::State& state, int process, bool faux, int threads) {
  DataGrid& grid = Survey();
  DisplaySettings s = SettingsFor(process, faux);
  for (auto _ : state) {
    // Set before every call, so no iteration depends on the flag the previous one left.
    grid.colours_stale = 1;
    benchmark::DoNotOptimize(tervalon::Recolour(grid, s, threads));
    benchmark::ClobberMemory();
  }
}

void BM_RecolourLinear(benchmark::State& st) {
  Run(st, tervalon::kProcessLinear, false, 0);
}
void BM_RecolourNonLinear(benchmark::State& st) {
  Run(st, tervalon::kProcessNonLinear, false, 0);
}
void BM_RecolourRelief(benchmark::State& st) {
  Run(st, tervalon::kProcessRelief, false, 0);
}
// Faux relief has no process value of its own here: it is the relief process with the flag set.
void BM_RecolourFauxRelief(benchmark::State& st) {
  Run(st, tervalon::kProcessRelief, true, 0);
}
void BM_RecolourLinear1T(benchmark::State& st) {
  Run(st, tervalon::kProcessLinear, false, 1);
}
void BM_RecolourNonLinear1T(benchmark::State& st) {
  Run(st, tervalon::kProcessNonLinear, false, 1);
}
void BM_RecolourRelief1T(benchmark::State& st) {
  Run(st, tervalon::kProcessRelief, false, 1);
}
void BM_RecolourFauxRelief1T(benchmark::State& st) {
  Run(st, tervalon::kProcessRelief, true, 1);
}

// Wall-clock time is what counts here, since the main thread's CPU time would miss work done on
// other threads.
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourNonLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourRelief)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourFauxRelief)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourLinear1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourNonLinear1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourRelief1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourFauxRelief1T)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The pairs refer to benchmarks by name as text, so renaming a function above means changing its
// string here too.
TERVALON_BENCH_MAIN({{"BM_RecolourLinear", "BM_PlainPass"},
                     {"BM_RecolourNonLinear", "BM_PlainPass"},
                     {"BM_RecolourRelief", "BM_PlainPass"},
                     {"BM_RecolourFauxRelief", "BM_PlainPass"},
                     {"BM_RecolourLinear1T", "BM_PlainPass"},
                     {"BM_RecolourNonLinear1T", "BM_PlainPass"},
                     {"BM_RecolourRelief1T", "BM_PlainPass"},
                     {"BM_RecolourFauxRelief1T", "BM_PlainPass"}})
