// Data grids at survey scale (4000 x 4000 cells, 16 million readings), each measured against a
// baseline in the same run:
//   writing a ".srd" file        against writing the same number of bytes plainly;
//   reading it                   against counting the lines of the same file;
//   AutoRange at 95 percent      against one pass summing every cell's value of the same grid
//                                (and against std::sort of the same readings);
//   a whole NextInOrder walk     against a plain loop over the cells.
// The ratios and the memory of the grid are printed after the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/model/display_settings.h"
#include "core/model/geo_data_file.h"

namespace {

using tervalon::DataGrid;
using tervalon::DataOrder;
using tervalon::DataPoint;
using tervalon::GeoDataFile;

// One side of each grid here, giving 4000 x 4000 = 16,000,000 cells; that product still fits an
// int, but sums over the cells need 64 bits.
constexpr int kSide = 4000;

// A leaf used here must also be in the list that main removes at the end, or its file stays in the
// temporary folder.
std::filesystem::path BenchPath(const char* leaf) {
  return std::filesystem::temp_directory_path() / (std::string("tervalon-grid-bench-") + leaf);
}

// Survey-like readings: mostly valid, a few empty and invalid cells.
const GeoDataFile& Survey() {
  // Built once, on the first call. The benchmarks make that call ahead of their timed loops, and
  // the fixed seed gives the same readings on every run.
  static const GeoDataFile file = [] {
    GeoDataFile f;
    f.name = "Bench";
    f.grid.Allocate(kSide, kSide, 2, 1);
    std::mt19937 rng(1);
    std::normal_distribution<double> reading(2500.0, 800.0);
    auto cells = f.grid.Cells();
    for (size_t i = 0; i < cells.size(); ++i) {
      // One draw in 0..999 picks the state: 0 is invalid, 1 is empty and the other 998 are valid,
      // so about 16,000 cells each are invalid and empty.
      const unsigned r = rng() % 1000;
      cells[i].state = r == 0 ? tervalon::kCellInvalid : r == 1 ? tervalon::kCellEmpty : tervalon::kCellValid;
      // Cells that are not valid hold 0 and draw nothing from the normal distribution.
      cells[i].value = cells[i].state == tervalon::kCellValid ? static_cast<int32_t>(reading(rng)) : 0;
    }
    return f;
  }();
  return file;
}

// Writes the survey on the first call and afterwards only hands back the path, so whichever
// benchmark asks first pays for the file before its timing starts.
const std::filesystem::path& SurveyFile() {
  static const std::filesystem::path p = [] {
    auto path = BenchPath("survey.srd");
    Survey().Write(path, "Import");
    return path;
  }();
  return p;
}

void BM_WriteSrd(benchmark::State& state) {
  const GeoDataFile& f = Survey();
  const auto path = BenchPath("write.srd");
  for (auto _ : state) {
    if (!f.Write(path, "Import")) state.SkipWithError("write failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_WriteSrd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of bytes written in large blocks, synced like a document save.
void BM_PlainWrite(benchmark::State& state) {
  // The survey file comes from the same grid and the same "Import" argument as the file of
  // BM_WriteSrd, which is what makes the byte counts comparable.
  const size_t size = std::filesystem::file_size(SurveyFile());
  std::string block(1 << 18, '7');
  const auto path = BenchPath("plain.bin");
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The last block is cut to what remains: 600,000 bytes would go out as 262,144 + 262,144 +
    // 75,712.
    for (size_t done = 0; done < size;) {
      const size_t n = std::min(block.size(), size - done);
      // A short write counts as a failure too. The count advances regardless, so the loop ends
      // even when writing fails.
      if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
      done += n;
    }
    ::fsync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSrd(benchmark::State& state) {
  const auto& path = SurveyFile();
  size_t memory = 0;
  for (auto _ : state) {
    // A new object per iteration, so every read starts without a grid and the time includes
    // building and releasing it.
    GeoDataFile f;
    if (f.Read(path) != tervalon::GeoDataReadResult::Ok) state.SkipWithError("read failed");
    memory = f.grid.CellMemory();
    benchmark::DoNotOptimize(f.grid.Cells().data());
  }
  state.counters["cell_bytes"] = static_cast<double>(memory);
  state.counters["bytes_per_cell"] = static_cast<double>(memory) / (double{kSide} * kSide);
}
BENCHMARK(BM_ReadSrd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLineCount(benchmark::State& state) {
  const auto& path = SurveyFile();
  std::string buf(1 << 18, '\0');
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    size_t lines = 0;
    // Both end of file (0) and an error (-1) end the loop.
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) {
      // The length passed is what is left of this block. For "a\nb\n" the hits are at 1 and 3,
      // then p stands at 4, the length is 0 and memchr returns null. A newline is one byte, so
      // none is split between blocks.
      for (const char* p = buf.data(); (p = static_cast<const char*>(std::memchr(p, '\n', buf.data() + n - p)));) {
        ++lines;
        ++p;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every cell is valid here, so the range, the plain sum and the sort all work on the same 16
// million numbers.
const DataGrid& AllValid() {
  static const DataGrid grid = [] {
    DataGrid g;
    g.Allocate(kSide, kSide);
    std::mt19937 rng(2);
    std::normal_distribution<double> reading(0.0, 5000.0);
    for (DataPoint& p : g.Cells()) {
      p.state = tervalon::kCellValid;
      p.value = static_cast<int32_t>(reading(rng));
    }
    return g;
  }();
  return grid;
}

void BM_AutoRange95(benchmark::State& state) {
  const DataGrid& g = AllValid();
  for (auto _ : state) {
    // Fresh settings each time, so no iteration starts from the bounds of the one before.
    tervalon::DisplaySettings s;
    s.display_percentage = 95;
    if (!g.AutoRange(s)) state.SkipWithError("no range");
    benchmark::DoNotOptimize(s.low_value);
  }
}
BENCHMARK(BM_AutoRange95)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass over the same cells: the least any whole-grid statistic can cost.
void BM_MemoryPass(benchmark::State& state) {
  const DataGrid& g = AllValid();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const DataPoint& p : g.Cells()) sum += p.value;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MemoryPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collecting the valid readings and sorting them, as the plain algorithm would.
void BM_SortValues(benchmark::State& state) {
  const DataGrid& g = AllValid();
  for (auto _ : state) {
    // Collected anew in each iteration; sorting the same vector again would time already sorted
    // input.
    std::vector<int32_t> v;
    v.reserve(g.Cells().size());
    for (const DataPoint& p : g.Cells())
      if (p.state == tervalon::kCellValid) v.push_back(p.value);
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_SortValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WalkAll(benchmark::State& state) {
  DataGrid g;
  g.Allocate(kSide, kSide);
  DataOrder order;
  order.set = 1;
  order.bi_directional = 1;
  for (auto _ : state) {
    int x = 0, y = 0;
    int64_t sum = 0, n = 0;
    // The first call passes the order to start the walk; later calls pass null and go on from the
    // x and y left by the call before.
    for (bool ok = g.NextInOrder(&order, x, y); ok; ok = g.NextInOrder(nullptr, x, y)) {
      sum += g.GetValue(x, y).state;
      ++n;
    }
    // Guards the ratio: a walk that ended early would look fast. The count is widened before
    // multiplying.
    if (n != int64_t{kSide} * kSide) state.SkipWithError("walk missed cells");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads each state through GetValue just as BM_WalkAll does, so the ratio shows mainly what
// stepping in order costs.
void BM_PlainCellLoop(benchmark::State& state) {
  DataGrid g;
  g.Allocate(kSide, kSide);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x) sum += g.GetValue(x, y).state;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainCellLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // Aggregate rows such as means, and runs that reported an error, never enter the ratios.
      // With repetitions the last one stands.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const std::string name = r.benchmark_name();
        // UseRealTime adds a suffix, so "BM_ReadSrd/real_time" is stored as "BM_ReadSrd"; a name
        // without a slash is kept whole. The time is in the benchmark's own unit, so both sides of
        // a pair must use the same one.
        times_[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
      }
    }
    // The base class prints the usual table; without this call only the ratios would appear.
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const std::pair<const char*, const char*> pairs[] = {{"BM_WriteSrd", "BM_PlainWrite"},
                                                         {"BM_ReadSrd", "BM_PlainLineCount"},
                                                         {"BM_AutoRange95", "BM_MemoryPass"},
                                                         {"BM_AutoRange95", "BM_SortValues"},
                                                         {"BM_WalkAll", "BM_PlainCellLoop"}};
    std::printf("\nRatios (real time, same run):\n");
    for (const auto& [op, base] : pairs) {
      auto a = times_.find(op), b = times_.find(base);
      // A pair is left out when either side did not run, for example under a benchmark filter, or
      // when the baseline time is zero.
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("  %-16s / %-18s = %.2f\n", op, base, a->second / b->second);
    }
    std::printf("Memory: a %d x %d grid holds %zu bytes of cells (%zu per cell) in a %zu-byte record\n", kSide, kSide,
                AllValid().CellMemory(), sizeof(DataPoint), sizeof(DataGrid));
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  // Runs after all benchmarks, since they share these files. The error_code overload does not
  // throw, so a file that a filtered run never made is no problem.
  for (const char* leaf : {"survey.srd", "write.srd", "plain.bin"}) {
    std::error_code ec;
    std::filesystem::remove(BenchPath(leaf), ec);
  }
  return 0;
}
