// Importing a 2-million-line traverse file (the read step: parse, bin, work out the data order)
// against counting the same file's lines with a plain buffered read, both in this run. The file,
// laid out as a caesium magnetometer logs it (x, y, two sensors and their gradient), is written
// afresh into a temporary folder of this run and removed at the end.

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/imports/traverse_import.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "line_count.h"

namespace {

constexpr long kTraverses = 200;
constexpr long kPerTraverse = 10'000;
constexpr long kLines = kTraverses * kPerTraverse;

const std::filesystem::path& SampleFile() {
  static const BenchRunFolder folder("tervalon-traverse-bench");
  static const std::filesystem::path path = [] {
    if (folder.path.empty()) return std::filesystem::path();
    auto p = folder.path / "traverses.csv";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return std::filesystem::path();
    std::fputs("X,Y,TOP_RDG,BOTTOM_RDG,VRT_GRAD\n", f);
    // Zig-zag traverses 1 m apart, a reading about every 0.25 m at slightly irregular positions.
    for (long t = 0; t < kTraverses; ++t) {
      for (long i = 0; i < kPerTraverse; ++i) {
        const long along = t % 2 == 0 ? i : kPerTraverse - 1 - i;
        const double y = along * 0.25 + 0.1 + ((along * 7919) % 100) * 0.0009;
        const double top = 45450 + ((t * 31 + along * 17) % 2000) * 0.013;
        const double gradient = ((t * 13 + along * 29) % 4001 - 2000) * 0.0037;
        std::fprintf(f, "%ld,%.3f,%.3f,%.3f,%.3f\n", t, y, top, top + gradient, gradient);
      }
    }
    if (std::fclose(f) != 0) return std::filesystem::path();
    return p;
  }();
  return path;
}

void BM_TraverseImport(benchmark::State& state) {
  const auto& path = SampleFile();
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  const tervalon::CommandArgs options = {{"--columns", "X,Y,VRT_GRAD"}, {"--readings-per-metre", "1,4"}};
  for (auto _ : state) {
    tervalon::ImportOutput out;
    tervalon::ImportFailure failure;
    if (!tervalon::ReadTraverseFile(path, options, context, out, failure)) {
      state.SkipWithError((failure.message + " " + failure.detail).c_str());
      break;
    }
    benchmark::DoNotOptimize(out.grids[0].grid.Cells().data());
  }
}
BENCHMARK(BM_TraverseImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLineCount(benchmark::State& state) {
  const auto& path = SampleFile();
  for (auto _ : state) {
    const long lines = CountLines(path);
    if (lines != kLines + 1) {
      state.SkipWithError("no sample file, or a wrong line count");
      break;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_TraverseImport", "BM_PlainLineCount"}})
