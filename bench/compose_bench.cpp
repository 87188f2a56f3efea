// Composing a 10 x 10 map of 160 x 40 grids (a 1600 x 400 view, 640 000 readings), against
// baselines in the same run:
//   a rebuild (every placed grid read from its file and copied into place)
//       against reading the same 100 grid files and nothing else: a rebuild cannot avoid reading
//       the files, so the ratio is what composing costs beyond that;
//   reusing the cache in the same second, and in a later second with every file time looked at,
//       against one CopyFrom of a grid the size of the result, which is what handing the cached
//       grid to the view must cost at least.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/maps/map_composition.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"

namespace {

using namespace tervalon;

constexpr int kMapSide = 10;
constexpr int kGridWidth = 160;
constexpr int kGridHeight = 40;

struct Survey {
  BenchRunFolder folder{"tervalon-compose-bench"};  // made first, removed last
  SilentPrompter prompter;
  ProjectFile project{prompter};
  MapGrid map;
  std::vector<std::filesystem::path> files;

  Survey() {
    project.NewProject("Bench", kProgramVersion, OptionsBlock(), folder.path);
    map.Allocate(kMapSide, kMapSide);
    for (int my = 0; my < kMapSide; ++my) {
      for (int mx = 0; mx < kMapSide; ++mx) {
        GeoDataFile f;
        f.name = "G" + std::to_string(mx) + "_" + std::to_string(my);
        f.grid.Allocate(kGridWidth, kGridHeight, 8, 1);
        auto cells = f.grid.Cells();
        for (size_t i = 0; i < cells.size(); ++i) {
          cells[i].state = i % 997 == 0 ? kCellInvalid : kCellValid;
          cells[i].value = static_cast<int32_t>((i * 7919 + static_cast<size_t>(mx * 31 + my)) % 6000) - 3000;
        }
        f.order.set = 1;
        const auto path = project.DocumentPath(f.name, kGeoData);
        f.Write(path, "");
        project.AddFileToProject(path);
        map.SetCellName(mx, my, f.name);
        files.push_back(path);
      }
    }
  }
};

Survey& TheSurvey() {
  static Survey s;
  return s;
}

void BM_Compose(benchmark::State& state) {
  Survey& s = TheSurvey();
  SettableClock clock(1000);
  DataGrid view;
  for (auto _ : state) {
    s.map.SetComposed(false);
    if (!ComposeMap(s.map, s.project, view, clock)) state.SkipWithError("composition failed");
    benchmark::DoNotOptimize(view.Cells().data());
  }
  if (view.Width() != kMapSide * kGridWidth || view.Height() != kMapSide * kGridHeight)
    state.SkipWithError("wrong size");
}

// A rebuild straight into the map's own cache, as a view made from a map file takes it over: no
// copy of the composed grid.
void BM_ComposeIntoCache(benchmark::State& state) {
  Survey& s = TheSurvey();
  SettableClock clock(1000);
  for (auto _ : state) {
    s.map.SetComposed(false);
    if (!ComposeMap(s.map, s.project, s.map.ComposedGrid(), clock)) state.SkipWithError("composition failed");
    benchmark::DoNotOptimize(s.map.ComposedGrid().Cells().data());
  }
}

void BM_Baseline(benchmark::State& state) {
  Survey& s = TheSurvey();
  GeoDataFile f;
  for (auto _ : state) {
    for (const auto& path : s.files) {
      if (f.Read(path) != GeoDataReadResult::Ok) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(f.grid.Cells().data());
    }
  }
}

void BM_ComposeCached(benchmark::State& state) {
  Survey& s = TheSurvey();
  SettableClock clock(2000);
  DataGrid view;
  s.map.SetComposed(false);
  ComposeMap(s.map, s.project, view, clock);
  for (auto _ : state) {
    ComposeMap(s.map, s.project, view, clock);
    benchmark::DoNotOptimize(view.Cells().data());
  }
}

void BM_ComposeCachedLaterSecond(benchmark::State& state) {
  Survey& s = TheSurvey();
  SystemClock system;
  // Far in the future, so no file counts as changed; the clock moves on every request.
  SettableClock clock(*system.FileTime(s.files[0]) + 100000);
  DataGrid view;
  s.map.SetComposed(false);
  ComposeMap(s.map, s.project, view, clock);
  for (auto _ : state) {
    clock.Advance(1);
    ComposeMap(s.map, s.project, view, clock);
    benchmark::DoNotOptimize(view.Cells().data());
  }
}

void BM_CopyFrom(benchmark::State& state) {
  DataGrid source, target;
  source.Allocate(kMapSide * kGridWidth, kMapSide * kGridHeight, 8, 1);
  for (auto _ : state) {
    target.CopyFrom(source);
    benchmark::DoNotOptimize(target.Cells().data());
  }
}

BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComposeIntoCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComposeCached)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ComposeCachedLaterSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CopyFrom)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_Compose", "BM_Baseline"},
                     {"BM_ComposeIntoCache", "BM_Baseline"},
                     {"BM_ComposeCached", "BM_CopyFrom"},
                     {"BM_ComposeCachedLaterSecond", "BM_CopyFrom"}})
