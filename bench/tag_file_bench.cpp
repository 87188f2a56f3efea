// Reading a 16-million-line grid section with TagFile::ReadTag, and a whole GRIDDATA section with
// DataGrid::ReadGridSection, against counting the same file's lines with a plain buffered read.
// The sample file is written afresh into a temporary folder of this run and removed at the end.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_folder.h"
#include "bench_ratio.h"
#include "core/model/data_grid.h"
#include "core/model/grid_section_tuning.h"
#include "core/model/tag_file.h"

namespace {

constexpr long kLines = 16'000'000;
constexpr int kWidth = 4000;
constexpr int kHeight = 4000;
static_assert(long{kWidth} * kHeight == kLines);

const std::filesystem::path& SampleFile() {
  static const BenchRunFolder folder("tervalon-tagfile-bench");
  static const std::filesystem::path path = [] {
    if (folder.path.empty()) return std::filesystem::path();
    auto p = folder.path / "sample.srd";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return std::filesystem::path();
    std::fprintf(f, "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n<GRIDWIDTH>%d</GRIDWIDTH>\r\n<GRIDHEIGHT>%d</GRIDHEIGHT>\r\n",
                 kWidth, kHeight);
    // Readings of every sign and length, with invalid and empty cells among them.
    for (long i = 0; i < kLines; ++i) {
      if (i % 997 == 0)
        std::fputs("X\r\n", f);
      else if (i % 991 == 0)
        std::fputs("x\r\n", f);
      else
        std::fprintf(f, "%ld\r\n", (i * 7919) % 200000 - 100000);
    }
    std::fputs("</GRIDDATA>\r\n</TERVALONRESDATA>\r\n", f);
    if (std::fclose(f) != 0) return std::filesystem::path();
    return p;
  }();
  return path;
}

// Reads every line with either form of ReadTag (copying into strings, or as views).
template <typename Text>
void ReadAllLines(benchmark::State& state) {
  const auto& path = SampleFile();
  for (auto _ : state) {
    tervalon::TagFile f;
    if (!f.Open(path, "TERVALONRESDATA", 'r')) {
      state.SkipWithError("no sample file");
      break;
    }
    Text name, value;
    long data = 0;
    for (;;) {
      auto k = f.ReadTag(name, value);
      if (k == tervalon::TagKind::DataLine)
        ++data;
      else if (k == tervalon::TagKind::Error || k == tervalon::TagKind::DocumentEnd)
        break;
    }
    if (data != kLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(data);
  }
}

void BM_ReadTag(benchmark::State& state) {
  ReadAllLines<std::string>(state);
}
BENCHMARK(BM_ReadTag)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTagView(benchmark::State& state) {
  ReadAllLines<std::string_view>(state);
}
BENCHMARK(BM_ReadTagView)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole section into a grid, as opening a geophysics data file does.
void BM_ReadGridSection(benchmark::State& state) {
  const auto& path = SampleFile();
  for (auto _ : state) {
    tervalon::TagFile f;
    std::string name, value;
    if (!f.Open(path, "TERVALONRESDATA", 'r') || f.ReadTag(name, value) != tervalon::TagKind::SectionOpen) {
      state.SkipWithError("no sample file");
      break;
    }
    tervalon::DataGrid g;
    if (!g.ReadGridSection(f) || g.Width() != kWidth || g.Height() != kHeight) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.Cells().data());
  }
}
BENCHMARK(BM_ReadGridSection)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with blocks cut into at most 1 or 2 parts (as many threads), as on a small machine.
void ReadGridSectionInParts(benchmark::State& state, unsigned parts) {
  tervalon::GridSectionTuning& tuning = tervalon::GridSectionReadTuning();
  const tervalon::GridSectionTuning saved = tuning;
  tuning.max_parts = parts;
  BM_ReadGridSection(state);
  tuning = saved;
}
void BM_ReadGridSection1Part(benchmark::State& state) {
  ReadGridSectionInParts(state, 1);
}
BENCHMARK(BM_ReadGridSection1Part)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ReadGridSection2Parts(benchmark::State& state) {
  ReadGridSectionInParts(state, 2);
}
BENCHMARK(BM_ReadGridSection2Parts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLineCount(benchmark::State& state) {
  const auto& path = SampleFile();
  std::string buf(1 << 18, '\0');
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("no sample file");
      break;
    }
    long lines = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
      for (const char* p = buf.data(); (p = static_cast<const char*>(std::memchr(p, '\n', buf.data() + n - p))); ++p)
        ++lines;
    }
    std::fclose(f);
    if (lines != kLines + 6) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_ReadTag", "BM_PlainLineCount"},
                     {"BM_ReadTagView", "BM_PlainLineCount"},
                     {"BM_ReadGridSection", "BM_PlainLineCount"},
                     {"BM_ReadGridSection1Part", "BM_PlainLineCount"},
                     {"BM_ReadGridSection2Parts", "BM_PlainLineCount"}})
