#pragma once
// Pieces shared by the display processes' grid passes: splitting rows over threads, searching a
// band table without branches, and picking values of given ranks out of many readings. Internal to
// the display processes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/display/palette.h"
#include "core/model/data_point.h"

namespace tervalon::recolour {

// Below this many cells per thread a thread costs more than it saves.
inline constexpr int64_t kMinCellsPerThread = 1 << 16;
inline constexpr int kMaxThreads = 16;

// Calls fn(first_row, end_row) over blocks of consecutive rows covering 0 .. rows - 1, on up to
// `threads` threads (0: the machine's count). Only for work where each row's result is independent
// of the split; the calling thread does the first block and returns when all are done.
template <class Fn>
void ForEachRowBlock(int rows, int64_t cells_per_row, int threads, const Fn& fn) {
  int t = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  t = std::clamp(t, 1, kMaxThreads);
  const int64_t by_work = std::max<int64_t>(1, int64_t{rows} * cells_per_row / kMinCellsPerThread);
  t = static_cast<int>(std::min<int64_t>({int64_t{t}, by_work, int64_t{std::max(rows, 1)}}));
  if (t <= 1) {
    fn(0, rows);
    return;
  }
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<size_t>(t - 1));
  auto block_start = [&](int i) { return static_cast<int>(int64_t{rows} * i / t); };
  for (int i = 1; i < t; ++i) workers.emplace_back([&fn, a = block_start(i), b = block_start(i + 1)] { fn(a, b); });
  fn(0, block_start(1));
}

// The colours of indices 0 .. N (N being the invalid colour), with reversal already applied, and
// whether valid cells are coloured at all (a palette value without colours leaves them as they are).
struct ColourTable {
  std::array<uint32_t, kMaxPaletteSize + 1> colour{};
  int n = 16;
  bool colours_valid = true;
};

// Stores the colour of `index` in the cell, unless the palette has no colours and the index is a
// palette index.
inline void StoreColour(DataPoint& cell, int index, const ColourTable& table) {
  if (table.colours_valid || index == table.n) cell.colour = table.colour[static_cast<size_t>(index)];
}

// A nondecreasing band table B[0 .. n] prepared for the lookup "first i from 0 upwards with
// B[i] <= v <= B[i + 1]", giving 0 below B[0] and n - 1 above B[n]. For a nondecreasing table that
// is the number of B[1 .. n] below v, at most n - 1, which a fixed six-step search finds.
class SortedBands {
 public:
  SortedBands(std::span<const int32_t> bands, int n) : n_(n) {
    upper_.fill(std::numeric_limits<int32_t>::max());
    for (int i = 1; i <= n; ++i) upper_[static_cast<size_t>(i - 1)] = bands[static_cast<size_t>(i)];
  }
  int Index(int32_t v) const {
    size_t i = 0;  // count of upper_[0 .. 62] below v
    for (size_t step = 32; step > 0; step >>= 1) i += upper_[i + step - 1] < v ? step : 0;
    return std::min(static_cast<int>(i), n_ - 1);
  }

 private:
  std::array<int32_t, kMaxPaletteSize> upper_;
  int n_;
};

inline bool IsNondecreasing(std::span<const int32_t> bands, int n) {
  for (int i = 0; i < n; ++i)
    if (bands[static_cast<size_t>(i)] > bands[static_cast<size_t>(i + 1)]) return false;
  return true;
}

// Counts readings known to lie in [low, high] so that values of given ranks can be read off; used
// when that span is small enough for a table of counts (readings in hundredths usually are).
inline constexpr int64_t kMaxHistogramSpan = int64_t{1} << 22;
// Up to this span a histogram is cheap enough to keep one per thread and merge.
inline constexpr int64_t kMaxSplitHistogram = int64_t{1} << 16;
inline bool HistogramFits(int64_t low, int64_t high, int64_t count) {
  const int64_t span = high - low + 1;
  return span <= kMaxHistogramSpan && span <= 4 * count + 65536;
}

class Histogram {
 public:
  Histogram(int32_t low, int32_t high) : low_(low), counts_(static_cast<size_t>(int64_t{high} - low + 1), 0) {}
  Histogram EmptyCopy() const {
    Histogram h(*this);
    std::fill(h.counts_.begin(), h.counts_.end(), 0u);
    return h;
  }
  void Add(int32_t v) { ++counts_[static_cast<size_t>(int64_t{v} - low_)]; }
  void Merge(const Histogram& other) {
    for (size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  }
  int64_t Total() const {
    int64_t t = 0;
    for (uint32_t c : counts_) t += c;
    return t;
  }
  // `ranks` ascending, each below Total(); out[i] = the value of rank ranks[i] in ascending order.
  void ValuesAtRanks(std::span<const int64_t> ranks, std::span<int32_t> out) const {
    int64_t below = 0;  // readings in buckets before b
    size_t b = 0;
    for (size_t r = 0; r < ranks.size(); ++r) {
      while (below + counts_[b] <= ranks[r]) below += counts_[b++];
      out[r] = static_cast<int32_t>(low_ + static_cast<int64_t>(b));
    }
  }

 private:
  int32_t low_;
  std::vector<uint32_t> counts_;  // a grid has fewer than 2^32 cells
};

// Fills `total` by count_rows(first_row, end_row, histogram) over all rows: split over threads
// (each with a histogram of its own, merged at the end) when the histogram is small, else on the
// calling thread straight into `total`. Gives whether any call returned true.
template <class CountRows>
bool CountOverRows(Histogram& total, int64_t span, int rows, int64_t cells_per_row, int threads,
                   const CountRows& count_rows) {
  if (span > kMaxSplitHistogram) return count_rows(0, rows, total);
  std::mutex merge;
  bool any = false;
  ForEachRowBlock(rows, cells_per_row, threads, [&](int y0, int y1) {
    Histogram part = total.EmptyCopy();
    const bool found = count_rows(y0, y1, part);
    const std::lock_guard lock(merge);
    any = any || found;
    total.Merge(part);
  });
  return any;
}

// The same for readings of any span: reorders `values` (partial selection, never a full sort).
// `ranks` ascending, each below values.size().
inline void SelectRanks(std::span<int32_t> values, std::span<const int64_t> ranks, std::span<int32_t> out,
                        int64_t offset = 0) {
  if (ranks.empty()) return;
  const size_t mid = ranks.size() / 2;
  const auto nth = values.begin() + (ranks[mid] - offset);
  std::nth_element(values.begin(), nth, values.end());
  out[mid] = *nth;
  const size_t split = static_cast<size_t>(ranks[mid] - offset);
  SelectRanks(values.first(split), ranks.first(mid), out.first(mid), offset);
  SelectRanks(values.subspan(split + 1), ranks.subspan(mid + 1), out.subspan(mid + 1),
              offset + static_cast<int64_t>(split) + 1);
}

}  // namespace tervalon::recolour
