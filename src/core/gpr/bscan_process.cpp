#include "core/gpr/bscan_process.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include <sys/mman.h>

#include "core/display/palette.h"
#include "core/display/recolour_support.h"
#include "core/exports/png_export.h"
#include "core/model/numbers.h"

namespace tervalon {

namespace {

constexpr double kStartMin = 2147483647.0;
constexpr double kStartMax = -2147483648.0;
constexpr int32_t kBoundLimit = 2147483647;

// Shapes a set for the profile: trace count x S, the values not yet set.
void Shape(BScanDataSet& set, const GPRBScan& bscan) {
  set.built_for = static_cast<int32_t>(bscan.traces.size());
  set.samples = bscan.SamplesPerTrace();
  set.values.resize(static_cast<size_t>(set.built_for) * set.samples);  // BuildRaw writes them all
}

// Calls fn(first_trace, end_trace) over blocks of a set's traces, on several threads for large
// profiles. Every result that blocks share is merged exactly (counts, minima, maxima).
template <class Fn>
void ForTraceBlocks(const BScanDataSet& set, const Fn& fn) {
  recolour::ForEachRowBlock(set.built_for, set.samples, 0, fn);
}

// Walks the peaks of a trace, looking at |x|, calling at(p, q) for each peak q with the previous
// peak p (the first p is index 0): k is a peak when it is not the previous peak, a rise was seen
// since it and k is the last sample or |x[k]| > |x[k + 1]|.
template <class At>
void WalkPeaks(std::span<const double> x, const At& at) {
  const int32_t s = static_cast<int32_t>(x.size());
  if (s == 0) return;
  int32_t previous = 0;
  bool rise = false;
  double here = std::fabs(x[0]);
  for (int32_t k = 0; k + 1 < s; ++k) {
    const double next = std::fabs(x[k + 1]);
    if (rise && here > next && k != previous) {
      at(previous, k);
      previous = k;
      rise = false;
    }
    rise = rise || next > here;
    here = next;
  }
  if (rise && s - 1 != previous) at(previous, s - 1);  // the last sample ends a rise
}

bool Needs(const BScanDataSet& set, const GPRBScan& bscan) {
  return set.built_for == 0 || static_cast<size_t>(set.built_for) != bscan.traces.size();
}

// The envelope of every trace of `in` into `out`; the maximum of the peaks.
void BuildEnvelope(const BScanDataSet& in, BScanDataSet& out) {
  out.built_for = in.built_for;
  out.samples = in.samples;
  out.values.resize(in.values.size());  // every value is written below
  out.min = 0;
  out.max = kStartMax;
  std::mutex merge;
  ForTraceBlocks(in, [&](int i0, int i1) {
    double largest = kStartMax;
    for (int i = i0; i < i1; ++i) {
      std::span<double> env(out.values.data() + static_cast<size_t>(i) * in.samples, in.samples);
      largest = std::max(largest, Envelope(in.Trace(i), env));
    }
    const std::lock_guard lock(merge);
    out.max = std::max(out.max, largest);
  });
}

std::string Padded(long long v) {
  std::string s = FormatInt(v);
  if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
  return s;
}

std::string TwoDecimals(double v) {
  char buf[160];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
}

// Reorders `values` so that out[i] = the value of rank ranks[i] (ascending, each below the size,
// counted from `offset`): a partial selection, repeated ranks allowed.
void SelectRanks(std::span<double> values, std::span<const int64_t> ranks, std::span<double> out, int64_t offset) {
  if (ranks.empty()) return;
  const size_t mid = ranks.size() / 2;
  const size_t split = static_cast<size_t>(ranks[mid] - offset);
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(split), values.end());
  out[mid] = values[split];
  size_t left = mid;  // repeats of ranks[mid] before it have its value; the rest lie left of it
  while (left > 0 && ranks[left - 1] == ranks[mid]) out[--left] = values[split];
  SelectRanks(values.first(split), ranks.first(left), out.first(left), offset);
  SelectRanks(values.subspan(split), ranks.subspan(mid + 1), out.subspan(mid + 1),
              offset + static_cast<int64_t>(split));
}

// The level of a value on a channel whose thresholds do not decrease: the same result as
// BScanLevel's search, by bisection.
int SortedNonLinearLevel(const std::array<double, kBScanThresholds>& t, double low, double high, double v) {
  if (v >= high) return kBScanLevels - 1;
  if (v < low) return 0;
  const int i = static_cast<int>(std::lower_bound(t.begin() + 1, t.end(), v) - (t.begin() + 1));
  return i < kBScanLevels && t[i] <= v ? i : kBScanLevels - 1;
}

}  // namespace

void AdviseHugePages(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void FindPeaks(std::span<const double> x, std::vector<int32_t>& peaks) {
  peaks.clear();
  WalkPeaks(x, [&](int32_t, int32_t q) { peaks.push_back(q); });
}

double Envelope(std::span<const double> x, std::span<double> env) {
  double largest = kStartMax;
  int32_t last_peak = -1;
  WalkPeaks(x, [&](int32_t p, int32_t q) {
    const double ap = std::fabs(x[p]);
    const double aq = std::fabs(x[q]);
    const double rise = aq - ap;
    const double span = q - p;
    double* __restrict e = env.data() + p;
    e[0] = ap;
    for (int32_t i = 1; i < q - p; ++i) e[i] = ap + i * rise / span;
    env[q] = aq;
    largest = std::max(largest, aq);
    last_peak = q;
  });
  // After the last peak (everywhere without one) the envelope is 0.
  std::fill(env.begin() + (last_peak + 1), env.end(), 0.0);
  return largest;
}

int32_t PeakDistance(const BScanDataSet& raw, std::vector<int64_t>* histogram) {
  std::vector<int64_t> counts(static_cast<size_t>(raw.samples) + 1, 0);
  std::mutex merge;
  ForTraceBlocks(raw, [&](int i0, int i1) {
    std::vector<int64_t> part(counts.size(), 0);
    for (int i = i0; i < i1; ++i) WalkPeaks(raw.Trace(i), [&](int32_t p, int32_t q) { ++part[q - p]; });
    const std::lock_guard lock(merge);
    for (size_t d = 0; d < counts.size(); ++d) counts[d] += part[d];
  });
  int32_t best = 0;
  for (size_t d = 1; d < counts.size(); ++d)
    if (counts[d] > counts[best]) best = static_cast<int32_t>(d);
  if (histogram) *histogram = std::move(counts);
  return best;  // counts[0] is always 0: with no peaks the distance is 0
}

void BuildAgc(const BScanDataSet& raw, int32_t peak_distance, BScanDataSet& agc) {
  agc.built_for = raw.built_for;
  agc.samples = raw.samples;
  agc.values.resize(raw.values.size());  // every value is written below
  agc.min = kStartMin;
  agc.max = kStartMax;
  const int32_t s = raw.samples;
  const int traces = raw.built_for;
  if (traces == 0 || s == 0) return;
  // Depth means of |x|, summed as thousandths over the traces in their order (so the sums do not
  // depend on the threads: each thread takes a band of depths across all traces).
  std::vector<double> sums(s, 0.0);
  recolour::ForEachRowBlock(s, traces, 0, [&](int j0, int j1) {
    double* __restrict sum = sums.data();
    for (int i = 0; i < traces; ++i) {
      const double* __restrict x = raw.values.data() + static_cast<size_t>(i) * s;
      for (int32_t j = j0; j < j1; ++j) sum[j] += std::fabs(x[j]) / 1000.0;
    }
  });
  std::vector<double> prefix(static_cast<size_t>(s) + 1, 0.0);
  for (int32_t j = 0; j < s; ++j) prefix[j + 1] = prefix[j] + std::trunc(sums[j] / traces * 1000.0);
  // The scale of each depth; an empty window or one whose means are all 0 leaves it unscaled.
  const int32_t h = peak_distance / 2;
  std::vector<double> scale(s, 1.0);
  for (int32_t k = 0; k < s; ++k) {
    const int32_t from = std::max(k - h, 0);
    const int32_t to = std::min(k + h, s);
    const int32_t n = to - from;
    const double w = prefix[to] - prefix[from];
    if (n > 0 && w > 0) scale[k] = 1000.0 / (w / n);
  }
  std::mutex merge;
  ForTraceBlocks(raw, [&](int i0, int i1) {
    double lo = kStartMin, hi = kStartMax;
    for (int i = i0; i < i1; ++i) {
      const double* x = raw.values.data() + static_cast<size_t>(i) * s;
      double* out = agc.values.data() + static_cast<size_t>(i) * s;
      for (int32_t k = 0; k < s; ++k) {
        const double v = scale[k] * x[k];
        out[k] = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    const std::lock_guard lock(merge);
    agc.min = std::min(agc.min, lo);
    agc.max = std::max(agc.max, hi);
  });
}

void BuildRaw(const GPRBScan& bscan, BScanDataSets& sets) {
  BScanDataSet& raw = sets.sets[kProcessWiggle];
  Shape(raw, bscan);
  double lo = kStartMin, hi = kStartMax;
  std::mutex merge;
  ForTraceBlocks(raw, [&](int i0, int i1) {
    double block_lo = kStartMin, block_hi = kStartMax;
    for (int i = i0; i < i1; ++i) {
      const std::vector<double>& x = bscan.traces[i].samples;
      for (double v : x) {
        block_lo = std::min(block_lo, v);
        block_hi = std::max(block_hi, v);
      }
      // A shorter trace reads as 0 past its end, a longer one is cut at S.
      double* out = raw.values.data() + static_cast<size_t>(i) * raw.samples;
      const size_t n = std::min<size_t>(x.size(), raw.samples);
      std::copy_n(x.begin(), n, out);
      std::fill(out + n, out + raw.samples, 0.0);
    }
    const std::lock_guard lock(merge);
    lo = std::min(lo, block_lo);
    hi = std::max(hi, block_hi);
  });
  raw.min = sets.raw_min = lo;
  raw.max = sets.raw_max = hi;
  sets.raw_range_built = true;
}

bool ProcessBScan(const GPRBScan& bscan, GPRBScanDisplay& display, BScanDataSets& sets, bool all_types) {
  std::array<bool, kBScanProcessCount> needed{};
  bool any_active = false;
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    if (!display.IsActive(ch)) continue;
    any_active = true;
    const int t = display.process_type[ch];
    if (t >= 0 && t < kBScanProcessCount) needed[t] = true;
  }
  if (all_types) needed.fill(true);
  // The raw set is the input of every other one, so it is built whatever is needed.
  if (Needs(sets.sets[kProcessWiggle], bscan)) BuildRaw(bscan, sets);
  bool changed = false;
  if (!any_active) {
    display.process_type.fill(kProcessWiggle);
    display.channel_active = {1, 0, 0, 0};
    for (int ch = 0; ch < kBScanChannelCount; ++ch) DefaultBounds(display, ch, sets);
    changed = true;
  }
  const BScanDataSet& raw = sets.sets[kProcessWiggle];
  if ((needed[kProcessAgc] || needed[kProcessAgcAmplitude]) && Needs(sets.sets[kProcessAgc], bscan))
    BuildAgc(raw, PeakDistance(raw), sets.sets[kProcessAgc]);
  if (needed[kProcessAmplitude] && Needs(sets.sets[kProcessAmplitude], bscan))
    BuildEnvelope(raw, sets.sets[kProcessAmplitude]);
  if (needed[kProcessAgcAmplitude] && Needs(sets.sets[kProcessAgcAmplitude], bscan))
    BuildEnvelope(sets.sets[kProcessAgc], sets.sets[kProcessAgcAmplitude]);
  for (int ch = 0; ch < kBScanChannelCount; ++ch)
    if (display.IsActive(ch) && display.palette_usage[ch] == kUsageNonLinear) BuildThresholds(display, ch, sets);
  return changed;
}

int32_t FloorBound(double v) {
  if (!(v == v)) return 0;
  const double f = std::floor(v);
  if (f >= kBoundLimit) return kBoundLimit;
  if (f <= -kBoundLimit) return -kBoundLimit;
  return static_cast<int32_t>(f);
}

namespace {

// How each process type's defaults follow from its data's range.
struct TypeDefaults {
  int source;       // the set whose range counts (the raw range for types 0 and 1)
  bool symmetric;   // high M = max(|floor(min)|, |floor(max)|), low -M; else high floor(max)
  int low_divisor;  // non-symmetric: low = high / this
  int16_t palette;
  int16_t usage;
};
constexpr TypeDefaults kTypeDefaults[kBScanProcessCount] = {
    {kProcessWiggle, true, 0, kPaletteWhiteToBlack, kUsageLinear},
    {kProcessWiggle, false, 64, kPaletteBlackToWhite, kUsageNonLinear},
    {kProcessAgc, true, 0, kPaletteWhiteToBlack, kUsageNonLinear},
    {kProcessAgcAmplitude, false, 5, kPaletteBlackToWhite, kUsageNonLinear},
};

// Any type a hand-edited file may hold counts as Wiggle.
const TypeDefaults& DefaultsOf(int type) {
  return kTypeDefaults[type >= 0 && type < kBScanProcessCount ? type : kProcessWiggle];
}

}  // namespace

int32_t DefaultHighBound(const BScanDataSets& sets, int process_type) {
  const TypeDefaults& t = DefaultsOf(process_type);
  const BScanDataSet& set = sets.sets[t.source];
  const bool raw = t.source == kProcessWiggle;
  if (!(raw ? sets.raw_range_built : set.Built())) return 0;
  const double lo = raw ? sets.raw_min : set.min;
  const double hi = raw ? sets.raw_max : set.max;
  return FloorBound(t.symmetric ? std::max(std::fabs(std::floor(lo)), std::fabs(std::floor(hi))) : hi);
}

bool SymmetricBounds(int process_type) {
  return DefaultsOf(process_type).symmetric;
}

void DefaultBounds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets) {
  const TypeDefaults& t = DefaultsOf(display.process_type[channel]);
  const int32_t high = DefaultHighBound(sets, display.process_type[channel]);
  display.high_bound[channel] = high;
  display.low_bound[channel] = t.symmetric ? -high : high / t.low_divisor;
  display.palette[channel] = t.palette;
  display.palette_usage[channel] = t.usage;
}

void BuildThresholds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets) {
  std::array<double, kBScanThresholds>& t = display.thresholds[channel];
  const double low = display.low_bound[channel];
  const double high = display.high_bound[channel];
  const int type = display.process_type[channel];
  const BScanValues none;
  const BScanValues& values = type >= 0 && type < kBScanProcessCount ? sets.sets[type].values : none;
  // In the sorted values, c = the count below low and b + 1 the count at or below high, so ranks
  // c .. b are exactly the values between the bounds: those are selected, never all sorted.
  int64_t c = 0, upto_high = 0;
  for (double v : values) {
    c += v < low;
    upto_high += v <= high;
  }
  const int64_t n = static_cast<int64_t>(values.size());
  const int64_t b = upto_high - 1 >= 1 ? upto_high - 1 : -1;  // the search stops at index 1
  if (b < 0 || c >= n || c > b) {
    // No value between the bounds: levels spread evenly from low to high.
    for (int k = 0; k < kBScanThresholds; ++k) t[k] = low + (high - low) * k / kBScanLevels;
    return;
  }
  std::vector<double> between;
  between.reserve(static_cast<size_t>(b - c + 1));
  for (double v : values)
    if (v >= low && v <= high) between.push_back(v);
  const int64_t step = (b - c) / kBScanLevels;
  std::array<int64_t, kBScanThresholds> ranks{};
  for (int k = 0; k < kBScanLevels; ++k) ranks[k] = step * k;
  ranks[kBScanLevels] = b - c;
  std::array<double, kBScanThresholds> at{};
  SelectRanks(between, ranks, at, 0);
  for (int k = 0; k < kBScanLevels; ++k) t[k] = at[k] - 1;
  t[kBScanLevels] = at[kBScanLevels];
}

int BScanLevel(const GPRBScanDisplay& display, int channel, double v) {
  const double low = display.low_bound[channel];
  const double high = display.high_bound[channel];
  if (display.palette_usage[channel] == kUsageNonLinear) {
    if (v >= high) return kBScanLevels - 1;
    if (v < low) return 0;
    const std::array<double, kBScanThresholds>& t = display.thresholds[channel];
    for (int i = 0; i < kBScanLevels; ++i)
      if (t[i] <= v && v <= t[i + 1]) return i;
    return kBScanLevels - 1;
  }
  int level;
  if (v <= low)
    level = 0;
  else if (v >= high)
    level = kBScanLevels - 1;
  else  // low < v < high, so the range is positive
    level = std::min(static_cast<int>(std::floor((v - low) / ((high - low) / kBScanLevels))), kBScanLevels - 1);
  return display.palette[channel] == kPaletteWhiteToBlack ? kBScanLevels - 1 - level : level;
}

uint32_t BScanGrey(int level) {
  const uint32_t g = static_cast<uint32_t>(65 * std::clamp(level, 0, kBScanLevels - 1) / 16);
  return Rgb(g, g, g);
}

void ComposePicture(const GPRBScan& bscan, const GPRBScanDisplay& display, const BScanDataSets& sets,
                    BScanPicture& picture) {
  const int w = static_cast<int>(bscan.traces.size());
  const int h = bscan.SamplesPerTrace();
  picture.width = w;
  picture.height = h;
  picture.pixels.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  std::array<uint32_t, kBScanLevels> grey{};
  for (int g = 0; g < kBScanLevels; ++g) grey[g] = BScanGrey(g);
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    const int type = display.process_type[ch];
    if (!display.IsActive(ch) || type < 0 || type >= kBScanProcessCount || !sets.IsBuilt(type, bscan)) continue;
    const BScanDataSet& set = sets.sets[type];
    const uint32_t mask = BScanChannelMask(ch);
    const auto& t = display.thresholds[ch];
    const bool bisect = display.palette_usage[ch] == kUsageNonLinear && std::is_sorted(t.begin(), t.end());
    const double low = display.low_bound[ch], high = display.high_bound[ch];
    // Bands of rows on several threads; within a band each trace's samples are read in order.
    recolour::ForEachRowBlock(h, w, 0, [&](int j0, int j1) {
      for (int i = 0; i < w; ++i) {
        const double* x = set.values.data() + static_cast<size_t>(i) * h;
        for (int j = j0; j < j1; ++j) {
          const int level = bisect ? SortedNonLinearLevel(t, low, high, x[j]) : BScanLevel(display, ch, x[j]);
          picture.pixels[static_cast<size_t>(j) * w + i] |= grey[level] & mask;
        }
      }
    });
  }
  // Below a shorter trace's own samples nothing is drawn: the white the export fills with.
  for (int i = 0; i < w; ++i)
    for (int j = static_cast<int>(bscan.traces[i].samples.size()); j < h; ++j)
      picture.pixels[static_cast<size_t>(j) * w + i] = 0xFFFFFFFFu;
}

bool ExportBScanPng(const std::filesystem::path& path, const BScanPicture& picture, std::string* cause) {
  if (picture.width <= 0 || picture.height <= 0) {
    if (cause) *cause = "the B-scan has no samples to draw";
    return false;
  }
  if (picture.width > kMaxPngSide || picture.height > kMaxPngSide) {
    if (cause) *cause = "the picture is larger than a PNG file can hold";
    return false;
  }
  const auto row = [&](int y, uint8_t* rgb) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y);
      rgb[3 * x] = static_cast<uint8_t>(c >> 16);
      rgb[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      rgb[3 * x + 2] = static_cast<uint8_t>(c);
    }
  };
  PngOptions options;  // interlaced, no transparent colour
  return WritePng(path, picture.width, picture.height, row, options, cause);
}

std::string BScanReadout(const GPRBScan& bscan, const BScanDataSets& sets, int trace, int sample) {
  if (trace < 0 || static_cast<size_t>(trace) >= bscan.traces.size()) return {};
  const std::vector<double>& x = bscan.traces[trace].samples;
  const double raw = sample >= 0 && static_cast<size_t>(sample) < x.size() ? x[sample] : 0.0;
  std::string text = "X:" + Padded(trace) + " Y:" + Padded(sample) + " RAW:" + TwoDecimals(raw);
  if (sets.IsBuilt(kProcessAmplitude, bscan)) {
    const BScanDataSet& amp = sets.sets[kProcessAmplitude];
    text += " AMP:" + TwoDecimals(sample >= 0 && sample < amp.samples ? amp.At(trace, sample) : 0.0);
  }
  return text;
}

}  // namespace tervalon
