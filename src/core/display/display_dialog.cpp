/*
 * Computes, without a window, what a display-settings dialog shows and stores. ReadDisplayReadings
 * has to run first, because the smallest reading and step width it delivers are the base of the
 * slider, histogram and graph functions. Bounds taken from the sliders and counts from the
 * histogram then go into LayOutDisplayGraph, which returns plain coordinates and colours. No state
 * is kept between calls: edits stay in the caller's working settings until TakeDisplayDialogResult
 * hands them to the view model.
 */
#include "core/display/display_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/display/main_view_model.h"
#include "core/display/palette.h"
#include "core/display/view_grid_rules.h"
#include "core/model/data_grid.h"

namespace tervalon {

namespace {

// Casting a double beyond the int32_t range is undefined, and a bound near either end of that
// range can pass it once 16 steps are added or subtracted, so the clamp comes before the cast.
int32_t SaturateBound(double v) {
  return static_cast<int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

DisplayReadingsResult ReadDisplayReadings(const DataGrid& grid, int data_decimal_places, DisplayReadings& out) {
  ValueRangeResult range;
  if (!grid.ValueRange(data_decimal_places, range)) return DisplayReadingsResult::kNoValidCell;
  DisplayReadings r;
  r.smallest = range.minimum;
  r.largest = range.maximum;
  // Limiting the steps widens each one: a span of 1000 with 1000 steps becomes 200 steps of q = 5.
  r.steps = static_cast<int>(std::clamp<int64_t>(range.steps, 0, kMaxDisplaySteps));
  const double span = static_cast<double>(int64_t{r.largest} - r.smallest);
  // All readings equal: no step at all, yet positions and bins still need a width.
  r.q = r.steps > 0 ? span / r.steps : 1.0;
  // Reached for kFewSteps too, so the caller can still draw the graph; with no valid cell, out
  // keeps its old contents.
  out = r;
  return r.SlidersUsable() ? DisplayReadingsResult::kReady : DisplayReadingsResult::kFewSteps;
}

int SliderPosition(const DisplayReadings& r, int32_t value) {
  const double p = std::trunc(static_cast<double>(int64_t{value} - r.smallest) / r.q);
  return static_cast<int>(std::clamp(p, 0.0, static_cast<double>(r.steps)));
}

SliderBound LowFromSlider(const DisplayReadings& r, int position, int32_t high) {
  const double wanted = r.smallest + std::floor(position * r.q);
  // The gap wins over the readings' range. With smallest 0, q 5 and high 500 the limit is 420, so
  // position 90 (450) gives value 420 at position 84; with high 50 the value becomes -30 while the
  // slider stops at 0.
  const double limit = std::floor(high - kSliderGapSteps * r.q);
  SliderBound b;
  b.value = SaturateBound(std::min(wanted, limit));
  // An unlimited position is kept, not recomputed from the value: with q 2.5, position 3 gives 7,
  // and 7 / 2.5 truncates to 2, so the slider would slip back a step.
  b.position = wanted > limit ? SliderPosition(r, b.value) : std::clamp(position, 0, r.steps);
  return b;
}

SliderBound HighFromSlider(const DisplayReadings& r, int position, int32_t low) {
  const double wanted = r.smallest + std::floor(position * r.q);
  const double limit = std::floor(low + kSliderGapSteps * r.q);
  SliderBound b;
  b.value = SaturateBound(std::max(wanted, limit));
  b.position = wanted < limit ? SliderPosition(r, b.value) : std::clamp(position, 0, r.steps);
  return b;
}

std::vector<int64_t> DisplayHistogram(const DataGrid& grid, const DisplayReadings& r) {
  // The extra bin takes the largest reading, whose quotient is about `steps` itself.
  std::vector<int64_t> counts(static_cast<size_t>(r.steps) + 1, 0);
  const double top = r.steps;
  for (const DataPoint& p : grid.Cells()) {
    if (p.state != kCellValid) continue;
    // Rounding of (largest - smallest) / q can land a hair above `steps`; readings outside the
    // range (none, when it was read from this grid) go to the nearer end.
    const double bin = std::floor(static_cast<double>(int64_t{p.value} - r.smallest) / r.q);
    ++counts[static_cast<size_t>(std::clamp(bin, 0.0, top))];
  }
  return counts;
}

int ApplyDisplayPercentage(const DataGrid& grid, DisplaySettings& working, int percentage) {
  const int limited = std::clamp(percentage, 0, 100);
  // Stored first because AutoRange receives the percentage only through `working`.
  working.display_percentage = static_cast<int16_t>(limited);
  grid.AutoRange(working);
  return limited;
}

int16_t LimitMagnification(long long typed) {
  // Clamped before narrowing: 65546 would otherwise wrap to 10 and pass for a valid entry.
  return static_cast<int16_t>(std::clamp<long long>(typed, kMinMagnification, kMaxMagnification));
}

std::string_view CheckDisplayRange(int32_t low, int32_t high) {
  return low < high ? std::string_view{} : kInvalidDisplayRangeMessage;
}

std::string_view CheckReliefAngles(int vertical, int horizontal) {
  if (vertical < 0 || vertical > 90) return kVerticalAngleMessage;
  if (horizontal < 0 || horizontal > 359) return kHorizontalAngleMessage;
  return {};
}

GraphLayout LayOutDisplayGraph(const DisplayReadings& r, const std::vector<int64_t>& histogram, int32_t low,
                               int32_t high, const DisplaySettings& working) {
  GraphLayout g;
  const double range = static_cast<double>(int64_t{high} - low);
  for (int d = 0; d <= 16; ++d) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", (low + range * d / 16) / 100);
    g.labels[static_cast<size_t>(d)] = text;
    g.label_y[static_cast<size_t>(d)] = 20 + 19.3 * d;
  }

  const int n = PaletteSize(working.palette);
  // Spreads the 16 swatches over larger palettes: stride 4 reaches index 60 and stride 2 index 30,
  // which is why 31 colours suffice for it.
  const int stride = n >= 64 ? 4 : n >= 31 ? 2 : 1;
  const bool reversed = working.reverse_display != 0;
  for (int e = 0; e < 16; ++e) {
    GraphRect& s = g.swatches[static_cast<size_t>(e)];
    s = {14, 20 + 19.3 * e, 16, 15, PaletteColour(working.palette, stride * e, reversed), e / 2};
  }

  // The line through the counts, scaled to the largest count.
  int64_t most = 0;
  for (int64_t c : histogram) most = std::max(most, c);
  // With all readings equal there are no steps; 1 avoids dividing by zero and the single point
  // sits at the axis origin.
  const int steps = std::max(r.steps, 1);
  for (size_t u = 0; u < histogram.size(); ++u) {
    const double x = kAxisOrigin.x + std::floor(600.0 / steps * static_cast<double>(u));
    // The largest count reaches the full 200 units: if it is 50, a count of 25 lies 100 above the
    // axis.
    const double y = kAxisOrigin.y - (most > 0 ? static_cast<double>(histogram[u]) * (200.0 / most) : 0.0);
    g.histogram.push_back({x, y});
  }

  g.strip = working.process == 1 || working.process == 3;
  if (g.strip && n > 0) {
    // Per hundredth; readings all equal give the strip one hundredth to span.
    const double h = 600.0 / std::max<double>(static_cast<double>(int64_t{r.largest} - r.smallest), 1.0);
    // Where the low bound falls on the strip. The first band still starts at 126 and the last ends
    // at 725, so the end colours also cover readings outside the bounds. With readings 0 to 600,
    // bounds 200 and 500 and 10 equal bands, x0 is 326, the first band ends at 356 and the last
    // starts at 596.
    const double x0 = 126 + std::floor((static_cast<double>(int64_t{low} - r.smallest)) * h);
    double start = 126;
    for (int j = 0; j < n; ++j) {
      double end = 725;
      if (j + 1 < n) {
        end = working.process == 3
                  ? x0 + std::floor(static_cast<double>(int64_t{working.bands[static_cast<size_t>(j + 1)]} - low) * h)
                  : x0 + std::floor((j + 1) * range * h / n);
      }
      // Bounds beyond the readings would carry bands out of the frame: they stop at its edges.
      end = std::clamp(end, start, 725.0);
      // The index is already mirrored here, hence the false passed to PaletteColour below; the
      // swatches leave the reversal to that function.
      const int colour = reversed ? n - 1 - j : j;
      g.strip_bands.push_back({start, 346, end - start, 9, PaletteColour(working.palette, colour, false), 0});
      start = end;
    }
  }
  return g;
}

bool ReliefDirectionEnd(int horizontal_angle, GraphPoint& end) {
  if (horizontal_angle < 0 || horizontal_angle > 359) return false;
  const double a = horizontal_angle * std::acos(-1.0) / 180.0;
  // Angles run clockwise from the top, and y is subtracted because it grows downwards: 0 ends at
  // (238, 48), 90 at (268, 78).
  end = {kReliefCentre.x + std::trunc(30 * std::sin(a)), kReliefCentre.y - std::trunc(30 * std::cos(a))};
  return true;
}

int ReliefButtonAngle(int k) {
  static constexpr int kAngles[8] = {315, 0, 45, 90, 135, 180, 225, 270};
  return kAngles[std::clamp(k, 0, 7)];
}

void TakeDisplayDialogResult(MainViewModel& model, const DisplayDialogResult& result) {
  // The snapshot is taken before the settings change, with the grid as it was: undoing the step
  // brings back both the settings and the readings per unit.
  model.ChangeDisplayIf([&result](DisplaySettings& s) {
    // Replaces every setting, so the result must also carry those the dialog did not edit.
    // Returning true makes an undo step even if nothing differs.
    s = result.settings;
    return true;
  });
  model.Grid().read_per_h_unit_adj = result.read_per_h_unit_adj;
  model.Grid().read_per_v_unit_adj = result.read_per_v_unit_adj;
}

}  // namespace tervalon
