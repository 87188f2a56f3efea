// Reading a 16-million-line grid section with TagFile::ReadTag against counting the same file's
// lines with a plain buffered read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "core/model/tag_file.h"

namespace {

constexpr long kLines = 16'000'000;

const std::filesystem::path& SampleFile() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / "tervalon-bench-tagfile.srd";
    std::error_code ec;
    if (std::filesystem::file_size(p, ec) > 100'000'000) return p;  // kept from an earlier run
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fputs("<TERVALONRESDATA>\r\n<GRIDDATA>\r\n", f);
    for (long i = 0; i < kLines; ++i) std::fprintf(f, "%ld\t%d\r\n", (i * 7919) % 200000 - 100000, int(i % 3 == 0));
    std::fputs("</GRIDDATA>\r\n</TERVALONRESDATA>\r\n", f);
    std::fclose(f);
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
    f.Open(path, "TERVALONRESDATA", 'r');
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

void BM_PlainLineCount(benchmark::State& state) {
  const auto& path = SampleFile();
  std::string buf(1 << 18, '\0');
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    long lines = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
      for (const char* p = buf.data(); (p = static_cast<const char*>(std::memchr(p, '\n', buf.data() + n - p))); ++p)
        ++lines;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_ReadTag", "BM_PlainLineCount"}, {"BM_ReadTagView", "BM_PlainLineCount"}})
