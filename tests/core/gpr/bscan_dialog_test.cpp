/*
 * Checks the rules behind the B-scan display dialog without opening a window: slider ranges and
 * positions, the histogram, which channels may be active together, and when the settings can be
 * confirmed. Most tests start from Ranges, which fills in the data sets by hand so that each
 * expected number can be worked out on paper. The functions under test take those sets and change
 * a GPRBScanDisplay or a pair of bounds in place. Calls in a row therefore depend on the values
 * the earlier ones left.
 */
#include "core/gpr/bscan_dialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervalon {
namespace {

// Sets whose raw range is -640 .. 640 and whose AGC-plus-amplitude range is 0 .. 0.
BScanDataSets Ranges(double raw_lo, double raw_hi) {
  BScanDataSets s;
  s.raw_range_built = true;
  s.raw_min = raw_lo;
  s.raw_max = raw_hi;
  // built_for holds the number of traces a set was built for, so 1 makes this pass as a finished
  // set of one trace with two samples. The other process types stay unbuilt, which the histogram
  // test for an unbuilt set relies on.
  s.sets[kProcessWiggle].built_for = 1;
  s.sets[kProcessWiggle].samples = 2;
  s.sets[kProcessWiggle].values = {raw_lo, raw_hi};
  return s;
}

TEST(BScanDialog, SliderRangesLabelsAndPositions) {
  // The low end is floored to -641, and its size beats 300, so the wiggle slider runs from -641 to
  // 641 in 64 steps of 1282 / 64. The labels show the data's own ends instead, -641 and 300. An
  // amplitude has no negative side and starts at 0.
  const BScanDataSets sets = Ranges(-640.5, 300);
  const BScanSliderRange r = SliderRange(sets, kProcessWiggle);
  EXPECT_EQ(r.lo, -641);
  EXPECT_EQ(r.hi, 641);
  EXPECT_DOUBLE_EQ(r.step, 1282.0 / 64);
  EXPECT_EQ(BoundLabels(sets, kProcessWiggle), (std::pair<std::string, std::string>{"-641", "300"}));
  EXPECT_EQ(BoundLabels(sets, kProcessAmplitude), (std::pair<std::string, std::string>{"0", "300"}));
  const BScanSliderRange amp = SliderRange(sets, kProcessAmplitude);
  EXPECT_EQ(amp.lo, 0);
  EXPECT_EQ(amp.hi, 300);
  EXPECT_EQ(OpeningLowSliderPosition(r, -641), 0);
  EXPECT_EQ(SliderPosition(r, 641), 64);
  // (0 + 641) / 20.03 gives 32, the middle of the slider.
  EXPECT_EQ(SliderPosition(r, 0), 32);
  EXPECT_EQ(SliderPosition(r, 100000), 64);  // held to the slider
  EXPECT_EQ(BScanChannelGroupTitle(kChannelGreen), "GREEN CHANNEL");
}

TEST(BScanDialog, BoundsStaySixteenStepsApart) {
  const BScanDataSets sets = Ranges(-640, 640);
  const BScanSliderRange r = SliderRange(sets, kProcessWiggle);  // step 20
  int32_t low = -200, high = 600;
  // The high slider let go below the low bound stops 16 steps above it.
  EXPECT_EQ(ReleaseHighSlider(r, 10, low, high), 38);
  EXPECT_EQ(high, -200 + 320);
  EXPECT_EQ(ReleaseHighSlider(r, 60, low, high), 60);
  EXPECT_EQ(high, -640 + 1200);
  // Position 63 would be 620, but the low bound may not pass 560 - 320 = 240, which is position
  // 44.
  EXPECT_EQ(ReleaseLowSlider(r, 63, low, high), 44);
  EXPECT_EQ(low, 560 - 320);
  EXPECT_EQ(ReleaseLowSlider(r, 2, low, high), 2);
  EXPECT_EQ(low, -600);
}

TEST(BScanDialog, EmptyRangeNeverDividesByItsStep) {
  // With both ends 0 the step is 0 too, so each function has to answer without dividing by it:
  // positions are 0 and the bounds stay put.
  const BScanDataSets sets = Ranges(0, 0);  // a B-scan of zeros
  const BScanSliderRange r = SliderRange(sets, kProcessWiggle);
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(OpeningLowSliderPosition(r, 0), 0);
  EXPECT_EQ(SliderPosition(r, 5), 0);
  int32_t low = 0, high = 0;
  EXPECT_EQ(ReleaseHighSlider(r, 40, low, high), 0);
  EXPECT_EQ(high, 0);
  const BScanHistogram h = BuildHistogram(sets, kProcessWiggle);
  EXPECT_EQ(h.counts[0], 2);
  EXPECT_EQ(h.largest, 2);
  const BScanHistogram none = BuildHistogram(sets, kProcessAgcAmplitude);  // not built: nothing counted
  EXPECT_EQ(none.largest, 0);
  const BScanHistogramDrawing d = HistogramDrawing(none, 750, 465);
  // With no counts there is no height to scale, and the whole line lies on the horizontal axis at
  // y 350.
  for (const auto& [x, y] : d.line) EXPECT_EQ(y, 350);
}

TEST(BScanDialog, HistogramBinsAndDrawing) {
  BScanDataSets sets = Ranges(-64, 64);  // step 2
  // Only the values are replaced; the range stays -64 to 64. A bin is (value + 64) / 2 cut to a
  // whole number, so -64 and -63 share bin 0, while 0 and 1 share bin 32.
  sets.sets[kProcessWiggle].values = {-64, -63, -62, 0, 1, 64, 65};
  const BScanHistogram h = BuildHistogram(sets, kProcessWiggle);
  EXPECT_EQ(h.counts[0], 2);
  EXPECT_EQ(h.counts[1], 1);
  EXPECT_EQ(h.counts[32], 2);
  EXPECT_EQ(h.counts[64], 2);  // 64 and 65 both fall in bin 64
  EXPECT_EQ(h.largest, 2);
  const BScanHistogramDrawing d = HistogramDrawing(h, 1500, 930);  // twice the logical size
  EXPECT_EQ(d.axis[0], (std::pair<int, int>{500, 700}));
  EXPECT_EQ(d.axis[1], (std::pair<int, int>{1460, 700}));
  EXPECT_EQ(d.axis[2], (std::pair<int, int>{500, 40}));
  ASSERT_EQ(d.line.size(), 65u);
  // The plot is 660 pixels high here, from y 700 up to 40. Bin 0 has the largest count and reaches
  // 40; bin 1 has half of it and stands at 700 - 330 = 370. Bins are 15 pixels apart, so bin 64 is
  // at 500 + 64 * 15 = 1460.
  EXPECT_EQ(d.line[0], (std::pair<int, int>{500, 40}));
  EXPECT_EQ(d.line[1], (std::pair<int, int>{515, 370}));
  EXPECT_EQ(d.line[64], (std::pair<int, int>{1460, 40}));
}

// NORMAL and the colour channels exclude each other, and some channel is active after each change.
// The arrays are in the order NORMAL, RED, GREEN, BLUE.
TEST(BScanDialog, ChannelActiveRules) {
  struct Case {
    std::array<int16_t, 4> before;
    int current;
    bool tick;
    std::array<int16_t, 4> after;
  } cases[] = {
      {{1, 0, 0, 0}, kChannelGreen, true, {0, 0, 1, 0}},    // GREEN clears NORMAL
      {{0, 0, 1, 0}, kChannelGreen, false, {1, 0, 0, 0}},   // the only colour channel cleared: NORMAL
      {{1, 0, 0, 0}, kChannelNormal, false, {0, 1, 0, 0}},  // NORMAL cleared: RED
      {{0, 1, 1, 0}, kChannelNormal, true, {1, 0, 0, 0}},   // NORMAL clears the colour channels
      {{0, 1, 0, 0}, kChannelBlue, true, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    GPRBScanDisplay d;
    d.channel_active = c.before;
    SetChannelActive(d, c.current, c.tick);
    EXPECT_EQ(d.channel_active, c.after) << c.current << " " << c.tick;
  }
}

// NORMAL paints greys, so white and black give way to red. With a colour channel active, that
// channel's own colour gives way to white, and other choices stay.
TEST(BScanDialog, InvalidColourFollowsTheActiveChannels) {
  struct Case {
    std::array<int16_t, 4> active;
    int16_t before, after;
  } cases[] = {
      {{1, 0, 0, 0}, kInvalidWhite, kInvalidRed},   {{1, 0, 0, 0}, kInvalidBlack, kInvalidRed},
      {{1, 0, 0, 0}, kInvalidGreen, kInvalidGreen}, {{0, 1, 0, 0}, kInvalidRed, kInvalidWhite},
      {{0, 0, 1, 0}, kInvalidGreen, kInvalidWhite}, {{0, 0, 1, 0}, kInvalidRed, kInvalidRed},
      {{0, 0, 0, 1}, kInvalidBlack, kInvalidBlack},
  };
  for (const Case& c : cases) {
    GPRBScanDisplay d;
    d.channel_active = c.active;
    d.invalid_colour = c.before;
    AdjustInvalidColour(d);
    EXPECT_EQ(d.invalid_colour, c.after) << c.before;
  }
}

TEST(BScanDialog, ProcessTypeChangeTakesTheNewDefaults) {
  const BScanDataSets sets = Ranges(-100, 300);
  GPRBScanDisplay d;
  d.low_bound[kChannelRed] = 7;
  // A new display is already on wiggle, so choosing wiggle again is no change and the user's bound
  // of 7 survives.
  EXPECT_FALSE(ChangeProcessType(d, kChannelRed, kProcessWiggle, sets));
  EXPECT_EQ(d.low_bound[kChannelRed], 7);
  EXPECT_TRUE(ChangeProcessType(d, kChannelRed, kProcessAmplitude, sets));
  EXPECT_EQ(d.high_bound[kChannelRed], 300);
  // 300 / 64 cut to a whole number is 4.
  EXPECT_EQ(d.low_bound[kChannelRed], 4);
  EXPECT_EQ(d.palette_usage[kChannelRed], kUsageNonLinear);
}

TEST(BScanDialog, AllZeroBScanCannotBeConfirmed) {
  GPRBScan b;
  for (int i = 0; i < 3; ++i) {
    GPRAScan t;
    t.samples = {0, 0, 0};
    t.sample_count = 3;
    b.traces.push_back(t);
  }
  b.ascan_count = 3;
  GPRBScanDisplay d;
  BScanDataSets sets;
  // Every sample is 0, so the default bounds of all four channels come out as 0 and 0, and equal
  // bounds fail the check.
  ProcessBScan(b, d, sets, true);
  EXPECT_EQ(ChannelsFailingOk(d), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(ChannelDataCorrect(d, kChannelNormal));
  // Bounds of -1 and 0 differ, and that is enough for the channel to pass.
  d.low_bound[kChannelRed] = -1;
  EXPECT_TRUE(ChannelDataCorrect(d, kChannelRed));
}

}  // namespace
}  // namespace tervalon
