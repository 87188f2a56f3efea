#include "core/display/print_scale.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/app/app_settings.h"
#include "core/model/display_settings.h"
#include "core/model/options_block.h"
#include "core/platform/settings_store.h"

namespace tervalon {
namespace {

// A printable area of w x h millimetres at `dpi` dots per inch (dots truncated as a driver does).
PrinterPage Page(int w_mm, int h_mm, int dpi) {
  return {w_mm * dpi * 10 / 254, h_mm * dpi * 10 / 254, w_mm, h_mm, dpi, dpi};
}

GridShape Shape(int w, int h, int rx = 1, int ry = 1) {
  return {w, h, rx, ry, rx, ry};
}

PrintSettings Scale(PrintScale scale, int number = 1) {
  PrintSettings s;
  s.scale = scale;
  s.mm = s.twentieths = s.per_inch = number;
  return s;
}

DisplaySettings Plain() {
  DisplaySettings d;
  d.grid_active = 0;
  d.info_on_screen = 0;
  d.grid_x_width = 20;
  d.grid_y_width = 20;
  return d;
}

// The picture as the plan lays it out lies on the page and above the information block.
void ExpectOnPage(const GridShape& shape, const DisplaySettings& display, const PrintSettings& s, const PrintPlan& plan,
                  int64_t room_w, int64_t room_h) {
  const ViewLayout layout(shape, display, ViewOptions{s.distance_ticks, s.tick_value, s.print_info}, plan.Surface());
  const Extent e = PrintedExtent(layout);
  EXPECT_LE(e.width, room_w);
  EXPECT_LE(e.height, room_h);
  if (layout.ShowsInformation()) {
    EXPECT_LE(e.height, plan.page_height - 40 * layout.UnitsPerMm());
  }
}

TEST(PrintScale, StoredScalesAndUnknownOnesAreMax) {
  struct Case {
    int32_t stored;
    PrintScale scale;
  };
  for (const Case& c :
       {Case{0, PrintScale::kMax}, Case{1, PrintScale::kMm}, Case{2, PrintScale::kInch}, Case{3, PrintScale::kDpi},
        Case{-1, PrintScale::kMax}, Case{4, PrintScale::kMax}, Case{INT_MIN, PrintScale::kMax}}) {
    EXPECT_EQ(PrintScaleOf(c.stored), c.scale) << c.stored;
  }
  EXPECT_EQ(kPrintScaleNames[static_cast<int>(PrintScale::kInch)], "1/20 Inch");
}

TEST(PrintScale, SettingsOpenWithNumbersBelowOneAsOneAndTravelThroughTheStore) {
  OptionsBlock o;
  o.print_scale = 1;
  o.scale_mm = 0;
  o.scale_inch = -4;
  o.scale_dpi = 300;
  o.print_info = 1;
  o.dist_tick = 1;
  o.dist_tick_value = -2;
  const PrintSettings s = PrintSettingsOf(o);
  EXPECT_EQ(s.scale, PrintScale::kMm);
  EXPECT_EQ(s.mm, 1);
  EXPECT_EQ(s.twentieths, 1);
  EXPECT_EQ(s.per_inch, 300);
  EXPECT_TRUE(s.print_info);
  EXPECT_TRUE(s.distance_ticks);
  EXPECT_EQ(s.tick_value, -2);  // shown as it is; OK refuses it

  PrintSettings chosen{PrintScale::kDpi, 7, 9, 150, false, true, 25};
  OptionsBlock edited;
  StorePrintSettings(chosen, edited);
  MemorySettingsStore store;
  SaveSettings(store, edited);
  OptionsBlock loaded;
  LoadSettings(store, loaded);
  EXPECT_EQ(PrintSettingsOf(loaded), chosen);
}

TEST(PrintScale, DialogNumbersAreWholeNumbersElseZero) {
  struct Case {
    const char* text;
    int value;
  };
  for (const Case& c : {Case{"5", 5}, Case{" 12 ", 12}, Case{"-3", -3}, Case{"", 0}, Case{"abc", 0}, Case{"5mm", 0},
                        Case{"2.5", 0}, Case{"99999999999", 0}, Case{"+7", 7}}) {
    EXPECT_EQ(DialogNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(PrintScale, OkChecksTheTickValueThenTheChosenScalesNumber) {
  struct Case {
    PrintSettings s;
    std::string_view message;
    DialogField field;
  };
  PrintSettings negative_tick = Scale(PrintScale::kMm, 0);
  negative_tick.distance_ticks = true;
  negative_tick.tick_value = -1;
  PrintSettings unticked = Scale(PrintScale::kMax);
  unticked.tick_value = -1;  // not checked while ticks are off
  PrintSettings other_zero = Scale(PrintScale::kInch, 3);
  other_zero.mm = 0;  // only the chosen scale's number counts
  PrintSettings zero_tick = Scale(PrintScale::kDpi, 2);
  zero_tick.distance_ticks = true;
  for (const Case& c : {
           Case{negative_tick, kTickValueMessage, DialogField::TickValue},
           Case{Scale(PrintScale::kMm, 0), kMmScaleMessage, DialogField::ScaleMm},
           Case{Scale(PrintScale::kInch, 0), kInchScaleMessage, DialogField::ScaleInch},
           Case{Scale(PrintScale::kDpi, 0), kDpiScaleMessage, DialogField::ScaleDpi},
           Case{Scale(PrintScale::kMm, -5), kMmScaleMessage, DialogField::ScaleMm},
           Case{Scale(PrintScale::kMax, 0), {}, DialogField::None},
           Case{unticked, {}, DialogField::None},
           Case{other_zero, {}, DialogField::None},
           Case{zero_tick, {}, DialogField::None},
       }) {
    const FieldCheck check = CheckPrintSettings(c.s);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.field, c.field);
  }
}

TEST(PrintScale, CellUnitsOfEachScale) {
  struct Case {
    PrintScale scale;
    int number;
    int64_t units;
  };
  for (const Case& c : {Case{PrintScale::kMm, 5, 50}, Case{PrintScale::kInch, 3, 15}, Case{PrintScale::kDpi, 100, 10},
                        Case{PrintScale::kDpi, 3, 333}, Case{PrintScale::kDpi, 7, 142}, Case{PrintScale::kDpi, 1000, 1},
                        Case{PrintScale::kDpi, 5000, 1}, Case{PrintScale::kMm, INT_MAX, int64_t{INT_MAX} * 10},
                        Case{PrintScale::kMax, 9, 0}}) {
    EXPECT_EQ(ScaleCellUnits(Scale(c.scale, c.number)), c.units) << static_cast<int>(c.scale) << " " << c.number;
  }
}

// 40 x 40 readings at 1 per metre on a printable area of 210 x 297 mm: 5 mm a reading is 200 mm
// and fits, 6 mm is 240 mm and is fitted to the page.
TEST(PrintScale, MillimetresFitOrAreFittedToThePage) {
  const PrinterPage a4 = Page(210, 297, 600);
  const PrintPlan five = PlanPrint(Shape(40, 40), Plain(), Scale(PrintScale::kMm, 5), a4);
  EXPECT_FALSE(five.fitted);
  EXPECT_EQ(five.scale, PrintScale::kMm);
  EXPECT_EQ(five.units, PrintUnits::kTenthMillimetre);
  EXPECT_EQ(five.cell_size, 50);
  EXPECT_EQ(five.page_width, 2100);
  EXPECT_EQ(five.page_height, 2970);
  EXPECT_DOUBLE_EQ(five.dots_per_unit_x, 600 / 254.0);
  EXPECT_EQ(five.Surface().gap, 5);

  const PrintPlan six = PlanPrint(Shape(40, 40), Plain(), Scale(PrintScale::kMm, 6), a4);
  EXPECT_TRUE(six.fitted);
  EXPECT_EQ(six.scale, PrintScale::kMax);
  EXPECT_EQ(six.units, PrintUnits::kDots);
  EXPECT_EQ(six.cell_size, a4.width_dots / 40);  // 4960 / 40 = 124 dots
  EXPECT_EQ(six.cell_size, 124);
}

// The design's fit test in units against the drawing's own extent: with the tick margin the
// picture at 5 mm no longer fits the 210 mm page (5 mm margin each side), although the tick
// allowance of the test alone (1 mm) would let it through.
TEST(PrintScale, TicksAndTheInformationBlockMustFitAsDrawn) {
  const PrinterPage a4 = Page(210, 297, 600);
  PrintSettings s = Scale(PrintScale::kMm, 5);
  s.distance_ticks = true;
  EXPECT_TRUE(ScaleFits(s, a4, 40, 40, {1, 1}));
  const PrintPlan ticks = PlanPrint(Shape(40, 40), Plain(), s, a4);
  EXPECT_TRUE(ticks.fitted);
  ExpectOnPage(Shape(40, 40), Plain(), s, ticks, ticks.page_width, ticks.page_height);

  // 5 mm x 52 rows is 260 mm: the test leaves 5 mm for the information block, but the block takes
  // the bottom 40 mm of the page.
  PrintSettings info = Scale(PrintScale::kMm, 5);
  info.print_info = true;
  EXPECT_TRUE(ScaleFits(info, a4, 40, 52, {1, 1}));
  const PrintPlan tall = PlanPrint(Shape(40, 52), Plain(), info, a4);
  EXPECT_TRUE(tall.fitted);
  ExpectOnPage(Shape(40, 52), Plain(), info, tall, tall.page_width, tall.page_height);
  EXPECT_FALSE(PlanPrint(Shape(40, 51), Plain(), info, a4).fitted);  // 255 mm ends above the block
}

TEST(PrintScale, MillimetreFitTestEdges) {
  const PrinterPage a4 = Page(210, 297, 600);
  struct Case {
    int w, h, rx, ry, mm;
    bool ticks, info, fits;
  };
  for (const Case& c : {
           Case{42, 10, 1, 1, 5, false, false, true},   // 2100 of 2100
           Case{43, 10, 1, 1, 5, false, false, false},  // 2150
           Case{41, 10, 1, 1, 5, true, false, true},    // 2050 + 10
           Case{42, 10, 1, 1, 5, true, false, false},   // 2100 + 10
           Case{10, 58, 1, 1, 5, true, true, true},     // 2900 + 50 + 10 = 2960
           Case{10, 59, 1, 1, 5, true, true, false},
           Case{10, 29, 2, 1, 5, false, false, true},  // my = 2: 29 rows of 10 mm
           Case{10, 30, 2, 1, 5, false, false, false},
       }) {
    PrintSettings s = Scale(PrintScale::kMm, c.mm);
    s.distance_ticks = c.ticks;
    s.print_info = c.info;
    EXPECT_EQ(ScaleFits(s, a4, c.w, c.h, AspectOf(c.rx, c.ry)), c.fits) << c.w << "x" << c.h;
  }
}

// Twentieths of an inch: units of 0.01 inch, a cell of 5 per twentieth, whole inches of page.
TEST(PrintScale, TwentiethsOfAnInchUseWholeInchesOfPage) {
  const PrinterPage a4 = Page(210, 297, 600);  // 4960 x 7015 dots: 8 x 11 whole inches
  EXPECT_TRUE(ScaleFits(Scale(PrintScale::kInch, 1), a4, 160, 10, {1, 1}));
  EXPECT_FALSE(ScaleFits(Scale(PrintScale::kInch, 1), a4, 161, 10, {1, 1}));
  PrintSettings s = Scale(PrintScale::kInch, 2);
  s.distance_ticks = true;
  s.print_info = true;
  EXPECT_TRUE(ScaleFits(s, a4, 10, 87, {1, 1}));   // 870 + 200 + 25 = 1095 of 1100
  EXPECT_FALSE(ScaleFits(s, a4, 10, 88, {1, 1}));  // 1105
  const PrintPlan plan = PlanPrint(Shape(40, 40), Plain(), Scale(PrintScale::kInch, 2), a4);
  EXPECT_FALSE(plan.fitted);
  EXPECT_EQ(plan.units, PrintUnits::kHundredthInch);
  EXPECT_EQ(plan.cell_size, 10);
  EXPECT_EQ(plan.page_width, 800);
  EXPECT_EQ(plan.page_height, 1100);
  EXPECT_EQ(plan.Surface().gap, 2);
  EXPECT_DOUBLE_EQ(plan.dots_per_unit_y, 6.0);
}

// "DPI" 100 on a 600 dots-per-inch printer: each reading is 6 dots in the fit test and 10 units of
// 0.001 inch when drawn.
TEST(PrintScale, ReadingsPerInchTestInDotsAndDrawInThousandths) {
  const PrinterPage a4 = Page(210, 297, 600);
  EXPECT_TRUE(ScaleFits(Scale(PrintScale::kDpi, 100), a4, 826, 10, {1, 1}));   // 4956 of 4960 dots
  EXPECT_FALSE(ScaleFits(Scale(PrintScale::kDpi, 100), a4, 827, 10, {1, 1}));  // 4962
  const PrintPlan plan = PlanPrint(Shape(826, 10), Plain(), Scale(PrintScale::kDpi, 100), a4);
  EXPECT_FALSE(plan.fitted);  // the picture may use the whole printable area, not whole inches only
  EXPECT_EQ(plan.units, PrintUnits::kThousandthInch);
  EXPECT_EQ(plan.cell_size, 10);
  EXPECT_EQ(plan.page_width, 8000);
  EXPECT_EQ(plan.page_height, 11000);
  EXPECT_EQ(plan.Surface().gap, 20);
  EXPECT_DOUBLE_EQ(plan.dots_per_unit_x, 0.6);
  EXPECT_TRUE(PlanPrint(Shape(827, 10), Plain(), Scale(PrintScale::kDpi, 100), a4).fitted);

  // Ticks take 5 mm of dots and the information block 50 mm, at vertical dots per millimetre.
  PrintSettings s = Scale(PrintScale::kDpi, 100);
  s.distance_ticks = true;
  s.print_info = true;
  const int dpmm = a4.height_dots / a4.height_mm;  // 23
  const int rows = (a4.height_dots - 55 * dpmm) / 6;
  EXPECT_TRUE(ScaleFits(s, a4, 10, rows, {1, 1}));
  EXPECT_FALSE(ScaleFits(s, a4, 10, rows + 1, {1, 1}));
}

// More readings per inch than the printer has dots: the fit test's cell is 0 dots, but the cell
// drawn is never less than one unit, so the picture still shows every reading.
TEST(PrintScale, ReadingsFinerThanTheUnitsStillGetACell) {
  const PrinterPage a4 = Page(210, 297, 600);
  const PrintPlan plan = PlanPrint(Shape(40, 40), Plain(), Scale(PrintScale::kDpi, 4000), a4);
  EXPECT_FALSE(plan.fitted);
  EXPECT_EQ(plan.cell_size, 1);
}

TEST(PrintScale, MaxTakesTheLargestCellThatFits) {
  const PrinterPage a4 = Page(210, 297, 600);  // 4960 x 7015 dots, 23 dots per millimetre
  struct Case {
    int w, h, rx, ry;
    bool ticks, info;
    int64_t cell;
  };
  for (const Case& c : {
           Case{40, 40, 1, 1, false, false, 124}, Case{40, 40, 1, 1, true, false, (4960 - 230) / 40},
           Case{10, 100, 1, 1, true, true, (7015 - 230 - 1150) / 100},
           Case{40, 40, 2, 1, false, false, 7015 / 80},  // rows twice as tall
           Case{1, 1, 1, 1, false, false, 4960},         // one cell fills the width
           Case{0, 40, 1, 1, false, false, 7015 / 40},   // no columns: the height decides
       }) {
    PrintSettings s = Scale(PrintScale::kMax);
    s.distance_ticks = c.ticks;
    s.print_info = c.info;
    EXPECT_EQ(MaxCellDots(s, a4, c.w, c.h, AspectOf(c.rx, c.ry)), c.cell) << c.w << "x" << c.h;
    if (c.w > 0) {
      const PrintPlan plan = PlanPrint(Shape(c.w, c.h, c.rx, c.ry), Plain(), s, a4);
      EXPECT_FALSE(plan.fitted);
      EXPECT_EQ(plan.cell_size, c.cell) << c.w << "x" << c.h;
      EXPECT_EQ(plan.units_per_mm, 23);
      EXPECT_EQ(plan.subdivision, 1);
      EXPECT_DOUBLE_EQ(plan.dots_per_unit_x, 1.0);
      ExpectOnPage(Shape(c.w, c.h, c.rx, c.ry), Plain(), s, plan, a4.width_dots, a4.height_dots);
    }
  }
}

// The gaps of the display grid are not in the scale's arithmetic; the cell shrinks until they fit.
TEST(PrintScale, DisplayGridGapsShrinkTheCell) {
  const PrinterPage a4 = Page(210, 297, 600);
  DisplaySettings d = Plain();
  d.grid_active = 1;  // squares of 20: gaps before columns 0, 20 and after 40, 11 dots each
  const PrintPlan plan = PlanPrint(Shape(40, 40), d, Scale(PrintScale::kMax), a4);
  EXPECT_EQ(plan.cell_size, (4960 - 3 * 11) / 40);
  ExpectOnPage(Shape(40, 40), d, Scale(PrintScale::kMax), plan, a4.width_dots, a4.height_dots);
  // 5 mm a reading with the gaps is 201.5 mm: still on the page.
  EXPECT_FALSE(PlanPrint(Shape(40, 40), d, Scale(PrintScale::kMm, 5), a4).fitted);
  EXPECT_TRUE(PlanPrint(Shape(42, 40), d, Scale(PrintScale::kMm, 5), a4).fitted);
}

// A 203 dots-per-inch label printer: dots per millimetre are truncated (7.99 to 7).
TEST(PrintScale, APrinterOfOddResolution) {
  const PrinterPage label = Page(210, 297, 203);
  EXPECT_EQ(label.width_dots, 1678);
  PrintSettings s = Scale(PrintScale::kMax);
  s.distance_ticks = true;
  const PrintPlan plan = PlanPrint(Shape(40, 40), Plain(), s, label);
  EXPECT_EQ(plan.units_per_mm, 7);
  EXPECT_EQ(plan.Surface().gap, 3);
  EXPECT_EQ(plan.cell_size, (1678 - 70) / 40);
  ExpectOnPage(Shape(40, 40), Plain(), s, plan, label.width_dots, label.height_dots);

  const PrintPlan dpi = PlanPrint(Shape(40, 40), Plain(), Scale(PrintScale::kDpi, 100), label);
  EXPECT_FALSE(dpi.fitted);
  EXPECT_EQ(dpi.cell_size, 10);
  EXPECT_DOUBLE_EQ(dpi.dots_per_unit_x, 0.203);
  EXPECT_TRUE(ScaleFits(Scale(PrintScale::kDpi, 100), label, 839, 10, {1, 1}));   // 2 dots a reading
  EXPECT_FALSE(ScaleFits(Scale(PrintScale::kDpi, 100), label, 840, 10, {1, 1}));  // 1680 of 1678

  // Dots that are not square: the vertical resolution decides the rows.
  PrinterPage tall = Page(210, 297, 300);
  tall.height_dots *= 2;
  tall.dpi_y = 600;
  EXPECT_TRUE(ScaleFits(Scale(PrintScale::kDpi, 100), tall, 10, 1169, {1, 1}));
  const PrintPlan mm = PlanPrint(Shape(10, 10), Plain(), Scale(PrintScale::kMm, 1), tall);
  EXPECT_DOUBLE_EQ(mm.dots_per_unit_x, 300 / 254.0);
  EXPECT_DOUBLE_EQ(mm.dots_per_unit_y, 600 / 254.0);
}

// More readings than the page has dots: "MAX" would give cells of 0 dots and a blank page; the
// units become fractions of a dot so that every reading keeps a cell and the picture fits.
TEST(PrintScale, AHugeViewFitsTheOnePage) {
  const PrinterPage a4 = Page(210, 297, 600);
  DisplaySettings d = Plain();
  d.grid_active = 1;
  for (const bool extras : {false, true}) {
    PrintSettings s = Scale(PrintScale::kMax);
    s.distance_ticks = extras;
    s.print_info = extras;
    EXPECT_LE(MaxCellDots(s, a4, 32767, 32767, {1, 1}), 0);
    const GridShape huge = Shape(32767, 32767);
    const PrintPlan plan = PlanPrint(huge, d, s, a4);
    EXPECT_FALSE(plan.fitted);
    EXPECT_GE(plan.subdivision, 2);
    EXPECT_GE(plan.cell_size, 1);
    EXPECT_EQ(plan.units_per_mm, 23 * plan.subdivision);
    EXPECT_EQ(plan.page_width, a4.width_dots * plan.subdivision);
    EXPECT_DOUBLE_EQ(plan.dots_per_unit_x, 1.0 / plan.subdivision);
    ExpectOnPage(huge, d, s, plan, plan.page_width, plan.page_height);
    // A chosen scale is far too large and is fitted the same way.
    PrintSettings mm = s;
    mm.scale = PrintScale::kMm;
    const PrintPlan fitted = PlanPrint(huge, d, mm, a4);
    EXPECT_TRUE(fitted.fitted);
    EXPECT_EQ(fitted.subdivision, plan.subdivision);
  }
}

// Stored numbers are 32-bit and may be anything: a huge scale is too large, never a wrapped
// product that happens to fit.
TEST(PrintScale, HugeNumbersNeverWrap) {
  const PrinterPage a4 = Page(210, 297, 600);
  for (const PrintScale scale : {PrintScale::kMm, PrintScale::kInch}) {
    EXPECT_FALSE(ScaleFits(Scale(scale, INT_MAX), a4, 32767, 32767, {32767, 1}));
    EXPECT_TRUE(PlanPrint(Shape(32767, 32767, 1, 32767), Plain(), Scale(scale, INT_MAX), a4).fitted);
  }
}

TEST(PrintScale, DegeneratePagesAndViewsGiveAPlan) {
  struct Case {
    PrinterPage page;
    GridShape shape;
  };
  for (const Case& c : {
           Case{PrinterPage{}, Shape(40, 40)},
           Case{Page(210, 297, 600), Shape(0, 0)},
           Case{PrinterPage{100, 100, 0, 0, 0, 0}, Shape(5, 5)},
           Case{Page(5, 5, 600), Shape(40, 40)},  // smaller than its own margins
           Case{PrinterPage{INT_MAX, INT_MAX, 1, 1, 1, 1}, Shape(3, 3)},
       }) {
    for (const PrintScale scale : {PrintScale::kMax, PrintScale::kMm, PrintScale::kInch, PrintScale::kDpi}) {
      PrintSettings s = Scale(scale, 3);
      s.distance_ticks = true;
      s.print_info = true;
      const PrintPlan plan = PlanPrint(c.shape, Plain(), s, c.page);
      EXPECT_GE(plan.cell_size, 1);
      EXPECT_GE(plan.subdivision, 1);
      EXPECT_GE(plan.page_width, 0);
      EXPECT_GT(plan.dots_per_unit_x, 0.0);
    }
  }
}

}  // namespace
}  // namespace tervalon
