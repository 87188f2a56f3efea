// Automatic display bounds: keep a percentage of the valid readings, trimming one reading at a
// time from whichever end lies farther from the centre (the median, or 0), the high end on ties.
//
// The trimming only ever looks at the `drop` + 1 smallest and largest readings and the median, so
// nothing is sorted in full. Three forms give the same bounds as trimming the sorted readings:
//  - readings spanning a narrow range of values (survey data nearly always does): one counting
//    pass into a histogram of every value, then the median and the trimming run on the counts;
//  - wide ranges on many readings: a coarse histogram finds the buckets that hold the needed
//    ranks, and only the readings of those buckets are collected and put in order;
//  - few readings: selection and two small sorts on all of them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

namespace {

int64_t Distance(int32_t v, int64_t centre) {
  return std::llabs(int64_t{v} - centre);
}

// Below this many readings the plain selection is as fast as building a histogram.
constexpr int64_t kFewReadings = 1 << 14;
// Largest exact histogram: 2^21 counts (8 MiB), used when the values span at most that many and
// not far more than there are readings (the counts are scanned).
constexpr int64_t kMaxExactSpan = int64_t{1} << 21;
constexpr int kCoarseBits = 16;

struct Bounds {
  int32_t low = 0;
  int32_t high = 0;
};

// Trims `drop` readings from the ends of the sorted readings that `lowest` (ranks 0..drop,
// ascending) and `highest` (ranks n-1-drop..n-1, ascending) give, exactly as the one-at-a-time rule
// does on the whole sorted array. Both hold drop + 1 readings.
Bounds TrimSorted(const std::vector<int32_t>& lowest, const std::vector<int32_t>& highest, int64_t drop,
                  int64_t centre) {
  size_t lo = 0, hi = highest.size() - 1;
  for (int64_t i = 0; i < drop; ++i) {
    if (Distance(highest[hi], centre) >= Distance(lowest[lo], centre)) {
      --hi;
    } else {
      ++lo;
    }
  }
  return {lowest[lo], highest[hi]};
}

// All readings in order, selected only as far as the trimming needs (2 * drop + 1 < n), or sorted.
Bounds SelectAll(std::vector<int32_t>& v, int64_t drop, bool centre_on_zero) {
  const int64_t n = static_cast<int64_t>(v.size());
  const auto begin = v.begin();
  const int64_t half = n / 2;
  const int64_t high_start = n - 1 - drop;
  if (2 * drop + 1 < n) {
    std::nth_element(begin, begin + half, v.end());
    std::nth_element(begin, begin + drop, begin + half);
    std::sort(begin, begin + drop + 1);
    if (high_start > half) {
      std::nth_element(begin + half + 1, begin + high_start, v.end());
      std::sort(begin + high_start, v.end());
    } else {
      std::sort(begin + half + 1, v.end());
    }
  } else {
    std::sort(v.begin(), v.end());
  }
  const int64_t centre = centre_on_zero ? 0 : v[static_cast<size_t>(half)];
  const std::vector<int32_t> lowest(begin, begin + drop + 1);
  const std::vector<int32_t> highest(begin + high_start, v.end());
  return TrimSorted(lowest, highest, drop, centre);
}

// Counts of every value from `min` upwards; the trimming steps over runs of equal readings at once
// (while both ends keep their values the comparison cannot change).
Bounds TrimCounts(const std::vector<uint32_t>& counts, int32_t min, int64_t n, int64_t drop, bool centre_on_zero) {
  const int64_t half = n / 2;
  int64_t centre = 0;
  if (!centre_on_zero) {
    int64_t seen = 0;
    for (size_t b = 0;; ++b) {
      seen += counts[b];
      if (seen > half) {
        centre = int64_t{min} + static_cast<int64_t>(b);
        break;
      }
    }
  }
  size_t lo = 0, hi = counts.size() - 1;
  while (counts[lo] == 0) ++lo;
  while (counts[hi] == 0) --hi;
  int64_t lo_left = counts[lo], hi_left = counts[hi];
  auto value = [&](size_t b) { return static_cast<int32_t>(int64_t{min} + static_cast<int64_t>(b)); };
  for (int64_t steps = drop; steps > 0 && lo < hi;) {
    if (Distance(value(hi), centre) >= Distance(value(lo), centre)) {
      const int64_t k = std::min(hi_left, steps);
      hi_left -= k;
      steps -= k;
      if (hi_left == 0) {
        do --hi;
        while (counts[hi] == 0);
        hi_left = hi == lo ? lo_left : counts[hi];
      }
    } else {
      const int64_t k = std::min(lo_left, steps);
      lo_left -= k;
      steps -= k;
      if (lo_left == 0) {
        do ++lo;
        while (counts[lo] == 0);
        lo_left = lo == hi ? hi_left : counts[lo];
      }
    }
  }
  // Once both ends reach one value every remaining reading has it.
  return {value(lo), value(hi)};
}

// Order-preserving unsigned key of a reading, offset so that `min` has key 0.
uint32_t Key(int32_t v, int32_t min) {
  return static_cast<uint32_t>(static_cast<int64_t>(v) - min);
}

}  // namespace

bool DataGrid::AutoRange(DisplaySettings& settings, const std::function<void(int stage)>& on_stage) const {
  if (!settings.auto_recalc || cells_.empty()) return false;
  int64_t n = 0;
  int32_t min = std::numeric_limits<int32_t>::max(), max = std::numeric_limits<int32_t>::min();
  for (const DataPoint& p : cells_) {
    if (p.state != kCellValid) continue;
    ++n;
    min = std::min(min, p.value);
    max = std::max(max, p.value);
  }
  if (on_stage) on_stage(1);
  if (n == 0) return false;
  // 64-bit so that n x P cannot overflow on large grids; the same result wherever 32 bits suffice.
  const int64_t drop = n - n * settings.display_percentage / 100;
  if (drop >= n) return false;
  const bool centre_on_zero = settings.centre_on_zero != 0;

  Bounds result{min, max};
  if (drop <= 0) {
    if (on_stage) on_stage(2);
    if (on_stage) on_stage(3);
  } else {
    const int64_t span = int64_t{max} - min + 1;
    if (n >= kFewReadings && span <= kMaxExactSpan && span <= 4 * n) {
      std::vector<uint32_t> counts(static_cast<size_t>(span), 0);
      for (const DataPoint& p : cells_)
        if (p.state == kCellValid) ++counts[Key(p.value, min)];
      if (on_stage) on_stage(2);
      if (on_stage) on_stage(3);
      result = TrimCounts(counts, min, n, drop, centre_on_zero);
    } else if (n >= kFewReadings) {
      // Coarse buckets of the value range; the ranks the trimming needs lie in the buckets up to
      // that of rank `drop`, the bucket of the median and the buckets from that of rank n-1-drop.
      int shift = 0;
      while (((static_cast<uint64_t>(span) - 1) >> shift) >= (uint64_t{1} << kCoarseBits)) ++shift;
      std::vector<int64_t> counts(size_t{1} << kCoarseBits, 0);
      for (const DataPoint& p : cells_)
        if (p.state == kCellValid) ++counts[Key(p.value, min) >> shift];
      const int64_t half = n / 2;
      const int64_t high_start = n - 1 - drop;
      size_t b_low = 0, b_half = 0, b_high = 0;
      int64_t before_half = 0, before_high = 0;
      {
        int64_t seen = 0;
        bool low_found = false, half_found = false, high_found = false;
        for (size_t b = 0; b < counts.size(); ++b) {
          const int64_t next = seen + counts[b];
          if (!low_found && next > drop) b_low = b, low_found = true;
          if (!half_found && next > half) b_half = b, before_half = seen, half_found = true;
          if (!high_found && next > high_start) b_high = b, before_high = seen, high_found = true;
          seen = next;
        }
      }
      std::vector<int32_t> low_part, half_part, high_part;
      for (const DataPoint& p : cells_) {
        if (p.state != kCellValid) continue;
        const size_t b = Key(p.value, min) >> shift;
        if (b <= b_low) low_part.push_back(p.value);
        if (b == b_half) half_part.push_back(p.value);
        if (b >= b_high) high_part.push_back(p.value);
      }
      if (on_stage) on_stage(2);
      // low_part holds ranks 0.. upwards, high_part ranks before_high..n-1, half_part the median's
      // bucket from rank before_half.
      std::nth_element(low_part.begin(), low_part.begin() + drop, low_part.end());
      std::sort(low_part.begin(), low_part.begin() + drop + 1);
      low_part.resize(static_cast<size_t>(drop + 1));
      const auto high_first = high_part.begin() + (high_start - before_high);
      std::nth_element(high_part.begin(), high_first, high_part.end());
      std::sort(high_first, high_part.end());
      high_part.erase(high_part.begin(), high_first);
      int64_t centre = 0;
      if (!centre_on_zero) {
        const auto median = half_part.begin() + (half - before_half);
        std::nth_element(half_part.begin(), median, half_part.end());
        centre = *median;
      }
      if (on_stage) on_stage(3);
      result = TrimSorted(low_part, high_part, drop, centre);
    } else {
      std::vector<int32_t> v;
      v.reserve(static_cast<size_t>(n));
      for (const DataPoint& p : cells_)
        if (p.state == kCellValid) v.push_back(p.value);
      if (on_stage) on_stage(2);
      result = SelectAll(v, drop, centre_on_zero);
      if (on_stage) on_stage(3);
    }
  }
  settings.low_value = result.low;
  settings.high_value = result.high;
  if (on_stage) on_stage(4);
  return true;
}

}  // namespace tervalon
