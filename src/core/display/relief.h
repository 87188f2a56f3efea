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
  int angle_;                   // light direction, 0 to 359
  int compare_ = 0;             // which quadrants the comparison height comes from, by angle
  int first_ = 0, second_ = 0;  // the pair (P, Q) of angles between the eight main directions
  int elevation_;
  int n_;
  double r_, v_, t_;
  // sin(atan(D / R)) for D = delta / 2 of the small differences delta = |P - Q|, computed once.
  std::vector<double> slopes_;
};

// AngleOfDifference of a light with V > 0, found faster. w is then a nondecreasing step function
// of d, whose steps are located once by bisection over the doubles. For each d a table of buckets
// (far out, a rough arctangent) guesses the step, and the exact step boundaries correct the guess.
// Within a margin around every step, far wider than the rounding error of atan, and wherever the
// guess is out by more than one, the angle is evaluated directly: the result is always exactly
// AngleOfDifference(d).
class ShadeSteps {
 public:
  explicit ShadeSteps(const ReliefLight& light);
  // False when the light's V is not positive and finite; Angle must then not be used.
  bool Usable() const { return usable_; }
  int Angle(double d) const {
    int i;  // a guess of the number of steps at or below d, at most one out
    const double bucket = (d + bucket_origin_) * bucket_scale_;
    if (bucket >= 0.0 && bucket < bucket_end_) {
      i = buckets_[static_cast<size_t>(bucket)];
    } else {
      // Far out: a rough arctangent (within 0.25 degrees): pi / 4 + atan(u), u = (x - 1) / (x + 1).
      const double x = std::min(std::fabs(d) * inverse_v_, 1e30);
      const double u = (x - 1.0) / (x + 1.0);
      const double rough = 0.7853981633974483 + u * (0.7853981633974483 + 0.273 * (1.0 - std::fabs(u)));
      i = std::clamp(static_cast<int>((d < 0.0 ? -rough : rough) * degrees_per_radian_ + elevation_) - lowest_, 0,
                     count_);
    }
    // edges_[i] <= d < edges_[i + 1] when i steps lie at or below d.
    i += edges_[static_cast<size_t>(i) + 1] <= d;
    i -= edges_[static_cast<size_t>(i)] > d;
    if (d >= safe_low_[static_cast<size_t>(i)] && d <= safe_high_[static_cast<size_t>(i)]) return lowest_ + i;
    return light_.AngleOfDifference(d);  // near a step, or the guess was further out
  }
  int Lowest() const { return lowest_; }
  int Highest() const { return lowest_ + count_; }

 private:
  const ReliefLight& light_;
  bool usable_ = false;
  int lowest_ = 0;  // the angle of the most negative d
  int count_ = 0;   // number of steps
  double inverse_v_ = 0.0, degrees_per_radian_ = 0.0, elevation_ = 0.0;
  // Near d = 0, where the steps lie closest, buckets narrower than any step gap give the guess.
  std::vector<uint8_t> buckets_;
  double bucket_origin_ = 0.0, bucket_scale_ = 0.0, bucket_end_ = 0.0;
  std::vector<double> edges_;      // -inf, the steps (smallest d with angle >= lowest_ + 1, + 2, ...), +inf
  std::vector<double> safe_low_;   // with i steps at or below d, the shortcut holds for d in
  std::vector<double> safe_high_;  // [safe_low_[i], safe_high_[i]]: away from both neighbouring steps
};

// The relief index of a cell's shading angle w: 0 outside 0 .. 179, otherwise the truncation of
// A / (90 / n) with A = w up to 90 and 180 - w above, at most n - 1.
int ShadeIndex(int w, int n);

// The largest |v - v'| between a valid cell and its valid neighbours (all eight, inside the grid);
// 0 when it has none. Kept within 32 bits.
int32_t CellGradient(const DataGrid& grid, int x, int y);

// Faux relief keeps the gradients of ranks lo .. hi of the n valid cells' gradients in ascending
// order. k = (100 - display percentage) x n / 100 of them (at most n - 1) are trimmed one at a
// time: with counters below = (n - 1) / 2 and above = n - 1 - below, the top one goes while
// below <= above (above counting down), otherwise the bottom one (below counting down).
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
