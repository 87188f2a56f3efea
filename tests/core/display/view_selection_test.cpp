/*
 * Checks the mouse selection of a view and the commands that act on it: snapping, status and
 * measuring texts, copying, clipping the value range, the display grid, magnification and
 * statistics. A ViewSelection is driven in the order Press, Move, Release; Press records the
 * start, Move forms the rectangle from the layout and any snapping, and Release ends the drag.
 * Rectangles are inclusive and may reach past the grid after snapping, so the functions that read
 * cells have to cut them to what exists. Data values are whole hundredths throughout, and the
 * texts count columns and rows from 1.
 */
#include "core/display/view_selection.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/display/view_doc_model.h"
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/display_settings.h"
#include "core/model/options_block.h"

namespace tervalon {
namespace {

// A screen layout without display-grid gaps or margins: cells of `cell` pixels (times the aspect),
// so column i covers x = i cw .. i cw + cw - 1.
ViewLayout Plain(int w, int h, int rph, int rpv, int gw, int gox, int gh = 20, int goy = 0, int cell = 10) {
  // The square size and offset are filled in although no gaps are drawn, because snapping reads
  // them from the layout's settings.
  DisplaySettings s;
  s.cell_size = static_cast<int16_t>(cell);
  s.grid_x_width = static_cast<int16_t>(gw);
  s.grid_x_offset = static_cast<int16_t>(gox);
  s.grid_y_width = static_cast<int16_t>(gh);
  s.grid_y_offset = static_cast<int16_t>(goy);
  return ViewLayout(GridShape{w, h, rph, rpv, rph, rpv}, s, ViewOptions{}, ScreenSurface(4));
}

// Drags from the middle of cell (c0, r0) to the middle of cell (c1, r1) and releases there.
SelectionRect Drag(ViewSelection& sel, const ViewLayout& l, const DataOrder& order, int c0, int r0, int c1, int r1,
                   bool shift, bool ctrl) {
  const Rect a = l.CellBounds(c0, r0), b = l.CellBounds(c1, r1);
  sel.Press(l, a.left + 1, a.top + 1, shift, ctrl);
  // Move is what builds the rectangle; Release at a point other than the start leaves it as it is.
  // Without this call the helper would return whatever was selected before.
  sel.Move(l, order, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  sel.Release((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  return sel.Selection();
}

// Both ends grow outwards to whole squares. Columns 25 to 27 lie in square 20 to 39, or 25 to 44
// with offset 5, and rows 2 to 13 touch two squares of 10, so they become 0 to 19. A drag from
// right to left gives the same result, and the short first square, columns 0 to 4, counts as a
// square.
TEST(ViewSelection, ShiftDragSnapsToDisplayGridSquares) {
  struct Case {
    int gw, gox, width;
    int c0, c1;
    int left, right;
  };
  for (const Case& c : {Case{20, 0, 60, 25, 27, 20, 39}, Case{20, 5, 60, 25, 27, 25, 44},
                        Case{20, 0, 30, 25, 27, 20, 39},  // ends beyond a grid 30 columns wide
                        Case{20, 0, 60, 27, 25, 20, 39}, Case{20, 0, 60, 3, 45, 0, 59}, Case{20, 5, 60, 2, 6, 0, 24},
                        Case{20, -5, 60, 16, 20, 15, 34}}) {
    const ViewLayout l = Plain(c.width, 30, 1, 1, c.gw, c.gox, 10, 0);
    ViewSelection sel;
    EXPECT_EQ(Drag(sel, l, DataOrder{}, c.c0, 2, c.c1, 13, true, false), (SelectionRect{c.left, 0, c.right, 19}))
        << c.gw << " " << c.gox << " " << c.c0 << ".." << c.c1;
  }
  // Without Shift the drag keeps its cells.
  ViewSelection sel;
  EXPECT_EQ(Drag(sel, Plain(60, 30, 1, 1, 20, 0), DataOrder{}, 27, 13, 25, 2, false, false),
            (SelectionRect{25, 2, 27, 13}));
}

// Columns snap when readings are denser along x, rows when they are denser along y. Columns 3 to 7
// become 0 to 39, one square of 40, so the single flag is set; 3 to 45 become 0 to 79, two
// squares, and it is not.
TEST(ViewSelection, CtrlDragSnapsAlongTheTraverses) {
  DataOrder along_x;
  along_x.set = 1;
  along_x.horizontal = 1;
  DataOrder along_y = along_x;
  along_y.horizontal = 0;
  struct Case {
    int rph, rpv;
    DataOrder order;
    int c0, r0, c1, r1;
    SelectionRect rect;
    bool single;
  };
  for (const Case& c : {
           // 4 x 1 readings per metre: only the columns snap; squares 40 x 10 cells
           Case{4, 1, DataOrder{}, 3, 1, 7, 2, {0, 1, 39, 2}, true},
           Case{4, 1, DataOrder{}, 3, 1, 45, 2, {0, 1, 79, 2}, false},
           // 1 x 4: only the rows snap
           Case{1, 4, DataOrder{}, 3, 11, 7, 12, {3, 10, 7, 19}, true},
           // equal readings per unit: the data order decides, and without one nothing snaps
           Case{2, 2, DataOrder{}, 3, 1, 7, 2, {3, 1, 7, 2}, false},
           Case{2, 2, along_x, 3, 1, 7, 2, {0, 1, 39, 2}, true},
           Case{2, 2, along_y, 3, 1, 7, 2, {3, 0, 7, 9}, true},
       }) {
    // Cells of 2 pixels, rather than 10, keep the stretched layouts small; the snapping works in
    // cells and does not depend on this.
    const ViewLayout l = Plain(100, 30, c.rph, c.rpv, 40, 0, 10, 0, 2);
    ViewSelection sel;
    EXPECT_EQ(Drag(sel, l, c.order, c.c0, c.r0, c.c1, c.r1, false, true), c.rect) << c.rph << "x" << c.rpv;
    EXPECT_EQ(sel.SingleSquare(), c.single) << c.rph << "x" << c.rpv;
  }
  // The first square of an offset grid is narrower than a square: not a single square.
  const LineSnapResult r = LineSnap({1, 0, 2, 0}, SnapAxis::kColumns, Plain(100, 30, 4, 1, 40, 5).Settings());
  EXPECT_EQ(r.rect, (SelectionRect{0, 0, 4, 0}));
  EXPECT_FALSE(r.single_square);
  // Another drag clears the flag.
  ViewSelection sel;
  const ViewLayout l = Plain(100, 30, 4, 1, 40, 0, 10, 0, 2);
  Drag(sel, l, DataOrder{}, 3, 1, 7, 2, false, true);
  ASSERT_TRUE(sel.SingleSquare());
  // This Shift drag also ends up covering exactly one square, columns 0 to 39 and rows 0 to 9, yet
  // the flag stays clear because it belongs to the Ctrl drag.
  Drag(sel, l, DataOrder{}, 3, 1, 7, 2, true, false);
  EXPECT_FALSE(sel.SingleSquare());
}

// In the results checked here, Press, Move and Release return true when the selection changed and
// false when it stayed as it was. The first Press finds nothing to remove and returns false, while
// the Move after it creates a selection and returns true.
TEST(ViewSelection, ClicksAndDragsWithoutMovement) {
  const ViewLayout l = Plain(30, 20, 1, 1, 20, 0);
  const DataOrder order;
  ViewSelection sel;
  // A drag of one pixel inside one cell selects that cell.
  EXPECT_FALSE(sel.Press(l, 55, 35, false, false));
  EXPECT_TRUE(sel.Dragging());
  EXPECT_TRUE(sel.Move(l, order, 56, 35));
  EXPECT_FALSE(sel.Release(56, 35));
  EXPECT_EQ(sel.Selection(), (SelectionRect{5, 3, 5, 3}));
  EXPECT_FALSE(sel.Dragging());
  // A drag that ends on the pixel where it began leaves no selection.
  sel.Press(l, 55, 35, false, false);
  sel.Move(l, order, 95, 75);
  EXPECT_EQ(sel.Selection(), (SelectionRect{5, 3, 9, 7}));
  // Movement is judged by pixel, not by cell: (56, 35) above selected the cell, but the exact
  // starting pixel gives no selection at all, even after the drag had covered several cells.
  EXPECT_TRUE(sel.Move(l, order, 55, 35));
  EXPECT_TRUE(sel.Selection().IsNone());
  // A click without movement removes the selection.
  sel.Set({1, 1, 4, 4});
  // The modified mark belongs to the old selection, so Press drops it at once, before Release
  // decides whether the selection itself goes.
  sel.SetModified(true);
  sel.Press(l, 55, 35, false, false);
  EXPECT_FALSE(sel.Modified());
  EXPECT_TRUE(sel.Release(55, 35));
  EXPECT_TRUE(sel.Selection().IsNone());
  // A press off the grid removes the selection and ends any drag (here one whose release was lost).
  sel.Press(l, 55, 35, false, false);
  ASSERT_TRUE(sel.Dragging());
  sel.Set({1, 1, 4, 4});
  // The grid ends at x 299, so 300 is the first pixel outside. The drag has to end here too, or
  // the following Move would select from the old starting point.
  EXPECT_TRUE(sel.Press(l, 300, 35, false, false));
  EXPECT_FALSE(sel.Dragging());
  EXPECT_FALSE(sel.Move(l, order, 20, 20));
  EXPECT_TRUE(sel.Selection().IsNone());
  // Dragging past the grid's edge clamps to the last cell.
  sel.Press(l, 255, 155, false, false);
  sel.Move(l, order, 5000, 5000);
  // The start is column 255 / 10 = 25 and row 155 / 10 = 15. An unsnapped drag stays within the
  // grid, unlike the snapped ones above.
  EXPECT_EQ(sel.Selection(), (SelectionRect{25, 15, 29, 19}));
}

TEST(ViewSelection, SelectAll) {
  EXPECT_EQ(SelectAll(GridShape{30, 20}), (SelectionRect{0, 0, 29, 19}));
  // A grid without columns has no last cell, so the result is no selection instead of a rectangle
  // ending at column -1.
  EXPECT_TRUE(SelectAll(GridShape{0, 20}).IsNone());
  ViewSelection sel;
  sel.Set(SelectAll(GridShape{3, 2}));
  EXPECT_TRUE(sel.Selection().Contains(2, 1));
  EXPECT_FALSE(sel.Selection().Contains(3, 1));
  // No selection contains no cell, not even (-1, -1), so callers can ask without testing IsNone
  // first.
  EXPECT_FALSE(kNoSelection.Contains(-1, -1));
}

// Each value tells where it came from: column 25, row 2 holds 2502. A copied or displayed value
// therefore shows at once whether the right cell was read.
DataGrid Filled(int w, int h, int rph = 1, int rpv = 1) {
  DataGrid g;
  g.Allocate(w, h, rph, rpv);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetValue(x, y, 100 * x + y, kCellValid);
  return g;
}

// Pixel (35, 45) is column 3, row 2, shown as 4 and 3; the metres come from the shown number, 4 /
// 2 = 2.00. Invalid and empty cells both read X. Off the grid the cell part is dropped and the
// selection, if there is one, stands alone.
TEST(ViewSelection, StatusText) {
  DataGrid grid = Filled(30, 20, 2, 1);  // cells 10 x 20 pixels
  grid.SetValue(4, 4, 0, kCellInvalid);
  grid.SetValue(5, 4, 0, kCellEmpty);
  grid.SetValue(3, 2, 1234, kCellValid);
  DisplaySettings s;
  const ViewLayout l(grid, s, OptionsBlock{}, ScreenSurface(4));
  struct Case {
    int px, py;
    SelectionRect selection;
    std::string text;
  };
  for (const Case& c : {
           Case{35, 45, kNoSelection, "X:  4 (2.00m)  Y:  3 (3.00m)  DATA: 12.34  "},
           Case{35, 45, {0, 0, 1, 1}, "X:  4 (2.00m)  Y:  3 (3.00m)  DATA: 12.34  SELECTION: (1,1)->(2,2) (2 x 2)"},
           Case{45, 85, kNoSelection, "X:  5 (2.50m)  Y:  5 (5.00m)  DATA: X  "},
           Case{55, 85, kNoSelection, "X:  6 (3.00m)  Y:  5 (5.00m)  DATA: X  "},
           Case{115, 399, kNoSelection, "X: 12 (6.00m)  Y: 20 (20.00m)  DATA: 11.19  "},
           Case{300, 45, {2, 3, 11, 4}, "SELECTION: (3,4)->(12,5) (10 x 2)"},
           Case{300, 45, kNoSelection, ""},
       }) {
    EXPECT_EQ(StatusText(l, grid, c.selection, c.px, c.py), c.text) << c.px << "," << c.py;
  }
  // The physical position follows when the view has a physical grid.
  EXPECT_EQ(StatusText(l, grid, kNoSelection, 5, 5, "E: 1"), "X:  1 (0.50m)  Y:  1 (1.00m)  DATA: 0.00  ");
  s.physical_grid_active = 1;
  // A new layout is built once the flag is set, because the text looks at the layout's settings.
  // The same position text was ignored by the layout above, and off the grid it is left out here
  // as well.
  const ViewLayout p(grid, s, OptionsBlock{}, ScreenSurface(4));
  EXPECT_EQ(StatusText(p, grid, kNoSelection, 5, 5, "E: 1"), "X:  1 (0.50m)  Y:  1 (1.00m)  DATA: 0.00  E: 1");
  EXPECT_EQ(StatusText(p, grid, kNoSelection, 500, 5, "E: 1"), "");

  // Under a German locale the numbers keep their points.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  EXPECT_EQ(StatusText(l, grid, kNoSelection, 35, 45), "X:  4 (2.00m)  Y:  3 (3.00m)  DATA: 12.34  ");
  EXPECT_EQ(DistanceText(2.5), "Distance is 2.5 metres");
  std::setlocale(LC_ALL, old.c_str());
}

// Screen y grows downwards, so (110, 90) is up and to the right. The angle is taken clockwise from
// the axis that begins the line's quarter, which keeps it within 0 to 90: for (110, 80) that is
// atan(10 / 20) = 26.6, rounded to 27. Two equal points give 0.
TEST(ViewSelection, MeasureAngle) {
  struct Case {
    int x2, y2;
    long degrees;
  };
  for (const Case& c : {Case{110, 90, 45}, Case{110, 100, 0}, Case{90, 110, 45}, Case{100, 90, 0}, Case{100, 100, 0},
                        Case{110, 80, 27},   // up and right, from the upward axis
                        Case{110, 120, 63},  // down and right, from the rightward axis
                        Case{90, 120, 27},   // down and left, from the downward axis
                        Case{80, 90, 27},    // up and left, from the leftward axis
                        Case{101, 0, 1}}) {  // 0.57 degrees rounds up
    EXPECT_EQ(MeasureAngle(100, 100, c.x2, c.y2), c.degrees) << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(AngleText(45), "Acute Angle (Clockwise) = 45");
}

// Pixels are turned into metres separately along x and y before the two are combined. With 2 x 2
// readings and cells of 10, a metre is 20 pixels, so 30 across and 40 down are 1.5 m and 2 m,
// giving 2.5. The ends are not snapped to cells: one pixel in a cell of 3 is 0.3 m.
TEST(ViewSelection, MeasureDistance) {
  struct Case {
    int rph, rpv, cell;
    int x2, y2;
    std::string text;
  };
  for (const Case& c :
       {Case{2, 2, 10, 140, 100, "Distance is 2.0 metres"}, Case{2, 2, 10, 130, 140, "Distance is 2.5 metres"},
        Case{4, 1, 10, 100, 180, "Distance is 2.0 metres"},  // cells 10 x 40: 40 pixels a metre
        Case{1, 1, 3, 100, 101, "Distance is 0.3 metres"}, Case{1, 1, 10, 100, 100, "Distance is 0.0 metres"}}) {
    const ViewLayout l = Plain(50, 50, c.rph, c.rpv, 20, 0, 20, 0, c.cell);
    EXPECT_EQ(DistanceText(MeasureDistance(l, 100, 100, c.x2, c.y2)), c.text) << c.x2 << "," << c.y2;
  }
}

// The cases with a width fit (width + offset - first) % width, where the remainder keeps the sign:
// 20 + 0 - 25 = -5, but 20 + 0 - 3 = 17. A negative offset is therefore a normal result and the
// layout must accept it. With width 0 there is nothing to divide by and the offset is kept.
TEST(ViewSelection, CopyMovesTheDisplayGridOffset) {
  struct Case {
    int16_t width, offset;
    int first;
    int16_t copied;
  };
  for (const Case& c : {Case{20, 0, 25, -5}, Case{20, 5, 25, 0}, Case{20, 0, 0, 0}, Case{20, 0, 40, 0},
                        Case{20, 0, 3, 17}, Case{20, 5, 2, 3}, Case{20, -5, 30, -15}, Case{0, 7, 3, 7}}) {
    EXPECT_EQ(CopiedGridOffset(c.width, c.offset, c.first), c.copied) << c.width << " " << c.offset << " " << c.first;
  }
  // With -5 the grid line still falls between the readings that were columns 39 and 40.
  EXPECT_EQ(SquareOfCell(39 - 25, 20, -5), 0);
  EXPECT_EQ(SquareOfCell(40 - 25, 20, -5), 1);
}

TEST(ViewSelection, CopyToTheInternalClipboard) {
  DataGrid grid = Filled(30, 30, 4, 1);
  grid.SetValue(26, 3, 0, kCellInvalid);
  DisplaySettings s;
  s.grid_x_width = 20;
  s.grid_y_width = 10;
  s.palette = 3;
  DataOrder order;
  order.set = 1;
  order.start_point = kStartBottomRight;
  ViewClipboard clip;
  // The copy starts at column 25, row 2, so the offsets become 20 - 25 = -5 and 10 - 2 = 8, which
  // keeps the grid lines between the same readings. Readings per unit, palette and data order
  // travel with the cells.
  ASSERT_TRUE(CopySelection(grid, s, order, {25, 2, 27, 3}, clip));
  ASSERT_EQ(clip.grid.Width(), 3);
  ASSERT_EQ(clip.grid.Height(), 2);
  EXPECT_EQ(clip.grid.GetValue(0, 0), (CellValue{kCellValid, 2502}));
  EXPECT_EQ(clip.grid.GetValue(2, 1), (CellValue{kCellValid, 2703}));
  EXPECT_EQ(clip.grid.GetValue(1, 1).state, kCellInvalid);
  EXPECT_EQ(clip.grid.read_per_h_unit, 4);
  EXPECT_EQ(clip.grid.read_per_v_unit_adj, 1);
  EXPECT_EQ(clip.settings.grid_x_offset, -5);
  EXPECT_EQ(clip.settings.grid_y_offset, 8);
  EXPECT_EQ(clip.settings.palette, 3);
  EXPECT_EQ(clip.order, order);
  EXPECT_TRUE(CanPasteToNewView(clip));

  // A copy of the same size reuses the grid and replaces every cell.
  grid.SetValue(26, 3, 77, kCellValid);
  // The clipboard still holds the earlier copy, where this cell was invalid. Finding 77 there
  // shows that old states do not linger when the grid is reused.
  ASSERT_TRUE(CopySelection(grid, s, order, {25, 2, 27, 3}, clip));
  EXPECT_EQ(clip.grid.GetValue(1, 1), (CellValue{kCellValid, 77}));
  // A selection snapped beyond the grid copies the cells the grid has.
  ASSERT_TRUE(CopySelection(grid, s, order, {20, 0, 39, 9}, clip));
  // Columns 20 to 39 were asked for, but the grid ends at 29, so ten are copied.
  EXPECT_EQ(clip.grid.Width(), 10);
  EXPECT_EQ(clip.grid.Height(), 10);
  EXPECT_EQ(clip.settings.grid_x_offset, 0);
  EXPECT_FALSE(CopySelection(grid, s, order, kNoSelection, clip));
  EXPECT_FALSE(CanPasteToNewView(ViewClipboard{}));
}

// The range becomes the lowest and highest valid value in the rectangle, in hundredths and without
// any limit: 1500000 is taken as it is. Automatic recalculation is switched off with it.
TEST(ViewSelection, ClipToSelection) {
  DataGrid grid = Filled(5, 5);
  grid.SetValue(1, 1, -250, kCellValid);
  grid.SetValue(2, 1, 1500000, kCellValid);  // beyond 9999.99
  grid.SetValue(3, 3, 0, kCellInvalid);
  DisplaySettings s;
  s.low_value = -1;
  s.high_value = 1;
  ASSERT_TRUE(ClipToSelection(grid, {1, 1, 2, 2}, s));
  EXPECT_EQ(s.low_value, -250);
  EXPECT_EQ(s.high_value, 1500000);
  EXPECT_EQ(s.auto_recalc, 0);
  // Only invalid or empty cells: nothing changes.
  DisplaySettings t;
  grid.SetValue(4, 4, 0, kCellEmpty);
  grid.SetValue(3, 4, 0, kCellEmpty);
  grid.SetValue(4, 3, 0, kCellInvalid);
  // These four cells hold no valid value, so there is no range to take. The settings must then
  // stay untouched, including the automatic recalculation.
  EXPECT_FALSE(ClipToSelection(grid, {3, 3, 4, 4}, t));
  EXPECT_EQ(t.auto_recalc, 1);
  EXPECT_TRUE(t.SameFields(DisplaySettings{}));
  // A rectangle wholly outside the 5 x 5 grid is handled in the same way as one without valid
  // values.
  EXPECT_FALSE(ClipToSelection(grid, {7, 7, 9, 9}, t));
}

// The command flips the active flag and repairs the size in either direction. If one of the two
// widths is 0, both are replaced by the given 40 and 30, so 16 x 0 does not keep its 16; a
// complete 16 x 12 is kept.
TEST(ViewSelection, DisplayGridCommand) {
  struct Case {
    int active, gw, gh;
    int after_active, after_gw, after_gh;
  };
  for (const Case& c : {Case{0, 0, 0, 1, 40, 30}, Case{1, 0, 0, 0, 40, 30}, Case{0, 16, 0, 1, 40, 30},
                        Case{0, 16, 12, 1, 16, 12}, Case{1, 16, 12, 0, 16, 12}}) {
    DisplaySettings s;
    s.grid_active = c.active;
    s.grid_x_width = static_cast<int16_t>(c.gw);
    s.grid_y_width = static_cast<int16_t>(c.gh);
    ToggleDisplayGrid(s, 40, 30);
    EXPECT_EQ(s.grid_active, c.after_active);
    EXPECT_EQ(s.grid_x_width, c.after_gw);
    EXPECT_EQ(s.grid_y_width, c.after_gh);
  }
}

// A step is refused at the limits of 1 and 20, and so is a step of 2. A stored 35 is first brought
// down to 20 and then lowered, which gives 19 and not 34.
TEST(ViewSelection, Magnification) {
  struct Case {
    int cell, step;
    bool changed;
    int after;
  };
  for (const Case& c : {Case{10, 1, true, 11}, Case{10, -1, true, 9}, Case{20, 1, false, 20}, Case{19, 1, true, 20},
                        Case{1, -1, false, 1}, Case{2, -1, true, 1}, Case{35, -1, true, 19}, Case{10, 2, false, 10}}) {
    DisplaySettings s;
    s.cell_size = static_cast<int16_t>(c.cell);
    EXPECT_EQ(CanIncreaseMagnification(s), c.cell < 20) << c.cell;
    EXPECT_EQ(CanDecreaseMagnification(s), c.cell > 1) << c.cell;
    EXPECT_EQ(StepMagnification(s, c.step), c.changed) << c.cell << " " << c.step;
    EXPECT_EQ(s.cell_size, c.changed ? c.after : c.cell) << c.cell << " " << c.step;
  }
  EXPECT_EQ(WheelMagnificationStep(120, true), 1);
  EXPECT_EQ(WheelMagnificationStep(-120, true), -1);
  // The second argument has to be true for the wheel to change the magnification.
  EXPECT_EQ(WheelMagnificationStep(120, false), 0);
  EXPECT_EQ(WheelMagnificationStep(0, true), 0);
}

// The statistics are listed as width, height, valid, invalid, empty, mean, low, high. Cells not
// set after Allocate count as empty, so the whole grid has 12 - 3 - 2 = 7. Its mean is (-1 - 2 +
// 1250) / 3 = 415.7, cut to 415.
TEST(ViewSelection, InformationStatistics) {
  DataGrid grid;
  ASSERT_TRUE(grid.Allocate(4, 3, 2, 1));
  grid.SetValue(0, 0, -1, kCellValid);
  grid.SetValue(1, 0, -2, kCellValid);  // -3 / 2 truncates to -1
  grid.SetValue(2, 0, 0, kCellInvalid);
  grid.SetValue(0, 1, 1250, kCellValid);
  grid.SetValue(3, 2, 0, kCellInvalid);
  struct Case {
    SelectionRect rect;
    RectStatistics stats;
  };
  for (const Case& c :
       {Case{{0, 0, 1, 0}, {2, 1, 2, 0, 0, -1, -2, -1}}, Case{{0, 0, 3, 2}, {4, 3, 3, 2, 7, 415, -2, 1250}},
        Case{{2, 2, 5, 4}, {4, 3, 0, 1, 1, 0, 0, 0}},  // reaches past the grid
        Case{kNoSelection, {}}}) {
    EXPECT_EQ(StatisticsOf(grid, c.rect), c.stats) << c.rect.left << "," << c.rect.top;
  }
  EXPECT_EQ(ImageInformation(grid), (RectStatistics{4, 3, 3, 2, 7, 415, -2, 1250}));
  const InformationTexts t = InformationTextsOf(ImageInformation(grid), ShapeOf(grid));
  EXPECT_EQ(t.grid_width, "4");
  EXPECT_EQ(t.grid_height, "3");
  EXPECT_EQ(t.metres_width, "2.00");
  EXPECT_EQ(t.metres_height, "3.00");
  EXPECT_EQ(t.valid, "3");
  EXPECT_EQ(t.invalid, "2");
  EXPECT_EQ(t.no_data, "7");
  EXPECT_EQ(t.average, "4.15");
  EXPECT_EQ(t.low, "-0.02");
  EXPECT_EQ(t.high, "12.50");

  ViewSelection sel;
  EXPECT_EQ(sel.remembered_mean, 0);
  sel.Set({0, 0, 0, 1});
  // The two cells hold -1 and 1250, so the mean is 1249 / 2, cut to 624. SelectionInformation also
  // stores it in the selection, while ImageInformation is not given the selection and so leaves
  // the remembered mean alone.
  EXPECT_EQ(SelectionInformation(grid, sel).mean, 624);
  EXPECT_EQ(sel.remembered_mean, 624);
  ImageInformation(grid);
  EXPECT_EQ(sel.remembered_mean, 624);
}

}  // namespace
}  // namespace tervalon
