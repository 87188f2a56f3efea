// B-scan processing of a 2000-trace x 1024-sample profile against one pass over its samples in
// the same run (BM_OnePass: |x| of every sample written to a matrix of the same shape):
//   BM_AgcPlusAmplitude  the processing of a channel of type "AGC Plus Amplitude": the raw matrix,
//                        the peak-distance histogram, AGC and the envelope of AGC, from scratch;
//   BM_Thresholds        the non-linear boundaries of an AGC channel (a sort of all its values);
//   BM_ComposePicture    the picture of two active channels, linear and non-linear.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench_ratio.h"
#include "core/gpr/bscan_process.h"

namespace {

using namespace tervalon;
constexpr int kTraces = 2000;
constexpr int kSamples = 1024;

const GPRBScan& Profile() {
  static const GPRBScan b = [] {
    GPRBScan p;
    p.ascan_count = kTraces;
    p.traces.resize(kTraces);
    uint64_t h = 88172645463325252ull;
    for (int i = 0; i < kTraces; ++i) {
      GPRAScan& t = p.traces[i];
      t.sample_count = kSamples;
      t.samples.resize(kSamples);
      for (int j = 0; j < kSamples; ++j) {
        h ^= h << 13, h ^= h >> 7, h ^= h << 17;  // xorshift noise on a decaying ringing wave
        const double wave = 12000 * std::sin(0.4 * j + 0.01 * i) * std::exp(-j / 300.0);
        t.samples[j] = std::round(wave + static_cast<double>(h % 801) - 400);
      }
    }
    return p;
  }();
  return b;
}

GPRBScanDisplay Channel(int16_t type, int16_t usage) {
  GPRBScanDisplay d;
  d.channel_active[kChannelNormal] = 1;
  d.process_type[kChannelNormal] = type;
  d.palette_usage[kChannelNormal] = usage;
  return d;
}

void BM_OnePass(benchmark::State& state) {
  std::vector<double> out(static_cast<size_t>(kTraces) * kSamples);
  for (auto _ : state) {
    double* o = out.data();
    for (const GPRAScan& t : Profile().traces)
      for (double v : t.samples) *o++ = std::fabs(v);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AgcPlusAmplitude(benchmark::State& state) {
  for (auto _ : state) {
    BScanDataSets sets;
    GPRBScanDisplay d = Channel(kProcessAgcAmplitude, kUsageLinear);
    ProcessBScan(Profile(), d, sets, false);
    benchmark::DoNotOptimize(sets.sets[kProcessAgcAmplitude].values.data());
  }
}
BENCHMARK(BM_AgcPlusAmplitude)->Unit(benchmark::kMillisecond)->UseRealTime();

const BScanDataSets& AllSets() {
  static const BScanDataSets sets = [] {
    BScanDataSets s;
    GPRBScanDisplay d;
    ProcessBScan(Profile(), d, s, true);
    return s;
  }();
  return sets;
}

void BM_Thresholds(benchmark::State& state) {
  GPRBScanDisplay d = Channel(kProcessAgc, kUsageNonLinear);
  DefaultBounds(d, kChannelNormal, AllSets());
  for (auto _ : state) {
    BuildThresholds(d, kChannelNormal, AllSets());
    benchmark::DoNotOptimize(d.thresholds[0].data());
  }
}
BENCHMARK(BM_Thresholds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposePicture(benchmark::State& state) {
  GPRBScanDisplay d;
  d.channel_active = {0, 1, 0, 1};
  d.process_type = {0, kProcessWiggle, 0, kProcessAgc};
  DefaultBounds(d, kChannelRed, AllSets());
  DefaultBounds(d, kChannelBlue, AllSets());
  BuildThresholds(d, kChannelBlue, AllSets());
  BScanPicture picture;
  for (auto _ : state) {
    ComposePicture(Profile(), d, AllSets(), picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_ComposePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TERVALON_BENCH_MAIN({{"BM_AgcPlusAmplitude", "BM_OnePass"},
                     {"BM_Thresholds", "BM_OnePass"},
                     {"BM_ComposePicture", "BM_OnePass"}})
