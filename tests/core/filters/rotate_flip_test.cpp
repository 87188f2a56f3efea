// Flips and turns of the whole grid and of a selection, with what describes the grid.
#include <gtest/gtest.h>

#include <string>

#include "core/display/main_view_model.h"
#include "core/filters/rotate_flip.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::RandomGrid;
using test::Rows;

// Readings 1 .. w*h row by row, so every cell is told apart.
DataGrid Numbered(int w, int h) {
  // Every seventh cell is made invalid with value 0, so a move that carries the value but forgets
  // the state is noticed. In a 10 by 4 grid those are 7, 14, 21, 28 and 35, which leaves the
  // corners 1, 10, 31 and 40 valid.
  DataGrid g;
  g.Allocate(w, h);
  int n = 0;
  for (DataPoint& p : g.Cells()) {
    p.value = ++n;
    p.state = n % 7 == 0 ? kCellInvalid : kCellValid;
    if (p.state != kCellValid) p.value = 0;
  }
  return g;
}

// The straightforward rule, cell by cell.
DataGrid Straightforward(const DataGrid& g, GeometryOp op) {
  // Only the quarter turn swaps width and height. Each old cell is then pushed to its target, and
  // since the output is a separate grid no cell is overwritten before it has been read.
  const bool quarter = op == GeometryOp::kRotate90;
  DataGrid out;
  out.Allocate(quarter ? g.Height() : g.Width(), quarter ? g.Width() : g.Height());
  for (int j = 0; j < g.Height(); ++j)
    for (int i = 0; i < g.Width(); ++i) {
      const CellPos t = GeometryTarget(op, g.Width(), g.Height(), i, j);
      const CellValue v = g.GetValue(i, j);
      out.SetValue(t.x, t.y, v.value, v.state);
    }
  return out;
}

constexpr GeometryOp kOps[] = {GeometryOp::kFlipHorizontal, GeometryOp::kFlipVertical, GeometryOp::kRotate90,
                               GeometryOp::kRotate180};

TEST(RotateFlip, WholeGridMatchesTheCellByCellRuleOnRandomGrids) {
  for (GeometryOp op : kOps)
    for (auto [w, h] : {std::pair{1, 1}, {10, 4}, {130, 67}, {65, 200}, {701, 402}}) {  // the last on threads
      // Apart from 1 x 1 the shapes are wide or tall, so mixing up width and height would show.
      // The seed follows from the size, which keeps a failing case repeatable.
      const DataGrid g = RandomGrid(w, h, static_cast<unsigned>(w * 31 + h));
      MainViewModel view;
      view.Grid().CopyFrom(g);
      ASSERT_EQ(RunGeometry(view, op, kNoSelection), GeometryResult::kDone);
      EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Straightforward(g, op))) << static_cast<int>(op) << " " << w << "x" << h;
    }
}

TEST(RotateFlip, QuarterTurnOfTenByFourAndUndo) {
  MainViewModel view;
  view.Grid().CopyFrom(Numbered(10, 4));
  // The two densities differ, as do the two grid widths below, because a forgotten swap would go
  // unseen if they were equal.
  view.Grid().read_per_h_unit = view.Grid().read_per_h_unit_adj = 2;
  view.Grid().read_per_v_unit = view.Grid().read_per_v_unit_adj = 1;
  view.Settings().grid_x_width = 20;
  view.Settings().grid_y_width = 10;
  view.Settings().low_value = -5;
  view.Settings().high_value = 5;
  view.File().order = {1, 0, 1, kStartTopRight, 1, 0, 0};
  view.Settings().top_left = {1, 10.0, 20.0};
  view.Settings().bottom_left = {1, 30.0, 40.0};
  ASSERT_EQ(RunGeometry(view, GeometryOp::kRotate90, kNoSelection), GeometryResult::kDone);
  EXPECT_EQ(view.Grid().Width(), 4);
  EXPECT_EQ(view.Grid().Height(), 10);
  // The old bottom-left cell (0, 3) holds 31 and is now the top-left one.
  EXPECT_EQ(view.Grid().GetValue(0, 0).value, 31);
  // The old top-left cell (0, 0) ends at the top right: a clockwise turn sends (x, y) to (height -
  // 1 - y, x), here (3, 0).
  EXPECT_EQ(view.Grid().GetValue(3, 0).value, 1);
  EXPECT_EQ(view.Grid().read_per_h_unit_adj, 1);
  EXPECT_EQ(view.Grid().read_per_v_unit_adj, 2);
  EXPECT_EQ(view.Grid().read_per_v_unit, 2);
  EXPECT_EQ(view.Settings().grid_x_width, 10);
  EXPECT_EQ(view.Settings().grid_y_width, 20);
  // The start corner turns with the cells, from top right to bottom right, and the horizontal flag
  // flips from 1 to 0 because rows have become columns.
  EXPECT_EQ(view.Order().start_point, kStartBottomRight);
  EXPECT_EQ(view.Order().horizontal, 0);
  EXPECT_EQ(view.Settings().top_left.northing, 30.0);   // old bottom-left
  EXPECT_EQ(view.Settings().top_right.northing, 10.0);  // old top-left
  EXPECT_EQ(view.Settings().low_value, -5);             // no recalculation
  // A turn leaves no history line, yet it marks the grid as modified and can be undone.
  EXPECT_TRUE(view.History().Lines().empty());
  EXPECT_TRUE(view.Modified());

  // One undo has to bring back the cells, the size, the densities and the grid widths together, as
  // each of them describes the others.
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(view.Grid().Width(), 10);
  EXPECT_EQ(view.Grid().Height(), 4);
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Numbered(10, 4)));
  EXPECT_EQ(view.Grid().read_per_h_unit_adj, 2);
  EXPECT_EQ(view.Settings().grid_x_width, 20);
  // The data order comes back with the grid it describes.
  EXPECT_EQ(view.Order().start_point, kStartTopRight);
  EXPECT_EQ(view.Order().horizontal, 1);
  ASSERT_TRUE(view.RedoChange());
  EXPECT_EQ(view.Order().start_point, kStartBottomRight);
}

// Each row gives, for the old start point used as index, the start point after the operation. The
// quarter turn runs through the cycle 0, 1, 3, 2 and back to 0; two such steps take 0 to 3, which
// agrees with the half turn.
TEST(RotateFlip, StartPointTable) {
  const struct {
    GeometryOp op;
    int16_t after[4];
  } cases[] = {
      {GeometryOp::kFlipHorizontal, {1, 0, 3, 2}},
      {GeometryOp::kFlipVertical, {2, 3, 0, 1}},
      {GeometryOp::kRotate90, {1, 3, 0, 2}},
      {GeometryOp::kRotate180, {3, 2, 1, 0}},
  };
  for (const auto& c : cases)
    for (int16_t s = 0; s < 4; ++s) {
      MainViewModel view;
      view.Grid().CopyFrom(Numbered(3, 3));
      view.File().order.set = 1;
      view.File().order.start_point = s;
      ASSERT_EQ(RunGeometry(view, c.op, kNoSelection), GeometryResult::kDone);
      EXPECT_EQ(view.Order().start_point, c.after[s]) << static_cast<int>(c.op) << " " << s;
    }
}

// These rows read the other way round from the start point table: they name the old corner that
// each position receives. After a quarter turn the top left holds the old bottom left, while a
// start point at the top left moves to the top right.
TEST(RotateFlip, CornersMoveWithEveryOperation) {
  const PhysicalCorner tl{1, 1, 1}, tr{1, 2, 2}, bl{1, 3, 3}, br{1, 4, 4};
  const struct {
    GeometryOp op;
    PhysicalCorner tl, tr, bl, br;
  } cases[] = {
      {GeometryOp::kFlipHorizontal, tr, tl, br, bl},
      {GeometryOp::kFlipVertical, bl, br, tl, tr},
      {GeometryOp::kRotate90, bl, tl, br, tr},
      {GeometryOp::kRotate180, br, bl, tr, tl},
  };
  for (const auto& c : cases) {
    DisplaySettingsFields s;
    s.top_left = tl;
    s.top_right = tr;
    s.bottom_left = bl;
    s.bottom_right = br;
    // The corners are remapped in place, so a corner overwritten before it was saved would appear
    // twice; the four distinct values reveal that.
    RemapCorners(c.op, s);
    EXPECT_EQ(s.top_left, c.tl) << static_cast<int>(c.op);
    EXPECT_EQ(s.top_right, c.tr) << static_cast<int>(c.op);
    EXPECT_EQ(s.bottom_left, c.bl) << static_cast<int>(c.op);
    EXPECT_EQ(s.bottom_right, c.br) << static_cast<int>(c.op);
  }
}

TEST(RotateFlip, QuarterTurnOfASquareSelection) {
  MainViewModel view;
  view.Grid().CopyFrom(Rows({{"1", "2", "3", "90"}, {"4", "5", "6", "91"}, {"7", "8", "9", "92"}}));
  // The span includes both ends, so (0, 0) to (2, 2) is 3 by 3 cells.
  ASSERT_EQ(RunGeometry(view, GeometryOp::kRotate90, SpanOf(0, 0, 2, 2)), GeometryResult::kDone);
  // Top-left goes to top-right, top-right to bottom-right; the column outside stays.
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Rows({{"7", "4", "1", "90"}, {"8", "5", "2", "91"}, {"9", "6", "3", "92"}})));
  EXPECT_EQ(view.Grid().Width(), 4);
}

// A selection can take a quarter turn only if the turned block covers the same cells. The first
// case is 3 by 4 cells, and the second is square in cells but has different densities across and
// down. A refusal must leave the cells, the undo list and the modified flag alone.
TEST(RotateFlip, QuarterTurnRefusals) {
  struct Case {
    SelectionRect selection;
    int rh, rv;
  };
  for (const Case& c : {Case{SpanOf(0, 0, 2, 3), 1, 1}, Case{SpanOf(0, 0, 2, 2), 2, 1}}) {
    MainViewModel view;
    view.Grid().CopyFrom(Numbered(4, 4));
    view.Grid().read_per_h_unit_adj = static_cast<int16_t>(c.rh);
    view.Grid().read_per_v_unit_adj = static_cast<int16_t>(c.rv);
    EXPECT_EQ(RunGeometry(view, GeometryOp::kRotate90, c.selection), GeometryResult::kRefused);
    EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Numbered(4, 4)));
    EXPECT_EQ(view.Undo().Count(), 0);
    EXPECT_FALSE(view.Modified());
  }
  // The whole grid is never refused, and a half turn of the same selection is not either.
  MainViewModel view;
  // The first turn makes this 4 by 3 grid 3 by 4, so the later selection of 3 by 2 cells still
  // fits. A half turn keeps the outline of its block, so neither its shape nor the unequal
  // densities matter.
  view.Grid().CopyFrom(Numbered(4, 3));
  view.Grid().read_per_h_unit_adj = 2;
  EXPECT_EQ(RunGeometry(view, GeometryOp::kRotate90, kNoSelection), GeometryResult::kDone);
  EXPECT_EQ(RunGeometry(view, GeometryOp::kRotate180, SpanOf(0, 0, 2, 1)), GeometryResult::kDone);
}

// The quarter turn is left out because it takes four turns, not two, to come back.
TEST(RotateFlip, FlippingTwiceRestoresAndAddsTwoUndoSteps) {
  for (GeometryOp op : {GeometryOp::kFlipHorizontal, GeometryOp::kFlipVertical, GeometryOp::kRotate180})
    for (SelectionRect sel : {kNoSelection, SpanOf(1, 1, 5, 3)}) {
      const DataGrid g = RandomGrid(7, 6, 5);
      MainViewModel view;
      view.Grid().CopyFrom(g);
      view.File().order.set = 1;
      ASSERT_EQ(RunGeometry(view, op, sel), GeometryResult::kDone);
      // Without this check an operation that did nothing would pass the comparison after the
      // second run.
      EXPECT_NE(CellsOf(view.Grid()), CellsOf(g));
      ASSERT_EQ(RunGeometry(view, op, sel), GeometryResult::kDone);
      EXPECT_EQ(CellsOf(view.Grid()), CellsOf(g));
      // On the whole grid the start point moves away and returns, while for a selection it must
      // end where it began, since the grid as a whole has not turned.
      EXPECT_EQ(view.Order().start_point, kStartTopLeft);
      EXPECT_EQ(view.Undo().Count(), 2);
    }
}

TEST(RotateFlip, NoCellsNothingHappens) {
  MainViewModel view;
  // A new view model has no cells, and the call must return before it adds an undo step.
  EXPECT_EQ(RunGeometry(view, GeometryOp::kRotate90, kNoSelection), GeometryResult::kNoCells);
  EXPECT_EQ(view.Undo().Count(), 0);
}

}  // namespace
}  // namespace tervalon
