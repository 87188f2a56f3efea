#pragma once
// The relief plot: each valid cell is shaded by the slope of the readings around it, lit from the
// direction and elevation of the settings; and its variant, faux relief, which shades by the
// largest step to a neighbour. Neither is reversed and faux relief ignores the bounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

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
  // The shading angle w (degrees, truncated) for d = M - F, the cell's mean M less the comparison
  // height F.
  int AngleOfDifference(double d) const;
  // The shading angle w of a cell whose quadrant mean is m.
  int ShadeAngle(double m, const QuadrantMeans& q) const { return AngleOfDifference(m - ComparisonHeight(q)); }
  // Palette index of a valid cell.
  int Index(const QuadrantMeans& q) const;

  double R() const { return r_; }
  double V() const { return v_; }
  double T() const { return t_; }
  int Elevation() const { return elevation_; }

 private:
  int angle_;  // light direction, 0 to 359
  int compare_ = 0;  // which quadrants the comparison height comes from, by angle
  int first_ = 0, second_ = 0;  // the pair (P, Q) of angles between the eight main directions
  int elevation_;
  int n_;
  double r_, v_, t_;
  double index_step_;  // 90 / n
  // sin(atan(D / R)) for D = delta / 2 of the small differences delta = |P - Q|, computed once.
  std::vector<double> slopes_;
};

// AngleOfDifference of a light with V > 0, found faster: w is then a nondecreasing step function of
// d, whose steps are located once by bisection over the doubles. For each d a rough arctangent
// guesses the step, and the exact step boundaries correct the guess. Within a margin around every
// step, far wider than the rounding error of atan, the angle is evaluated directly; the result is
// always exactly AngleOfDifference(d).
class ShadeSteps {
 public:
  explicit ShadeSteps(const ReliefLight& light);
  // False when the light's V is not positive and finite; Angle must then not be used.
  bool Usable() const { return usable_; }
  int Angle(double d) const {
    // atan(x) within 0.3 degrees: x / (1 + 0.28 x^2), and pi / 2 less that of 1 / x above 1.
    const double x = std::min(std::fabs(d) * inverse_v_, 1e30);
    const double rough = x <= 1.0 ? x / (1.0 + 0.28 * x * x) : 1.5707963267948966 - x / (x * x + 0.28);
    int i = std::clamp(static_cast<int>((d < 0.0 ? -rough : rough) * degrees_per_radian_ + elevation_) - lowest_, 0,
                       count_);
    const double* steps = steps_.data();
    while (i < count_ && steps[i] <= d) ++i;  // now i is the number of steps at or below d
    while (i > 0 && steps[i - 1] > d) --i;
    if (d < guard_low_[static_cast<size_t>(i)] || d > guard_high_[static_cast<size_t>(i)])
      return light_.AngleOfDifference(d);
    return lowest_ + i;
  }
  int Lowest() const { return lowest_; }
  int Highest() const { return lowest_ + count_; }

 private:
  const ReliefLight& light_;
  bool usable_ = false;
  int lowest_ = 0;  // the angle of the most negative d
  int count_ = 0;   // number of steps
  double inverse_v_ = 0.0, degrees_per_radian_ = 0.0, elevation_ = 0.0;
  std::vector<double> steps_;       // steps_[i]: smallest d with angle >= lowest_ + i + 1
  std::vector<double> guard_low_;   // with i steps at or below d: evaluate directly below this
  std::vector<double> guard_high_;  // ... or above this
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
