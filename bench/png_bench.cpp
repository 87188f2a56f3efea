// PNG export of a 4000 x 4000 view at magnification 1 (interlaced, as by default, and plain as with
// a transparent invalid colour) against zlib compressing the same RGB rows with compress2 at the
// same level, in the same run. Then the peak memory of an export at magnification 5 (a 20000 x
// 20000 picture, 1.2 GB as RGB), measured in a child process as the growth of its peak resident
// size over what the grid already held.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/display/colour_mapping.h"
#include "core/display/palette.h"
#include "core/exports/png_export.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace {

using namespace tervalon;

constexpr int kSide = 4000;
constexpr int kLevel = 6;  // the export's compression level

BenchRunFolder& Folder() {
  static BenchRunFolder folder("tervalon-png-bench");
  return folder;
}

// Gradiometer-like readings at one reading per metre each way, coloured on the extended RGB palette.
struct View {
  DataGrid grid;
  DisplaySettings settings;
};
View MakeView(int cell_size) {
  View v;
  v.grid.Allocate(kSide, kSide, 1, 1);
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 150.0);
  auto cells = v.grid.Cells();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      DataPoint& c = cells[static_cast<size_t>(x) + static_cast<size_t>(kSide) * y];
      const unsigned r = rng() % 1000;
      c.state = r == 0 ? kCellInvalid : kCellValid;
      c.value = static_cast<int32_t>(800.0 * std::sin(x / 45.0) * std::cos(y / 60.0) + noise(rng));
    }
  v.grid.AutoRange(v.settings);
  v.settings.palette = 4;
  v.settings.cell_size = static_cast<int16_t>(cell_size);
  v.grid.colours_stale = 1;
  Recolour(v.grid, v.settings);
  return v;
}
View& Survey() {
  static View v = MakeView(1);
  return v;
}

void Export(benchmark::State& state, bool transparent) {
  View& v = Survey();
  const ViewLayout layout = ExportLayout(v.grid, v.settings, ViewOptions{}, kExportUnitsPerMm);
  PngPicture picture;
  picture.invalid_transparent = transparent;
  picture.invalid_colour = InvalidColour(v.settings);
  const std::filesystem::path out = Folder().path / "view.png";
  for (auto _ : state) {
    std::string cause;
    if (!ExportViewPng(out, v.grid, layout, picture, &cause)) state.SkipWithError(cause.c_str());
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}

void BM_PngExport(benchmark::State& state) {
  Export(state, false);
}
void BM_PngExportPlain(benchmark::State& state) {
  Export(state, true);
}

// The same raster (its rows as the export draws them) compressed in one call.
void BM_ZlibRaster(benchmark::State& state) {
  View& v = Survey();
  const ViewLayout layout = ExportLayout(v.grid, v.settings, ViewOptions{}, kExportUnitsPerMm);
  const ViewRaster raster(v.grid, layout, "");
  const size_t row_bytes = static_cast<size_t>(raster.Width()) * 3;
  std::vector<uint8_t> rgb(row_bytes * static_cast<size_t>(raster.Height()));
  for (int y = 0; y < raster.Height(); ++y) raster.Row(y, rgb.data() + row_bytes * static_cast<size_t>(y));
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rgb.size())));
  uLongf size = 0;
  for (auto _ : state) {
    size = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), kLevel) != Z_OK)
      state.SkipWithError("compress2 failed");
    benchmark::DoNotOptimize(packed.data());
  }
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One export at magnification 5 in a child: the peak resident size before (grid and colours
// made) and after; the difference is what the export itself held at most.
void BM_PeakMemoryMagnification5(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) state.SkipWithError("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      View v = MakeView(5);
      const long before = PeakKilobytes();
      std::string cause;
      const bool ok =
          ExportViewPng(Folder().path / "mag5.png", v.grid,
                        ExportLayout(v.grid, v.settings, ViewOptions{}, kExportUnitsPerMm), PngPicture{}, &cause);
      long result[2] = {before, ok ? PeakKilobytes() : -1};
      if (write(fds[1], result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(1);
      _exit(0);
    }
    close(fds[1]);
    long result[2] = {0, -1};
    const bool got = read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || result[1] < 0) {
      state.SkipWithError("the export failed");
      continue;
    }
    state.counters["before_MB"] = static_cast<double>(result[0]) / 1024;
    state.counters["peak_MB"] = static_cast<double>(result[1]) / 1024;
    state.counters["export_MB"] = static_cast<double>(result[1] - result[0]) / 1024;
    state.counters["image_MB"] = 20000.0 * 20000.0 * 3 / (1024 * 1024);
  }
}

BENCHMARK(BM_PngExport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PngExportPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ZlibRaster)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PeakMemoryMagnification5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

TERVALON_BENCH_MAIN({{"BM_PngExport", "BM_ZlibRaster"}, {"BM_PngExportPlain", "BM_ZlibRaster"}})
