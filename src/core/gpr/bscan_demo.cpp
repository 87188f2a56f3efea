#include "core/gpr/bscan_demo.h"

#include <cmath>
#include <numbers>

#include "core/gpr/bscan_file.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr double kPeakFrequency = 0.07;  // cycles per sample

double Ricker(double tau) {
  const double a = std::numbers::pi * kPeakFrequency * tau;
  return (1 - 2 * a * a) * std::exp(-a * a);
}

// Deterministic noise in [-1, 1).
double Noise(uint64_t i, uint64_t j) {
  uint64_t h = i * 0x9E3779B97F4A7C15ull ^ (j + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) / 9007199254740992.0 * 2 - 1;
}

struct Pipe {
  double trace;  // where the antenna passes over it
  double depth;  // two-way time at its apex, in samples
  double strength;
};
constexpr Pipe kPipes[] = {{90, 70, 9000}, {215, 105, 7000}, {320, 60, 8000}};
// Samples of two-way time per trace of offset: the hyperbolas' opening (the soil's velocity).
constexpr double kSpread = 2.2;

double Sample(int i, int j) {
  const double attenuation = std::exp(-j / 220.0);
  double v = 9000 * Ricker(j - 12);  // the direct wave
  const double layer = 165 + 12 * std::sin(i / 55.0) + 5 * std::sin(i / 13.0);
  v += 5000 * Ricker(j - layer) * attenuation;
  for (const Pipe& p : kPipes) {
    const double dx = (i - p.trace) * kSpread;
    const double t = std::sqrt(p.depth * p.depth + dx * dx);
    // The reflection weakens away from the apex as the antenna's beam turns from it.
    v += p.strength * Ricker(j - t) * attenuation * p.depth / t;
  }
  return std::round(v + 250 * Noise(i, j));
}

}  // namespace

GPRBScan MakeDemoBScan() {
  GPRBScan b;
  b.ascan_count = kDemoBScanTraces;
  b.traces.resize(kDemoBScanTraces);
  for (int i = 0; i < kDemoBScanTraces; ++i) {
    GPRAScan& t = b.traces[i];
    t.sample_count = kDemoBScanSamples;
    t.samples.resize(kDemoBScanSamples);
    for (int j = 0; j < kDemoBScanSamples; ++j) t.samples[j] = Sample(i, j);
  }
  return b;
}

bool WriteDemoBScan(ProjectFile& project, std::string& error) {
  BScanFile doc;
  doc.name = std::string(kDemoBScanName);
  doc.bscan = MakeDemoBScan();
  const std::filesystem::path path = project.DocumentPath(doc.name, kBScan);
  std::string cause;
  if (!doc.Write(path, {}, &cause)) {
    error = "cannot write " + path.string() + ": " + cause;
    return false;
  }
  project.AddEntry(kBScan, doc.name, path, {}, 0, 0, 0, 0);
  return true;
}

}  // namespace tervalon
