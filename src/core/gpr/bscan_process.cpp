#include "core/gpr/bscan_process.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/display/palette.h"
#include "core/exports/png_export.h"
#include "core/model/numbers.h"

namespace tervalon {

namespace {

constexpr double kStartMin = 2147483647.0;
constexpr double kStartMax = -2147483648.0;
constexpr int32_t kBoundLimit = 2147483647;

// Shapes a set for the profile: trace count x S, every value 0.
void Shape(BScanDataSet& set, const GPRBScan& bscan) {
  set.built_for = static_cast<int32_t>(bscan.traces.size());
  set.samples = bscan.SamplesPerTrace();
  set.values.assign(static_cast<size_t>(set.built_for) * set.samples, 0.0);
}

bool Needs(const BScanDataSet& set, const GPRBScan& bscan) {
  return set.built_for == 0 || static_cast<size_t>(set.built_for) != bscan.traces.size();
}

// The envelope of every trace of `in` into `out`; the maximum of the peaks.
void BuildEnvelope(const BScanDataSet& in, BScanDataSet& out) {
  out.built_for = in.built_for;
  out.samples = in.samples;
  out.values.assign(in.values.size(), 0.0);
  out.min = 0;
  out.max = kStartMax;
  for (int i = 0; i < in.built_for; ++i) {
    std::span<double> env(out.values.data() + static_cast<size_t>(i) * in.samples, in.samples);
    out.max = std::max(out.max, Envelope(in.Trace(i), env));
  }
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

// The level of a value on a channel whose thresholds do not decrease: the same result as
// BScanLevel's search, by bisection.
int SortedNonLinearLevel(const std::array<double, kBScanThresholds>& t, double low, double high, double v) {
  if (v >= high) return kBScanLevels - 1;
  if (v < low) return 0;
  const int i = static_cast<int>(std::lower_bound(t.begin() + 1, t.end(), v) - (t.begin() + 1));
  return i < kBScanLevels && t[i] <= v ? i : kBScanLevels - 1;
}

}  // namespace

void FindPeaks(std::span<const double> x, std::vector<int32_t>& peaks) {
  peaks.clear();
  const int32_t s = static_cast<int32_t>(x.size());
  int32_t previous = 0;
  bool rise = false;
  for (int32_t k = 0; k < s; ++k) {
    const double here = std::fabs(x[k]);
    const bool last = k == s - 1;
    const double next = last ? 0.0 : std::fabs(x[k + 1]);
    if (k != previous && rise && (last || here > next)) {
      peaks.push_back(k);
      previous = k;
      rise = false;
    }
    if (!last && next > here) rise = true;
  }
}

double Envelope(std::span<const double> x, std::span<double> env) {
  const int32_t s = static_cast<int32_t>(x.size());
  double largest = kStartMax;
  int32_t p = 0;
  double ap = s > 0 ? std::fabs(x[0]) : 0.0;
  bool rise = false;
  // The walk of FindPeaks, filling each stretch between peaks as it is found.
  for (int32_t k = 0; k < s; ++k) {
    const double here = std::fabs(x[k]);
    const bool last = k == s - 1;
    const double next = last ? 0.0 : std::fabs(x[k + 1]);
    if (k != p && rise && (last || here > next)) {
      const double slope_num = here - ap;
      const double span = k - p;
      env[p] = ap;
      for (int32_t i = p + 1; i < k; ++i) env[i] = ap + (i - p) * slope_num / span;
      env[k] = here;
      largest = std::max(largest, here);
      p = k;
      ap = here;
      rise = false;
    }
    if (!last && next > here) rise = true;
  }
  // After the last peak (everywhere without one) the envelope is 0.
  std::fill(env.begin() + (largest == kStartMax ? 0 : p + 1), env.end(), 0.0);
  return largest;
}

int32_t PeakDistance(const BScanDataSet& raw, std::vector<int64_t>* histogram) {
  std::vector<int64_t> counts(static_cast<size_t>(raw.samples) + 1, 0);
  std::vector<int32_t> peaks;
  for (int i = 0; i < raw.built_for; ++i) {
    FindPeaks(raw.Trace(i), peaks);
    int32_t p = 0;
    for (int32_t q : peaks) {
      ++counts[q - p];
      p = q;
    }
  }
  int32_t best = 0;
  for (size_t d = 1; d < counts.size(); ++d)
    if (counts[d] > counts[best]) best = static_cast<int32_t>(d);
  if (histogram) *histogram = std::move(counts);
  return best;  // counts[0] is always 0: with no peaks the distance is 0
}

void BuildAgc(const BScanDataSet& raw, int32_t peak_distance, BScanDataSet& agc) {
  agc.built_for = raw.built_for;
  agc.samples = raw.samples;
  agc.values.assign(raw.values.size(), 0.0);
  agc.min = kStartMin;
  agc.max = kStartMax;
  const int32_t s = raw.samples;
  const int traces = raw.built_for;
  if (traces == 0 || s == 0) return;
  // Depth means of |x|, summed over the traces in order as thousandths.
  std::vector<double> sums(s, 0.0);
  for (int i = 0; i < traces; ++i) {
    const double* x = raw.values.data() + static_cast<size_t>(i) * s;
    for (int32_t j = 0; j < s; ++j) sums[j] += std::fabs(x[j]) / 1000.0;
  }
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
  for (int i = 0; i < traces; ++i) {
    const double* x = raw.values.data() + static_cast<size_t>(i) * s;
    double* out = agc.values.data() + static_cast<size_t>(i) * s;
    double lo = agc.min, hi = agc.max;
    for (int32_t k = 0; k < s; ++k) {
      const double v = scale[k] * x[k];
      out[k] = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    agc.min = lo;
    agc.max = hi;
  }
}

void BuildRaw(const GPRBScan& bscan, BScanDataSets& sets) {
  BScanDataSet& raw = sets.sets[kProcessWiggle];
  Shape(raw, bscan);
  double lo = kStartMin, hi = kStartMax;
  for (size_t i = 0; i < bscan.traces.size(); ++i) {
    const std::vector<double>& x = bscan.traces[i].samples;
    for (double v : x) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // A shorter trace reads as 0 past its end, a longer one is cut at S.
    std::copy_n(x.begin(), std::min<size_t>(x.size(), raw.samples), raw.values.begin() + i * raw.samples);
  }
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

void DefaultBounds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets) {
  const auto range = [&](int type, double& lo, double& hi) {
    const BScanDataSet& set = sets.sets[type];
    lo = type == kProcessWiggle ? sets.raw_min : set.min;
    hi = type == kProcessWiggle ? sets.raw_max : set.max;
    const bool built = type == kProcessWiggle ? sets.raw_range_built : set.Built();
    if (!built) lo = hi = 0;
  };
  const auto magnitude = [](double lo, double hi) {
    return std::max(std::fabs(std::floor(lo)), std::fabs(std::floor(hi)));
  };
  double lo = 0, hi = 0;
  switch (display.process_type[channel]) {
    case kProcessAmplitude:
      range(kProcessWiggle, lo, hi);
      display.high_bound[channel] = FloorBound(hi);
      display.low_bound[channel] = display.high_bound[channel] / 64;
      display.palette[channel] = kPaletteBlackToWhite;
      display.palette_usage[channel] = kUsageNonLinear;
      break;
    case kProcessAgc:
      range(kProcessAgc, lo, hi);
      display.high_bound[channel] = FloorBound(magnitude(lo, hi));
      display.low_bound[channel] = -display.high_bound[channel];
      display.palette[channel] = kPaletteWhiteToBlack;
      display.palette_usage[channel] = kUsageNonLinear;
      break;
    case kProcessAgcAmplitude:
      range(kProcessAgcAmplitude, lo, hi);
      display.high_bound[channel] = FloorBound(hi);
      display.low_bound[channel] = display.high_bound[channel] / 5;
      display.palette[channel] = kPaletteBlackToWhite;
      display.palette_usage[channel] = kUsageNonLinear;
      break;
    default:  // Wiggle, and any type a hand-edited file may hold
      range(kProcessWiggle, lo, hi);
      display.high_bound[channel] = FloorBound(magnitude(lo, hi));
      display.low_bound[channel] = -display.high_bound[channel];
      display.palette[channel] = kPaletteWhiteToBlack;
      display.palette_usage[channel] = kUsageLinear;
      break;
  }
}

void BuildThresholds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets) {
  std::array<double, kBScanThresholds>& t = display.thresholds[channel];
  const double low = display.low_bound[channel];
  const double high = display.high_bound[channel];
  const int type = display.process_type[channel];
  std::vector<double> sorted;
  if (type >= 0 && type < kBScanProcessCount) sorted = sets.sets[type].values;
  std::sort(sorted.begin(), sorted.end());
  const int64_t n = static_cast<int64_t>(sorted.size());
  const int64_t c = std::lower_bound(sorted.begin(), sorted.end(), low) - sorted.begin();
  // The largest index from n - 1 down to 1 whose value is <= high; -1 when there is none.
  int64_t b = (std::upper_bound(sorted.begin(), sorted.end(), high) - sorted.begin()) - 1;
  if (b < 1) b = -1;
  if (b < 0 || c >= n || c > b) {
    // No value between the bounds: levels spread evenly from low to high.
    for (int k = 0; k < kBScanThresholds; ++k) t[k] = low + (high - low) * k / kBScanLevels;
    return;
  }
  const int64_t step = (b - c) / kBScanLevels;
  for (int k = 0; k < kBScanLevels; ++k) t[k] = sorted[c + step * k] - 1;
  t[kBScanLevels] = sorted[b];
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
    for (int i = 0; i < w; ++i) {
      const double* x = set.values.data() + static_cast<size_t>(i) * h;
      for (int j = 0; j < h; ++j) {
        const int level = bisect ? SortedNonLinearLevel(t, low, high, x[j]) : BScanLevel(display, ch, x[j]);
        picture.pixels[static_cast<size_t>(j) * w + i] |= grey[level] & mask;
      }
    }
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
