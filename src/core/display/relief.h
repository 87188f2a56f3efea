#pragma once
// The relief plot: each valid cell is shaded by the slope of the readings around it, lit from the
// direction and elevation of the settings; and its variant, faux relief, which shades by the
// largest step to a neighbour. Neither is reversed and faux relief ignores the bounds.

#include <cstdint>
#include <span>

namespace tervalon {

class DataGrid;
class DisplaySettings;

// The integer means of the valid readings of the four 2 x 2 blocks that share the cell (x, y):
// north-west, north-east, south-west, south-east (row 0 at the top). A block with no valid cell
// inside the grid has mean 0.
struct QuadrantMeans {
  int32_t nw = 0, ne = 0, sw = 0, se = 0;
};
QuadrantMeans QuadrantMeansAt(const DataGrid& grid, int x, int y);

// The light of the relief plot for bounds, light angles and a palette of n colours.
class ReliefLight {
 public:
  ReliefLight(const DisplaySettings& settings, int n);
  // The height the cell is compared with, from the quadrants toward the light.
  double ComparisonHeight(const QuadrantMeans& q) const;
  // The shading angle w (degrees, truncated) of a cell whose quadrant mean is m.
  int ShadeAngle(double m, const QuadrantMeans& q) const;
  // Palette index of a valid cell.
  int Index(const QuadrantMeans& q) const;

  double R() const { return r_; }
  double V() const { return v_; }
  double T() const { return t_; }

 private:
  int angle_;  // light direction, 0 to 359
  int elevation_;
  int n_;
  double r_, v_, t_;
  double index_step_;  // 90 / n
};

// The relief index of a cell's shading angle w: 0 outside 0 .. 179, otherwise the truncation of
// A / (90 / n) with A = w up to 90 and 180 - w above, at most n - 1.
int ShadeIndex(int w, int n);

// The largest |v - v'| between a valid cell and its valid neighbours (all eight, inside the grid);
// 0 when it has none. Kept within 32 bits.
int32_t CellGradient(const DataGrid& grid, int x, int y);

// Faux relief keeps the gradients of ranks lo .. hi of the n valid cells' gradients in ascending
// order: (100 - display percentage) x n / 100 of them are trimmed one at a time, from the top while
// fewer have been taken from the top than from the bottom ... (the counters start at the two halves
// below and above the median). At most n - 1 are trimmed.
struct RankRange {
  int64_t lo = 0, hi = 0;
};
RankRange FauxReliefRanks(int64_t n, int display_percentage);

// The faux-relief band table for the lowest and highest kept gradients: B[0] and B[n] those two,
// B[1 .. n - 1] in equal integer steps (B[n] - B[0]) / n from B[0].
void FauxReliefBands(int32_t lowest, int32_t highest, int n, std::span<int32_t> bands);

// Grid passes. ColourFauxRelief fills the faux-relief band table.
void ColourRelief(DataGrid& grid, const DisplaySettings& settings, int threads);
void ColourFauxRelief(DataGrid& grid, DisplaySettings& settings, int threads);

}  // namespace tervalon
