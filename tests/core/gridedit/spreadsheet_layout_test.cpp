#include "core/gridedit/spreadsheet_layout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tervalon {
namespace {

TEST(SpreadsheetLayout, CellsStartAfterTheMarginAndOwnTheirTopLeftEdges) {
  const SpreadsheetLayout layout(4, 3);
  struct Case {
    SheetPoint p;
    bool on_cell;
    SheetPoint cell;
  };
  const Case cases[] = {
      {{24, 30}, false, {}},      // left margin
      {{30, 24}, false, {}},      // top margin
      {{25, 25}, true, {0, 0}},   // the first cell's corner
      {{74, 44}, true, {0, 0}},   // just inside its far corner
      {{75, 45}, true, {1, 1}},   // the next cell's corner
      {{224, 84}, true, {3, 2}},  // last cell
      {{225, 84}, false, {}},     // past the last column
      {{224, 85}, false, {}},     // past the last row
      {{-30, -10}, false, {}},    // left of and above the sheet
  };
  for (const Case& c : cases) {
    SheetPoint cell{-7, -7};
    EXPECT_EQ(layout.CellAt(c.p, cell), c.on_cell) << c.p.x << "," << c.p.y;
    if (c.on_cell) {
      EXPECT_EQ(cell, c.cell) << c.p.x << "," << c.p.y;
    }
  }
  EXPECT_EQ(SpreadsheetLayout::CellRect(3, 2), (SheetRect{175, 65, 50, 20}));
  EXPECT_EQ(SpreadsheetLayout::ColumnLeft(4), 225);
  EXPECT_EQ(SpreadsheetLayout::RowTop(3), 85);
}

TEST(SpreadsheetLayout, NearestCellClampsToTheEdges) {
  const SpreadsheetLayout layout(4, 3);
  EXPECT_EQ(layout.NearestCell({-100, -100}), (SheetPoint{0, 0}));
  EXPECT_EQ(layout.NearestCell({10, 60}), (SheetPoint{0, 1}));
  EXPECT_EQ(layout.NearestCell({5000, 5000}), (SheetPoint{3, 2}));
  EXPECT_EQ(layout.NearestCell({130, 50}), (SheetPoint{2, 1}));
}

TEST(SpreadsheetLayout, VisibleRangeCoversOnlyTheCellsTheWindowTouches) {
  const SpreadsheetLayout big(4000, 4000);
  // The window at the origin takes the margin and the first cells.
  EXPECT_EQ(big.Visible({0, 0, 400, 300}), (CellSpan{0, 0, 7, 13}));
  // A window scrolled into the middle: (1000 - 25) / 50 = 19.5 -> column 19, (1000 - 25) / 20 -> row 48.
  EXPECT_EQ(big.Visible({1000, 1000, 100, 40}), (CellSpan{19, 48, 21, 50}));
  // Exactly on cell edges: the right and bottom edges belong to the next cell.
  EXPECT_EQ(big.Visible({25, 25, 50, 20}), (CellSpan{0, 0, 0, 0}));
  // At the far end the range stops at the last cell.
  const auto s = big.ScrollSizes();
  EXPECT_EQ(big.Visible({s.total.width - 300, s.total.height - 200, 300, 200}), (CellSpan{3994, 3991, 3999, 3999}));
  // Windows that touch only margins, and empty windows.
  EXPECT_TRUE(big.Visible({0, 0, 25, 25}).IsEmpty());
  EXPECT_TRUE(big.Visible({0, 0, 0, 100}).IsEmpty());
  const SpreadsheetLayout small(2, 2);
  EXPECT_TRUE(small.Visible({125, 0, 200, 200}).IsEmpty());
  EXPECT_TRUE(SpreadsheetLayout(0, 0).Visible({0, 0, 500, 500}).IsEmpty());
  // A strip of the top margin still has its columns (their numbers are drawn there), no rows.
  EXPECT_EQ(big.VisibleColumns(100, 100), (IndexRange{1, 3}));
  EXPECT_TRUE(big.VisibleRows(0, 25).IsEmpty());
  EXPECT_EQ(big.VisibleRows(0, 26), (IndexRange{0, 0}));
}

TEST(SpreadsheetLayout, ScrollSizes) {
  const auto s = SpreadsheetLayout(40, 20).ScrollSizes();
  EXPECT_EQ(s.total, (SheetSize{2050, 450}));
  EXPECT_EQ(s.page, (SheetSize{500, 200}));
  EXPECT_EQ(s.line, (SheetSize{50, 20}));
  EXPECT_EQ(SpreadsheetLayout(4000, 4000).ScrollSizes().total, (SheetSize{200050, 80050}));
}

TEST(CellText, EmptyInvalidAndReadingsWithTheDecimalPlaces) {
  EXPECT_EQ(CellText({kCellEmpty, 0}, 1), "");
  EXPECT_EQ(CellText({kCellInvalid, 0}, 1), "X");
  struct Case {
    int32_t value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1234, 0, "12"},
      {1234, 1, "12.3"},
      {1234, 2, "12.34"},
      {1250, 0, "12"},  // half to even, as printf
      {1350, 0, "14"},
      {1256, 1, "12.6"},
      {-1234, 1, "-12.3"},
      {-4, 1, "-0.0"},  // printf keeps the sign
      {0, 2, "0.00"},
      {5, 2, "0.05"},
      {1234, 5, "12.34"},
      {1234, -1, "12"},  // clamped to 0..2
      {2147483647, 2, "21474836.47"},
  };
  for (const Case& c : cases) EXPECT_EQ(CellText({kCellValid, c.value}, c.decimals), c.text) << c.value;
}

TEST(CellText, DecimalPointIgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
  const std::string text = FormatReading(1234, 2);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "12.34");
}

TEST(SheetSelection, DragSelectsFromTheAnchorCellToThePointerCell) {
  const SpreadsheetLayout layout(10, 10);
  SheetSelection sel;
  ASSERT_TRUE(sel.Press(layout, {80, 50}));  // cell (1, 1)
  EXPECT_TRUE(sel.Span().IsEmpty());
  EXPECT_TRUE(sel.Move(layout, {81, 50}));  // same cell, not the anchor: that cell alone
  EXPECT_EQ(sel.Span(), (CellSpan{1, 1, 1, 1}));
  EXPECT_TRUE(sel.Move(layout, {30, 30}));  // up and left of the anchor: corners in order
  EXPECT_EQ(sel.Span(), (CellSpan{0, 0, 1, 1}));
  EXPECT_TRUE(sel.Move(layout, {80, 50}));  // back exactly at the anchor: none
  EXPECT_TRUE(sel.Span().IsEmpty());
  EXPECT_TRUE(sel.Move(layout, {9000, 9000}));  // past the edge: up to the last cell
  EXPECT_EQ(sel.Span(), (CellSpan{1, 1, 9, 9}));
  EXPECT_TRUE(sel.Release(layout, {180, 110}));  // released on cell (3, 4): that span stays
  EXPECT_EQ(sel.Span(), (CellSpan{1, 1, 3, 4}));
  EXPECT_FALSE(sel.Dragging());
  EXPECT_FALSE(sel.Move(layout, {300, 300}));  // no button: nothing
  EXPECT_EQ(sel.Span(), (CellSpan{1, 1, 3, 4}));
}

TEST(SheetSelection, PressClearsReleaseAtTheAnchorClearsAndPressOffCellsDoesNothing) {
  const SpreadsheetLayout layout(10, 10);
  SheetSelection sel;
  ASSERT_TRUE(sel.Press(layout, {30, 30}));
  sel.Move(layout, {200, 100});
  sel.Release(layout, {200, 100});
  ASSERT_EQ(sel.Span(), (CellSpan{0, 0, 3, 3}));
  // Off the cells: selection kept, no drag.
  EXPECT_FALSE(sel.Press(layout, {10, 10}));
  EXPECT_FALSE(sel.Press(layout, {600, 30}));
  EXPECT_FALSE(sel.Dragging());
  EXPECT_EQ(sel.Span(), (CellSpan{0, 0, 3, 3}));
  // On a cell: cleared at once.
  ASSERT_TRUE(sel.Press(layout, {130, 70}));
  EXPECT_TRUE(sel.Span().IsEmpty());
  sel.Move(layout, {230, 90});
  EXPECT_FALSE(sel.Span().IsEmpty());
  sel.Release(layout, {130, 70});
  EXPECT_TRUE(sel.Span().IsEmpty());
}

}  // namespace
}  // namespace tervalon
