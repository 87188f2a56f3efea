// Cut, paste and transparent paste through the internal clipboard.
#include <gtest/gtest.h>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/filters/cut_paste.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Filled;
using test::Rows;

TEST(CutPaste, FiveByFiveTwoCellsFromTheRightEdgeWritesTheLeftTwoColumns) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(8, 6, 1));
  DataGrid clip = Filled(5, 5, 9);
  ASSERT_TRUE(RunPaste(view, clip, 6, 1, false));
  // The block starts at column 6, row 1, so 9 is expected from there to the right and bottom
  // edges. Any other cell must keep its 1, which would reveal a clipped column wrapping into the
  // next row.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(view.Grid().GetValue(x, y).value, x >= 6 && y >= 1 ? 9 : 1) << x << "," << y;
  // Columns are cut to 8 - 6 = 2. Rows need no cut, since 6 - 1 = 5 is just the height of the
  // block.
  const PasteBlock b = PasteBlockAt(5, 5, 8, 6, 6, 1);
  EXPECT_EQ(b.columns, 2);
  EXPECT_EQ(b.rows, 5);
  EXPECT_EQ(view.Undo().Count(), 1);
  EXPECT_TRUE(view.History().Lines().empty());
}

TEST(CutPaste, TransparentPasteKeepsTheTargetUnderInvalidAndEmptyCells) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"1", "2", "3"}}));
  const DataGrid clip = Rows({{"7", "X", "x"}});
  ASSERT_TRUE(RunPaste(view, clip, 0, 0, true));
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"7", "2", "3"}})));
  // The plain paste over the same cells is the counterpart: invalid and empty cells of the block
  // now replace the 2 and the 3.
  ASSERT_TRUE(RunPaste(view, clip, 0, 0, false));
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"7", "X", "x"}})));
}

TEST(CutPaste, CutThenPasteAtTheSamePlaceRestores) {
  const DataGrid g = test::RandomGrid(9, 7, 3);
  MainViewModel view;
  view.Grid().CopyFrom(g);
  ViewClipboard clipboard;
  // Both ends of the span are included, so columns 2 to 6 and rows 1 to 4 make a 5 x 4 block.
  const SelectionRect sel = SpanOf(2, 1, 6, 4);
  ASSERT_TRUE(RunCut(view, sel, clipboard));
  EXPECT_EQ(clipboard.grid.Width(), 5);
  EXPECT_EQ(clipboard.grid.Height(), 4);
  for (int y = 1; y <= 4; ++y)
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(view.Grid().GetValue(x, y).state, kCellInvalid);
  EXPECT_TRUE(view.Modified());
  // The cut left invalid cells in the view, so only the clipboard can supply the old readings and
  // states. Cut and paste each add an undo step.
  ASSERT_TRUE(RunPaste(view, clipboard.grid, 2, 1, false));
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(g));
  EXPECT_EQ(view.Undo().Count(), 2);
}

TEST(CutPaste, RefusedWithoutSelectionOrTarget) {
  MainViewModel view;
  view.Grid().CopyFrom(Filled(3, 3, 1));
  ViewClipboard clipboard;
  EXPECT_FALSE(RunCut(view, kNoSelection, clipboard));
  EXPECT_FALSE(RunPaste(view, DataGrid(), 0, 0, false));
  // Column 3 is the first one beyond a grid 3 wide, so no part of the block would land.
  EXPECT_FALSE(RunPaste(view, Filled(2, 2, 5), 3, 0, false));
  EXPECT_FALSE(RunPaste(view, Filled(2, 2, 5), -1, 0, false));
  EXPECT_EQ(view.Undo().Count(), 0);
}

TEST(CutPaste, QuestionWhenAdjustedReadingsPerUnitDiffer) {
  DataGrid a = Filled(2, 2, 1), b = Filled(2, 2, 1);
  EXPECT_FALSE(PasteNeedsQuestion(a, b));
  // A difference in one direction is enough, and each direction is tried alone.
  b.read_per_v_unit_adj = 2;
  EXPECT_TRUE(PasteNeedsQuestion(a, b));
  b.read_per_v_unit_adj = 1;
  a.read_per_h_unit_adj = 4;
  EXPECT_TRUE(PasteNeedsQuestion(a, b));
}

TEST(CutPaste, TargetWithShiftAndCtrl) {
  DisplaySettingsFields s;
  s.grid_x_width = 10;
  s.grid_y_width = 5;
  const struct {
    PasteSnap snap;
    SnapAxis axis;
    int tx, ty;
  } cases[] = {
      {PasteSnap::kNone, SnapAxis::kColumns, 13, 7}, {PasteSnap::kSquare, SnapAxis::kNone, 10, 5},
      {PasteSnap::kLine, SnapAxis::kColumns, 10, 7}, {PasteSnap::kLine, SnapAxis::kRows, 13, 5},
      {PasteSnap::kLine, SnapAxis::kNone, 13, 7},
  };
  // The square holding cell 13,7 begins at 10,5. Line snapping moves only the coordinate of the
  // given axis and leaves the other where the pointer is; without an axis it moves neither.
  for (const auto& c : cases) {
    int tx = -1, ty = -1;
    PasteTarget(13, 7, c.snap, s, c.axis, tx, ty);
    EXPECT_EQ(tx, c.tx) << static_cast<int>(c.snap);
    EXPECT_EQ(ty, c.ty) << static_cast<int>(c.snap);
  }
  // A square that begins before the grid puts the block at the edge.
  s.grid_x_offset = 3;
  // With the offset 3, the square around column 1 begins at 3 - 10 = -7, and the target is held at
  // 0.
  int tx = -1, ty = -1;
  PasteTarget(1, 0, PasteSnap::kSquare, s, SnapAxis::kNone, tx, ty);
  EXPECT_EQ(tx, 0);
}

}  // namespace
}  // namespace tervalon
