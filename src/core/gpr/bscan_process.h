#pragma once
// The radar processing of a B-scan and its picture: the derived data sets (raw, amplitude
// envelope, AGC, AGC plus amplitude), the default bounds of a channel, the non-linear thresholds,
// the level of a value, and the picture composed from the four channels. The B-scan document owns
// one BScanDataSets and one BScanPicture beside its GPRBScan and GPRBScanDisplay:
//
//   ProcessBScan(bscan, display, sets, false);   // when the view first shows the document
//   ComposePicture(bscan, display, sets, picture);
//   QImage((const uchar*)picture.pixels.data(), picture.width, picture.height,
//          picture.width * 4, QImage::Format_RGB32);               // the desktop's wrap
//   ExportBScanPng(path, picture, &cause);                          // "Export PNG File"
//
// Every data set is a matrix of trace count x S values, S the sample count of trace 0: a shorter
// trace reads as 0 past its end, a longer one is processed and drawn down to S only. No value of
// a data set is ever NaN or infinite, and no level is computed from one.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/gpr/gpr_bscan.h"

namespace tervalon {

// The values of a data set. Resizing leaves new values unset (every builder writes them all), so
// the pages of a large set are first touched by the threads that fill it, not zeroed on one.
inline constexpr size_t kHugePage = size_t{2} << 20;
inline constexpr size_t kHugeThreshold = size_t{4} << 20;
inline constexpr size_t RoundUp(size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
// madvise(MADV_HUGEPAGE) where the system has it; nothing otherwise.
void AdviseHugePages(void* p, size_t bytes);

template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  // Large sets are asked for in huge pages where the system offers them: a profile's sets are
  // tens of megabytes, and faulting them in 4 kB pages costs more than filling them.
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kHugeThreshold) return std::allocator<T>::allocate(n);
    void* p = std::aligned_alloc(kHugePage, RoundUp(bytes));
    if (!p) throw std::bad_alloc();
    AdviseHugePages(p, RoundUp(bytes));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kHugeThreshold) return std::allocator<T>::deallocate(p, n);
    std::free(p);
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using BScanValues = std::vector<double, UninitialisedAllocator<double>>;

// One derived data set.
struct BScanDataSet {
  int32_t built_for = 0;  // the trace count it was built for; 0 = not built
  int32_t samples = 0;    // S
  BScanValues values;     // built_for x samples, trace by trace
  double min = 0;
  double max = 0;

  bool Built() const { return built_for != 0; }
  double At(int trace, int sample) const { return values[static_cast<size_t>(trace) * samples + sample]; }
  std::span<const double> Trace(int trace) const {
    return {values.data() + static_cast<size_t>(trace) * samples, static_cast<size_t>(samples)};
  }
};

// The four data sets of a document, indexed by process type, and the raw minimum and maximum.
struct BScanDataSets {
  std::array<BScanDataSet, kBScanProcessCount> sets;  // [kProcessWiggle] holds the raw samples
  // Raw minimum and maximum over every sample of every trace (start values 2147483647 and
  // -2147483648, so a profile without samples keeps those). Computed by ProcessBScan.
  double raw_min = 0;
  double raw_max = 0;
  bool raw_range_built = false;

  const BScanDataSet& Set(int process_type) const { return sets[process_type]; }
  // True when the set of that type is built for this profile (its trace count).
  bool IsBuilt(int process_type, const GPRBScan& bscan) const {
    return sets[process_type].built_for != 0 &&
           static_cast<size_t>(sets[process_type].built_for) == bscan.traces.size();
  }
  void Clear() { *this = BScanDataSets(); }
};

// Processing, as run when the view first shows the document (all_types false), after the
// dialog's OK (false) and before the dialog opens (true):
//  1. the types needed: all four, or those of the active channels;
//  2. the raw range (and the raw set when type 0 is needed or no channel is active);
//  3. with no channel active: every channel type 0, NORMAL the only active one, default bounds
//     for all four channels;
//  4. AGC when type 2 or 3 is needed, the envelope of the raw samples for type 1, the envelope of
//     AGC for type 3 (a set already built for this trace count is reused);
//  5. the thresholds of every active non-linear channel.
// Gives true when it changed the display record (step 3).
bool ProcessBScan(const GPRBScan& bscan, GPRBScanDisplay& display, BScanDataSets& sets, bool all_types);

// The pieces of processing, for tests and the benchmark.
// Peaks of one trace of S values, looking at |x|: k is a peak when it is not the previous peak, a
// rise was seen since it and k is the last sample or |x[k]| > |x[k+1]|; equal neighbours form no
// peak. `peaks` receives the indices in order.
void FindPeaks(std::span<const double> x, std::vector<int32_t>& peaks);
// The amplitude envelope of one trace into `env` (same length): linear between |x| at
// consecutive peaks (the first from index 0), 0 after the last peak. Gives the largest |x| at a
// peak, or -2147483648 when the trace has no peak.
double Envelope(std::span<const double> x, std::span<double> env);
// The most frequent distance between consecutive peaks (the first from index 0) over the traces
// of `raw`; the smaller among equal counts; 0 when there are no peaks. `histogram[d]` receives the
// count of distance d (size S + 1) when given.
int32_t PeakDistance(const BScanDataSet& raw, std::vector<int64_t>* histogram = nullptr);
// AGC of the raw set into `agc` (built for the same traces). The depth mean m[j] of |x| is
// truncated to an integer and each depth k is scaled by 1000 / (W / n), W the sum of m over the
// window [max(k - h, 0), min(k + h, S)), h = floor(d / 2), n its length. Where the window is empty
// (d below 2) or its means sum to 0, the samples of that depth are left unscaled.
void BuildAgc(const BScanDataSet& raw, int32_t peak_distance, BScanDataSet& agc);
// The raw set (a copy of the samples as an S-deep matrix) and the raw range into `sets`.
void BuildRaw(const GPRBScan& bscan, BScanDataSets& sets);

// Default bounds of a channel from its process type (also used when the type changes in the
// dialog). M = max(|floor(min)|, |floor(max)|) of the type's range:
//   0: high M, low -M, palette 0, linear        (raw range)
//   1: high floor(raw max), low high / 64, palette 1, non-linear
//   2: high M, low -M, palette 0, non-linear    (AGC range)
//   3: high floor(AGC-plus-amplitude max), low high / 5, palette 1, non-linear
// A set that is not built counts as a range of 0 .. 0. Bounds saturate at +-2147483647.
void DefaultBounds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets);
// The default high bound of a process type (M for types 0 and 2, floor(max) for 1 and 3), which
// is also the top of the type's slider range; 0 when its set is not built.
int32_t DefaultHighBound(const BScanDataSets& sets, int process_type);
// True for the types whose bounds and sliders run from -M to M (0 and 2); the others from 0.
bool SymmetricBounds(int process_type);
// floor(v) as a 32-bit bound, saturating at +-2147483647 (0 for NaN).
int32_t FloorBound(double v);

// The 65 non-linear boundaries of a channel from its data set: all values sorted; c the first
// index with a value >= low, b the largest index from N - 1 down to 1 with a value <= high;
// step = (b - c) / 64; t[k] = sorted[c + step k] - 1, t[64] = sorted[b]. When no value lies between
// the bounds (c beyond b) or the set is empty, the boundaries are spread evenly from low to high.
void BuildThresholds(GPRBScanDisplay& display, int channel, const BScanDataSets& sets);

// The level 0 .. 63 of value v for a channel:
//  non-linear: v >= high 63; v < low 0; else the first i with t[i] <= v <= t[i+1]; none: 63;
//  linear: v <= low 0; v >= high 63; else floor((v - low) / ((high - low) / 64)), then
//   63 - level with palette 0 ("White to Black").
// With equal bounds (or low above high) every value is at one of the two ends.
int BScanLevel(const GPRBScanDisplay& display, int channel, double v);
// The grey of a level: all three components floor(65 g / 16), as 0x00RRGGBB.
uint32_t BScanGrey(int level);

// The picture: one colour per trace (column) and sample (row), 0xFFRRGGBB (the alpha byte is
// always 0xFF, so a QImage of Format_RGB32 wraps the buffer). width = trace count, height = S.
// Rows at or below a short trace's own sample count stay white, as the PNG export fills them.
struct BScanPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row: pixels[y * width + x]

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The colour without its alpha byte, 0x00RRGGBB.
  uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFFu; }
};
// Recomposes the picture from the data sets and the display record: each pixel starts black and
// every active channel, in index order, ORs in the grey of its level masked by the channel's
// mask. A channel whose data set is not built contributes nothing.
void ComposePicture(const GPRBScan& bscan, const GPRBScanDisplay& display, const BScanDataSets& sets,
                    BScanPicture& picture);

// "Export PNG File": the picture as an interlaced RGB PNG without a transparent colour. False with
// `cause` for an empty picture or a file that cannot be written (nothing is then left behind).
bool ExportBScanPng(const std::filesystem::path& path, const BScanPicture& picture, std::string* cause = nullptr);

// The pointer readout of the message pane for a position inside the picture (trace, sample
// already held to the profile): "X:%2ld Y:%2ld RAW:%.2lf AMP:%.2lf" when the amplitude set is
// built, else "X:%2ld Y:%2ld RAW:%.2lf".
std::string BScanReadout(const GPRBScan& bscan, const BScanDataSets& sets, int trace, int sample);

}  // namespace tervalon
