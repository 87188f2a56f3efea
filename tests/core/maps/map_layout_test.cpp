#include "core/maps/map_layout.h"

#include <gtest/gtest.h>

#include "core/maps/map_resize.h"
#include "core/model/map_grid.h"

namespace tervalon {
namespace {

TEST(MapLayout, CellsLinesAndTheCellUnderAPoint) {
  const MapLayout screen(3, 2);
  EXPECT_EQ(screen.TotalWidth(), 310);
  EXPECT_EQ(screen.TotalHeight(), 50);
  EXPECT_EQ(screen.CellRect(1, 1), (MapRect{105, 25, 100, 20}));
  EXPECT_EQ(screen.CellAt(6, 6), (MapCellIndex{0, 0}));
  EXPECT_EQ(screen.CellAt(105, 25), (MapCellIndex{1, 1}));
  EXPECT_EQ(screen.CellAt(304, 44), (MapCellIndex{2, 1}));
  for (auto [x, y] : {std::pair{5, 20}, {20, 5}, {305, 20}, {20, 45}, {400, 20}}) EXPECT_FALSE(screen.CellAt(x, y));

  const MapLayout printed(3, 2, 4);
  EXPECT_EQ(printed.ColumnEdge(3), 4 * 305);
  EXPECT_EQ(printed.RowEdge(2), 4 * 45);
  EXPECT_EQ(printed.TotalWidth(), 1240);

  MapCellIndex first, last;
  screen.VisibleCells({150, 0, 100, 30}, first, last);
  EXPECT_EQ(first, (MapCellIndex{1, 0}));
  EXPECT_EQ(last, (MapCellIndex{2, 1}));
  screen.VisibleCells({0, 0, 4, 4}, first, last);  // only the margin: no cell
  EXPECT_GT(first.x, last.x);
}

TEST(MapLayout, PrintScaleFillsThePageUpToSixteenPoints) {
  // A 3 x 3 map on a 2400 x 3000 page: 7 steps fit across and 7 x 21 = 147 tenths stay within 16
  // points; a 10 x 10 map gets 2 and 4.2 points; a 1 x 1 map would get 23 steps and is held at 7.
  EXPECT_EQ(MapPrintScale(2400, 3000, 3, 3).scale, 7);
  EXPECT_EQ(MapPrintScale(2400, 3000, 3, 3).font_tenths, 147);
  EXPECT_EQ(MapPrintScale(2400, 3000, 10, 10).scale, 2);
  EXPECT_EQ(MapPrintScale(2400, 3000, 10, 10).font_tenths, 42);
  EXPECT_EQ(MapPrintScale(2400, 3000, 1, 1).scale, 7);
  EXPECT_EQ(MapPrintScale(2400, 3000, 1, 1).font_tenths, 147);
  // The page height limits a tall map; a map wider than the page still prints at scale 1.
  EXPECT_EQ(MapPrintScale(2400, 3000, 1, 100).scale, 1);
  EXPECT_EQ(MapPrintScale(2400, 3000, 50, 1).scale, 1);
}

MapGrid MapWith(int w, int h, std::initializer_list<std::pair<int, int>> grids) {
  MapGrid m;
  EXPECT_TRUE(m.Allocate(w, h));
  for (auto [x, y] : grids) m.SetCellName(x, y, "G" + std::to_string(x) + std::to_string(y));
  return m;
}

TEST(MapResize, EmptyBordersAndTheTwoRefusals) {
  // A 4 x 3 map whose only grid lies in column 1 of row 1.
  const MapGrid one = MapWith(4, 3, {{1, 1}});
  const MapEmptyBorders b = CountEmptyBorders(one);
  EXPECT_FALSE(b.empty);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.right, 2);
  EXPECT_EQ(b.top, 1);
  EXPECT_EQ(b.bottom, 1);
  int corrected = 99;
  MapBorders borders;
  borders.left = -1;
  EXPECT_EQ(CheckMapBorder(b, 4, 3, borders, MapSide::Left, corrected), "");
  borders.left = -2;
  EXPECT_EQ(CheckMapBorder(b, 4, 3, borders, MapSide::Left, corrected), kMapDataErasedMessage);
  EXPECT_EQ(corrected, -1);
  borders.right = -2;
  EXPECT_EQ(CheckMapBorder(b, 4, 3, borders, MapSide::Right, corrected), "");
  borders.right = -3;
  EXPECT_EQ(CheckMapBorder(b, 4, 3, borders, MapSide::Right, corrected), kMapDataErasedMessage);
  EXPECT_EQ(corrected, -2);
  borders.bottom = -2;
  EXPECT_EQ(CheckMapBorder(b, 4, 3, borders, MapSide::Bottom, corrected), kMapDataErasedMessage);
  EXPECT_EQ(corrected, -1);

  // An empty 3 x 3 map keeps at least one column, counting the opposite border.
  MapGrid empty;
  ASSERT_TRUE(empty.Allocate(3, 3));
  const MapEmptyBorders e = CountEmptyBorders(empty);
  EXPECT_TRUE(e.empty);
  MapBorders eb;
  eb.left = -2;
  EXPECT_EQ(CheckMapBorder(e, 3, 3, eb, MapSide::Left, corrected), "");
  eb.right = -1;
  EXPECT_EQ(CheckMapBorder(e, 3, 3, eb, MapSide::Right, corrected), kMapTooSmallMessage);
  EXPECT_EQ(corrected, 0);
  eb.top = -3;
  EXPECT_EQ(CheckMapBorder(e, 3, 3, eb, MapSide::Top, corrected), kMapTooSmallMessage);
  EXPECT_EQ(corrected, -2);
}

TEST(MapResize, CellsMoveByTheLeftAndTopBordersAndTheCacheIsCleared) {
  MapGrid m = MapWith(4, 3, {{1, 1}, {3, 2}});
  m.SetComposed(true);
  MapBorders b;
  b.left = -1;
  b.right = 2;
  b.top = 1;
  b.bottom = -1;
  ASSERT_TRUE(ResizeMap(m, b));
  EXPECT_FALSE(m.IsComposed());
  EXPECT_EQ(m.Width(), 5);
  EXPECT_EQ(m.Height(), 3);
  EXPECT_EQ(*m.Cell(0, 2), "G11");
  EXPECT_FALSE(m.Contains("G32"));  // (3, 2) would move to (2, 3), below the last row
  int placed = 0;
  for (const auto& c : m.Cells()) placed += c != MapGrid::kEmptyText;
  EXPECT_EQ(placed, 1);
  b = {};
  b.left = -5;
  EXPECT_FALSE(ResizeMap(m, b));  // nothing would be left
  EXPECT_EQ(m.Width(), 5);
}

}  // namespace
}  // namespace tervalon
