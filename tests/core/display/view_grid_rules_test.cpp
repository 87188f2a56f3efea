// The rules of the view-geometry dialogs and the physical position shown in the status bar.
#include "core/display/view_grid_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_locale.h"

namespace tervalon {
namespace {

// The four corners span 20 m each way, so a 20 x 20 grid at one reading per metre fits the square
// exactly and a cell's column and row are its distances in metres from the top-left corner.
DisplaySettingsFields Square() {
  // A 20 m square, TL (1000 E, 2000 N).
  DisplaySettingsFields s;
  s.physical_grid_active = 1;
  s.top_left = {1, 2000, 1000};
  s.top_right = {1, 2000, 1020};
  s.bottom_left = {1, 1980, 1000};
  s.bottom_right = {1, 1980, 1020};
  return s;
}

// Accepted offsets are stored modulo the size of a square: 25 over a size of 20 becomes 5, while 3
// over 10 stays 3. A negative offset, a size of 0 and a size of 40000, which an int16_t cannot
// hold, are refused with the same message.
TEST(ViewGridRules, DisplayGridChecksAndOffsetsModuloTheSize) {
  const struct {
    DisplayGridInput in;
    std::string_view message;
    int16_t x_offset, y_offset;
  } cases[] = {
      {{true, 25, 3, 20, 10}, "", 5, 3},
      {{true, 20, 0, 20, 10}, "", 0, 0},
      {{true, -1, 0, 20, 20}, kInvalidGridSettingsMessage, 0, 0},
      {{true, 0, 0, 0, 20}, kInvalidGridSettingsMessage, 0, 0},
      {{true, 0, 0, 20, 40000}, kInvalidGridSettingsMessage, 0, 0},
      {{false, -1, -1, 0, 0}, "", 0, 0},  // a hidden grid is not checked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDisplayGrid(c.in), c.message) << c.in.x_offset << "/" << c.in.x_size;
    // Refused input and a hidden grid are never applied here, so the offsets in those rows are not
    // looked at.
    if (!c.message.empty() || !c.in.active) continue;
    DisplaySettingsFields s;
    ApplyDisplayGrid(c.in, s);
    EXPECT_EQ(s.grid_active, 1);
    EXPECT_EQ(s.grid_x_offset, c.x_offset);
    EXPECT_EQ(s.grid_y_offset, c.y_offset);
    EXPECT_EQ(s.grid_x_width, c.in.x_size);
    EXPECT_EQ(s.grid_y_width, c.in.y_size);
  }
}

TEST(ViewGridRules, AnInactivePhysicalGridErasesTheCorners) {
  // The corners start filled in, so equality with a default PhysicalCorner proves that they were
  // cleared and not just switched off.
  DisplaySettingsFields s = Square();
  ApplyPhysicalGrid(PhysicalGridInput{}, s);
  EXPECT_EQ(s.physical_grid_active, 0);
  for (const PhysicalCorner* c : {&s.top_left, &s.top_right, &s.bottom_left, &s.bottom_right})
    EXPECT_EQ(*c, PhysicalCorner{});
}

TEST(ViewGridRules, PhysicalPositionOfACell) {
  // The right side moves 3 m south and the bottom 3 m east. Cell (10, 10) lies halfway along both
  // sides and gains half of each shift: 2000 - 10 - 1.5 = 1988.5 N and 1000 + 10 + 1.5 = 1011.5 E.
  DisplaySettingsFields turned = Square();
  turned.top_right.northing = 2000 - 3;
  turned.bottom_right.northing = 1980 - 3;
  turned.bottom_left.easting = 1000 + 3;
  turned.bottom_right.easting = 1020 + 3;
  const struct {
    const char* what;
    DisplaySettingsFields s;
    int w, h, rx, ry, column, row;
    std::string text;
  } cases[] = {
      {"top-left cell", Square(), 20, 20, 1, 1, 0, 0, "  Physical Grid: 2000.000000 N 1000.000000 E"},
      {"whole metres", Square(), 20, 20, 1, 1, 10, 5, "  Physical Grid: 1995.000000 N 1010.000000 E"},
      {"two readings a metre along x", Square(), 40, 20, 2, 1, 5, 2, "  Physical Grid: 1998.000000 N 1002.500000 E"},
      {"turned", turned, 20, 20, 1, 1, 10, 10, "  Physical Grid: 1988.500000 N 1011.500000 E"},
      {"under a metre wide", Square(), 1, 20, 2, 1, 0, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PhysicalStatusText(c.s, c.w, c.h, c.rx, c.ry, c.column, c.row), c.text) << c.what;
  // With the flag at 0 the text is empty although the corners still hold their values.
  DisplaySettingsFields off = Square();
  off.physical_grid_active = 0;
  EXPECT_EQ(PhysicalStatusText(off, 20, 20, 1, 1, 3, 3), "");
}

TEST(ViewGridRules, PhysicalTextIgnoresTheLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  if (!german.HasDecimalComma()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(PhysicalStatusText(Square(), 20, 20, 1, 1, 10, 5), "  Physical Grid: 1995.000000 N 1010.000000 E");
}

}  // namespace
}  // namespace tervalon
