#include "core/display/relief.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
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
  g.colours_stale = 1;
  EXPECT_TRUE(Recolour(g, s, threads));
  const int n = PaletteSize(s.palette);
  std::vector<int> out;
  for (const DataPoint& c : g.Cells()) {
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

TEST(Relief, HandMadeGridAtManyLights) {
  struct Case {
    int h, v, palette, low, high;
    std::vector<int> indices;  // 16 / 31 / 64 marks the invalid colour
  };
  const Case cases[] = {
      {0, 40, 1, 0, 800, {7, 7, 8, 16, 8, 7, 8, 8, 9, 9, 16, 5, 7, 9, 10, 6, 5, 6, 8, 8}},
      {30, 40, 1, 0, 800, {7, 6, 7, 16, 8, 7, 7, 7, 7, 9, 16, 4, 6, 8, 9, 6, 3, 4, 6, 8}},
      {45, 40, 1, 0, 800, {6, 6, 7, 16, 7, 7, 6, 6, 6, 8, 16, 4, 5, 7, 8, 6, 3, 2, 5, 7}},
      {90, 40, 1, 0, 800, {6, 5, 5, 16, 6, 6, 5, 4, 4, 6, 16, 4, 2, 4, 6, 8, 3, 0, 3, 6}},
      {100, 40, 1, 0, 800, {6, 5, 5, 16, 6, 5, 5, 4, 4, 6, 16, 4, 2, 3, 5, 8, 3, 0, 3, 5}},
      {150, 40, 1, 0, 800, {6, 5, 4, 16, 5, 5, 4, 4, 3, 4, 16, 6, 3, 3, 3, 9, 6, 3, 4, 4}},
      {180, 40, 1, 0, 800, {6, 6, 5, 16, 5, 6, 5, 5, 4, 4, 16, 8, 6, 4, 3, 8, 8, 7, 5, 5}},
      {200, 40, 1, 0, 800, {6, 7, 6, 16, 5, 6, 6, 6, 5, 4, 16, 9, 9, 5, 4, 7, 9, 11, 7, 5}},
      {250, 55, 2, 0, 1200, {19, 20, 20, 31, 18, 19, 20, 21, 20, 18, 31, 23, 24, 21, 18, 16, 24, 28, 22, 19}},
      {270, 40, 1, 0, 800, {7, 8, 8, 16, 7, 8, 8, 9, 9, 7, 16, 9, 11, 9, 7, 5, 10, 13, 10, 8}},
      {300, 40, 1, 0, 800, {7, 8, 8, 16, 7, 8, 9, 9, 10, 8, 16, 8, 10, 10, 9, 5, 9, 12, 10, 8}},
      {315, 40, 1, 0, 800, {7, 8, 8, 16, 7, 7, 8, 9, 10, 9, 16, 7, 9, 10, 9, 5, 8, 11, 10, 8}},
      {359, 40, 1, 0, 800, {7, 7, 8, 16, 8, 7, 8, 8, 9, 9, 16, 5, 8, 9, 10, 6, 5, 7, 8, 8}},
      {60, 70, 2, 0, 800, {23, 22, 23, 31, 25, 23, 22, 22, 22, 26, 31, 18, 18, 22, 26, 24, 16, 13, 19, 24}},
      {135, 90, 6, -200, 600, {61, 58, 54, 64, 59, 58, 54, 50, 50, 54, 64, 58, 44, 46, 51, 54, 57, 41, 49, 56}},
      {225, 10, 1, 100, 300, {2, 4, 3, 16, 0, 3, 3, 4, 1, 0, 16, 11, 11, 2, 0, 0, 11, 14, 7, 0}},
  };
  for (const Case& c : cases) {
    DataGrid g = Slope();
    DisplaySettings s = Relief(c.h, c.v, c.palette, c.low, c.high);
    EXPECT_EQ(IndicesOf(g, s), c.indices) << "light " << c.h << " / " << c.v;
    s.reverse_display = 1;  // never applies to the relief plot
    EXPECT_EQ(IndicesOf(g, s, 4), c.indices) << "light " << c.h << " / " << c.v;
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
  const QuadrantMeans m = QuadrantMeansAt(g, 1, 1);
  EXPECT_EQ(m.nw, 0);                                     // (-3 - 2 + 7) / 3 = 2 / 3
  EXPECT_EQ(m.ne, 5);                                     // (-2 + 7 + 10) / 3
  EXPECT_EQ(m.sw, 3);                                     // (7 + 1 + 2) / 3
  EXPECT_EQ(m.se, 5);                                     // (7 + 10 + 2 + 4) / 4 = 23 / 4
  const QuadrantMeans corner = QuadrantMeansAt(g, 0, 0);  // blocks reaching outside the grid
  EXPECT_EQ(corner.nw, -3);
  EXPECT_EQ(corner.ne, -2);  // -5 / 2
  EXPECT_EQ(corner.sw, -3);
  EXPECT_EQ(corner.se, 0);  // 2 / 3
}

TEST(Relief, ComparisonHeightByDirection) {
  const QuadrantMeans q{10, 20, 30, 50};
  const std::pair<int, double> main[] = {{45, 20},  {135, 50}, {225, 30}, {315, 10},
                                         {0, 15.0}, {90, 35},  {180, 40}, {270, 20}};
  for (auto [angle, f] : main) EXPECT_DOUBLE_EQ(ReliefLight(Relief(angle, 40, 1, 0, 800), 16).ComparisonHeight(q), f);
  // Between the main directions: a pair (P, Q), here (NW, NE) at 30 degrees with R = 100.
  const ReliefLight light(Relief(30, 40, 1, 0, 800), 16);
  EXPECT_DOUBLE_EQ(light.R(), 100.0);
  EXPECT_NEAR(light.T(), 57.73502483918941, 1e-12);
  EXPECT_NEAR(light.ComparisonHeight({10, 20, 0, 0}), 17.883149554665543, 1e-12);  // Q > P
  EXPECT_NEAR(light.ComparisonHeight({20, 10, 0, 0}), 12.11061213972368, 1e-12);   // P > Q
  EXPECT_DOUBLE_EQ(light.ComparisonHeight({20, 20, 0, 0}), 20.0);
  // 60 degrees uses the same tilt as 30 (90 - 60).
  EXPECT_DOUBLE_EQ(ReliefLight(Relief(60, 40, 1, 0, 800), 16).T(), light.T());
}

TEST(Relief, FlatAreas) {
  for (auto [palette, index] : {std::pair{1, 7}, std::pair{2, 13}, std::pair{6, 28}}) {
    DataGrid g = MakeGrid(3, 3, std::vector<int32_t>(9, 500));
    DisplaySettings s = Relief(0, 40, palette, 0, 800);
    EXPECT_EQ(IndicesOf(g, s), std::vector<int>(9, index)) << palette;
  }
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
  auto centre = [&](int elevation) {
    s.relief_v_angle = static_cast<int16_t>(elevation);
    return IndicesOf(g, s)[4];
  };
  EXPECT_EQ(centre(90), 11);  // A = 180 - 116 = 64; 64 / 5.625
  EXPECT_EQ(centre(40), 11);  // w = 66
  EXPECT_EQ(centre(120), 6);  // w = 146, A = 34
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
      std::uniform_real_distribution<double> near(-4.0 * light.V(), 4.0 * light.V());
      std::uniform_real_distribution<double> wide(-1e7 * light.V(), 1e7 * light.V());
      for (int i = 0; i < 20000; ++i) {
        const double d = i % 2 ? near(rng) : wide(rng);
        ASSERT_EQ(steps.Angle(d), light.AngleOfDifference(d)) << d;
      }
      // Right at every step and one double either side.
      for (int w = steps.Lowest(); w <= steps.Highest(); ++w) {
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
