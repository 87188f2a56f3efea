#pragma once
// The rules of the "Display Settings" dialog that need no window: the readings' range and display
// steps, the slider positions and the rule that keeps the bounds 16 steps apart, the histogram,
// "&Set", the geometry of the graph, and the checks on OK of the dialog and of "Relief Plot
// Options". The command line's `view set` uses the same checks.
//
// The graph is laid out in a 750 x 465 virtual space; the window scales it to its client area.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/display_settings.h"

namespace tervalon {

class DataGrid;
class MainViewModel;

inline constexpr std::string_view kGridEmptyMessage = "Grid is empty!";
inline constexpr std::string_view kVerticalAngleMessage = "Vertical angle must be between 0 and 90 degrees";
inline constexpr std::string_view kHorizontalAngleMessage = "Horizontal angle must be between 0 and 359 degrees";

inline constexpr int kMaxDisplaySteps = 200;  // slider steps at most
inline constexpr int kSliderGapSteps = 16;    // the sliders keep the bounds this many steps apart
inline constexpr int kMinMagnification = 1;
inline constexpr int kMaxMagnification = 20;

// The view grid's readings as the dialog sees them.
struct DisplayReadings {
  int32_t smallest = 0;
  int32_t largest = 0;
  int steps = 0;   // display steps between them, at most kMaxDisplaySteps
  double q = 1.0;  // hundredths per step; 1 when the readings are all equal
  // Fewer than kSliderGapSteps steps: the sliders cannot hold the bounds apart, so the dialog
  // offers the bounds only through their boxes.
  bool SlidersUsable() const { return steps >= kSliderGapSteps; }
};

enum class DisplayReadingsResult {
  kReady,        // at least kSliderGapSteps steps
  kFewSteps,     // valid readings spanning fewer steps (possibly none: all equal)
  kNoValidCell,  // "Grid is empty!"
};
// ValueRange of the grid at the data decimal places, the steps limited to kMaxDisplaySteps.
DisplayReadingsResult ReadDisplayReadings(const DataGrid& grid, int data_decimal_places, DisplayReadings& out);

// Slider position of a bound: the truncation of (value - smallest) / q, within 0 .. steps.
int SliderPosition(const DisplayReadings& r, int32_t value);

struct SliderBound {
  int32_t value = 0;  // the bound taken
  int position = 0;   // where the slider now stands
};
// Releasing the low slider at `position`: smallest + floor(position x q), but not above
// floor(high - 16q); the slider follows the value when it was limited.
SliderBound LowFromSlider(const DisplayReadings& r, int position, int32_t high);
// Releasing the high slider: smallest + floor(position x q), but not below floor(low + 16q).
SliderBound HighFromSlider(const DisplayReadings& r, int position, int32_t low);

// Counts of the valid readings in steps + 1 bins, bin floor((v - smallest) / q) (one bin when the
// readings are all equal). Memory: one counter a bin, whatever the grid.
std::vector<int64_t> DisplayHistogram(const DataGrid& grid, const DisplayReadings& r);

// "&Set": the percentage limited to 0 .. 100 becomes DISPPERC; then AutoRange of the grid (which
// acts only while AUTORECALC is set). Gives the limited percentage.
int ApplyDisplayPercentage(const DataGrid& grid, DisplaySettings& working, int percentage);

// The magnification the dialog stores: limited to 1 .. 20.
int16_t LimitMagnification(long long typed);

// The dialog's OK: "Invalid display range" unless low is below high; empty when taken.
std::string_view CheckDisplayRange(int32_t low, int32_t high);
// "Relief Plot Options" OK: the vertical angle first, then the horizontal; empty when taken.
std::string_view CheckReliefAngles(int vertical, int horizontal);

// ---- the graph, in the 750 x 465 virtual space
struct GraphPoint {
  double x = 0, y = 0;
};
struct GraphRect {
  double x = 0, y = 0, width = 0, height = 0;
  uint32_t colour = 0;      // 0x00RRGGBB
  int y_after_scaling = 0;  // whole pixels added to y once it is scaled
};
struct GraphLayout {
  std::array<std::string, 17> labels;  // top to bottom
  std::array<double, 17> label_y{};    // the label's vertical centre
  std::array<GraphRect, 16> swatches;  // the colour scale, top to bottom
  std::vector<GraphPoint> histogram;   // the line through the counts
  bool strip = false;                  // LINEAR and NON LINEAR only
  std::vector<GraphRect> strip_bands;  // inside the frame (125, 345) - (725, 355)
};
inline constexpr double kGraphWidth = 750;
inline constexpr double kGraphHeight = 465;
inline constexpr GraphPoint kAxisOrigin{125, 335};
inline constexpr GraphPoint kAxisRight{725, 335};
inline constexpr GraphPoint kAxisTop{125, 135};

// Everything the graph shows for the bounds `low` and `high` and the working settings' palette,
// reversal, process and band table (built by the caller for NON LINEAR).
GraphLayout LayOutDisplayGraph(const DisplayReadings& r, const std::vector<int64_t>& histogram, int32_t low,
                               int32_t high, const DisplaySettings& working);

// The line of "Relief Plot Options" in its 315 x 200 virtual space: from (238, 78) towards the
// horizontal angle; none for angles outside 0 .. 359.
inline constexpr GraphPoint kReliefCentre{238, 78};
bool ReliefDirectionEnd(int horizontal_angle, GraphPoint& end);
// The horizontal angle of direction button k: 0 top left, 1 top, 2 top right, 3 right,
// 4 bottom right, 5 bottom, 6 bottom left, 7 left.
int ReliefButtonAngle(int k);

// What OK of the dialog hands to the view: the settings and the adjusted readings per unit that
// "Image Properties" set.
struct DisplayDialogResult {
  DisplaySettings settings;
  int16_t read_per_h_unit_adj = 0;
  int16_t read_per_v_unit_adj = 0;
};
// One undo step holding both the settings and the readings per unit; the document is modified.
void TakeDisplayDialogResult(MainViewModel& model, const DisplayDialogResult& result);

}  // namespace tervalon
