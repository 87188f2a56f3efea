#pragma once
// The rules of the "B-Scan Display Settings" dialog, without its window. The dialog works on a
// copy of the display record after ProcessBScan(..., true) built all four data sets; it calls
// these for every decision and only shows their results:
//
//   BScanSliderRange range = SliderRange(sets, copy.process_type[ch]);
//   low_slider = OpeningLowSliderPosition(range, copy.low_bound[ch]);
//   ...on letting go of the high slider at s:
//   high_slider = ReleaseHighSlider(range, s, copy.low_bound[ch], copy.high_bound[ch]);
//   ...on OK: for (int ch : ChannelsFailingOk(copy)) prompter.Message(kChannelDataIncorrect);

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/gpr/bscan_process.h"
#include "core/gpr/gpr_bscan.h"

namespace tervalon {

inline constexpr std::string_view kBScanDialogTitle = "B-Scan Display Settings";
inline constexpr std::string_view kBScanHelpTopic = "bscan";
inline constexpr std::string_view kChannelDataIncorrect = "Channel data incorrect";
// The channel list's texts ("Select Channel:"), in channel order.
inline constexpr std::array<std::string_view, kBScanChannelCount> kBScanChannelListNames = {"Normal", "Red", "Green",
                                                                                            "Blue"};
// The group title of a channel: "NORMAL CHANNEL", "RED CHANNEL", ...
std::string BScanChannelGroupTitle(int channel);

// The range of a process type's sliders and the step of one of their 64 positions:
// types 0 and 2 from -M to M (M as in DefaultBounds), type 1 from 0 to floor(raw max), type 3
// from 0 to floor(AGC-plus-amplitude max); step = (hi - lo) / 64.
struct BScanSliderRange {
  double lo = 0;
  double hi = 0;
  double step = 0;  // 0 when the range is empty (hi <= lo)
  bool Empty() const { return !(step > 0); }
};
BScanSliderRange SliderRange(const BScanDataSets& sets, int process_type);
inline constexpr int kBScanSliderMax = 64;  // both sliders run 0 .. 64

// The two labels after the bound fields: type 0 floor(raw min) and floor(raw max); type 1 "0"
// and floor(raw max); type 2 floor(AGC min) and floor(AGC max); type 3 "0" and floor(AGC-plus-
// amplitude max).
std::pair<std::string, std::string> BoundLabels(const BScanDataSets& sets, int process_type);

// Slider positions, each held to 0 .. 64; with an empty range every position is 0.
// Showing a channel: low at trunc((low - lo + 1) / step), high at trunc((high - lo) / step).
int OpeningLowSliderPosition(const BScanSliderRange& range, int32_t low);
// Editing a bound field, and showing the high slider: trunc((bound - lo) / step).
int SliderPosition(const BScanSliderRange& range, int32_t bound);
// Letting go of a slider at position s: the bound becomes lo + floor(s x step), held at least 16
// steps from the other bound (high >= floor(low + 16 step), low <= floor(high - 16 step)). The
// bound is changed in place; gives the slider's new position.
int ReleaseHighSlider(const BScanSliderRange& range, int position, int32_t low, int32_t& high);
int ReleaseLowSlider(const BScanSliderRange& range, int position, int32_t& low, int32_t high);

// Changing a channel's process type: a different type takes the default bounds of the new type
// (palette and usage too); the same type changes nothing. Gives true when the channel changed.
bool ChangeProcessType(GPRBScanDisplay& display, int channel, int16_t new_type, const BScanDataSets& sets);

// Ticking or clearing "Channel Active:" of the current channel: NORMAL and the colour channels
// exclude each other; with none active NORMAL becomes active when the current channel is a colour
// channel, else RED; with NORMAL and a colour channel active, a current colour channel clears
// NORMAL and a current NORMAL clears the three colour channels. Then AdjustInvalidColour.
void SetChannelActive(GPRBScanDisplay& display, int current_channel, bool active);
// With NORMAL active, "White" or "Black" becomes "Red"; otherwise "Red" with RED active, or
// "Green" with GREEN active, becomes "White".
void AdjustInvalidColour(GPRBScanDisplay& display);

// A channel's bounds are acceptable when low < high ("Channel data incorrect" otherwise): checked
// before leaving a channel and, for every channel, on OK.
bool ChannelDataCorrect(const GPRBScanDisplay& display, int channel);
// The channels, in index order, whose bounds OK refuses; each shows kChannelDataIncorrect.
std::vector<int> ChannelsFailingOk(const GPRBScanDisplay& display);

// The histogram of a channel's data set: 65 bins, bin = floor((v - lo) / step) over every trace
// and sample 0 .. S - 1, values whose bin lies outside 0 .. 64 not counted. With an empty range
// the values equal to lo fall in bin 0 and no other is counted.
struct BScanHistogram {
  std::array<int64_t, kBScanThresholds> counts{};
  int64_t largest = 0;  // e, 0 when nothing was counted
};
BScanHistogram BuildHistogram(const BScanDataSets& sets, int process_type);

// The histogram's drawing in the dialog's 750 x 465 logical grid, scaled to a client area of
// width x height pixels (each coordinate scaled and taken to the nearest pixel).
struct BScanHistogramDrawing {
  std::array<std::pair<int, int>, 3> axis{};  // the corner (250,350), (730,350), (250,20)
  std::vector<std::pair<int, int>> line;      // 65 points, i = 0 .. 64
};
// Point i: (250 + floor(480 / 64 x i), 350 - 330 / e x count[i]) with 480 and 330 scaled first;
// with e = 0 every point lies on the axis.
BScanHistogramDrawing HistogramDrawing(const BScanHistogram& histogram, int width, int height);
inline constexpr int kHistogramLogicalWidth = 750;
inline constexpr int kHistogramLogicalHeight = 465;

}  // namespace tervalon
