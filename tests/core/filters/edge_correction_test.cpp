#include "core/filters/edge_correction.h"

#include <gtest/gtest.h>

#include "core/display/main_view_model.h"
#include "core/model/data_grid.h"
#include "filters/filter_test_grids.h"

namespace tervalon {
namespace {

using test::CellsOf;

// Two 4 x 4 squares side by side (A left, B right), every reading of A `a`, of B `b`.
void TwoSquares(MainViewModel& view, int32_t a, int32_t b, bool vertical = false) {
  DataGrid g;
  g.Allocate(vertical ? 4 : 8, vertical ? 8 : 4);
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) g.SetValue(x, y, (vertical ? y : x) < 4 ? a : b, kCellValid);
  test::PutGrid(view, g);
  view.Settings().grid_x_width = view.Settings().grid_y_width = 4;
  view.Settings().low_value = -1000;
  view.Settings().high_value = 1000;
  view.Settings().auto_recalc = 0;
}

int32_t At(const MainViewModel& v, int x, int y) {
  return v.Grid().Cells()[static_cast<size_t>(y) * v.Grid().Width() + x].value;
}

TEST(EdgeCorrection, NegativeReadingsShiftBByTheDifferenceOfClampedMeans) {
  MainViewModel view;
  TwoSquares(view, 50, 80);
  view.Grid().SetValue(0, 0, -10, kCellValid);  // A's mean stays 50 with the others adjusted below
  view.Grid().SetValue(1, 0, 110, kCellValid);
  view.Grid().SetValue(5, 1, 5000, kCellValid);   // beyond HIGHVAL: counts as 1000 ...
  view.Grid().SetValue(6, 1, -3400, kCellValid);  // ... and this balances it to a mean of 80
  // B: 14 x 80 + 1000 + (-3400 clamped to -1000) = 1120 => mean 70; fix with one more.
  view.Grid().SetValue(7, 1, 240, kCellValid);  // 13 x 80 + 1000 - 1000 + 240 = 1280 => 80
  EXPECT_EQ(RunEdgeCorrection(view, {1, 1}, {6, 2}, 20, 20), EdgeResult::kAdditive);
  EXPECT_EQ(At(view, 4, 0), 50);
  EXPECT_EQ(At(view, 5, 1), 4970);  // shifted by the full difference
  EXPECT_EQ(At(view, 6, 1), -3430);
  EXPECT_EQ(At(view, 0, 0), -10);  // A unchanged
  EXPECT_TRUE(view.CanUndo());
  EXPECT_TRUE(view.History().Lines().empty());  // no history line
  EXPECT_TRUE(view.Modified());
}

TEST(EdgeCorrection, PositiveReadingsScaleBByTheEdgeRatio) {
  struct Case {
    bool vertical;
    EdgeCell a, b;
    EdgeCell far;  // a cell of B away from the shared edge
  };
  // B right of A, B left of A, B below A, B above A.
  const Case cases[] = {{false, {0, 0}, {4, 0}, {7, 1}},
                        {false, {4, 0}, {0, 0}, {0, 1}},
                        {true, {0, 0}, {0, 4}, {1, 7}},
                        {true, {0, 4}, {0, 0}, {1, 0}}};
  for (const Case& c : cases) {
    MainViewModel view;
    // A all 40, B all 50: edge means 40.0 and 50.0; one reading of B is 123.
    const bool a_first = c.vertical ? c.a.y < 4 : c.a.x < 4;
    TwoSquares(view, a_first ? 40 : 50, a_first ? 50 : 40, c.vertical);
    const int bx = c.far.x, by = c.far.y;
    view.Grid().SetValue(bx, by, 123, kCellValid);
    ASSERT_EQ(RunEdgeCorrection(view, c.a, c.b, 20, 20), EdgeResult::kMultiplicative);
    EXPECT_EQ(At(view, bx, by), 98);  // 0.8 x 123 = 98.4 truncated
    EXPECT_EQ(At(view, c.b.x, c.b.y), 40);
    EXPECT_EQ(At(view, c.a.x, c.a.y), 40);
  }
}

TEST(EdgeCorrection, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    int gw;
    EdgeCell a, b;
    EdgeResult want;
    const char* message;
  };
  const Case cases[] = {
      {"same square", 4, {0, 0}, {3, 3}, EdgeResult::kSameGrid, "You must select different grids"},
      {"corner only", 2, {0, 0}, {2, 2}, EdgeResult::kNotAdjacent, "Grids must be adjecant"},
      {"two apart", 2, {0, 0}, {4, 0}, EdgeResult::kNotAdjacent, "Grids must be adjecant"},
      {"no grid", 1, {0, 0}, {4, 0}, EdgeResult::kNoGridSet, "Error: No grid set"},
      {"outside", 4, {0, 0}, {8, 0}, EdgeResult::kNothing, ""},
      {"negative", 4, {-1, 0}, {4, 0}, EdgeResult::kNothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainViewModel view;
    TwoSquares(view, 40, 50);
    view.Settings().grid_x_width = view.Settings().grid_y_width = static_cast<int16_t>(c.gw);
    const auto before = CellsOf(view.Grid());
    EXPECT_EQ(RunEdgeCorrection(view, c.a, c.b, 20, 20), c.want);
    EXPECT_EQ(EdgeCorrectionMessage(c.want), c.message);
    EXPECT_EQ(CellsOf(view.Grid()), before);
    EXPECT_FALSE(view.CanUndo());
  }
}

TEST(EdgeCorrection, NoEdgeAndEmptySquares) {
  {  // B's edge strip holds no valid reading
    MainViewModel view;
    TwoSquares(view, 40, 50);
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 6; ++x) view.Grid().SetValue(x, y, 0, kCellInvalid);
    EXPECT_EQ(RunEdgeCorrection(view, {0, 0}, {7, 0}, 20, 20), EdgeResult::kNoEdge);
    EXPECT_EQ(EdgeCorrectionMessage(EdgeResult::kNoEdge), "No edge to correct to");
    EXPECT_FALSE(view.CanUndo());
  }
  {  // B's edge readings are all 0: no factor, refused the same way instead of dividing by zero
    MainViewModel view;
    TwoSquares(view, 40, 50);
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 6; ++x) view.Grid().SetValue(x, y, 0, kCellValid);
    const auto before = CellsOf(view.Grid());
    EXPECT_EQ(RunEdgeCorrection(view, {0, 0}, {7, 0}, 20, 20), EdgeResult::kNoEdge);
    EXPECT_EQ(CellsOf(view.Grid()), before);
    EXPECT_FALSE(view.CanUndo());
  }
  {  // B without any valid cell: silently nothing
    MainViewModel view;
    TwoSquares(view, 40, 50);
    for (int y = 0; y < 4; ++y)
      for (int x = 4; x < 8; ++x) view.Grid().SetValue(x, y, 0, kCellEmpty);
    EXPECT_EQ(RunEdgeCorrection(view, {0, 0}, {7, 0}, 20, 20), EdgeResult::kNothing);
    EXPECT_FALSE(view.CanUndo());
  }
  {  // a square one column wide at the edge (offset 1): no two lines to compare
    MainViewModel view;
    TwoSquares(view, 40, 50);
    view.Settings().grid_x_offset = 1;
    EXPECT_EQ(RunEdgeCorrection(view, {2, 0}, {0, 0}, 20, 20), EdgeResult::kLocationError);
    EXPECT_EQ(EdgeCorrectionMessage(EdgeResult::kLocationError), "Grid location error");
  }
}

TEST(EdgeCorrection, AMissingDisplayGridTakesTheDefaultSquare) {
  MainViewModel view;
  TwoSquares(view, 40, 50);
  view.Settings().grid_x_width = 0;
  EXPECT_EQ(RunEdgeCorrection(view, {0, 0}, {4, 0}, 4, 4), EdgeResult::kMultiplicative);
  EXPECT_EQ(view.Settings().grid_x_width, 4);
  MainViewModel none;
  TwoSquares(none, 40, 50);
  none.Settings().grid_y_width = 0;
  EXPECT_EQ(RunEdgeCorrection(none, {0, 0}, {4, 0}, 0, 0), EdgeResult::kNoGridSet);
}

}  // namespace
}  // namespace tervalon
