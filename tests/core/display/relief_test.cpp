/*
 * Checks relief shading twice over: against a plain second implementation of the rules and against
 * numbers worked by hand. Settings and a grid go through Recolour in IndicesOf, which turns the
 * colours back into palette indices, while ReferenceIndices derives the expected indices from the
 * same readings. Both report a cell without a valid reading as the palette size, so the two
 * vectors compare directly. Later tests go below Recolour to the quadrant means, the comparison
 * height, the shade angle and the step search that must agree with that angle exactly.
 */
#include "core/display/relief.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "colour_test_grids.h"
#include "core/display/colour_mapping.h"
#include "core/model/display_settings.h"

namespace tervalon {
namespace {

using test::ColourAt;
using test::kE;
using test::kX;
using test::MakeGrid;

DisplaySettings Relief(int h_angle, int v_angle, int palette, int32_t low, int32_t high) {
  DisplaySettings s;
  s.process = kProcessRelief;
  s.relief_h_angle = static_cast<int16_t>(h_angle);
  s.relief_v_angle = static_cast<int16_t>(v_angle);
  s.palette = palette;
  s.low_value = low;
  s.high_value = high;
  return s;
}

// Palette index of every cell, row by row (N for the invalid colour).
std::vector<int> IndicesOf(DataGrid& g, DisplaySettings& s, int threads = 1) {
  // Set before each pass because the tests recolour one grid repeatedly with changed settings.
  g.colours_stale = 1;
  EXPECT_TRUE(Recolour(g, s, threads));
  const int n = PaletteSize(s.palette);
  std::vector<int> out;
  for (const DataPoint& c : g.Cells()) {
    // Stays -1 when no colour matches, a value no expected vector holds. The search runs down from
    // the invalid colour, so of two equal palette colours the higher index is reported.
    int found = -1;
    for (int k = n; k >= 0 && found < 0; --k)
      if ((k == n ? InvalidColour(s) : PaletteColour(s.palette, k, false)) == c.colour) found = k;
    out.push_back(found);
  }
  return out;
}

// A slope with a gap: an empty cell, an invalid cell and a reading of 0.
DataGrid Slope() {
  return MakeGrid(5, 4, {100, 120, 150, kE,  210,  //
                         110, 140, 180, 230, 260,  //
                         kX,  160, 220, 300, 330,  //
                         100, 0,   250, 360, 400});
}

// The relief rules written out plainly, one cell at a time, as the reference the optimised
// recolouring must match: quadrant means, their mean M, the comparison height F for the light
// direction, the shading angle w and the palette index. -1 marks an empty or invalid cell.
int ReferenceReliefIndex(const DataGrid& g, int x, int y, const DisplaySettings& s, int n) {
  // Cells outside the grid count as not valid, so a block at the border averages just the cells
  // inside. v is written only when the result is true.
  const auto valid = [&](int cx, int cy, int32_t& v) {
    if (cx < 0 || cy < 0 || cx >= g.Width() || cy >= g.Height()) return false;
    const DataPoint* p = g.PointAt(cx, cy);
    if (p->state != kCellValid) return false;
    v = p->value;
    return true;
  };
  int32_t self = 0;
  if (!valid(x, y, self)) return -1;
  // A valid reading of 0 adds nothing to the sum but still counts in the divisor: 160, 100 and 0
  // beside an invalid cell give 260 / 3 = 86. A block with no valid cell gives 0.
  const auto mean = [&](int x0, int y0) {
    int64_t sum = 0;
    int count = 0;
    for (int cy = y0; cy <= y0 + 1; ++cy)
      for (int cx = x0; cx <= x0 + 1; ++cx)
        if (int32_t v = 0; valid(cx, cy, v)) sum += v, ++count;
    return count == 0 ? int64_t{0} : sum / count;
  };
  const double nw = static_cast<double>(mean(x - 1, y - 1)), ne = static_cast<double>(mean(x, y - 1));
  const double sw = static_cast<double>(mean(x - 1, y)), se = static_cast<double>(mean(x, y));
  // A quadrant mean of 0 is treated as absent, whether the block was empty or really averaged 0.
  // Means 100, 200, 0, 0 give M = 150, not 75.
  const int present = (nw != 0) + (ne != 0) + (sw != 0) + (se != 0);
  if (present == 0) return 0;
  const double m = (nw + ne + sw + se) / present;

  // The remainder keeps the sign of a negative angle, so a turn is added before the second one:
  // -330 becomes 30.
  const int h_angle = ((s.relief_h_angle % 360) + 360) % 360;
  const double r = static_cast<double>(s.high_value - s.low_value) * 0.125;
  // Tilt away from the nearest multiple of 90, so it stays within 0 to 45: 100 gives 10 and 60
  // gives 30.
  int a = h_angle % 90;
  if (a > 45) a = 90 - a;
  const double v_len = r / std::cos(a * 0.017453292), t = r * std::tan(a * 0.017453292);
  double f = 0;
  // The eight main directions need no interpolation. A quadrant mean of 0 does enter these
  // averages, unlike in M.
  switch (h_angle) {
    case 45:
      f = ne;
      break;
    case 135:
      f = se;
      break;
    case 225:
      f = sw;
      break;
    case 315:
      f = nw;
      break;
    case 0:
      f = (nw + ne) / 2;
      break;
    case 90:
      f = (ne + se) / 2;
      break;
    case 180:
      f = (sw + se) / 2;
      break;
    case 270:
      f = (nw + sw) / 2;
      break;
    default: {
      // The pair (P, Q) of quadrants between which the light falls.
      const double pairs[8][2] = {{nw, ne}, {se, ne}, {ne, se}, {sw, se}, {se, sw}, {nw, sw}, {sw, nw}, {ne, nw}};
      // The main angles are handled above, so each row serves the open range between two of them:
      // 1 to 44 use row 0, 316 to 359 row 7.
      const double p = pairs[h_angle / 45][0], q = pairs[h_angle / 45][1];
      // Equal means need their own branch: with R = 0 the quotient d / r below would be 0 / 0.
      if (p == q) {
        f = p;
      } else {
        const double d = std::abs(p - q) / 2;
        const double sine = std::sin(std::atan(d / r));
        f = std::min(p, q) + sine * (p > q ? r - t : t) + (q > p ? d : 0);
      }
    }
  }
  const double d = m - f;
  // The elevation is added before the cast truncates, so 26.57 + 90 gives 116, and a sum between
  // -1 and 0 becomes 0 and still counts as lit.
  const int w = static_cast<int>((d < 0 ? -1 : 1) * std::atan(std::abs(d) / v_len) / 0.017453292 + s.relief_v_angle);
  if (w < 0 || w > 179) return 0;
  const int shade = w <= 90 ? w : 180 - w;
  // The cap matters at exactly 90 degrees, where the division gives n itself: 90 / 5.625 = 16 for
  // 16 colours, one past the last index.
  return std::min(static_cast<int>(shade / (90.0 / n)), n - 1);
}

std::vector<int> ReferenceIndices(const DataGrid& g, const DisplaySettings& s) {
  const int n = PaletteSize(s.palette);
  std::vector<int> out;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const int k = ReferenceReliefIndex(g, x, y, s, n);
      out.push_back(k < 0 ? n : k);  // the invalid colour is found as index n
    }
  return out;
}

TEST(Relief, HandMadeGridAtManyLightsMatchesTheRules) {
  struct Case {
    int h, v, palette, low, high;
  };
  // Together the lights cover all eight main directions and one angle from each range between
  // them, so every branch and every pair of the reference is used.
  const Case cases[] = {{0, 40, 1, 0, 800},    {30, 40, 1, 0, 800},  {45, 40, 1, 0, 800},     {90, 40, 1, 0, 800},
                        {100, 40, 1, 0, 800},  {150, 40, 1, 0, 800}, {180, 40, 1, 0, 800},    {200, 40, 1, 0, 800},
                        {250, 55, 2, 0, 1200}, {270, 40, 1, 0, 800}, {300, 40, 1, 0, 800},    {315, 40, 1, 0, 800},
                        {359, 40, 1, 0, 800},  {60, 70, 2, 0, 800},  {135, 90, 6, -200, 600}, {225, 10, 1, 100, 300}};
  for (const Case& c : cases) {
    DataGrid g = Slope();
    DisplaySettings s = Relief(c.h, c.v, c.palette, c.low, c.high);
    const std::vector<int> expected = ReferenceIndices(g, s);
    // The slope is lit unevenly, so the cases really tell the directions apart.
    EXPECT_GT(std::set<int>(expected.begin(), expected.end()).size(), 4u) << "light " << c.h;
    EXPECT_EQ(IndicesOf(g, s), expected) << "light " << c.h << " / " << c.v;
    s.reverse_display = 1;  // never applies to the relief plot
    // The reference does not read reverse_display, so the expected indices still hold. Four
    // threads must give the same result as one.
    EXPECT_EQ(IndicesOf(g, s, 4), expected) << "light " << c.h << " / " << c.v;
  }
}

TEST(Relief, RandomGridsMatchTheRules) {
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int32_t> reading(-3000, 3000);
  std::uniform_int_distribution<int> state(0, 9), angle(0, 359), elevation(0, 90), palette(1, 6);
  // Sizes run from 3 x 2 to 9 x 6 and threads from 1 to 3. About three cells in ten are empty,
  // invalid or 0, and the widening upper bound keeps R above zero.
  for (int round = 0; round < 40; ++round) {
    const int w = 3 + round % 7, h = 2 + round % 5;
    std::vector<int32_t> cells;
    for (int i = 0; i < w * h; ++i) {
      const int st = state(rng);
      cells.push_back(st == 0 ? kE : st == 1 ? kX : st == 2 ? 0 : reading(rng));
    }
    DataGrid g = MakeGrid(w, h, cells);
    DisplaySettings s = Relief(angle(rng), elevation(rng), palette(rng), -1500, 1500 + round * 50);
    EXPECT_EQ(IndicesOf(g, s, 1 + round % 3), ReferenceIndices(g, s))
        << "round " << round << " light " << s.relief_h_angle << " / " << s.relief_v_angle;
  }
}

TEST(Relief, AnglesOutsideOneTurnNameTheSameDirection) {
  DataGrid g = Slope();
  DisplaySettings s = Relief(30, 40, 1, 0, 800);
  const std::vector<int> at30 = IndicesOf(g, s);
  for (int h : {390, -330, 750}) {
    s.relief_h_angle = static_cast<int16_t>(h);
    EXPECT_EQ(IndicesOf(g, s), at30) << h;
  }
}

TEST(Relief, QuadrantMeansTruncateTowardZero) {
  DataGrid g = MakeGrid(3, 3,
                        {-3, -2, kE,  //
                         kX, 7, 10,   //
                         1, 2, 4});
  // Each of the four 2 x 2 blocks contains the cell itself, here the 7 in the middle.
  const QuadrantMeans m = QuadrantMeansAt(g, 1, 1);
  EXPECT_EQ(m.nw, 0);                                     // (-3 - 2 + 7) / 3 = 2 / 3
  EXPECT_EQ(m.ne, 5);                                     // (-2 + 7 + 10) / 3
  EXPECT_EQ(m.sw, 3);                                     // (7 + 1 + 2) / 3
  EXPECT_EQ(m.se, 5);                                     // (7 + 10 + 2 + 4) / 4 = 23 / 4
  const QuadrantMeans corner = QuadrantMeansAt(g, 0, 0);  // blocks reaching outside the grid
  EXPECT_EQ(corner.nw, -3);
  // Tells truncation from rounding down, which would give -3.
  EXPECT_EQ(corner.ne, -2);  // -5 / 2
  EXPECT_EQ(corner.sw, -3);
  EXPECT_EQ(corner.se, 0);  // 2 / 3
}

TEST(Relief, ComparisonHeightByDirection) {
  const QuadrantMeans q{10, 20, 30, 50};
  // With the means given in the order NW, NE, SW, SE, a diagonal light picks one of them and an
  // upright one averages two: 0 gives (10 + 20) / 2.
  const std::pair<int, double> main[] = {{45, 20},  {135, 50}, {225, 30}, {315, 10},
                                         {0, 15.0}, {90, 35},  {180, 40}, {270, 20}};
  for (auto [angle, f] : main) EXPECT_DOUBLE_EQ(ReliefLight(Relief(angle, 40, 1, 0, 800), 16).ComparisonHeight(q), f);
  // Between the main directions: a pair (P, Q), here (NW, NE) at 30 degrees with R = 100.
  const ReliefLight light(Relief(30, 40, 1, 0, 800), 16);
  EXPECT_DOUBLE_EQ(light.R(), 100.0);
  EXPECT_NEAR(light.T(), 57.73502483918941, 1e-12);
  // Half the difference is 5 and sin(atan(5 / 100)) is 0.04994, so F = 10 + 0.04994 * 57.735 + 5 =
  // 17.883.
  EXPECT_NEAR(light.ComparisonHeight({10, 20, 0, 0}), 17.883149554665543, 1e-12);  // Q > P
  // Swapped, the tilt term uses R - T and no half difference is added: 10 + 0.04994 * 42.265 =
  // 12.111.
  EXPECT_NEAR(light.ComparisonHeight({20, 10, 0, 0}), 12.11061213972368, 1e-12);   // P > Q
  EXPECT_DOUBLE_EQ(light.ComparisonHeight({20, 20, 0, 0}), 20.0);
  // 60 degrees uses the same tilt as 30 (90 - 60).
  EXPECT_DOUBLE_EQ(ReliefLight(Relief(60, 40, 1, 0, 800), 16).T(), light.T());
}

TEST(Relief, FlatAreas) {
  // M equals F on level ground, so w is the elevation of 40. Then 40 / (90 / n) truncates to 7 for
  // 16 colours, 13 for 31 and 28 for 64.
  for (auto [palette, index] : {std::pair{1, 7}, std::pair{2, 13}, std::pair{6, 28}}) {
    DataGrid g = MakeGrid(3, 3, std::vector<int32_t>(9, 500));
    DisplaySettings s = Relief(0, 40, palette, 0, 800);
    EXPECT_EQ(IndicesOf(g, s), std::vector<int>(9, index)) << palette;
  }
  // Level ground at height 0 gets index 0 instead of the 7 that any other height gets here,
  // because a mean of 0 counts as absent.
  DataGrid zeros = MakeGrid(3, 3, std::vector<int32_t>(9, 0));
  DisplaySettings s = Relief(0, 40, 1, 0, 800);
  EXPECT_EQ(IndicesOf(zeros, s), std::vector<int>(9, 0));  // all four means 0
}

TEST(Relief, ElevationAndShadeRange) {
  // Rows 100, 200, 300: at the centre M = 200 and F = 150 with the light at 0, so d = 50 and
  // w = atan(50 / 100) + elevation = 26.57 + elevation.
  DataGrid g = MakeGrid(3, 3, {100, 100, 100, 200, 200, 200, 300, 300, 300});
  DisplaySettings s = Relief(0, 90, 1, 0, 800);
  const ReliefLight light(s, 16);
  EXPECT_EQ(light.ShadeAngle(200.0, QuadrantMeansAt(g, 1, 1)), 116);
  // Changes the shared settings and recolours the whole grid; index 4 is the middle of the 3 x 3
  // cells.
  auto centre = [&](int elevation) {
    s.relief_v_angle = static_cast<int16_t>(elevation);
    return IndicesOf(g, s)[4];
  };
  EXPECT_EQ(centre(90), 11);  // A = 180 - 116 = 64; 64 / 5.625
  EXPECT_EQ(centre(40), 11);  // w = 66
  EXPECT_EQ(centre(120), 6);  // w = 146, A = 34
  // The next two lie either side of the upper limit, 179.57 and 180.57 before truncation. Both end
  // at index 0, one by folding and one by the range check.
  EXPECT_EQ(centre(153), 0);  // w = 179: A = 1
  EXPECT_EQ(centre(154), 0);  // w = 180: beyond 179
  EXPECT_EQ(centre(-30), 0);  // w = -3
  EXPECT_EQ(ShadeIndex(90, 16), 15);
  EXPECT_EQ(ShadeIndex(90, 31), 30);
  EXPECT_EQ(ShadeIndex(90, 64), 63);
  EXPECT_EQ(ShadeIndex(179, 16), 0);
  EXPECT_EQ(ShadeIndex(-1, 16), 0);
  EXPECT_EQ(ShadeIndex(100, 16), 14);  // A = 80
}

TEST(Relief, EqualBoundsGiveDefinedShades) {
  // R = 0: V = 0, so a level cell keeps the elevation and any slope counts as vertical.
  DataGrid g = MakeGrid(3, 3, {100, 100, 100, 200, 200, 200, 300, 300, 300});
  DisplaySettings s = Relief(0, 40, 1, 0, 0);
  const std::vector<int> got = IndicesOf(g, s);
  EXPECT_EQ(got[4], 8);  // w = 90 + 40 = 130, A = 50
  // At 30 degrees the pair of means is equal, so F = 100 and d = 0. The level cell must keep w =
  // 40 although V is 0, and 40 / 5.625 gives 7.
  DataGrid flat = MakeGrid(2, 2, {100, 100, 100, 100});
  s.relief_h_angle = 30;
  EXPECT_EQ(IndicesOf(flat, s), std::vector<int>(4, 7));
}

TEST(Relief, StepSearchMatchesDirectAngle) {
  std::mt19937_64 rng(11);
  for (auto [low, high, elevation] : {std::tuple{0, 800, 40}, std::tuple{-5, 3, 0}, std::tuple{0, 1, 90},
                                      std::tuple{-100000, 900000, -30}, std::tuple{0, 8, 200}}) {
    for (int angle : {0, 20, 45, 80}) {
      const ReliefLight light(Relief(angle, elevation, 1, low, high), 16);
      const ShadeSteps steps(light);
      ASSERT_TRUE(steps.Usable());
      // The near range reaches about 76 degrees either way, where the angle changes quickly; the
      // wide one tests the long flat ends close to 90.
      std::uniform_real_distribution<double> near(-4.0 * light.V(), 4.0 * light.V());
      std::uniform_real_distribution<double> wide(-1e7 * light.V(), 1e7 * light.V());
      for (int i = 0; i < 20000; ++i) {
        const double d = i % 2 ? near(rng) : wide(rng);
        ASSERT_EQ(steps.Angle(d), light.AngleOfDifference(d)) << d;
      }
      // Right at every step and one double either side.
      for (int w = steps.Lowest(); w <= steps.Highest(); ++w) {
        // Keeps the angle below w at lo and at least w at hi until the two are neighbouring
        // doubles. Halving each bound before adding avoids overflow, and a step at 0 needs about
        // 2100 rounds, hence the high cap.
        double lo = -std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::max();
        for (int k = 0; k < 3000; ++k) {  // bisection for the step of w, independent of the class
          const double mid = lo / 2 + hi / 2;
          if (mid == lo || mid == hi) break;
          (light.AngleOfDifference(mid) >= w ? hi : lo) = mid;
        }
        for (double d : {hi, std::nextafter(hi, -INFINITY), std::nextafter(hi, INFINITY), lo, 0.0, -0.0})
          ASSERT_EQ(steps.Angle(d), light.AngleOfDifference(d)) << d;
      }
    }
  }
  // Equal bounds make V zero, so there are no steps to search and a caller has to check Usable
  // first.
  const ReliefLight flat(Relief(0, 40, 1, 5, 5), 16);
  EXPECT_FALSE(ShadeSteps(flat).Usable());
}

TEST(Relief, GridPassMatchesCellByCell) {
  std::mt19937 rng(5);
  DataGrid g;
  g.Allocate(61, 47);
  for (DataPoint& c : g.Cells()) {
    const unsigned r = rng() % 20;
    c.state = r == 0 ? kCellEmpty : r == 1 ? kCellInvalid : kCellValid;
    c.value = r == 2 ? 0 : static_cast<int32_t>(rng() % 3000) - 1000;
  }
  for (int angle : {0, 17, 45, 91, 180, 222, 300, 359}) {
    DisplaySettings s = Relief(angle, 35, 5, -600, 1400);
    g.colours_stale = 1;
    Recolour(g, s, 3);
    // Here the expected colour comes from the class's own single-cell path, so this compares the
    // threaded grid pass with that path and not with the reference.
    const ReliefLight light(s, 31);
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x) {
        const DataPoint& c = *g.PointAt(x, y);
        const uint32_t expected =
            c.state != kCellValid ? InvalidColour(0) : PaletteColour(5, light.Index(QuadrantMeansAt(g, x, y)), false);
        ASSERT_EQ(c.colour, expected) << angle << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace tervalon
