// AutoRange on survey-sized grids against the plain form: sort every valid reading, then trim one
// at a time. Large grids take the histogram forms, so the value distributions here cover narrow
// ranges with many ties, full 32-bit ranges, far outliers beside a narrow bulk, and constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {
namespace {

// A false ok means AutoRange must refuse the grid; the tests then skip the bounds, so low and high
// carry no meaning.
struct Expected {
  bool ok = false;
  int32_t low = 0;
  int32_t high = 0;
};

// Trims from the outside in, one reading a step. With readings 1, 2, 3, 10 at 50 percent, two must
// go and the centre is 3: 10 goes first (7 away against 2), then 1 (2 away against 0), which
// leaves 2 to 3.
Expected SortingReference(const DataGrid& g, int percentage, bool centre_on_zero) {
  std::vector<int32_t> v;
  for (const DataPoint& p : g.Cells())
    if (p.state == kCellValid) v.push_back(p.value);
  const int64_t n = static_cast<int64_t>(v.size());
  if (n == 0) return {};
  // The kept count rounds down, so 30 readings at 95 percent keep 28 and drop 2, while a single
  // reading at 95 percent keeps none.
  const int64_t drop = n - n * percentage / 100;
  // Past this check at least one reading survives, so lo and hi cannot cross and the unsigned hi
  // cannot wrap below zero.
  if (drop >= n) return {};
  std::sort(v.begin(), v.end());
  // For an even count this takes the upper of the two middle readings, and it stays fixed while
  // the ends are trimmed.
  const int64_t c = centre_on_zero ? 0 : v[static_cast<size_t>(n / 2)];
  size_t lo = 0, hi = v.size() - 1;
  for (int64_t i = 0; i < drop; ++i) {
    // A tie drops the high end, a rule AutoRange has to share for the bounds to agree. The
    // subtraction is done in 64 bits because two readings at opposite ends of the 32-bit range
    // differ by more than an int32_t holds.
    if (std::llabs(int64_t{v[hi]} - c) >= std::llabs(int64_t{v[lo]} - c)) {
      --hi;
    } else {
      ++lo;
    }
  }
  return {true, v[lo], v[hi]};
}

enum class Shape { Narrow, Normal, Full, Outliers, Constant, TwoValues, Extremes };

// The offset shifts the bulk of a distribution away from zero, so that centring on zero and on the
// median give different trims. Full, Extremes and the far outliers ignore it because adding it
// could overflow.
int32_t Draw(Shape shape, std::mt19937& rng, int32_t offset) {
  auto uniform = [&](int64_t a, int64_t b) {
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(a, b)(rng));
  };
  switch (shape) {
    case Shape::Narrow:
      return offset + uniform(-20, 20);
    case Shape::Normal:
      return offset + static_cast<int32_t>(std::normal_distribution<double>(0.0, 5000.0)(rng));
    case Shape::Full:
      return uniform(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case Shape::Outliers:
      // About 3 readings in 1000 land anywhere within two thousand million of zero; the rest stay
      // within 3000 of the offset.
      return uniform(0, 999) < 3 ? uniform(-2000000000, 2000000000) : offset + uniform(-3000, 3000);
    case Shape::Constant:
      return offset;
    case Shape::TwoValues:
      return uniform(0, 1) ? offset : offset + 1;
    case Shape::Extremes:
      return uniform(0, 1) ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  return 0;
}

TEST(AutoRangeEquivalence, LargeRandomGridsMatchTheSortingForm) {
  // The fixed seed repeats the same grids on each run with the same library, so the trial number
  // in a failure message is enough to find the grid again.
  std::mt19937 rng(2024);
  const Shape shapes[] = {Shape::Narrow,   Shape::Normal,    Shape::Full,    Shape::Outliers,
                          Shape::Constant, Shape::TwoValues, Shape::Extremes};
  const int percentages[] = {95, 100, 99, 50, 1, 0, 75, 5};
  int trial = 0;
  for (const Shape shape : shapes) {
    for (int round = 0; round < 12; ++round, ++trial) {
      // 16 000 to 90 000 cells: around and above where the histogram forms take over.
      const int width = std::uniform_int_distribution<int>(100, 300)(rng);
      const int height = std::uniform_int_distribution<int>(160, 300)(rng);
      DataGrid g;
      ASSERT_TRUE(g.Allocate(width, height));
      const int32_t offset = std::uniform_int_distribution<int32_t>(-100000, 100000)(rng);
      // Every third round has valid cells only. In the others r from 0 to 99 gives an invalid
      // cell, 100 to 199 an empty one and the rest a reading, so about a fifth of the cells must
      // be skipped.
      const int not_valid_per_mille = round % 3 == 0 ? 0 : 200;
      for (DataPoint& p : g.Cells()) {
        const int r = std::uniform_int_distribution<int>(0, 999)(rng);
        p.state = r < not_valid_per_mille / 2 ? kCellInvalid : r < not_valid_per_mille ? kCellEmpty : kCellValid;
        p.value = p.state == kCellValid ? Draw(shape, rng, offset) : 0;
      }
      for (const int percentage : percentages) {
        for (const int centre_on_zero : {0, 1}) {
          DisplaySettings s;
          s.display_percentage = static_cast<int16_t>(percentage);
          s.centre_on_zero = centre_on_zero;
          s.low_value = -123;
          s.high_value = 456;
          const Expected e = SortingReference(g, percentage, centre_on_zero != 0);
          ASSERT_EQ(g.AutoRange(s), e.ok) << "trial " << trial << " P=" << percentage;
          if (!e.ok) continue;
          ASSERT_EQ(s.low_value, e.low) << "trial " << trial << " shape " << static_cast<int>(shape)
                                        << " P=" << percentage << " zero=" << centre_on_zero;
          ASSERT_EQ(s.high_value, e.high) << "trial " << trial << " shape " << static_cast<int>(shape)
                                          << " P=" << percentage << " zero=" << centre_on_zero;
        }
      }
    }
  }
}

// With at most 36 cells and values from -3 to 3, ties at both ends are frequent, and some grids
// hold no valid reading or too few to keep one, which exercises the refusals.
TEST(AutoRangeEquivalence, TinyAndEmptyGridsMatchTheSortingForm) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const int width = std::uniform_int_distribution<int>(1, 9)(rng);
    const int height = std::uniform_int_distribution<int>(1, 4)(rng);
    DataGrid g;
    ASSERT_TRUE(g.Allocate(width, height));
    for (DataPoint& p : g.Cells()) {
      const int r = std::uniform_int_distribution<int>(0, 3)(rng);
      p.state = r == 0 ? kCellEmpty : r == 1 ? kCellInvalid : kCellValid;
      p.value = p.state == kCellValid ? std::uniform_int_distribution<int32_t>(-3, 3)(rng) : 0;
    }
    DisplaySettings s;
    s.display_percentage = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 100)(rng));
    s.centre_on_zero = trial % 2;
    const Expected e = SortingReference(g, s.display_percentage, s.centre_on_zero != 0);
    ASSERT_EQ(g.AutoRange(s), e.ok) << "trial " << trial;
    if (!e.ok) continue;
    ASSERT_EQ(s.low_value, e.low) << "trial " << trial;
    ASSERT_EQ(s.high_value, e.high) << "trial " << trial;
  }
}

TEST(AutoRangeEquivalence, StagesAreReportedInOrderOnEveryForm) {
  // The two spreads give 40 000 readings over 21 possible values and over a range wider than an
  // int32_t can count. The caller must see the same four stages whichever way the bounds are
  // found.
  for (const int32_t spread : {10, 2000000000}) {
    DataGrid g;
    ASSERT_TRUE(g.Allocate(200, 200));
    std::mt19937 rng(3);
    for (DataPoint& p : g.Cells()) {
      p.state = kCellValid;
      p.value = std::uniform_int_distribution<int32_t>(-spread, spread)(rng);
    }
    DisplaySettings s;
    std::vector<int> stages;
    ASSERT_TRUE(g.AutoRange(s, [&stages](int stage) { stages.push_back(stage); }));
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4})) << spread;
  }
}

}  // namespace
}  // namespace tervalon
