/*
 * Checks the edits of a sheet on small grids: shift, fill, cut, copy, paste and changes to one
 * cell, and besides them the confirmation texts, the print scale and the setting behind the
 * question. Several edits have a partner that counts the cells about to change; it has to be asked
 * before the edit, because the edit alters the grid it looks at. Grids are filled with numbers
 * worked out from the coordinates, so a value found after an edit tells which cell it came from.
 * No test leaves state behind for another.
 */
#include "core/gridedit/sheet_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/app_settings.h"
#include "core/display/view_doc_model.h"
#include "core/platform/settings_store.h"

namespace tervalon {
namespace {

// A w x h grid whose cell (x, y) holds 100 * (10 * y + x) + 1, so every cell differs and none is 0.
DataGrid Numbered(int w, int h) {
  // The values stay distinct for widths up to 10: with x = 10, cell (10, 0) would hold 1001, the
  // same as (0, 1). Cell (3, 2) holds 100 * 23 + 1 = 2301.
  DataGrid g;
  EXPECT_TRUE(g.Allocate(w, h, 1, 1));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetValue(x, y, 100 * (10 * y + x) + 1, kCellValid);
  return g;
}

// What a shift must give, worked out from an untouched copy: the block lands at its new place and
// the cells it left that it does not cover again are empty.
DataGrid ShiftedCopy(const DataGrid& g, const CellSpan& s, int dx, int dy) {
  DataGrid r;
  r.CopyFrom(g);
  // The block is emptied before anything is written. A block that moves by less than its size
  // lands partly on cells it leaves, and emptying afterwards would wipe out readings just placed
  // there.
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) r.SetValue(x, y, 0, kCellEmpty);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) {
      // Reads go to g, since r has already lost the block. The pointer is used without a null
      // test, so the span and its destination must both lie inside the grid.
      const DataPoint* p = g.PointAt(x, y);
      r.SetValue(x + dx, y + dy, p->value, p->state);
    }
  return r;
}

// Compares sizes first, so b is never asked for a cell beyond its edge. GetValue gives 0 for an
// invalid cell even if a reading is stored with it, so two grids that differ only in such a hidden
// reading count as the same.
bool SameCells(const DataGrid& a, const DataGrid& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetValue(x, y) != b.GetValue(x, y)) return false;
  return true;
}

TEST(SheetShift, RefusesAtEveryEdgeAndMovesOverlappingBlocksWithoutLosingCells) {
  struct Case {
    const char* what;
    CellSpan span;
    // Positive dx goes right and positive dy goes down. The case with 2147483647 starts at column
    // 0, so the new column still fits an int, but adding one more to it would overflow; an edge
    // check has to cope with that.
    int dx, dy;
    ShiftCheck check;
  };
  // A 6 x 5 grid.
  const Case cases[] = {
      {"no shift", {1, 1, 2, 2}, 0, 0, ShiftCheck::kNoShift},
      {"2 x 2 at the right edge, right", {4, 1, 5, 2}, 1, 0, ShiftCheck::kOverEdge},
      {"at the left edge, left", {0, 1, 1, 2}, -1, 0, ShiftCheck::kOverEdge},
      {"at the top edge, up", {2, 0, 3, 1}, 0, -1, ShiftCheck::kOverEdge},
      {"at the bottom edge, down", {2, 3, 3, 4}, 0, 1, ShiftCheck::kOverEdge},
      {"right beyond the grid by a lot", {0, 0, 0, 0}, 2147483647, 0, ShiftCheck::kOverEdge},
      {"up to the edge, right", {1, 1, 3, 2}, 2, 0, ShiftCheck::kOk},
      {"overlapping, right", {1, 1, 3, 3}, 1, 0, ShiftCheck::kOk},
      {"overlapping, left", {1, 1, 3, 3}, -1, 0, ShiftCheck::kOk},
      {"overlapping, down", {1, 1, 3, 3}, 0, 1, ShiftCheck::kOk},
      {"overlapping, up", {1, 1, 3, 3}, 0, -1, ShiftCheck::kOk},
      {"overlapping, down right", {1, 1, 3, 3}, 1, 1, ShiftCheck::kOk},
      {"overlapping, up left", {1, 1, 3, 3}, -1, -1, ShiftCheck::kOk},
      {"overlapping, down left", {1, 1, 3, 3}, -1, 1, ShiftCheck::kOk},
      {"overlapping, up right", {1, 1, 3, 3}, 1, -1, ShiftCheck::kOk},
      {"a whole row down by one", {0, 0, 5, 0}, 0, 1, ShiftCheck::kOk},
      {"apart from itself", {0, 0, 1, 1}, 3, 2, ShiftCheck::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataGrid g = Numbered(6, 5);
    // Both marked cells lie inside the block {1, 1, 3, 3} that the overlapping cases move.
    g.SetValue(2, 2, 0, kCellInvalid);  // states move with the readings
    g.SetValue(3, 1, 0, kCellEmpty);
    DataGrid expected;
    // Worked out only for shifts that are allowed, because ShiftedCopy does no bounds check of its
    // own.
    if (c.check == ShiftCheck::kOk) expected = ShiftedCopy(g, c.span, c.dx, c.dy);
    DataGrid before;
    before.CopyFrom(g);
    EXPECT_EQ(CheckShift(g, c.span, c.dx, c.dy), c.check);
    // Asked while g is still unshifted. Moving {1, 1, 3, 3} left by one touches 12 cells, but (3,
    // 1) was empty and is left empty, so 11 change.
    const int64_t changes = CellsChangedByShift(g, c.span, c.dx, c.dy);
    EXPECT_EQ(ShiftSpan(g, c.span, c.dx, c.dy), c.check == ShiftCheck::kOk);
    if (c.check == ShiftCheck::kOk) {
      EXPECT_TRUE(SameCells(g, expected));
    } else {
      EXPECT_TRUE(SameCells(g, before));
      EXPECT_EQ(changes, 0);
    }
    // The count asked about is what really changed.
    int64_t differ = 0;
    // Goes over the whole 6 x 5 grid, so a stray write outside the block and its destination would
    // show up too. Each comparison adds 0 or 1.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) differ += g.GetValue(x, y) != before.GetValue(x, y);
    EXPECT_EQ(changes, differ);
  }
  EXPECT_EQ(ShiftCheckMessage(ShiftCheck::kOverEdge), "ERROR: Shift goes over edge of grid");
  EXPECT_EQ(ShiftCheckMessage(ShiftCheck::kNoShift), "No shift Set");
  EXPECT_EQ(ShiftCheckMessage(ShiftCheck::kOk), "");
}

TEST(SheetShift, RightByThreeLeavesThreeEmptyColumnsOnTheLeft) {
  DataGrid g = Numbered(8, 3);
  // The block is columns 0 to 3 and lands on 3 to 6. Column 3 is both source and destination: its
  // old readings must reach column 6 before those of column 0 replace them.
  ASSERT_TRUE(ShiftSpan(g, {0, 0, 3, 2}, 3, 0));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(g.GetValue(x, y).state, kCellEmpty) << x << "," << y;
    for (int x = 3; x < 7; ++x) EXPECT_EQ(g.GetValue(x, y).value, 100 * (10 * y + x - 3) + 1) << x << "," << y;
    EXPECT_EQ(g.GetValue(7, y).value, 100 * (10 * y + 7) + 1);  // outside the block, untouched
  }
}

TEST(SheetEdit, DeleteAndInvalidFillTheSpanCutToTheGrid) {
  DataGrid g = Numbered(4, 4);
  // In a 4 x 4 grid the span is cut to columns and rows 2 to 3, which gives four cells.
  EXPECT_EQ(CellsChangedBy(g, {2, 2, 9, 9}, SheetEditKind::kInvalid), 4);
  ASSERT_TRUE(FillSpan(g, {2, 2, 9, 9}, kCellInvalid));
  EXPECT_EQ(g.GetValue(3, 3), (CellValue{kCellInvalid, 0}));
  EXPECT_EQ(g.GetValue(1, 1).state, kCellValid);
  EXPECT_EQ(CellsChangedBy(g, {1, 1, 3, 3}, SheetEditKind::kInvalid), 5);  // four were invalid already
  ASSERT_TRUE(FillSpan(g, {0, 0, 0, 3}, kCellEmpty));
  EXPECT_EQ(g.GetValue(0, 2), (CellValue{kCellEmpty, 0}));
  // The cells of column 0 are empty already, so deleting them again changes nothing.
  EXPECT_EQ(CellsChangedBy(g, {0, 0, 0, 3}, SheetEditKind::kDelete), 0);
  // Refused fills: a span with no cells, a span wholly outside the grid, and a state that would
  // need a reading.
  EXPECT_FALSE(FillSpan(g, {}, kCellEmpty));
  EXPECT_FALSE(FillSpan(g, {5, 5, 6, 6}, kCellEmpty));
  EXPECT_FALSE(FillSpan(g, {0, 0, 1, 1}, kCellValid));
}

TEST(SheetEdit, CutEmptiesTheCellsWhereAMainViewCutMakesThemInvalid) {
  DataGrid g = Numbered(5, 4);
  g.SetValue(2, 1, 0, kCellInvalid);
  ViewClipboard clip;
  // The invalid cell (2, 1) counts as well, since the cut turns it from invalid to empty.
  EXPECT_EQ(CellsChangedBy(g, {1, 1, 2, 2}, SheetEditKind::kCut), 4);
  ASSERT_TRUE(CutSpan(g, {1, 1, 2, 2}, clip));
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 2; ++x) EXPECT_EQ(g.GetValue(x, y), (CellValue{kCellEmpty, 0})) << x << "," << y;
  ASSERT_EQ(clip.grid.Width(), 2);
  ASSERT_EQ(clip.grid.Height(), 2);
  // Clipboard cell (0, 0) comes from grid cell (1, 1): 100 * 11 + 1 = 1101.
  EXPECT_EQ(clip.grid.GetValue(0, 0).value, 1101);
  EXPECT_EQ(clip.grid.GetValue(1, 0).state, kCellInvalid);
  // Pasting back where it came from restores the cells, the invalid one included.
  ASSERT_TRUE(PasteAt(g, clip.grid, 1, 1));
  EXPECT_TRUE(SameCells(g, [] {
    DataGrid r = Numbered(5, 4);
    r.SetValue(2, 1, 0, kCellInvalid);
    return r;
  }()));
}

TEST(SheetEdit, CopyRemakesTheClipboardGridOnlyWhenSizeOrReadingsPerUnitDiffer) {
  DataGrid g = Numbered(6, 6);
  g.read_per_h_unit = 2;
  g.read_per_h_unit_adj = 4;
  ViewClipboard clip;
  clip.settings.low_value = -77;  // the spreadsheet leaves these as the last view copy set them
  clip.order.start_point = 3;
  ASSERT_TRUE(CopySpan(g, {1, 1, 3, 2}, clip));
  EXPECT_EQ(clip.grid.Width(), 3);
  EXPECT_EQ(clip.grid.Height(), 2);
  EXPECT_EQ(clip.grid.read_per_h_unit, 2);
  EXPECT_EQ(clip.grid.read_per_h_unit_adj, 4);
  // Clipboard cell (2, 1) is grid cell (3, 2), as the span starts at (1, 1).
  EXPECT_EQ(clip.grid.GetValue(2, 1).value, 2301);
  EXPECT_EQ(clip.settings.low_value, -77);
  EXPECT_EQ(clip.order.start_point, 3);

  // Same size and fields: the cells are written into the grid that is there.
  const DataPoint* cells = clip.grid.Cells().data();
  // Taken from another place in the grid, so the new readings prove that the cells were rewritten
  // although their storage stayed.
  ASSERT_TRUE(CopySpan(g, {3, 4, 5, 5}, clip));
  EXPECT_EQ(clip.grid.Cells().data(), cells);
  EXPECT_EQ(clip.grid.GetValue(0, 0).value, 4301);

  // Another readings-per-unit field: made anew with the grid's fields, though the size is the same.
  g.read_per_v_unit_adj = 2;
  ASSERT_TRUE(CopySpan(g, {0, 0, 2, 1}, clip));
  EXPECT_EQ(clip.grid.read_per_v_unit_adj, 2);
  EXPECT_EQ(clip.grid.GetValue(0, 0).value, 1);

  // Nothing to copy: the clipboard stays.
  EXPECT_FALSE(CopySpan(g, {}, clip));
  EXPECT_FALSE(CopySpan(g, {7, 7, 8, 8}, clip));
  EXPECT_EQ(clip.grid.Width(), 3);
}

TEST(SheetEdit, PasteIsCutDownAtTheRightAndBottomEdges) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(8, 6, 1, 1));
  DataGrid clip = Numbered(5, 5);
  clip.SetValue(0, 0, 0, kCellInvalid);
  clip.SetValue(1, 0, 0, kCellEmpty);
  // A reading is put where the empty clipboard cell will land. Without it that paste would put
  // empty over empty, and the count below would be 5, not 6.
  g.SetValue(7, 3, 999, kCellValid);
  EXPECT_EQ(PasteSpan(g, clip, 6, 3), (CellSpan{6, 3, 7, 5}));  // two columns and three rows are left
  EXPECT_EQ(CellsChangedByPaste(g, clip, 6, 3), 6);
  ASSERT_TRUE(PasteAt(g, clip, 6, 3));
  EXPECT_EQ(CellsChangedByPaste(g, clip, 6, 3), 0);
  EXPECT_EQ(g.GetValue(6, 3).state, kCellInvalid);
  EXPECT_EQ(g.GetValue(7, 3).state, kCellEmpty);  // an empty clipboard cell is pasted too
  // Column 7 and row 5 are one right of and two below the paste corner, so this is clipboard cell
  // (1, 2): 100 * 21 + 1.
  EXPECT_EQ(g.GetValue(7, 5).value, 2101);
  EXPECT_EQ(g.GetValue(5, 3).state, kCellEmpty);
  // At the top left the whole block fits.
  EXPECT_EQ(PasteSpan(g, clip, 0, 0), (CellSpan{0, 0, 4, 4}));
  // Column 8 is just past the last one, so no cell is left to paste on. A negative corner and a
  // clipboard without cells are refused as well.
  EXPECT_TRUE(PasteSpan(g, clip, 8, 0).IsEmpty());
  EXPECT_FALSE(PasteAt(g, clip, -1, 0));
  EXPECT_FALSE(PasteAt(g, DataGrid(), 0, 0));
}

TEST(SheetEdit, DoubleClickTogglesEmptyAndInvalidAndLeavesReadings) {
  struct Case {
    int32_t state;
    int32_t value;
    bool changes;
    CellValue after;
  };
  const Case cases[] = {
      {kCellEmpty, 0, true, {kCellInvalid, 0}},
      {kCellInvalid, 0, true, {kCellEmpty, 0}},
      {kCellInvalid, 1234, true, {kCellEmpty, 0}},  // the reading typed with an invalid mark goes too
      {kCellValid, 1234, false, {kCellValid, 1234}},
  };
  for (const Case& c : cases) {
    DataGrid g;
    ASSERT_TRUE(g.Allocate(2, 2, 1, 1));
    g.SetValue(1, 1, c.value, c.state);
    EXPECT_EQ(ToggleCell(g, 1, 1), c.changes) << c.state;
    EXPECT_EQ(g.GetValue(1, 1), c.after) << c.state;
    // GetValue hides a reading stored with an invalid mark, so the stored value is read directly
    // to show that 1234 is really gone.
    EXPECT_EQ(g.PointAt(1, 1)->value, c.after.value) << c.state;
  }
  DataGrid g = Numbered(2, 2);
  EXPECT_FALSE(ToggleCell(g, 2, 0));
  // A reading left alone, then made invalid, then double-clicked: empty.
  EXPECT_FALSE(ToggleCell(g, 0, 0));
  ASSERT_TRUE(FillSpan(g, {0, 0, 0, 0}, kCellInvalid));
  EXPECT_TRUE(ToggleCell(g, 0, 0));
  EXPECT_EQ(g.GetValue(0, 0).state, kCellEmpty);
}

TEST(SheetEdit, SetCellKeepsTheReadingTypedWithAnInvalidMark) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(3, 3, 1, 1));
  ASSERT_TRUE(SetCell(g, 1, 2, {-250, kCellValid, 0}));
  EXPECT_EQ(g.GetValue(1, 2), (CellValue{kCellValid, -250}));
  ASSERT_TRUE(SetCell(g, 1, 2, {1234, kCellInvalid, 0}));
  EXPECT_EQ(g.GetValue(1, 2), (CellValue{kCellInvalid, 0}));  // no calculation sees it
  EXPECT_EQ(g.PointAt(1, 2)->value, 1234);                    // the dialog shows it again
  // Column 3 is outside the grid, and the empty state is not accepted here; emptying goes through
  // FillSpan or ToggleCell.
  EXPECT_FALSE(SetCell(g, 3, 0, {1, kCellValid, 0}));
  EXPECT_FALSE(SetCell(g, 0, 0, {1, kCellEmpty, 0}));
}

TEST(SheetEdit, QuestionsNameHowManyCellsChange) {
  EXPECT_EQ(SheetQuestionText(SheetQuestion::kInvalid, 12), "Set 12 cells to invalid? This cannot be undone.");
  // A count of one takes the singular "cell".
  EXPECT_EQ(SheetQuestionText(SheetQuestion::kDelete, 1), "Delete the contents of 1 cell? This cannot be undone.");
  EXPECT_EQ(SheetQuestionText(SheetQuestion::kCut, 4), "Copy the selection and empty 4 cells? This cannot be undone.");
  EXPECT_EQ(SheetQuestionText(SheetQuestion::kShift, 6),
            "Shift the selection, changing 6 cells? This cannot be undone.");
  EXPECT_EQ(SheetQuestionText(SheetQuestion::kPaste, 2), "Paste over 2 cells? This cannot be undone.");
  EXPECT_EQ(SpanCells({1, 1, 3, 2}), 6);
  EXPECT_EQ(SpanCells({}), 0);
}

TEST(SheetPrint, TheWholeSheetWithItsMarginsFitsThePrintableArea) {
  struct Case {
    int width, height, columns, rows;
    double scale;
  };
  const Case cases[] = {
      {4700, 7000, 20, 20, 4700.0 / 1050},                  // width decides; the scaled margins fit too
      {4700, 1000, 20, 20, 1000.0 / 450},                   // height decides
      {1050, 450, 20, 20, 1.0},                             // exactly the screen size
      {100, 100, 32767, 32767, 100.0 / (32767 * 50 + 50)},  // the largest grid still fits
      {0, 100, 5, 5, 1e-6},                                 // a page of no width
      {4700, 7000, 0, 5, 1.0},
  };
  for (const Case& c : cases) {
    // The sheet measures columns * 50 + 50 by rows * 20 + 50, and the smaller of the two ratios
    // wins. For 20 x 20 on 4700 x 7000 that is 4700 / 1050, about 4.48, against 7000 / 450, about
    // 15.6. A page without width gives 1e-6 and a sheet without columns gives 1.
    const double s = SheetPrintScale(c.width, c.height, c.columns, c.rows);
    EXPECT_DOUBLE_EQ(s, c.scale) << c.width << " x " << c.height;
    // The fit is not asked of those two special cases: a scale of 1e-6 is still wider than a page
    // of width 0. The small allowance below takes up floating-point rounding.
    if (c.columns > 0 && c.width > 0) {
      EXPECT_LE(s * (c.columns * 50 + 50), c.width + 1e-9);
      EXPECT_LE(s * (c.rows * 20 + 50), c.height + 1e-9);
    }
  }
}

TEST(SheetEdit, TheQuestionBeforeEditsIsOnUnlessTheUserTurnedItOff) {
  MemorySettingsStore store;
  OptionsBlock options;
  // Nothing has been saved in the store yet, so this shows the default.
  LoadSettings(store, options);
  EXPECT_EQ(options.confirm_sheet_edits, 1);
  options.confirm_sheet_edits = 0;
  SaveSettings(store, options);
  // A fresh block is loaded, so the 0 can only have come through the store.
  OptionsBlock back;
  LoadSettings(store, back);
  EXPECT_EQ(back.confirm_sheet_edits, 0);
  EXPECT_EQ(OptionsBlock(back).confirm_sheet_edits, 0);  // copies carry it
}

}  // namespace
}  // namespace tervalon
