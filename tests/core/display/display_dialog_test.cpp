// The window-free rules of the "Display Settings" dialog: steps and their width, the sliders'
// 16-step rule, the histogram, "&Set", the graph's geometry, the checks on OK and the one undo
// step that OK makes.
#include "core/display/display_dialog.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "colour_test_grids.h"
#include "core/display/main_view_model.h"
#include "core/display/palette.h"
#include "core/model/data_grid.h"

namespace tervalon {
namespace {

using test::kE;
using test::kX;
using test::MakeGrid;

// A grid of `count` readings evenly spread from `low` to `high` (hundredths).
DataGrid Spread(int32_t low, int32_t high, int count) {
  // count must be at least 2, because the spacing divides by count - 1. The last index gives
  // exactly high, and the 64-bit product keeps a wide range from overflowing before the division.
  std::vector<int32_t> v(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    v[static_cast<size_t>(i)] = low + static_cast<int32_t>((int64_t{high} - low) * i / (count - 1));
  return MakeGrid(count, 1, v);
}

// Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
// returns a value; the calling test goes on with whatever was read.
DisplayReadings ReadyReadings(const DataGrid& g, int decimals) {
  DisplayReadings r;
  EXPECT_EQ(ReadDisplayReadings(g, decimals, r), DisplayReadingsResult::kReady);
  return r;
}

// The number of steps is the range divided by one unit of the last decimal, at most 200, and q is
// the range divided by the steps, in hundredths. For 1000 to 5000 at one decimal, 4000 / 10 = 400
// is cut to 200, so q = 4000 / 200 = 20.
TEST(DisplayDialogReadings, StepsAndTheirWidth) {
  const struct {
    int32_t low, high;
    int decimals;
    int steps;
    double q;
  } cases[] = {
      {1000, 3000, 1, 200, 10.0},  // 10.00 to 30.00 at one decimal: 200 steps of 0.1
      {1000, 5000, 1, 200, 20.0},  // 10.00 to 50.00: limited to 200 steps, each 0.2
      {1000, 3000, 0, 20, 100.0},  // whole units
      {-500, 1100, 2, 200, 8.0},   // 1600 hundredths, limited to 200
      {0, 1600, 0, 16, 100.0},     // exactly 16 steps is enough
  };
  for (const auto& c : cases) {
    // Names the row in the failure message, since all rows share the same expectations.
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " dp " << c.decimals);
    const DataGrid g = Spread(c.low, c.high, 5);
    const DisplayReadings r = ReadyReadings(g, c.decimals);
    EXPECT_EQ(r.smallest, c.low);
    EXPECT_EQ(r.largest, c.high);
    EXPECT_EQ(r.steps, c.steps);
    EXPECT_DOUBLE_EQ(r.q, c.q);
  }
}

TEST(DisplayDialogReadings, EmptyAndFewSteps) {
  DisplayReadings r;
  EXPECT_EQ(ReadDisplayReadings(MakeGrid(2, 2, {kE, kX, kX, kE}), 1, r), DisplayReadingsResult::kNoValidCell);
  // A grid with no cells at all gets the same answer as one whose cells are all empty or invalid.
  EXPECT_EQ(ReadDisplayReadings(DataGrid(), 1, r), DisplayReadingsResult::kNoValidCell);

  // A range of 900 in whole units of 100 gives 9 steps, fewer than the 16 that must fit between
  // the bounds. The readings are still filled in, so the caller can use steps and q even though
  // the sliders are out of use.
  ASSERT_EQ(ReadDisplayReadings(MakeGrid(3, 1, {100, 1000, kX}), 0, r), DisplayReadingsResult::kFewSteps);
  EXPECT_EQ(r.steps, 9);
  EXPECT_FALSE(r.SlidersUsable());

  // All readings equal: no step, but a width to count and place with.
  ASSERT_EQ(ReadDisplayReadings(MakeGrid(2, 1, {500, 500}), 2, r), DisplayReadingsResult::kFewSteps);
  EXPECT_EQ(r.steps, 0);
  EXPECT_DOUBLE_EQ(r.q, 1.0);
  EXPECT_EQ(SliderPosition(r, 500), 0);
  // Zero steps still make one bin, and it holds both readings. A q of 0 would have made this count
  // and the slider position divide by zero.
  EXPECT_EQ(DisplayHistogram(MakeGrid(2, 1, {500, 500}), r), std::vector<int64_t>{2});
}

TEST(DisplayDialogSliders, PositionsTruncateAndStayOnTheSlider) {
  const DisplayReadings r = ReadyReadings(Spread(1000, 3000, 3), 1);  // q = 10
  EXPECT_EQ(SliderPosition(r, 1000), 0);
  // (1019 - 1000) / 10 = 1.9 is cut to 1, not rounded to 2.
  EXPECT_EQ(SliderPosition(r, 1019), 1);
  EXPECT_EQ(SliderPosition(r, 3000), 200);
  EXPECT_EQ(SliderPosition(r, 900), 0);      // typed below the readings
  EXPECT_EQ(SliderPosition(r, 99999), 200);  // typed above them
}

TEST(DisplayDialogSliders, TheSlidersKeepTheBoundsSixteenStepsApart) {
  const DisplayReadings r = ReadyReadings(Spread(1000, 3000, 3), 1);  // q = 10
  // With q = 10 the gap of 16 steps is 160 hundredths. Against a high bound of 2000 the low one
  // may reach 1840, which is position (1840 - 1000) / 10 = 84; against a low bound of 1500 the
  // high one may go down to 1660, position 66.
  const struct {
    bool low_slider;
    int position;
    int32_t other;  // the other bound
    int32_t value;
    // The position is held to the slider's ends, but the value is not: 1100 - 160 = 940 stays 940
    // although the readings start at 1000.
    int moved_to;
  } cases[] = {
      {true, 50, 2000, 1500, 50},     // free
      {true, 84, 2000, 1840, 84},     // exactly 16 steps below
      {true, 150, 2000, 1840, 84},    // dragged above high: stopped 16 steps below it
      {true, 200, 1100, 940, 0},      // the limit lies below the readings: slider at its end
      {false, 150, 1500, 2500, 150},  // free
      {false, 10, 1500, 1660, 66},    // dragged below low: stopped 16 steps above it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.low_slider ? "low " : "high ") << c.position);
    const SliderBound b = c.low_slider ? LowFromSlider(r, c.position, c.other) : HighFromSlider(r, c.position, c.other);
    EXPECT_EQ(b.value, c.value);
    EXPECT_EQ(b.position, c.moved_to);
  }
}

TEST(DisplayDialogHistogram, CountsInStepsPlusOneBins) {
  const DataGrid g = MakeGrid(4, 2, {0, 5, 10, 1599, 1600, kX, kE, 1600});  // 0dp: 16 steps of 100
  const DisplayReadings r = ReadyReadings(g, 0);
  const std::vector<int64_t> h = DisplayHistogram(g, r);
  ASSERT_EQ(h.size(), 17u);
  // 0, 5 and 10 all fall in the first step of 100. The two readings of 1600 divide to 16, one past
  // the last step, which is why there is one more bin than steps.
  EXPECT_EQ(h[0], 3);
  EXPECT_EQ(h[15], 1);
  EXPECT_EQ(h[16], 2);  // the largest reading has a bin of its own
  // Six of the eight cells are valid; the empty and the invalid one are not counted.
  EXPECT_EQ(std::accumulate(h.begin(), h.end(), int64_t{0}), 6);
}

TEST(DisplayDialogSet, PercentageLimitedAndBoundsRecalculated) {
  const DataGrid g = Spread(0, 10000, 101);
  const struct { int typed, limited; } cases[] = {{150, 100}, {-5, 0}, {90, 90}};
  for (const auto& c : cases) {
    DisplaySettings s;
    s.auto_recalc = 1;
    s.low_value = -7;
    s.high_value = -3;
    EXPECT_EQ(ApplyDisplayPercentage(g, s, c.typed), c.limited);
    EXPECT_EQ(s.display_percentage, c.limited);
    // At 0 per cent nearly everything is trimmed, so the order of the bounds is not checked there.
    if (c.limited > 0) {
      EXPECT_LT(s.low_value, s.high_value);
    }
  }
  DisplaySettings on;
  on.auto_recalc = 1;
  ApplyDisplayPercentage(g, on, 90);
  // AutoRange on a copy with the same stored percentage gives the reference, so pressing Set must
  // lead to the same bounds as the grid's own calculation.
  DisplaySettings expected = on;
  ASSERT_TRUE(g.AutoRange(expected));
  EXPECT_EQ(on.low_value, expected.low_value);
  EXPECT_EQ(on.high_value, expected.high_value);
  EXPECT_GT(on.low_value, 0);  // 90 per cent trims both ends

  // Without automatic recalculation the percentage is still limited and stored, but bounds entered
  // by hand must survive.
  DisplaySettings off;
  off.auto_recalc = 0;
  off.low_value = 11;
  off.high_value = 22;
  EXPECT_EQ(ApplyDisplayPercentage(g, off, 50), 50);
  EXPECT_EQ(off.low_value, 11);
  EXPECT_EQ(off.high_value, 22);
}

TEST(DisplayDialogChecks, MagnificationRangeAndReliefAngles) {
  EXPECT_EQ(LimitMagnification(0), 1);
  EXPECT_EQ(LimitMagnification(-40000), 1);
  EXPECT_EQ(LimitMagnification(7), 7);
  // This value does not fit in 32 bits, so the limit has to be applied before any narrowing, or it
  // could wrap to some other number.
  EXPECT_EQ(LimitMagnification(99999999999LL), 20);

  // An empty message means the input is accepted. Equal bounds are refused as well, so low must be
  // strictly below high.
  EXPECT_EQ(CheckDisplayRange(100, 101), "");
  EXPECT_EQ(CheckDisplayRange(100, 100), "Invalid display range");
  EXPECT_EQ(CheckDisplayRange(101, 100), "Invalid display range");

  // When both angles are out of range, as in 91 and 400, only the vertical one is reported.
  const struct {
    int v, h;
    std::string_view message;
  } relief[] = {{0, 0, ""},
                {90, 359, ""},
                {-1, 0, "Vertical angle must be between 0 and 90 degrees"},
                {91, 400, "Vertical angle must be between 0 and 90 degrees"},
                {45, 360, "Horizontal angle must be between 0 and 359 degrees"},
                {45, -1, "Horizontal angle must be between 0 and 359 degrees"}};
  for (const auto& c : relief) EXPECT_EQ(CheckReliefAngles(c.v, c.h), c.message) << c.v << " " << c.h;
}

TEST(DisplayDialogGraph, LabelsSwatchesAndHistogramLine) {
  const DataGrid g = MakeGrid(4, 1, {0, 0, 800, 1600});  // 0dp: 16 steps of 100
  const DisplayReadings r = ReadyReadings(g, 0);
  DisplaySettings s;
  s.palette = 2;  // 31 colours: every second one on the scale
  s.reverse_display = 1;
  const GraphLayout l = LayOutDisplayGraph(r, DisplayHistogram(g, r), -100, 1500, s);
  // The 17 labels divide the span between the bounds, not the readings: 1600 / 16 = 100 per label,
  // so label 8 is -100 + 800 = 700, shown as 7.00.
  EXPECT_EQ(l.labels[0], "-1.00");
  EXPECT_EQ(l.labels[8], "7.00");
  EXPECT_EQ(l.labels[16], "15.00");
  // Swatch i stands for index 2i, and reversal turns that into 30 - 2i: the first swatch shows
  // entry 30 and the last one entry 0.
  EXPECT_EQ(l.swatches[0].colour, PaletteColour(2, 30, false));
  EXPECT_EQ(l.swatches[15].colour, PaletteColour(2, 0, false));
  EXPECT_DOUBLE_EQ(l.swatches[3].y, 20 + 19.3 * 3);
  EXPECT_EQ(l.swatches[3].y_after_scaling, 1);
  ASSERT_EQ(l.histogram.size(), 17u);
  EXPECT_DOUBLE_EQ(l.histogram[0].x, 125);
  EXPECT_DOUBLE_EQ(l.histogram[0].y, 135);  // the largest count reaches the top of the axis
  // The bins hold 2, 0, ..., 1, ..., 1 readings. The axis is 200 high with its foot at 335, so a
  // count of 1 against a largest count of 2 rises 100, to 235. Across, 600 is shared by 16 steps
  // from 125 to 725.
  EXPECT_DOUBLE_EQ(l.histogram[8].y, 235);
  EXPECT_DOUBLE_EQ(l.histogram[1].y, 335);
  EXPECT_DOUBLE_EQ(l.histogram[16].x, 725);
}

TEST(DisplayDialogGraph, ColourStripForLinearAndNonLinearOnly) {
  const DataGrid g = MakeGrid(2, 1, {0, 1600});
  const DisplayReadings r = ReadyReadings(g, 0);
  DisplaySettings s;
  s.palette = 1;  // 16 colours
  s.process = 1;
  GraphLayout l = LayOutDisplayGraph(r, DisplayHistogram(g, r), 400, 1200, s);
  ASSERT_TRUE(l.strip);
  ASSERT_EQ(l.strip_bands.size(), 16u);
  // H = 600 / 1600 per hundredth; x0 = 126 + 150; each band 800 x H / 16 = 18.75 wide.
  EXPECT_DOUBLE_EQ(l.strip_bands[0].x, 126);
  // The first band starts at the frame instead of at the low bound, and the last one runs on to
  // 725, because readings beyond the bounds take the end colours. Inner edges are cut to whole
  // units: 18.75 to 18, 37.5 to 37.
  EXPECT_DOUBLE_EQ(l.strip_bands[0].width, 276 + 18 - 126);
  EXPECT_DOUBLE_EQ(l.strip_bands[1].x + l.strip_bands[1].width, 276 + 37);
  EXPECT_DOUBLE_EQ(l.strip_bands[15].x + l.strip_bands[15].width, 725);
  EXPECT_EQ(l.strip_bands[0].colour, PaletteColour(1, 0, false));

  // Bounds far beyond the readings keep every band inside the frame.
  l = LayOutDisplayGraph(r, DisplayHistogram(g, r), -100000, 100000, s);
  for (const GraphRect& b : l.strip_bands) {
    EXPECT_GE(b.x, 126);
    EXPECT_GE(b.width, 0);
    EXPECT_LE(b.x + b.width, 725);
  }

  s.process = 3;
  s.bands.fill(0);
  // Nothing here recolours a grid, so the table is filled by hand. The non-linear strip takes its
  // edges from it, and the first band ends at 450, 50 above the low bound.
  for (int j = 0; j <= 16; ++j) s.bands[static_cast<size_t>(j)] = 400 + 50 * j;
  l = LayOutDisplayGraph(r, DisplayHistogram(g, r), 400, 1200, s);
  ASSERT_TRUE(l.strip);
  EXPECT_DOUBLE_EQ(l.strip_bands[0].x + l.strip_bands[0].width, 276 + 18);  // floor(50 x 0.375)

  s.process = 2;
  EXPECT_FALSE(LayOutDisplayGraph(r, DisplayHistogram(g, r), 400, 1200, s).strip);
}

TEST(DisplayDialogRelief, DirectionLineAndButtons) {
  // The line starts at (238, 78) and is 30 long, with 0 degrees pointing up and angles running
  // clockwise. At 225 both offsets are 30 x 0.707 = 21.2, cut to 21; y grows downwards, so the end
  // lies below and to the left.
  GraphPoint end;
  ASSERT_TRUE(ReliefDirectionEnd(90, end));
  EXPECT_DOUBLE_EQ(end.x, 268);
  EXPECT_DOUBLE_EQ(end.y, 78);
  ASSERT_TRUE(ReliefDirectionEnd(0, end));
  EXPECT_DOUBLE_EQ(end.x, 238);
  EXPECT_DOUBLE_EQ(end.y, 48);
  ASSERT_TRUE(ReliefDirectionEnd(225, end));
  EXPECT_DOUBLE_EQ(end.x, 238 - 21);
  EXPECT_DOUBLE_EQ(end.y, 78 + 21);
  EXPECT_FALSE(ReliefDirectionEnd(360, end));
  EXPECT_FALSE(ReliefDirectionEnd(-1, end));
  // The buttons run clockwise from the upper left, so button k stands for (315 + 45k) modulo 360.
  const int angles[8] = {315, 0, 45, 90, 135, 180, 225, 270};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ReliefButtonAngle(k), angles[k]);
}

TEST(DisplayDialogResultTest, OkIsOneUndoStepOfSettingsAndReadingsPerUnit) {
  MainViewModel model;
  model.Grid() = MakeGrid(2, 1, {0, 1600});
  model.Grid().read_per_h_unit_adj = 2;
  model.Grid().read_per_v_unit_adj = 3;
  const DisplaySettings before = model.Settings();
  DisplayDialogResult result;
  // Starting from the current settings keeps the fields that the test does not change equal to
  // those in the model.
  result.settings = before;
  result.settings.palette = 5;
  result.settings.low_value = 10;
  result.settings.high_value = 900;
  result.read_per_h_unit_adj = 4;
  result.read_per_v_unit_adj = 8;
  TakeDisplayDialogResult(model, result);
  EXPECT_TRUE(model.Modified());
  EXPECT_EQ(model.Settings().palette, 5);
  EXPECT_EQ(model.Grid().read_per_v_unit_adj, 8);
  ASSERT_TRUE(model.CanUndo());
  ASSERT_TRUE(model.UndoChange());
  // A single undo must use up the history. If settings and readings per unit were stored as
  // separate steps, one would still be left here and half of the dialog's change would remain.
  EXPECT_FALSE(model.CanUndo());
  EXPECT_TRUE(model.Settings().SameFields(before));
  EXPECT_EQ(model.Grid().read_per_h_unit_adj, 2);
  EXPECT_EQ(model.Grid().read_per_v_unit_adj, 3);
}

}  // namespace
}  // namespace tervalon
