// Automatic display bounds: keep a percentage of the valid readings, trimming one reading at a
// time from whichever end lies farther from the centre (the median, or 0), the high end on ties.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

namespace {
int64_t Distance(int32_t v, int64_t centre) {
  return std::llabs(int64_t{v} - centre);
}
}  // namespace

// The trimming only ever looks at the `drop` + 1 smallest and largest readings and the median,
// so when those ranges do not meet only they are put in order (selection, then two small sorts);
// the trimming then runs on them exactly as it would on the fully sorted readings.
bool DataGrid::AutoRange(DisplaySettings& settings, const std::function<void(int stage)>& on_stage) const {
  if (!settings.auto_recalc || cells_.empty()) return false;
  const int64_t n =
      std::count_if(cells_.begin(), cells_.end(), [](const DataPoint& p) { return p.state == kCellValid; });
  if (on_stage) on_stage(1);
  if (n == 0) return false;
  // 64-bit so that n x P cannot overflow on large grids; the same result wherever 32 bits suffice.
  const int64_t drop = n - n * settings.display_percentage / 100;
  if (drop >= n) return false;

  std::vector<int32_t> v;
  v.reserve(static_cast<size_t>(n));
  for (const DataPoint& p : cells_)
    if (p.state == kCellValid) v.push_back(p.value);
  if (on_stage) on_stage(2);

  int32_t low = 0, high = 0;
  if (drop <= 0) {
    auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    low = *mn;
    high = *mx;
    if (on_stage) on_stage(3);
  } else {
    const auto begin = v.begin();
    const int64_t half = n / 2;
    const int64_t high_start = n - 1 - drop;  // the trimming never goes below this index from the top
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
    if (on_stage) on_stage(3);
    const int64_t centre = settings.centre_on_zero ? 0 : v[static_cast<size_t>(half)];
    size_t lo = 0, hi = static_cast<size_t>(n - 1);
    for (int64_t i = 0; i < drop; ++i) {
      if (Distance(v[hi], centre) >= Distance(v[lo], centre)) {
        --hi;
      } else {
        ++lo;
      }
    }
    low = v[lo];
    high = v[hi];
  }
  settings.low_value = low;
  settings.high_value = high;
  if (on_stage) on_stage(4);
  return true;
}

}  // namespace tervalon
