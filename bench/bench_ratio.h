#pragma once
// Benchmarks here are read as ratios against a baseline measured in the same run. A program
// includes this header, registers its benchmarks as usual and ends with
//   TERVALON_BENCH_MAIN({{"BM_Operation", "BM_Baseline"}, ...})
// which runs them and prints "operation / baseline = ratio" for every pair after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tervalon::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times_[Base(r.benchmark_name())] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::printf("\nRatios (real time, same run):\n");
    for (const auto& [op, base] : pairs) {
      auto a = times_.find(op), b = times_.find(base);
      if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("  %-40s / %-32s = %.2f\n", op.c_str(), base.c_str(), a->second / b->second);
    }
  }

 private:
  // "BM_X/4000/real_time" -> "BM_X": pairs are named without arguments.
  static std::string Base(const std::string& name) { return name.substr(0, name.find('/')); }
  std::map<std::string, double> times_;
};

}  // namespace tervalon::bench

#define TERVALON_BENCH_MAIN(...)                  \
  int main(int argc, char** argv) {               \
    benchmark::Initialize(&argc, argv);           \
    tervalon::bench::RatioReporter reporter;      \
    benchmark::RunSpecifiedBenchmarks(&reporter); \
    reporter.PrintRatios(__VA_ARGS__);            \
    benchmark::Shutdown();                        \
    return 0;                                     \
  }
