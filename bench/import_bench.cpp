// Importing a 4000 x 4000 ESRI ASCII grid (the read into a grid, and the read with the commit
// that writes the geophysics data file) against counting the same file's lines with a plain
// buffered read. The grid file and the project are made afresh in a temporary folder of this run.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/imports/esri_grid.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "line_count.h"

namespace {

constexpr int kSide = 4000;

struct Sample {
  BenchRunFolder folder{"tervalon-import-bench"};
  std::filesystem::path grid;
  tervalon::SilentPrompter prompter;
  tervalon::ProjectFile project{prompter};
  bool ok = false;

  Sample() {
    if (folder.path.empty()) return;
    grid = folder.path / "survey.asc";
    std::FILE* f = std::fopen(grid.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "ncols %d\nnrows %d\nxllcorner 0\nyllcorner 0\ncellsize 0.5\nNODATA_value -9999\n", kSide, kSide);
    // Readings of either sign with up to two decimals, a no-data cell now and then.
    std::string line;
    char number[32];
    for (long y = 0; y < kSide; ++y) {
      line.clear();
      for (long x = 0; x < kSide; ++x) {
        const long i = y * kSide + x;
        if (i % 1009 == 0) {
          line += "-9999";
        } else {
          const long v = (i * 7919) % 400000 - 200000;  // hundredths
          const long a = v < 0 ? -v : v;
          if (v < 0) line += '-';
          line.append(number, std::to_chars(number, number + sizeof number, a / 100).ptr);
          line += '.';
          line += static_cast<char>('0' + a % 100 / 10);
          line += static_cast<char>('0' + a % 10);
        }
        line += x + 1 < kSide ? ' ' : '\n';
      }
      std::fwrite(line.data(), 1, line.size(), f);
    }
    if (std::fclose(f) != 0) return;
    tervalon::OptionsBlock options;
    ok = project.NewProject("Bench", tervalon::kProgramVersion, options, folder.path);
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

void BM_EsriRead(benchmark::State& state) {
  Sample& s = TheSample();
  const tervalon::ImportContext context{s.project, tervalon::ImportRangeOf(s.project)};
  for (auto _ : state) {
    tervalon::ImportOutput out;
    tervalon::ImportFailure failure;
    if (!s.ok || !tervalon::ReadEsriGrid(s.grid, {}, context, out, failure) || out.grids.at(0).grid.Width() != kSide) {
      state.SkipWithError(("read failed: " + failure.message + " " + failure.detail).c_str());
      break;
    }
    benchmark::DoNotOptimize(out.grids[0].grid.Cells().data());
  }
}
BENCHMARK(BM_EsriRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read and the commit that writes the 16 million readings as a geophysics data file.
void BM_EsriImportAndCommit(benchmark::State& state) {
  Sample& s = TheSample();
  const tervalon::ImportContext context{s.project, tervalon::ImportRangeOf(s.project)};
  for (auto _ : state) {
    tervalon::ImportOutput out;
    tervalon::ImportFailure failure;
    std::vector<std::string> made;
    if (!s.ok || !tervalon::ReadEsriGrid(s.grid, {}, context, out, failure) ||
        !tervalon::CommitImport(s.project, out, made, failure)) {
      state.SkipWithError(("import failed: " + failure.message + " " + failure.detail).c_str());
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(s.project.DocumentPath(made.at(0), tervalon::kGeoData));
    s.project.RemoveEntry(made[0]);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EsriImportAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainLineCount(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) {
    const long lines = CountLines(s.grid);
    if (lines != kSide + 6) {
      state.SkipWithError("wrong line count");
      break;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_EsriRead", "BM_PlainLineCount"}, {"BM_EsriImportAndCommit", "BM_PlainLineCount"}})
