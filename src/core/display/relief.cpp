/*
 * Recolours a grid as relief in two ways. The first compares the mean level around a cell with the
 * height on the side the horizontal angle names: ReliefLight holds the geometry for one set of
 * settings, and ShadeSteps, built from it before the rows start, replaces the arctangent by
 * tables, so that a difference leads to an angle and the angle to a colour. The second takes the
 * largest difference between a cell and its neighbours, trims the extremes by rank, spreads the
 * bands over the rest, stores them in the settings and colours by band; each stage needs the
 * previous one finished for the whole grid. Both split the rows over threads.
 */
#include "core/display/relief.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include "core/display/palette.h"
#include "core/display/recolour_support.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

namespace {

// Slightly less than pi / 180, so a whole angle survives the truncation to int: atan(1) divided by
// it is 45.0000013, which gives 45 and not 44.
constexpr double kRadiansPerDegree = 0.017453292;
constexpr size_t kSlopeTableSize = 4096;
constexpr int64_t kMaxGradientTable = int64_t{1} << 20;
// Slots 0 and 3 are fillers: a caller must branch off for those counts before reading, or the mean
// would come out as 0.
constexpr std::array<double, 5> kReciprocal = {0.0, 1.0, 0.5, 0.0, 0.25};

// Diagonal directions read one quadrant, the four axes average two, and the angles between go
// through kPair, which interpolates between two.
enum class Compare { kNe, kSe, kSw, kNw, kNwNe, kNeSe, kSwSe, kNwSw, kPair };
// The values index the array of means in ComparisonHeight, so its order has to stay nw, ne, sw,
// se.
enum Quadrant { kNW = 0, kNE = 1, kSW = 2, kSE = 3 };

struct ComparisonRule {
  Compare kind;
  Quadrant p = kNW, q = kNW;  // for kPair
};

// Expects an angle of 0 to 359. The multiples of 45 leave in the switch, so the range tests see
// only angles strictly between an axis and a diagonal. In a pair, q is the quadrant on the
// diagonal the angle leans to and p its partner across the nearest axis: 30 gives p = NW, q = NE.
// Swapping them would move the comparison point to the other side of the axis.
ComparisonRule RuleFor(int angle) {
  switch (angle) {
    case 45:
      return {Compare::kNe};
    case 135:
      return {Compare::kSe};
    case 225:
      return {Compare::kSw};
    case 315:
      return {Compare::kNw};
    case 0:
      return {Compare::kNwNe};
    case 90:
      return {Compare::kNeSe};
    case 180:
      return {Compare::kSwSe};
    case 270:
      return {Compare::kNwSw};
    default:
      break;
  }
  if (angle < 45) return {Compare::kPair, kNW, kNE};
  if (angle < 90) return {Compare::kPair, kSE, kNE};
  if (angle < 135) return {Compare::kPair, kNE, kSE};
  if (angle < 180) return {Compare::kPair, kSW, kSE};
  if (angle < 225) return {Compare::kPair, kSE, kSW};
  if (angle < 270) return {Compare::kPair, kNW, kSW};
  if (angle < 315) return {Compare::kPair, kSW, kNW};
  return {Compare::kPair, kNE, kNW};
}

double Half(int32_t a, int32_t b) {
  return static_cast<double>(int64_t{a} + b) / 2.0;
}

// sum / count truncated toward zero for the 0 to 4 cells of a block (0 for none); constant
// divisors cost far less than a division by a variable.
inline int32_t MeanOf(int64_t sum, int count) {
  switch (count) {
    case 1:
      return static_cast<int32_t>(sum);
    case 2:
      return static_cast<int32_t>(sum / 2);
    case 3:
      return static_cast<int32_t>(sum / 3);
    case 4:
      return static_cast<int32_t>(sum / 4);
    default:
      return 0;
  }
}

// The difference of two 32-bit readings can need 33 bits. Only the upper end is clipped, as
// callers pass values of 0 or more.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The four blocks overlap, and each contains the cell (x, y) itself. Cells off the grid or not
// valid are left out of both sum and count, so readings 5 and 8 with two gaps give 13 / 2 = 6. A
// block without readings gives 0, which cannot be told from a true mean of 0.
QuadrantMeans QuadrantMeansAt(const DataGrid& grid, int x, int y) {
  auto block = [&](int bx, int by) {
    int64_t sum = 0;
    int count = 0;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        const DataPoint* p = grid.PointAt(bx + dx, by + dy);
        if (p && p->state == kCellValid) {
          sum += p->value;
          ++count;
        }
      }
    return count ? static_cast<int32_t>(sum / count) : 0;
  };
  return {block(x - 1, y - 1), block(x, y - 1), block(x - 1, y), block(x, y)};
}

ReliefLight::ReliefLight(const DisplaySettings& settings, int n)
    : angle_(((settings.relief_h_angle % 360) + 360) % 360),  // any stored angle names a direction
      elevation_(settings.relief_v_angle),
      n_(n),
      r_(static_cast<double>(int64_t{settings.high_value} - settings.low_value) * 0.125) {
  // Folds the direction to its distance from the nearest axis, 0 to 45 degrees, which keeps the
  // cosine well away from 0. A stored -30 becomes 330, then 60, then 30; with bounds 0 and 1000, r
  // is 125, V 144.3 and t 72.2.
  int a = angle_ % 90;
  if (a > 45) a = 90 - a;
  const double radians = a * kRadiansPerDegree;
  v_ = r_ / std::cos(radians);
  t_ = r_ * std::tan(radians);
  const ComparisonRule rule = RuleFor(angle_);
  compare_ = static_cast<int>(rule.kind);
  first_ = rule.p;
  second_ = rule.q;
  if (rule.kind == Compare::kPair) {
    slopes_.resize(kSlopeTableSize);
    // Starts at 1 because equal means never reach the table, and because with equal bounds (r = 0)
    // a difference of 0 would divide 0 by 0.
    for (size_t delta = 1; delta < kSlopeTableSize; ++delta)
      slopes_[delta] = std::sin(std::atan(static_cast<double>(delta) / 2.0 / r_));
  }
}

// For a pair, the height is read at a point t beyond the midpoint of p and q, towards q. With r =
// 125 and t = 72.2 (30 degrees), p = 100 and q = 140 give d = 20, s = 0.158 and 100 + 11.4 + 20 =
// 131.4; with the two means exchanged it is 100 + 0.158 x 52.8 = 108.3.
double ReliefLight::ComparisonHeight(const QuadrantMeans& q) const {
  switch (static_cast<Compare>(compare_)) {
    case Compare::kNe:
      return q.ne;
    case Compare::kSe:
      return q.se;
    case Compare::kSw:
      return q.sw;
    case Compare::kNw:
      return q.nw;
    case Compare::kNwNe:
      return Half(q.nw, q.ne);
    case Compare::kNeSe:
      return Half(q.ne, q.se);
    case Compare::kSwSe:
      return Half(q.sw, q.se);
    case Compare::kNwSw:
      return Half(q.nw, q.sw);
    case Compare::kPair:
      break;
  }
  const std::array<int32_t, 4> m = {q.nw, q.ne, q.sw, q.se};
  const int32_t p = m[static_cast<size_t>(first_)], qq = m[static_cast<size_t>(second_)];
  if (p == qq) return p;
  const int64_t delta = std::abs(int64_t{p} - qq);
  const double d = static_cast<double>(delta) / 2.0;
  // Differences beyond the table use the formula that filled it, so the table's size affects speed
  // and not the shading.
  const double s =
      delta < static_cast<int64_t>(slopes_.size()) ? slopes_[static_cast<size_t>(delta)] : std::sin(std::atan(d / r_));
  // Counted from the lower mean: if that is q, the point is r - t away from it; if it is p, the
  // way is half the difference plus t.
  return std::min(p, qq) + s * (p > qq ? r_ - t_ : t_) + (qq > p ? d : 0.0);
}

// Never falls as d rises, which the search in ShadeSteps relies on. The elevation is added before
// truncating, so the cut is toward zero on the sum: at elevation 45, d = V / 2 gives 26.57 + 45 =
// 71.
int ReliefLight::AngleOfDifference(double d) const {
  // With equal bounds V is 0: a level cell (d = 0) then has no slope rather than an undefined one.
  const double ratio = d == 0.0 ? 0.0 : std::fabs(d) / v_;
  const double sign = d < 0.0 ? -1.0 : 1.0;
  return static_cast<int>(sign * std::atan(ratio) / kRadiansPerDegree + elevation_);
}

// A quadrant mean of exactly 0 counts as absent, so 100, 0, 50, 0 average to 75. ColourRelief
// repeats this rule inline; change both together.
int ReliefLight::Index(const QuadrantMeans& q) const {
  const int present = (q.nw != 0) + (q.ne != 0) + (q.sw != 0) + (q.se != 0);
  if (present == 0) return 0;
  const double m = static_cast<double>(int64_t{q.nw} + q.ne + q.sw + q.se) / present;
  return ShadeIndex(ShadeAngle(m, q), n_);
}

namespace {
// Doubles in their numeric order as unsigned keys, and back.
uint64_t OrderKey(double d) {
  const uint64_t u = std::bit_cast<uint64_t>(d);
  // Inverting a negative's bits makes larger magnitudes sort lower, and the set top bit lifts the
  // others above them; -0.0 and +0.0 become neighbouring keys.
  return (u >> 63) ? ~u : u | (uint64_t{1} << 63);
}
double FromOrderKey(uint64_t k) {
  return std::bit_cast<double>((k >> 63) ? k & ~(uint64_t{1} << 63) : ~k);
}
}  // namespace

// Finds, for each whole angle, the smallest difference that reaches it. usable_ is set only at the
// very end, and ColourRelief computes each angle directly when the steps are not usable.
ShadeSteps::ShadeSteps(const ReliefLight& light) : light_(light) {
  const double v = light.V();
  // V is 0 with equal bounds and negative with reversed ones; writing the test as a negation also
  // turns away NaN.
  if (!(v > 0.0) || !std::isfinite(v)) return;
  const double most = std::numeric_limits<double>::max();
  // The largest finite differences give the extreme angles, about 90 degrees either side of the
  // elevation: at 45 they are -45 and 135, so count_ is 180.
  lowest_ = light.AngleOfDifference(-most);
  count_ = light.AngleOfDifference(most) - lowest_;
  if (count_ < 0 || count_ > 1000) return;
  inverse_v_ = 1.0 / v;
  degrees_per_radian_ = 1.0 / kRadiansPerDegree;
  elevation_ = light.Elevation();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const size_t count = static_cast<size_t>(count_);
  // edges_[i] is the smallest difference whose angle is at least lowest_ + i. The infinities at
  // both ends give the first and last angle an interval like the others.
  edges_.assign(count + 2, kInf);
  edges_[0] = -kInf;
  std::vector<double> margin(count + 2, 0.0);
  for (size_t i = 1; i <= count; ++i) {
    const int target = lowest_ + static_cast<int>(i);
    uint64_t below = OrderKey(-most), at = OrderKey(most);  // angle(below) < target <= angle(at)
    // Halving the distance between keys rather than between doubles ends on two adjacent doubles
    // after at most 64 rounds, whatever their magnitude.
    while (at - below > 1) {
      const uint64_t mid = below + (at - below) / 2;
      (light.AngleOfDifference(FromOrderKey(mid)) >= target ? at : below) = mid;
    }
    edges_[i] = FromOrderKey(at);
    // The relative part covers distant steps, the part from V those close to 0. A difference
    // between safe_low_[i] and safe_high_[i] is at least this far from both steps, so its angle is
    // lowest_ + i.
    margin[i] = std::max(1e-5 * std::fabs(edges_[i]), 1e-9 * v);
  }
  safe_low_.resize(count + 1);
  safe_high_.resize(count + 1);
  for (size_t i = 0; i <= count; ++i) {
    safe_low_[i] = edges_[i] + margin[i];           // -inf for i = 0
    safe_high_[i] = edges_[i + 1] - margin[i + 1];  // +inf for i = count
  }
  // Buckets of width V / 200 over |d| < 64 V. Steps lie at least V tan(1 degree) > V / 60 apart,
  // so a bucket holds at most one; with 256 or more steps there are none (the guess needs 8 bits).
  if (count < 256) {
    const double reach = 64.0 * v, width = v / 200.0;
    // About 25600 buckets whatever V is, since the width scales with it; a difference of 0 falls
    // near the middle, at 12800.
    const size_t buckets = static_cast<size_t>(2.0 * reach / width);
    buckets_.resize(buckets);
    size_t below = 0;
    for (size_t b = 0; b < buckets; ++b) {
      const double start = -reach + static_cast<double>(b) * width;
      while (below < count && edges_[below + 1] <= start) ++below;
      // The number of steps at or below the bucket's start; a difference in the bucket has this
      // index or the next one. Starts and edges both rise, so the count carries over from bucket
      // to bucket.
      buckets_[b] = static_cast<uint8_t>(below);
    }
    bucket_origin_ = reach;
    bucket_scale_ = 1.0 / width;
    bucket_end_ = static_cast<double>(buckets);
  }
  usable_ = true;
}

// Shade rises up to 90 degrees and falls again beyond. With n = 16 a shade spans 5.625 degrees: 71
// and 109 both give 12, and 90 itself would give 16, hence the cap at n - 1.
int ShadeIndex(int w, int n) {
  if (w < 0 || w > 179) return 0;
  const int a = w <= 90 ? w : 180 - w;
  return std::min(static_cast<int>(a / (90.0 / n)), n - 1);
}

// Gives 0 for a cell without a reading as well as for level ground; ColourFauxRelief marks the
// former with -1 instead.
int32_t CellGradient(const DataGrid& grid, int x, int y) {
  const DataPoint* c = grid.PointAt(x, y);
  if (!c || c->state != kCellValid) return 0;
  int64_t g = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const DataPoint* p = (dx || dy) ? grid.PointAt(x + dx, y + dy) : nullptr;
      if (p && p->state == kCellValid) g = std::max(g, std::abs(int64_t{c->value} - p->value));
    }
  return Saturate(g);
}

RankRange FauxReliefRanks(int64_t n, int display_percentage) {
  RankRange r{0, n - 1};
  if (n <= 0) return r;
  // Percentages below 0 would trim more readings than there are: at most n - 1 go.
  const int64_t k = std::clamp<int64_t>((100 - display_percentage) * n / 100, 0, n - 1);
  int64_t below = (n - 1) / 2, above = (n - 1) - below;
  // Takes each reading from the side that has more left, the upper one on a tie, so the middle
  // rank (n - 1) / 2 is always kept. For n = 10 at 80 percent k is 2 and both go from the top,
  // leaving 0 .. 7; a third would go from the bottom.
  for (int64_t i = 0; i < k; ++i) {
    if (below <= above) {
      --r.hi;
      --above;
    } else {
      ++r.lo;
      --below;
    }
  }
  return r;
}

// Needs room for n + 1 entries. The last band takes the remainder of the division: 0 to 100 in 16
// bands has step 6, so B[15] is 90 and the last band runs to 100. A range smaller than n gives
// step 0 and leaves the inner bounds at the lowest value.
void FauxReliefBands(int32_t lowest, int32_t highest, int n, std::span<int32_t> bands) {
  bands[0] = lowest;
  bands[static_cast<size_t>(n)] = highest;
  const int64_t step = (int64_t{highest} - lowest) / n;
  for (int i = 1; i < n; ++i)
    bands[static_cast<size_t>(i)] = static_cast<int32_t>(bands[static_cast<size_t>(i - 1)] + step);
}

void ColourRelief(DataGrid& grid, const DisplaySettings& settings, int threads) {
  const int n = PaletteSize(settings.palette);
  const bool colours_valid = PaletteHasColours(settings.palette);
  std::array<uint32_t, kMaxPaletteSize> colour{};
  for (int k = 0; k < n; ++k) colour[static_cast<size_t>(k)] = PaletteColour(settings.palette, k, false);
  const uint32_t invalid = InvalidColour(settings);
  const ReliefLight light(settings, n);
  const ShadeSteps steps(light);
  // The colour of each shading angle the steps can give.
  std::vector<uint32_t> colour_of_angle;
  if (steps.Usable())
    for (int w = steps.Lowest(); w <= steps.Highest(); ++w)
      colour_of_angle.push_back(colour[static_cast<size_t>(ShadeIndex(w, n))]);
  auto shade = [&](double d) {
    if (steps.Usable()) {
      const int w = steps.Angle(d);
      return colour_of_angle[static_cast<size_t>(w - steps.Lowest())];
    }
    return colour[static_cast<size_t>(ShadeIndex(light.AngleOfDifference(d), n))];
  };
  const int width = grid.Width(), height = grid.Height();
  DataPoint* const cells = grid.Cells().data();

  // A thread reads value and state in the rows next to its block but writes colour in its own rows
  // only, so the split does not change the result.
  recolour::ForEachRowBlock(height, width, threads, [&](int y0, int y1) {
    // Means of the 2 x 2 blocks whose top left cell is (i, j), i = -1 .. width - 1, at index i + 1,
    // for the block rows j = y - 1 (above) and j = y (below) of row y.
    std::vector<int32_t> above(static_cast<size_t>(width) + 1), below(above.size());
    auto block_row = [&](int j, std::vector<int32_t>& out) {
      // The block rows above the first and below the last grid row have only one row of cells; the
      // null pointer leaves the other out.
      const DataPoint* r0 = j >= 0 ? cells + static_cast<ptrdiff_t>(j) * width : nullptr;
      const DataPoint* r1 = j + 1 < height ? cells + static_cast<ptrdiff_t>(j + 1) * width : nullptr;
      int64_t prev_sum = 0;
      int prev_count = 0;
      // One step past the last column: the block there consists of the previous column alone, just
      // as the first block has no previous column.
      for (int c = 0; c <= width; ++c) {
        int64_t sum = 0;
        int count = 0;
        if (c < width) {
          if (r0 && r0[c].state == kCellValid) sum += r0[c].value, ++count;
          if (r1 && r1[c].state == kCellValid) sum += r1[c].value, ++count;
        }
        out[static_cast<size_t>(c)] = MeanOf(prev_sum + sum, prev_count + count);
        prev_sum = sum;
        prev_count = count;
      }
    };
    // Each block of rows computes its own first row of means, so no thread waits for another's.
    block_row(y0 - 1, above);
    for (int y = y0; y < y1; ++y) {
      block_row(y, below);
      DataPoint* row = cells + static_cast<ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        DataPoint& cell = row[x];
        if (cell.state != kCellValid) {
          cell.colour = invalid;
          continue;
        }
        if (!colours_valid) continue;
        const QuadrantMeans q{above[static_cast<size_t>(x)], above[static_cast<size_t>(x) + 1],
                              below[static_cast<size_t>(x)], below[static_cast<size_t>(x) + 1]};
        const int present = (q.nw != 0) + (q.ne != 0) + (q.sw != 0) + (q.se != 0);
        if (present == 0) {
          cell.colour = colour[0];
          continue;
        }
        // Dividing by 1, 2 or 4 is exact as a product; only 3 needs the division.
        const double sum = static_cast<double>(int64_t{q.nw} + q.ne + q.sw + q.se);
        const double m = present == 3 ? sum / 3.0 : sum * kReciprocal[static_cast<size_t>(present)];
        cell.colour = shade(m - light.ComparisonHeight(q));
      }
      // The blocks below this row are the ones above the next, so only one new row of means is
      // needed per grid row.
      above.swap(below);
    }
  });
}

// Takes the settings as non-const because the new band table is stored in them; with no valid cell
// the old table stays.
void ColourFauxRelief(DataGrid& grid, DisplaySettings& settings, int threads) {
  const int n = PaletteSize(settings.palette);
  const uint32_t invalid = InvalidColour(settings);
  const int width = grid.Width(), height = grid.Height();
  DataPoint* const cells = grid.Cells().data();
  const size_t count = grid.Cells().size();

  // Gradients of the valid cells, -1 for the others. The largest |v - v'| over the valid
  // neighbours is max(largest neighbour - v, v - smallest neighbour); the cell itself may join
  // them (it changes neither term), so each row takes the extremes of every column over the three
  // rows first, then of three neighbouring columns.
  std::vector<int32_t> gradient(count);
  int64_t valid = 0;
  int32_t largest = 0;
  std::mutex merge;
  recolour::ForEachRowBlock(height, width, threads, [&](int y0, int y1) {
    constexpr int32_t kNone = std::numeric_limits<int32_t>::min(), kNoneLow = std::numeric_limits<int32_t>::max();
    // The extra column at each side is never written and keeps its sentinels, which lose every
    // comparison, so cells at the edge need no test of their own.
    std::vector<int32_t> high(static_cast<size_t>(width) + 2, kNone), low(high.size(), kNoneLow);  // column x at x + 1
    int64_t block_valid = 0;
    int32_t block_largest = 0;
    for (int y = y0; y < y1; ++y) {
      const DataPoint* row = cells + static_cast<ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        int32_t hi = kNone, lo = kNoneLow;
        for (int r = std::max(y - 1, 0); r <= std::min(y + 1, height - 1); ++r) {
          const DataPoint& p = cells[static_cast<ptrdiff_t>(r) * width + x];
          const bool ok = p.state == kCellValid;
          hi = ok && p.value > hi ? p.value : hi;
          lo = ok && p.value < lo ? p.value : lo;
        }
        high[static_cast<size_t>(x) + 1] = hi;
        low[static_cast<size_t>(x) + 1] = lo;
      }
      int32_t* out = gradient.data() + static_cast<ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        if (row[x].state != kCellValid) {
          out[x] = -1;
          continue;
        }
        const size_t c = static_cast<size_t>(x) + 1;
        const int64_t v = row[x].value;
        const int64_t hi = std::max({high[c - 1], high[c], high[c + 1]});
        const int64_t lo = std::min({low[c - 1], low[c], low[c + 1]});
        // Never negative, as the cell is among its own extremes: a reading of 100 in surroundings
        // from 90 to 130 gives max(30, 10) = 30. The later stages tell the other cells by the
        // minus sign.
        out[x] = Saturate(std::max(hi - v, v - lo));
        ++block_valid;
        block_largest = std::max(block_largest, out[x]);
      }
    }
    const std::lock_guard lock(merge);
    valid += block_valid;
    largest = std::max(largest, block_largest);
  });

  if (valid == 0) {
    // No reading to shade: every cell is empty or invalid and shows the invalid colour.
    for (size_t i = 0; i < count; ++i) cells[i].colour = invalid;
    return;
  }

  const RankRange kept = FauxReliefRanks(valid, settings.display_percentage);
  const std::array<int64_t, 2> ranks = {kept.lo, kept.hi};
  std::array<int32_t, 2> ends{};
  // Counting is chosen when the range of gradients is modest for the number of cells; both
  // branches yield the same two values.
  if (recolour::HistogramFits(0, largest, valid)) {
    recolour::Histogram histogram(0, largest);
    recolour::CountOverRows(histogram, int64_t{largest} + 1, height, width, threads,
                            [&](int y0, int y1, recolour::Histogram& into) {
                              for (size_t i = static_cast<size_t>(y0) * width; i < static_cast<size_t>(y1) * width; ++i)
                                if (gradient[i] >= 0) into.Add(gradient[i]);
                              return true;
                            });
    histogram.ValuesAtRanks(ranks, ends);
  } else {
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(valid));
    for (int32_t g : gradient)
      if (g >= 0) values.push_back(g);
    std::nth_element(values.begin(), values.begin() + kept.lo, values.end());
    ends[0] = values[static_cast<size_t>(kept.lo)];
    // The first selection left nothing smaller than the value at rank lo behind it, so the second
    // need only search from there on, and ranks still count from the start.
    std::nth_element(values.begin() + kept.lo, values.begin() + kept.hi, values.end());
    ends[1] = values[static_cast<size_t>(kept.hi)];
  }
  FauxReliefBands(ends[0], ends[1], n, settings.bands);

  // Index: the first i with g <= B[i + 1], else n - 1. The table is in order by construction.
  const recolour::SortedBands bands(settings.bands, n);
  const bool colours_valid = PaletteHasColours(settings.palette);
  std::array<uint32_t, kMaxPaletteSize> colour{};
  for (int k = 0; k < n; ++k) colour[static_cast<size_t>(k)] = PaletteColour(settings.palette, k, false);
  // The colour of every gradient 0 .. largest when there are not too many.
  std::vector<uint32_t> by_gradient;
  // Built only if it has no more entries than there are valid cells to look up. It then holds at
  // least gradient 0, so an empty table below means it was not built.
  if (int64_t{largest} < kMaxGradientTable && largest < valid)
    for (int32_t g = 0; g <= largest; ++g) by_gradient.push_back(colour[static_cast<size_t>(bands.Index(g))]);
  recolour::ForEachRowBlock(height, width, threads, [&](int y0, int y1) {
    const size_t begin = static_cast<size_t>(y0) * width, end = static_cast<size_t>(y1) * width;
    // Without palette colours the valid cells keep the colour they have.
    if (!colours_valid) {
      for (size_t i = begin; i < end; ++i)
        if (gradient[i] < 0) cells[i].colour = invalid;
    } else if (!by_gradient.empty()) {
      for (size_t i = begin; i < end; ++i)
        cells[i].colour = gradient[i] < 0 ? invalid : by_gradient[static_cast<size_t>(gradient[i])];
    } else {
      for (size_t i = begin; i < end; ++i)
        cells[i].colour = gradient[i] < 0 ? invalid : colour[static_cast<size_t>(bands.Index(gradient[i]))];
    }
  });
}

}  // namespace tervalon
