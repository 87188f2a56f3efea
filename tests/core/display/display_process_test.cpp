#include "core/display/display_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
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

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Recolours the grid and gives each cell's palette index before reversal (N for the invalid
// colour), found by matching the colour against the settings' lookup; row 0 only.
std::vector<int> IndicesOf(DataGrid& g, DisplaySettings& s) {
  g.colours_stale = 1;
  EXPECT_TRUE(Recolour(g, s, 1));
  const int n = PaletteSize(s.palette);
  const bool reversed = s.reverse_display && s.process != kProcessRelief;
  std::vector<int> out;
  for (int x = 0; x < g.Width(); ++x) {
    int found = -1;
    for (int k = n; k >= 0 && found < 0; --k) {
      const uint32_t c = k == n ? InvalidColour(s) : PaletteColour(s.palette, k, reversed);
      if (c == ColourAt(g, x, 0)) found = k;
    }
    out.push_back(found);
  }
  return out;
}

// The same for a one-row grid of the readings.
std::vector<int> Indices(const std::vector<int32_t>& readings, DisplaySettings& s) {
  DataGrid g = MakeGrid(static_cast<int>(readings.size()), 1, readings);
  return IndicesOf(g, s);
}

TEST(Linear, BoundsAndReversal) {
  DisplaySettings s;
  s.low_value = 0;
  s.high_value = 1600;
  const std::vector<int32_t> readings = {0, 799, 1599, 1600, 5000, -1, 100, 99};
  EXPECT_EQ(Indices(readings, s), (std::vector<int>{0, 7, 15, 15, 15, 0, 1, 0}));
  s.reverse_display = 1;
  DataGrid g = MakeGrid(6, 1, {0, 799, 1599, 1600, 5000, -1});
  Recolour(g, s, 1);
  const int expected[] = {15, 8, 0, 0, 0, 15};  // unreversed palette indices
  for (int x = 0; x < 6; ++x) EXPECT_EQ(ColourAt(g, x, 0), PaletteColour(1, expected[x], false)) << x;
}

TEST(Linear, EdgeRangesAndExtremes) {
  EXPECT_EQ(LinearIndex(499, 499, 500, 16), 0);  // a range of one hundredth
  EXPECT_EQ(LinearIndex(500, 499, 500, 16), 15);
  EXPECT_EQ(LinearIndex(7, 7, 7, 31), 30);  // equal bounds
  EXPECT_EQ(LinearIndex(6, 7, 7, 31), 0);
  EXPECT_EQ(LinearIndex(5, 10, 0, 16), 15);  // high below low: at or above H first
  EXPECT_EQ(LinearIndex(-1, 10, 0, 16), 0);
  EXPECT_EQ(LinearIndex(kMax - 1, kMin, kMax, 64), 63);
  EXPECT_EQ(LinearIndex(kMin, kMin, kMax, 64), 0);
  EXPECT_EQ(LinearIndex(0, kMin, kMax, 64), 32);
  // Truncation toward zero of (v - L) / ((H - L) / N): 31 colours over 0 .. 1000.
  EXPECT_EQ(LinearIndex(32, 0, 1000, 31), 0);
  EXPECT_EQ(LinearIndex(33, 0, 1000, 31), 1);
  EXPECT_EQ(LinearIndex(967, 0, 1000, 31), 29);
  EXPECT_EQ(LinearIndex(968, 0, 1000, 31), 30);
}

TEST(NonLinear, WeightedBandTables) {
  struct Case {
    int equation, severity, low, high, palette;
    std::vector<int32_t> bands;
  };
  const Case cases[] = {
      {1, 10, 0, 1600, 1, {0, 172, 325, 456, 566, 656, 725, 772, 800, 827, 875, 943, 1033, 1143, 1274, 1427, 1600}},
      {2, 10, 0, 1600, 1, {0, 21, 54, 96, 150, 213, 287, 371, 466, 571, 687, 813, 950, 1096, 1254, 1421, 1600}},
      {2, 1, 0, 1600, 3, {0, 68, 141, 218, 300, 385, 475, 568, 666, 768, 875, 985, 1100, 1218, 1341, 1468, 1600}},
      {3,
       4,
       -500,
       1500,
       1,
       {-500, -297, -105, 78, 250, 411, 562, 703, 833, 953, 1062, 1161, 1250, 1328, 1395, 1453, 1500}},
      // Odd N: no exact middle, so no band reaches the narrowest width.
      {1, 1, 0, 3100, 2, {0,    131,  257,  380,  498,  612,  722,  827,  928,  1025, 1117,
                          1206, 1289, 1369, 1444, 1515, 1584, 1655, 1730, 1810, 1893, 1982,
                          2074, 2171, 2272, 2377, 2487, 2601, 2719, 2842, 2968, 3100}},
      // Any other equation: all weights equal.
      {7, 4, 0, 1600, 1, {0, 99, 199, 300, 399, 499, 599, 699, 799, 899, 999, 1099, 1199, 1299, 1399, 1500, 1600}},
  };
  DataGrid g = MakeGrid(1, 1, {5});
  for (const Case& c : cases) {
    DisplaySettings s;
    s.nonlinear_equation = c.equation;
    s.nonlinear_severity = c.severity;
    s.low_value = c.low;
    s.high_value = c.high;
    s.palette = c.palette;
    BuildBandTable(g, s);
    const std::vector<int32_t> got(s.bands.begin(), s.bands.begin() + static_cast<ptrdiff_t>(c.bands.size()));
    EXPECT_EQ(got, c.bands) << "equation " << c.equation << " severity " << c.severity;
  }
}

TEST(NonLinear, SeverityIsClampedToOneToTen) {
  std::array<int32_t, 65> a{}, b{};
  WeightedBands(2, 1, 0, 1600, 16, a);
  WeightedBands(2, 0, 0, 1600, 16, b);
  EXPECT_EQ(a, b);
  WeightedBands(2, 10, 0, 1600, 16, a);
  WeightedBands(2, 99, 0, 1600, 16, b);
  EXPECT_EQ(a, b);
}

TEST(NonLinear, DataDistributionTable) {
  // Readings 1 .. 40 and two outside the bounds; 40 in range, step 40 / 16 = 2.
  std::vector<int32_t> r;
  for (int v = 1; v <= 40; ++v) r.push_back(v);
  r.push_back(-50);
  r.push_back(500);
  r.push_back(kE);
  r.push_back(kX);
  DataGrid g = MakeGrid(static_cast<int>(r.size()), 1, r);
  DisplaySettings s;
  s.process = kProcessNonLinear;
  s.low_value = 0;
  s.high_value = 100;
  BuildBandTable(g, s);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(s.bands[static_cast<size_t>(j)], 2 * j) << j;  // a[2j] - 1
  EXPECT_EQ(s.bands[16], 41);

  // Band i is [2i, 2i + 2]: an odd reading 2m + 1 lies in band m, an even one 2m on the boundary
  // of bands m - 1 and m and takes the first; from 31 on all lie in the last band [30, 41].
  std::vector<int> expected;
  for (int v = 1; v <= 40; ++v) expected.push_back(std::min(v % 2 ? v / 2 : v / 2 - 1, 15));
  expected.insert(expected.end(), {0, 15, 16, 16});
  EXPECT_EQ(IndicesOf(g, s), expected);
  s.reverse_display = 1;
  EXPECT_EQ(IndicesOf(g, s), expected);  // the same indices, read through the reversed palette
  EXPECT_EQ(ColourAt(g, 0, 0), PaletteColour(1, 15, false));
  EXPECT_EQ(ColourAt(g, 43, 0), InvalidColour(0));
}

TEST(NonLinear, FewerReadingsThanColoursShowTheTopColour) {
  DataGrid g = MakeGrid(5, 1, {10, 20, 30, 40, 50});
  DisplaySettings s;
  s.process = kProcessNonLinear;
  s.low_value = 0;
  s.high_value = 100;
  BuildBandTable(g, s);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(s.bands[static_cast<size_t>(j)], 9);
  EXPECT_EQ(s.bands[16], 51);
  EXPECT_EQ(Indices({10, 20, 30, 40, 50}, s), (std::vector<int>(5, 15)));
}

TEST(NonLinear, DistributionTableWithoutReadingsInRange) {
  DisplaySettings s;
  s.process = kProcessNonLinear;
  s.low_value = 0;
  s.high_value = 1600;
  s.bands.fill(7);
  DataGrid none = MakeGrid(2, 1, {kE, kX});
  BuildBandTable(none, s);  // no valid reading at all: the table stays
  for (int32_t b : s.bands) EXPECT_EQ(b, 7);

  DataGrid outside = MakeGrid(2, 1, {-5, 2000});  // valid readings, none in range: equal bands
  BuildBandTable(outside, s);
  std::array<int32_t, 65> equal{};
  WeightedBands(0, s.nonlinear_severity, 0, 1600, 16, equal);  // the table of equal weights
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(s.bands[static_cast<size_t>(i)], equal[static_cast<size_t>(i)]);
  EXPECT_EQ(s.bands[1], 99);
  EXPECT_EQ(s.bands[15], 1500);
}

TEST(NonLinear, ExtremeReadingsStayWithin32Bits) {
  DataGrid g;
  g.Allocate(2, 1);
  g.SetValue(0, 0, kMin, kCellValid);  // not through MakeGrid: its markers are these values
  g.SetValue(1, 0, kMax, kCellValid);
  DisplaySettings s;
  s.process = kProcessNonLinear;
  s.low_value = kMin;
  s.high_value = kMax;
  BuildBandTable(g, s);
  EXPECT_EQ(s.bands[0], kMin);
  EXPECT_EQ(s.bands[16], kMax);
  // Both boundaries saturate: the lowest band then starts at the smallest reading itself.
  EXPECT_EQ(IndicesOf(g, s), (std::vector<int>{0, 15}));
}

TEST(NonLinear, ReadingInNoBandTakesTheNearerEnd) {
  // A table that does not cover its readings (one built for other readings) and one out of order.
  std::array<int32_t, 65> b{};
  for (int i = 0; i <= 16; ++i) b[static_cast<size_t>(i)] = 100 + 10 * i;  // 100 .. 260
  EXPECT_EQ(BandIndex(99, b, 16), 0);
  EXPECT_EQ(BandIndex(261, b, 16), 15);
  EXPECT_EQ(BandIndex(110, b, 16), 0);
  EXPECT_EQ(BandIndex(111, b, 16), 1);
  EXPECT_EQ(NonLinearIndex(50, 0, 1000, b, 16), 0);
  EXPECT_EQ(NonLinearIndex(999, 0, 1000, b, 16), 15);
  b[5] = 500;  // out of order: [140, 500] holds 300 before any later band
  EXPECT_EQ(BandIndex(300, b, 16), 4);
  b[5] = 50;  // [50, 140] and [50, 160]: the first band holding 145 is band 5
  EXPECT_EQ(BandIndex(145, b, 16), 5);
}

}  // namespace
}  // namespace tervalon
