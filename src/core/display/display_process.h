#pragma once
// The linear and non-linear display processes: how a valid reading becomes a palette index between
// the display bounds, the non-linear band table, and their passes over a whole grid.

#include <algorithm>
#include <cstdint>
#include <span>

namespace tervalon {

class DataGrid;
class DisplaySettings;

// Linear index of a reading v between the bounds L (low) and H (high) for a palette of n colours,
// before reversal: n - 1 for v >= H, 0 for v < L, otherwise the truncation of
// (v - L) / ((H - L) / n) in double precision.
class LinearScale {
 public:
  LinearScale(int32_t low, int32_t high, int n)
      : low_(low),
        high_(high),
        n_(n),
        ordered_(low < high),
        step_(static_cast<double>(int64_t{high} - low) / static_cast<double>(n)),
        top_(n - 1) {}
  int Index(int32_t v) const {
    if (!ordered_) return v >= high_ ? n_ - 1 : 0;  // H <= L: every reading is at or above H, or below L
    // Between the bounds the quotient lies in [0, n); clamping it gives n - 1 at and above H and 0
    // below L, and keeps any quotient within int range.
    const double q = static_cast<double>(int64_t{v} - low_) / step_;
    return static_cast<int>(std::clamp(q, 0.0, top_));
  }

 private:
  int32_t low_, high_;
  int n_;
  bool ordered_;
  double step_;
  double top_;
};

inline int LinearIndex(int32_t v, int32_t low, int32_t high, int n) {
  return LinearScale(low, high, n).Index(v);
}

// The band a reading lies in: the first i from 0 upwards with B[i] <= v <= B[i + 1], i < n. A
// reading in no band (possible only with a table built for other readings or bounds) takes the
// nearer end: 0 when it lies below B[0], otherwise n - 1.
int BandIndex(int32_t v, std::span<const int32_t> bands, int n);

// Non-linear index before reversal: n - 1 for v >= H, 0 for v < L, otherwise BandIndex.
int NonLinearIndex(int32_t v, int32_t low, int32_t high, std::span<const int32_t> bands, int n);

// The weighted band table of equation 1 (highlight middle), 2 (low) or 3 (high) for severity 1 to
// 10 (clamped into that range) and bounds low and high, into bands[0 .. n]. Any other equation
// value, 0 included, weighs all bands equally.
void WeightedBands(int equation, int severity, int32_t low, int32_t high, int n, std::span<int32_t> bands);

// Grid passes: every cell's colour by the linear or the non-linear process (the latter builds the
// band table first). Reversal as the settings say; empty and invalid cells take the invalid colour.
void ColourLinear(DataGrid& grid, const DisplaySettings& settings, int threads);
void ColourNonLinear(DataGrid& grid, DisplaySettings& settings, int threads);

}  // namespace tervalon
