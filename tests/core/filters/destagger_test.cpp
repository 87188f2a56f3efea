/*
 * Checks the shift that moves neighbouring groups of lines in opposite directions, and the manual
 * one that moves a single row or column by one cell. The shift is tried on small ramps whose
 * values tell where each reading came from, then on random grids against a plain second
 * implementation. Runs through a view also cover the history line, the undo step and the refusals.
 * The dialog defaults are tested by changing one view step by step, so the order of those
 * statements matters.
 */
#include "core/filters/destagger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::Rows;

// The shift written the plainest way: a copy of the grid as the source of every line, walked in
// the direction of movement exactly as the rule reads.
DataGrid Straightforward(const DataGrid& in, const DestaggerParams& p) {
  // The copy is source and target at once. That works because each line is walked so that a cell
  // is read before it is overwritten.
  DataGrid out;
  out.CopyFrom(in);
  int x0 = 0, y0 = 0, x1 = in.Width() - 1, y1 = in.Height() - 1;
  if (p.selection_only) {
    // The corners of a selection may come in either order, so they are sorted before use.
    x0 = std::min(p.selection.left, p.selection.right);
    x1 = std::max(p.selection.left, p.selection.right);
    y0 = std::min(p.selection.top, p.selection.bottom);
    y1 = std::max(p.selection.top, p.selection.bottom);
  }
  // Slider position 6 is the centre: 8 gives a move of 2, and 4 gives -2. The sensors field counts
  // from 0, so 0 makes groups of one line and 1 makes groups of two.
  const int m = p.slider - 6, g = p.sensors + 1;
  const bool vertical = p.lines == DestaggerLines::kVertical;
  const int lines_from = vertical ? x0 : y0, lines_to = vertical ? x1 : y1;
  const int a = vertical ? y0 : x0, b = vertical ? y1 : x1;
  for (int i = lines_from; i <= lines_to; ++i) {
    const bool odd = (i / g) % 2 == 1;
    // A positive c moves readings towards higher positions. Even rows take the slider's sign and
    // odd rows the opposite, while for columns it is the other way round.
    const int c = vertical ? (odd ? m : -m) : (odd ? -m : m);
    const int d = c < 0 ? -c : c;
    // Position and line swap roles between the two orientations, so the loops below serve both.
    auto cell = [&](int pos) -> DataPoint& {
      return vertical ? out.Cells()[static_cast<size_t>(pos) * out.Width() + i]
                      : out.Cells()[static_cast<size_t>(i) * out.Width() + pos];
    };
    // Moving to lower positions reads ahead, so the walk goes upwards; walking downwards would
    // read cells that were already replaced. Near the end the source is held at b, which repeats
    // the end cell's reading.
    if (c <= 0) {
      for (int pos = a; pos <= b; ++pos) {
        DataPoint& to = cell(pos);
        const DataPoint from = cell(std::min(b, pos + d));
        // Both cells must be valid, so a shift neither fills a gap nor carries one along.
        if (to.state == kCellValid && from.state == kCellValid) to = from;
      }
    } else {
      for (int pos = b; pos >= a; --pos) {
        DataPoint& to = cell(pos);
        const DataPoint from = cell(std::max(a, pos - d));
        if (to.state == kCellValid && from.state == kCellValid) to = from;
      }
    }
  }
  return out;
}

// The reading 100 * y + x shows its origin: 203 anywhere in a result came from row 2, column 3.
DataGrid Ramp(int w, int h) {
  DataGrid g;
  g.Allocate(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetValue(x, y, 100 * y + x, kCellValid);
  return g;
}

// Takes the stored values without their states, which is enough for ramps, where each cell is
// valid.
std::vector<int32_t> RowValues(const DataGrid& g, int y) {
  std::vector<int32_t> v;
  for (int x = 0; x < g.Width(); ++x) v.push_back(g.Cells()[static_cast<size_t>(y) * g.Width() + x].value);
  return v;
}

TEST(Destagger, SliderEightHorizontalOneSensorMovesRowsTwoEachWayAndWritesItsLine) {
  MainViewModel view;
  test::PutGrid(view, Ramp(6, 8));
  DestaggerParams p;
  p.lines = DestaggerLines::kHorizontal;
  p.slider = 8;
  ASSERT_TRUE(RunDestagger(view, p));
  // Row 0 right by 2 (the first two cells take the end cell's reading), row 1 left by 2.
  EXPECT_EQ(RowValues(view.Grid(), 0), (std::vector<int32_t>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(RowValues(view.Grid(), 1), (std::vector<int32_t>{102, 103, 104, 105, 105, 105}));
  EXPECT_EQ(RowValues(view.Grid(), 2), (std::vector<int32_t>{200, 200, 200, 201, 202, 203}));
  EXPECT_EQ(RowValues(view.Grid(), 7), (std::vector<int32_t>{702, 703, 704, 705, 705, 705}));
  // The line gives the movement with the sign turned round: slider 8 is written as -2. Sensors are
  // written as their number, so the field's default appears as 1.
  EXPECT_EQ(view.History().Lines().back(), "Destagger: All Data   Moved: -2   Sensors: 1   Lines: Horizontal");
  EXPECT_TRUE(view.CanUndo());
  EXPECT_TRUE(view.Modified());
  // One undo step takes back the shift of all rows.
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Ramp(6, 8)));
}

TEST(Destagger, TwoSensorsMovePairsOfRowsTogether) {
  DataGrid g = Ramp(4, 4);
  DestaggerParams p;
  p.slider = 7;  // one reading
  // The field counts from 0, so 1 means two sensors.
  p.sensors = 1;
  DestaggerShift(g, p);
  EXPECT_EQ(RowValues(g, 0), (std::vector<int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(RowValues(g, 1), (std::vector<int32_t>{100, 100, 101, 102}));
  EXPECT_EQ(RowValues(g, 2), (std::vector<int32_t>{201, 202, 203, 203}));
  EXPECT_EQ(RowValues(g, 3), (std::vector<int32_t>{301, 302, 303, 303}));
}

TEST(Destagger, VerticalMovesEvenColumnsUpAndOddDown) {
  DataGrid g = Rows({{"1", "10"}, {"2", "20"}, {"3", "30"}});
  DestaggerParams p;
  p.lines = DestaggerLines::kVertical;
  p.slider = 7;
  DestaggerShift(g, p);
  // Column 0 moves up, so 1, 2, 3 becomes 2, 3, 3. Column 1 moves down, so 10, 20, 30 becomes 10,
  // 10, 20. In both the end cell keeps its reading and is repeated.
  EXPECT_EQ(CellsOf(g), CellsOf(Rows({{"2", "10"}, {"3", "10"}, {"3", "20"}})));
}

TEST(Destagger, LineParityCountsFromTheGridNotTheSelection) {
  // Rows 1..2 selected: row 1 is odd, so it moves left even though it is the selection's first row.
  DataGrid g = Ramp(4, 3);
  DestaggerParams p;
  p.slider = 7;
  p.selection_only = true;
  p.selection = SpanOf(0, 1, 3, 2);
  DestaggerShift(g, p);
  EXPECT_EQ(RowValues(g, 0), (std::vector<int32_t>{0, 1, 2, 3}));
  // Rows 0 and 3 of a selection would not help here: what matters is that row 1 moves left and row
  // 2 right, as they would without a selection.
  EXPECT_EQ(RowValues(g, 1), (std::vector<int32_t>{101, 102, 103, 103}));
  EXPECT_EQ(RowValues(g, 2), (std::vector<int32_t>{200, 200, 201, 202}));
}

TEST(Destagger, InvalidCellsNeitherMoveNorBlock) {
  DataGrid g = Rows({{"10", "20", "X", "40", "50"}});
  DestaggerParams p;
  p.slider = 7;  // row 0 right by one
  DestaggerShift(g, p);
  // 40's source is invalid, so it keeps its reading; 50 takes 40; 20 takes 10.
  EXPECT_EQ(CellsOf(g), CellsOf(Rows({{"10", "10", "X", "40", "40"}})));
}

TEST(Destagger, CentreSliderAndEmptyViewChangeNothing) {
  MainViewModel view;
  test::PutGrid(view, Ramp(3, 3));
  DestaggerParams p;
  p.slider = 6;
  EXPECT_FALSE(RunDestagger(view, p));
  // Position 12 lies beyond the slider's range and is refused like the centre, without a history
  // line or an undo step.
  p.slider = 12;
  EXPECT_FALSE(RunDestagger(view, p));
  EXPECT_FALSE(view.CanUndo());
  EXPECT_TRUE(view.History().Lines().empty());
  MainViewModel empty;
  p.slider = 8;
  EXPECT_FALSE(RunDestagger(empty, p));
}

TEST(Destagger, SameAsTheStraightforwardShiftOnRandomGrids) {
  struct Case {
    DestaggerLines lines;
    int sensors, slider;
    bool selection;
  };
  const Case cases[] = {
      {DestaggerLines::kHorizontal, 0, 1, false}, {DestaggerLines::kHorizontal, 1, 11, false},
      {DestaggerLines::kVertical, 0, 3, false},   {DestaggerLines::kVertical, 1, 9, false},
      {DestaggerLines::kVertical, 0, 11, true},   {DestaggerLines::kHorizontal, 1, 4, true},
      {DestaggerLines::kVertical, 1, 2, true},    {DestaggerLines::kVertical, 0, 10, false},
  };
  // Odd seeds small grids; even ones large enough to be shared out over threads.
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(seed);
    const bool large = seed % 2 == 0;
    // The selection below reaches column 30 and row 19, so it fits even the small 37 x 23 grid.
    // One cell in some of these grids may lack a valid reading, which also exercises the rule for
    // gaps.
    const DataGrid g = test::RandomGrid(large ? 301 : 37, large ? 240 : 23, seed, 5000, 10);
    ++seed;
    DestaggerParams p;
    p.lines = c.lines;
    p.sensors = c.sensors;
    p.slider = c.slider;
    p.selection_only = c.selection;
    // Set in each case but read only when selection_only is true.
    p.selection = SpanOf(3, 5, 30, 19);
    DataGrid mine;
    mine.CopyFrom(g);
    // The shift works in place, so it gets a copy and g stays unchanged for the plain version.
    DestaggerShift(mine, p);
    EXPECT_EQ(CellsOf(mine), CellsOf(Straightforward(g, p)));
  }
}

TEST(Destagger, DialogStartsFromReadingsPerUnitThenDataOrder) {
  MainViewModel view;
  test::PutGrid(view, Ramp(8, 8));
  // Display squares of 4 x 4 are needed for the selection checks further down.
  view.Settings().grid_x_width = view.Settings().grid_y_width = 4;
  EXPECT_EQ(DestaggerDialogDefaults(view, kNoSelection).params.lines, DestaggerLines::kHorizontal);
  view.File().order.set = 1;
  view.File().order.horizontal = 0;
  view.File().order.sensors = 2;
  DestaggerDialogStart s = DestaggerDialogDefaults(view, kNoSelection);
  EXPECT_EQ(s.params.lines, DestaggerLines::kVertical);
  // The order says two sensors, and the dialog's field counts from 0, so it becomes 1.
  EXPECT_EQ(s.params.sensors, 1);
  view.File().order.sensors = 0;  // taken as one
  view.File().order.horizontal = 1;
  s = DestaggerDialogDefaults(view, kNoSelection);
  EXPECT_EQ(s.params.lines, DestaggerLines::kHorizontal);
  EXPECT_EQ(s.params.sensors, 0);
  // Differing readings per unit come before the data order: the order still says horizontal, yet
  // four readings down against one across gives vertical lines.
  view.Grid().read_per_h_unit_adj = 1;
  view.Grid().read_per_v_unit_adj = 4;
  EXPECT_EQ(DestaggerDialogDefaults(view, kNoSelection).params.lines, DestaggerLines::kVertical);

  // Selection: offered only on the display grid's lines.
  struct Sel {
    SelectionRect rect;
    bool on_lines;
  };
  const Sel sels[] = {{SpanOf(0, 0, 3, 3), true},
                      {SpanOf(4, 0, 7, 7), true},
                      {SpanOf(1, 0, 3, 3), false},
                      {SpanOf(0, 0, 3, 2), false},
                      {kNoSelection, false}};
  // A selection fits when it covers whole 4 x 4 squares. Columns 4 to 7 do, since the next square
  // begins at 8; starting at column 1 or ending at row 2 cuts through a square. One that fits is
  // also switched on from the start.
  for (const Sel& sel : sels) {
    s = DestaggerDialogDefaults(view, sel.rect);
    EXPECT_EQ(s.selection_enabled, sel.on_lines);
    EXPECT_EQ(s.params.selection_only, sel.on_lines);
  }
  view.Settings().grid_x_offset = 1;
  // The offset moves the squares to begin at column 1, so columns 1 to 4 now make a whole one.
  EXPECT_TRUE(DestaggerDialogDefaults(view, SpanOf(1, 0, 4, 3)).selection_enabled);
  view.Settings().grid_x_width = 0;  // no display grid: nothing lies on its lines
  EXPECT_FALSE(DestaggerDialogDefaults(view, SpanOf(1, 0, 4, 3)).selection_enabled);
}

TEST(ManualDestagger, RowsAndColumnsMoveByOneAndTheEndCellIsKept) {
  struct Case {
    SelectionRect sel;
    bool up_or_left;
    std::vector<std::vector<std::string>> want;
  };
  const std::vector<std::vector<std::string>> start = {{"1", "2", "3"}, {"4", "X", "6"}};
  const Case cases[] = {
      {SpanOf(0, 0, 2, 0), false, {{"1", "1", "2"}, {"4", "X", "6"}}},
      {SpanOf(0, 1, 2, 1), true, {{"1", "2", "3"}, {"X", "6", "6"}}},
      {SpanOf(1, 0, 1, 1), false, {{"1", "2", "3"}, {"4", "2", "6"}}},
      {SpanOf(1, 0, 1, 1), true, {{"1", "X", "3"}, {"4", "X", "6"}}},
      {SpanOf(0, 0, 1, 1), true, start},  // square: nothing moves
  };
  // Unlike the slider's shift, this one carries invalid cells along: moving 4, X, 6 to the left
  // gives X, 6, 6. A square selection has no longer side to tell the direction, so it stays as it
  // is.
  for (const Case& c : cases) {
    DataGrid g = Rows(start);
    ManualDestagger(g, c.sel, c.up_or_left);
    EXPECT_EQ(CellsOf(g), CellsOf(Rows(c.want)));
  }
}

TEST(ManualDestagger, ARunOfClicksIsOneLineAndOneUndoStep) {
  MainViewModel view;
  test::PutGrid(view, Ramp(4, 4));
  const SelectionRect sel = SpanOf(0, 0, 3, 0);
  ManualDestagger(view, sel, false);
  ManualDestagger(view, sel, false);
  ManualDestagger(view, sel, true);
  EXPECT_EQ(view.History().Lines(), (std::vector<std::string>{"Manual Destagger"}));
  // Two moves right turn 0, 1, 2, 3 into 0, 0, 1, 2 and then 0, 0, 0, 1; the move left gives 0, 0,
  // 1, 1. The reading lost at the end doesn't come back by moving the other way, only by undo.
  EXPECT_EQ(RowValues(view.Grid(), 0), (std::vector<int32_t>{0, 0, 1, 1}));
  // The snapshot dates from before the first click, so a single undo brings back the whole ramp
  // and leaves nothing more to undo.
  ASSERT_TRUE(view.UndoChange());
  EXPECT_EQ(CellsOf(view.Grid()), CellsOf(Ramp(4, 4)));
  EXPECT_FALSE(view.CanUndo());

  // A 1 x 1 selection moves nothing but still makes its line and undo step.
  MainViewModel one;
  test::PutGrid(one, Ramp(2, 2));
  ManualDestagger(one, SpanOf(1, 1, 1, 1), true);
  EXPECT_EQ(CellsOf(one.Grid()), CellsOf(Ramp(2, 2)));
  EXPECT_EQ(one.History().Lines().size(), 1u);
  EXPECT_TRUE(one.CanUndo());
}

}  // namespace
}  // namespace tervalon
