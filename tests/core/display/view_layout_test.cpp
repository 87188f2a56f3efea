/*
 * Checks how ViewLayout turns a grid's shape, the display settings, the view options and a drawing
 * surface into coordinates for cells, gaps, ticks and the information block, and how it maps a
 * point back to a cell. Most tests fill in a View, pass it through LayoutOf and compare the
 * layout's answers with numbers worked out by hand. The screen defaults lie behind many of those
 * numbers: cells of 10 units, 4 units per millimetre, hence a gap of 2 and, where ticks are drawn,
 * a margin of 20. The layouts share no state between tests, but the last test switches the locale
 * through ScopedLocale while it runs.
 */
#include "core/display/view_layout.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/display/palette.h"
#include "core/model/data_grid.h"
#include "core/model/options_block.h"
#include "support/scoped_locale.h"

namespace tervalon {
namespace {

// The direction with more readings per unit keeps multiplier 1 and the other is stretched by the
// whole-number ratio: 8 x 2 gives my = 8 / 2 = 4. The division truncates, so 4 x 3 stays 1 x 1,
// and a zero or negative count is taken as 1, which makes 0 x 2 behave like 1 x 2.
TEST(ViewLayout, AspectMultipliersGiveEqualGroundPerPixel) {
  struct Case {
    int rx, ry, mx, my;
  };
  for (const Case& c : {Case{1, 1, 1, 1}, Case{8, 1, 1, 8}, Case{1, 4, 4, 1}, Case{8, 2, 1, 4}, Case{3, 6, 2, 1},
                        Case{4, 3, 1, 1}, Case{0, 2, 2, 1}, Case{-5, -5, 1, 1}}) {
    const AspectMultipliers m = AspectOf(c.rx, c.ry);
    EXPECT_EQ(m.mx, c.mx) << c.rx << "x" << c.ry;
    EXPECT_EQ(m.my, c.my) << c.rx << "x" << c.ry;
  }
}

// A view of w x h cells at `cell` pixels; rx, ry adjusted (and surveyed) readings per unit.
struct View {
  // The order of these members matters: CellAtPointFindsEveryDrawnCell fills them by position, and
  // View{0, 0} sets just the width and height.
  int w = 30, h = 20, rx = 1, ry = 1;
  int cell = 10;
  bool grid = false;
  int gw = 20, gh = 20, gox = 0, goy = 0;
  bool info = false;
  bool ticks = false;
  int tick_value = 0;
  int u = 4;  // units per millimetre: gap 2
};

// Without a surface the layout is for a screen with v.u units per millimetre; a surface passed in
// replaces that and v.u is then ignored.
ViewLayout LayoutOf(const View& v, const DrawSurface* surface = nullptr) {
  DisplaySettings s;
  s.cell_size = static_cast<int16_t>(v.cell);
  s.grid_active = v.grid ? 1 : 0;
  s.grid_x_width = static_cast<int16_t>(v.gw);
  s.grid_y_width = static_cast<int16_t>(v.gh);
  s.grid_x_offset = static_cast<int16_t>(v.gox);
  s.grid_y_offset = static_cast<int16_t>(v.goy);
  s.info_on_screen = v.info ? 1 : 0;
  // The readings per unit go in twice, as surveyed and as adjusted, so these layouts describe a
  // grid that was never resampled. InformationTextsAfterResampling builds its own shape to make
  // the two differ.
  const GridShape shape{v.w, v.h, v.rx, v.ry, v.rx, v.ry};
  const ViewOptions options{v.ticks, v.tick_value, false};
  return ViewLayout(shape, s, options, surface ? *surface : ScreenSurface(v.u));
}

// Along y there are half as many readings per metre, so a cell is twice as high as wide to keep
// the ground to scale. Right and bottom edges are exclusive: column 2 covers x 6 to 8 and row 1
// covers y 6 to 11. The extent is 30 x 3 by 20 x 6.
TEST(ViewLayout, TwoReadingsPerMetreAlongXAtMagnificationThreeDrawsCellsThreeBySix) {
  View v;
  v.rx = 2;
  v.ry = 1;
  v.cell = 3;
  const ViewLayout l = LayoutOf(v);
  EXPECT_EQ(l.CellWidth(), 3);
  EXPECT_EQ(l.CellHeight(), 6);
  EXPECT_EQ(l.CellBounds(2, 1), (Rect{6, 6, 9, 12}));
  EXPECT_EQ(l.ScrollExtent(), (Extent{90, 120}));
}

// On screen the stored size is brought into 1 to 20, so 0 and -3 give 1 and 35 gives 20.
TEST(ViewLayout, CellSizeIsTheMagnificationWithinItsLimitsOrThePrintCellSize) {
  struct Case {
    int stored, expected;
  };
  for (const Case& c : {Case{10, 10}, Case{1, 1}, Case{20, 20}, Case{0, 1}, Case{-3, 1}, Case{35, 20}}) {
    View v;
    v.cell = c.stored;
    EXPECT_EQ(LayoutOf(v).CellSize(), c.expected) << c.stored;
  }
  View v;
  v.rx = 1;
  v.ry = 2;
  // The print cell size replaces the stored 10 and is not held to the screen's limit of 20. With 1
  // x 2 readings the width is doubled, so a cell is 100 x 50.
  const DrawSurface print = PrintSurface(PrintUnits::kTenthMillimetre, 50, 2100, 2970);
  const ViewLayout l = LayoutOf(v, &print);
  EXPECT_EQ(l.CellSize(), 50);
  EXPECT_EQ(l.CellWidth(), 100);
  EXPECT_EQ(l.CellHeight(), 50);
}

// The gap is half the units per millimetre, cut to a whole number but at least 1: 23 gives 11, 3
// gives 1, and 1 also gives 1. A screen reporting 0 units is treated as having 1. For the inch
// units the expected values are 4 and 40, although an inch of 25.4 mm would give 3.94 and 39.37.
TEST(ViewLayout, GapIsHalfAMillimetreOnEverySurface) {
  struct Case {
    DrawSurface surface;
    int u, gap;
  };
  for (const Case& c : {Case{ScreenSurface(4), 4, 2}, Case{ScreenSurface(3), 3, 1}, Case{ScreenSurface(1), 1, 1},
                        Case{ScreenSurface(0), 1, 1}, Case{PrintSurface(PrintUnits::kDots, 5, 0, 0, 23), 23, 11},
                        Case{PrintSurface(PrintUnits::kTenthMillimetre, 5, 0, 0), 10, 5},
                        Case{PrintSurface(PrintUnits::kHundredthInch, 5, 0, 0), 4, 2},
                        Case{PrintSurface(PrintUnits::kThousandthInch, 5, 0, 0), 40, 20}}) {
    const ViewLayout l = LayoutOf(View{}, &c.surface);
    EXPECT_EQ(l.UnitsPerMm(), c.u);
    EXPECT_EQ(l.Gap(), c.gap) << c.u;
  }
}

// The count includes the gap directly in front of the column asked for. With width 20 and offset
// 5, column 24 has one gap before it and column 25 has two. A width of zero or less gives no gaps
// even when the grid is active.
TEST(ViewLayout, DisplayGridGapsComeBeforeTheOffsetColumnAndEveryWidthAfter) {
  struct Case {
    bool active;
    int gw, offset;
    int column, gaps;
  };
  for (const Case& c :
       {// width 20, offset 0: a gap before column 0 and before 20, 40, ...
        Case{true, 20, 0, 0, 1}, Case{true, 20, 0, 19, 1}, Case{true, 20, 0, 20, 2}, Case{true, 20, 0, 39, 2},
        Case{true, 20, 0, 40, 3}, Case{true, 20, 0, 60, 4},
        // offset 5: the first gap is before column 5
        Case{true, 20, 5, 0, 0}, Case{true, 20, 5, 4, 0}, Case{true, 20, 5, 5, 1}, Case{true, 20, 5, 24, 1},
        Case{true, 20, 5, 25, 2},
        // a copied view's offset -5: gaps before 0 and 15, 35, ...
        Case{true, 20, -5, 0, 1}, Case{true, 20, -5, 14, 1}, Case{true, 20, -5, 15, 2}, Case{true, 20, -5, 35, 3},
        // an offset of more than a width keeps the rhythm of offset 5
        Case{true, 20, 45, 4, 0}, Case{true, 20, 45, 5, 1}, Case{true, 20, 45, 25, 2},
        // no display grid
        Case{false, 20, 0, 40, 0}, Case{true, 0, 0, 40, 0}, Case{true, -4, 0, 40, 0}}) {
    View v;
    v.grid = c.active;
    v.gw = c.gw;
    v.gox = c.offset;
    // Rows get the same width and offset as columns, so one expected count serves both directions.
    v.gh = c.gw;
    v.goy = c.offset;
    const ViewLayout l = LayoutOf(v);
    EXPECT_EQ(l.GapsBeforeColumn(c.column), c.gaps) << c.gw << " " << c.offset << " " << c.column;
    EXPECT_EQ(l.GapsBeforeRow(c.column), c.gaps) << c.gw << " " << c.offset << " " << c.column;
  }
  View v;
  v.grid = true;
  const ViewLayout l = LayoutOf(v);  // g 2, cells 10 x 10
  // Column 19 starts after one gap and 19 cells, 2 + 190 = 192. Column 20 has a second gap in
  // front of it: 2 + 200 + 2 = 204.
  EXPECT_EQ(l.ColumnX(0), 2);
  EXPECT_EQ(l.ColumnX(19), 192);
  EXPECT_EQ(l.ColumnX(20), 204);
  EXPECT_EQ(l.RowY(19), 192);
  EXPECT_EQ(l.RowY(20), 204);
}

// A positive tick value is in metres and is multiplied by the readings per metre, so 2 m at 4 x 1
// readings is 8 columns and 2 rows. The spacing is worked out even where no tick is drawn; the
// margin is what shows whether room is made for them.
TEST(ViewLayout, TickSpacingAndMargin) {
  struct Case {
    bool ticks;
    int tick_value;
    bool info;
    bool printing;
    int gh;
    int dx, dy, margin;
  };
  for (const Case& c : {
           Case{false, 5, true, false, 20, 0, 0, 0},    // information without ticks: no margin
           Case{true, 2, true, false, 20, 8, 2, 20},    // every 2 m at 4 x 1 readings per metre; m = 10 g
           Case{true, 0, true, false, 20, 20, 20, 20},  // tick value 0: every display grid square
           Case{true, -1, true, false, 20, 20, 20, 20},
           Case{true, 2, false, false, 20, 8, 2, 0},  // screen without information: no ticks drawn
           Case{true, 2, false, true, 20, 8, 2, 50},  // printing in 0.1 mm: gap 5
           Case{true, 0, true, false, 0, 20, 0, 0},   // no row spacing: no margin
       }) {
    View v;
    v.rx = 4;
    v.ry = 1;
    v.ticks = c.ticks;
    v.tick_value = c.tick_value;
    v.info = c.info;
    v.gh = c.gh;
    // One printed millimetre is 10 units here, so the gap is 5 and the margin of ten gaps is 50.
    // On paper the margin appears although information is off.
    const DrawSurface print = PrintSurface(PrintUnits::kTenthMillimetre, 10, 2100, 2970);
    const ViewLayout l = LayoutOf(v, c.printing ? &print : nullptr);
    EXPECT_EQ(l.TickDx(), c.dx) << c.tick_value;
    EXPECT_EQ(l.TickDy(), c.dy) << c.tick_value;
    EXPECT_EQ(l.Margin(), c.margin) << c.tick_value << c.info << c.printing;
  }
  View v;
  v.grid = true;
  v.info = true;
  v.ticks = true;
  const ViewLayout l = LayoutOf(v);  // m 20, g 2
  // Margin and leading gap add up to 20 + 2 = 22. Column 20 follows 200 units of cells and another
  // gap, 22 + 200 + 2 = 224, and row 1 is one cell down from 22.
  EXPECT_EQ(l.ColumnX(0), 22);
  EXPECT_EQ(l.ColumnX(20), 224);
  EXPECT_EQ(l.RowY(1), 32);
}

// The grid covers x 20 to 60 and y 20 to 40. Left and top ticks stop at 19, just short of it,
// while right and bottom ticks start one unit past the edge, at 61 and 41. The far edges, row 2
// and column 4, get ticks too although no cell starts there.
TEST(ViewLayout, TicksRunInTheMarginAtTheirRowsAndColumns) {
  View v;
  v.w = 4;
  v.h = 2;
  v.rx = v.ry = 2;
  v.info = true;
  v.ticks = true;
  v.tick_value = 1;  // every 2 cells; m 20; xr 60, yb 40
  // The vectors are compared element by element, so the order is part of the check: rows first,
  // then columns, with the two ends of a row or column side by side.
  const std::vector<Line> expected = {
      {0, 20, 19, 20}, {61, 20, 80, 20}, {0, 40, 19, 40}, {61, 40, 80, 40},  // rows 0 and 2
      {20, 0, 20, 19}, {20, 41, 20, 60}, {40, 0, 40, 19}, {40, 41, 40, 60},  // columns 0, 2
      {60, 0, 60, 19}, {60, 41, 60, 60},                                     // and 4
  };
  EXPECT_EQ(LayoutOf(v).TickLines(), expected);
  // The width is the 192 mm the block needs, 192 x 4 = 768. The height is the last tick unit, 60,
  // plus one, then 50 mm for the block and the space above it.
  EXPECT_EQ(LayoutOf(v).ScrollExtent(), (Extent{768, 61 + 200}));  // ticks end at 80 and 60; the block is wider

  v.info = false;  // on screen ticks need the information block
  EXPECT_TRUE(LayoutOf(v).TickLines().empty());

  // Tick value 0: at the display grid's square boundaries, which follow its offset.
  v.info = true;
  // The display grid itself is off, so there are no gaps, yet its width and offset still place the
  // ticks at columns 5, 25 and 45.
  v.w = 50;
  v.tick_value = 0;
  v.gw = 20;
  v.gox = 5;
  std::vector<int> columns;
  // Keeping just the vertical lines that start at y 0 picks the top ticks, so a column is not
  // counted again for its bottom tick.
  for (const Line& line : LayoutOf(v).TickLines())
    if (line.x0 == line.x1 && line.y0 == 0) columns.push_back(line.x0);
  EXPECT_EQ(columns, (std::vector<int>{20 + 50, 20 + 250, 20 + 450}));
}

// The extent is the larger of what the cells and the information block need across, with the
// heights added. For the wide scale bar, 109 mm is 436 units, the bar adds 100 x 10 = 1000, and 4
// units remain to its right, giving 1440.
TEST(ViewLayout, ScrollExtentCoversTheDrawing) {
  struct Case {
    View v;
    Extent extent;
  };
  View plain;
  View grid = plain;
  grid.grid = true;
  grid.gw = grid.gh = 10;  // gaps before 0, 10, 20 and after 29: x(30) = 4 g + 300
  View info = plain;
  info.info = true;
  info.gw = 10;  // the colour bar needs 192 mm; 40 mm block and 10 mm above it
  View ticked = info;
  ticked.w = 100;
  ticked.ticks = true;  // m 20 on both sides and one unit before the right ticks
  View wide_scale = info;
  wide_scale.gw = 100;  // the scale bar: from 109 mm, 100 cells of 10
  for (const Case& c : {Case{plain, {300, 200}}, Case{grid, {308, 206}}, Case{info, {768, 400}},
                        Case{ticked, {20 + 1000 + 21, 20 + 200 + 21 + 200}}, Case{wide_scale, {1440, 400}}}) {
    EXPECT_EQ(LayoutOf(c.v).ScrollExtent(), c.extent) << c.extent.width << " x " << c.extent.height;
  }
}

// A gap inside the grid counts as part of the cell after it, so x 202 and 203 hit column 20. Off
// the grid the hit flag is false but the cell is still the nearest one: x 404 gives column 39 and
// y -7 gives row 0. A drag that leaves the grid relies on this to clamp its end.
TEST(ViewLayout, CellAtPointAtTheEdgesAndInGaps) {
  View v;
  v.w = 40;
  v.h = 10;
  v.grid = true;
  v.gw = 20;
  v.gh = 10;
  // Columns: gap 0..1, column 0 at 2..11, column 19 at 192..201, gap 202..203, column 20 at
  // 204..213, column 39 at 394..403, trailing gap. Rows: gap 0..1, row 0 at 2..11, row 9 to 101.
  const ViewLayout l = LayoutOf(v);
  struct Case {
    int px, py;
    CellHit hit;
  };
  for (const Case& c :
       {Case{-1, 5, {false, 0, 0}}, Case{0, 0, {true, 0, 0}}, Case{2, 2, {true, 0, 0}}, Case{11, 11, {true, 0, 0}},
        Case{12, 12, {true, 1, 1}}, Case{201, 101, {true, 19, 9}}, Case{202, 50, {true, 20, 4}},
        Case{203, 50, {true, 20, 4}}, Case{204, 50, {true, 20, 4}}, Case{403, 50, {true, 39, 4}},
        Case{404, 50, {false, 39, 4}}, Case{10000, 102, {false, 39, 9}}, Case{100, -7, {false, 9, 0}}}) {
    EXPECT_EQ(l.CellAt(c.px, c.py), c.hit) << c.px << "," << c.py;
  }
  // The tick margin is off the grid.
  v.info = true;
  v.ticks = true;
  // With the margin of 20, x 19 is outside while x 20 is already in the leading gap and hits
  // column 0. For y 32 the row is (32 - 22) / 10 = 1.
  const ViewLayout m = LayoutOf(v);
  EXPECT_EQ(m.CellAt(19, 30), (CellHit{false, 0, 0}));
  EXPECT_EQ(m.CellAt(20, 32), (CellHit{true, 0, 1}));
  EXPECT_EQ(m.CellAt(20 + 2 + 9, 19), (CellHit{false, 0, 0}));
  // A view without cells has no nearest cell to clamp to, so the default hit comes back.
  EXPECT_EQ(LayoutOf(View{0, 0}).CellAt(0, 0), (CellHit{}));
}

// CellBounds and CellAt must be inverse to each other, or a click would select a different cell
// from the one drawn there. The three views mix aspect ratios, positive and negative offsets,
// margins and several gap sizes.
TEST(ViewLayout, CellAtPointFindsEveryDrawnCell) {
  for (const View& v : {View{25, 7, 2, 1, 3, true, 6, 4, 0, 0, false, false, 0, 4},
                        View{25, 7, 1, 4, 5, true, 6, 4, 5, -3, true, true, 1, 7},
                        View{25, 7, 8, 2, 1, true, 6, 4, -5, 2, true, true, 0, 3}}) {
    const ViewLayout l = LayoutOf(v);
    for (int i = 0; i < v.w; ++i) {
      for (int j = 0; j < v.h; ++j) {
        const Rect r = l.CellBounds(i, j);
        EXPECT_EQ(l.CellAt(r.left, r.top), (CellHit{true, i, j}));
        // Right and bottom are exclusive, so the last unit inside the cell is one less.
        EXPECT_EQ(l.CellAt(r.right - 1, r.bottom - 1), (CellHit{true, i, j}));
      }
    }
  }
}

// A block is its first cell, its number of cells and its starting coordinate. The range is half
// open and cells partly in sight count: 60 to 100 touches column 5, at 52 to 61, through column 9,
// at 92 to 101. The range 252 to 254 holds nothing but the gap, so it gives no block.
TEST(ViewLayout, ColumnBlocksAreTheRunsBetweenGapsInSight) {
  View v;
  v.w = 40;
  v.grid = true;
  v.gw = 20;
  v.gox = 5;  // columns 0..4 at 0, 5..24 at 52, 25..39 at 254
  const ViewLayout l = LayoutOf(v);
  struct Case {
    int from, to;
    std::vector<CellBlock> blocks;
  };
  for (const Case& c : {Case{0, 10000, {{0, 5, 0}, {5, 20, 52}, {25, 15, 254}}}, Case{60, 100, {{5, 5, 52}}},
                        Case{62, 63, {{6, 1, 62}}}, Case{252, 254, {}}, Case{250, 255, {{24, 1, 242}, {25, 1, 254}}},
                        Case{5000, 6000, {}}}) {
    EXPECT_EQ(l.ColumnBlocks(c.from, c.to), c.blocks) << c.from << ".." << c.to;
  }
  View plain;
  // A range reaching beyond both ends is cut to the rows that exist, and without gaps they form a
  // single block.
  EXPECT_EQ(LayoutOf(plain).RowBlocks(-100, 100000), (std::vector<CellBlock>{{0, 20, 0}}));
}

// Square 0 is whatever lies before the first line inside the grid: with offset 5 it is cells 0 to
// 4, with -5 cells 0 to 14. Offset 25 acts like 5, and with width 0 a cell is a square of its own.
TEST(ViewLayout, DisplayGridSquares) {
  struct Case {
    int gw, offset, cell, square, first, last;
  };
  for (const Case& c :
       {Case{20, 0, 0, 0, 0, 19}, Case{20, 0, 19, 0, 0, 19}, Case{20, 0, 20, 1, 20, 39}, Case{20, 0, 39, 1, 20, 39},
        Case{20, 5, 0, 0, 0, 4}, Case{20, 5, 4, 0, 0, 4}, Case{20, 5, 5, 1, 5, 24}, Case{20, 5, 25, 2, 25, 44},
        Case{20, -5, 14, 0, 0, 14}, Case{20, -5, 15, 1, 15, 34}, Case{20, 25, 5, 1, 5, 24}, Case{0, 0, 7, 7, 7, 7}}) {
    EXPECT_EQ(SquareOfCell(c.cell, c.gw, c.offset), c.square) << c.gw << " " << c.offset << " " << c.cell;
    EXPECT_EQ(SquareFirstCell(c.square, c.gw, c.offset), c.first) << c.gw << " " << c.offset << " " << c.cell;
    // The last cell is not cut to the grid, since this function is not given its size; callers
    // must expect a result beyond the final column.
    EXPECT_EQ(SquareLastCell(c.square, c.gw, c.offset), c.last) << c.gw << " " << c.offset << " " << c.cell;
  }
  struct Count {
    int cells, gw, offset, count;
  };
  // Offset 5 starts with a short square of 5 cells, so 45 cells make 5 + 20 + 20, three squares,
  // and the 46th opens a fourth.
  for (const Count& c : {Count{30, 20, 0, 2}, Count{40, 20, 0, 2}, Count{41, 20, 0, 3}, Count{30, 20, 5, 3},
                         Count{45, 20, 5, 3}, Count{46, 20, 5, 4}, Count{3, 20, 5, 1}, Count{0, 20, 0, 0}}) {
    EXPECT_EQ(SquareCount(c.cells, c.gw, c.offset), c.count) << c.cells << " " << c.gw << " " << c.offset;
  }
}

// Coordinates in the block are millimetres from its separator times 4, for example the first text
// at 240 + 2 x 4 = 248, with 7 mm between lines.
TEST(ViewLayout, InformationBlockGeometry) {
  // The area is 768 x 400 at u 4: the separator at 240.
  DisplaySettings s;
  s.info_on_screen = 1;
  s.grid_x_width = 10;
  // Data values are in hundredths, so these are labelled -12.50 and 33.00 at the two ends of the
  // colour bar.
  s.low_value = -1250;
  s.high_value = 3300;
  const GridShape shape{30, 20, 1, 1, 1, 1};
  const ViewLayout l(shape, s, ViewOptions{}, ScreenSurface(4));
  ASSERT_TRUE(l.ShowsInformation());
  const InformationBlock b = l.Information("Survey1", 100);
  // The size falls as the second argument grows: 16000 / 100 = 160 here, and 16000 / 96 = 166.7 is
  // cut to 166 in the next test.
  EXPECT_EQ(b.font_tenths_of_point, 160);
  EXPECT_EQ(b.separator, (Line{0, 240, 767, 240}));
  const std::vector<InfoText> texts = {
      {4, 248, TextAlign::kLeft, "Document: Survey1"},
      {4, 276, TextAlign::kLeft, "Grid Width: 30 (30 m)"},
      {4, 304, TextAlign::kLeft, "Grid Height: 20 (20 m)"},
      {4, 332, TextAlign::kLeft, "Sample Size: 1.00 x 1.00m"},
      {440, 292, TextAlign::kLeft, "-12.50"},
      {760, 292, TextAlign::kRight, "33.00"},
      {486, 360, TextAlign::kCentre, "10.00m"},
  };
  EXPECT_EQ(b.texts, texts);
  // North arrow at 0 degrees, about (90, 18) mm: points up the page.
  EXPECT_EQ(b.north_arrow[0], (Line{360, 372, 360, 252}));
  EXPECT_EQ(b.north_arrow[1], (Line{344, 312, 376, 312}));  // 5 sin 90 deg truncates to 4 mm
  EXPECT_EQ(b.north_arrow[2], (Line{348, 264, 360, 252}));
  EXPECT_EQ(b.north_arrow[3], (Line{372, 264, 360, 252}));
  // The frame lies one millimetre outside the swatches. Sixteen swatches of 20 units fill x 440 to
  // 760, so the last starts at 440 + 15 x 20 = 740.
  EXPECT_EQ(b.colour_bar_frame, (Rect{436, 256, 764, 284}));
  EXPECT_EQ(b.swatches[0].rect, (Rect{440, 260, 460, 280}));
  EXPECT_EQ(b.swatches[15].rect, (Rect{740, 260, 760, 280}));
  // The bar is two upright ends joined at the top. It is as long as one display grid square, 10
  // cells of 10 units, and its label sits at the middle, x 486.
  EXPECT_EQ(b.scale_bar[0], (Line{436, 360, 436, 340}));
  EXPECT_EQ(b.scale_bar[1], (Line{436, 340, 536, 340}));
  EXPECT_EQ(b.scale_bar[2], (Line{536, 340, 536, 360}));
}

TEST(ViewLayout, InformationTextsAfterResampling) {
  DisplaySettings s;
  s.info_on_screen = 1;
  s.grid_x_width = 40;
  // Metres come from the adjusted readings, 60 / 2 = 30, so the ground size is unchanged by
  // resampling. Because the two pairs differ, the sample size takes two lines instead of one.
  const GridShape shape{60, 40, 1, 1, 2, 2};  // interpolated: 2 x 2 readings per metre now
  const InformationBlock b = ViewLayout(shape, s, ViewOptions{}, ScreenSurface(4)).Information("V", 96);
  ASSERT_GE(b.texts.size(), 5u);
  EXPECT_EQ(b.texts[1].text, "Grid Width: 60 (30 m)");
  EXPECT_EQ(b.texts[2].text, "Grid Height: 40 (20 m)");
  EXPECT_EQ(b.texts[3].text, "Orig. Sample Size: 1.00 x 1.00m");
  EXPECT_EQ(b.texts[4].text, "New Sample Size: 0.50 x 0.50m");
  EXPECT_EQ(b.texts[4].y, b.separator.y0 + 30 * 4);
  // The scale bar's label is the last text: 40 cells at 2 readings per metre are 20 m.
  EXPECT_EQ(b.texts.back().text, "20.00m");
  EXPECT_EQ(b.font_tenths_of_point, 166);
}

// Degrees run clockwise from the top of the page, and the shaft goes from tail to tip. Offsets are
// cut to whole millimetres: 15 sin 45 = 10.6 gives 10. The expected reach is 15 at 0 degrees but
// 14 at 90, 180 and 270.
TEST(ViewLayout, NorthArrowFollowsTheNorthDirection) {
  struct Case {
    int degrees;
    Line shaft;  // millimetres about (90, 18)
  };
  for (const Case& c : {Case{0, {90, 33, 90, 3}}, Case{90, {76, 18, 104, 18}}, Case{180, {90, 4, 90, 32}},
                        Case{270, {104, 18, 76, 18}}, Case{45, {80, 28, 100, 8}}}) {
    DisplaySettings s;
    s.north_degrees = static_cast<int16_t>(c.degrees);
    const GridShape shape{10, 10, 1, 1, 1, 1};
    const InformationBlock b =
        ViewLayout(shape, s, ViewOptions{}, PrintSurface(PrintUnits::kTenthMillimetre, 10, 2000, 1000))
            .Information("", 254);
    // The block takes the bottom 40 mm of the page, which is 400 units of a tenth of a millimetre.
    const int top = 1000 - 400;
    EXPECT_EQ(b.north_arrow[0], (Line{c.shaft.x0 * 10, top + c.shaft.y0 * 10, c.shaft.x1 * 10, top + c.shaft.y1 * 10}))
        << c.degrees;
    EXPECT_EQ(b.north_arrow[2].x1, b.north_arrow[0].x1);  // the head strokes end at the tip
    EXPECT_EQ(b.north_arrow[3].y1, b.north_arrow[0].y1);
  }
}

// Sixteen swatches sample the palette at a fixed step: 1 for palette 1, 2 for palette 2 and 4 for
// palette 6, so the last index there is 15 x 4 = 60.
TEST(ViewLayout, ColourBarSpreadsThePaletteAndReversesWithTheDisplay) {
  struct Case {
    int palette;
    bool reversed;
    int first_index, last_index;
  };
  for (const Case& c : {Case{1, false, 0, 15}, Case{1, true, 15, 0}, Case{2, false, 0, 30}, Case{2, true, 30, 0},
                        Case{6, false, 0, 60}, Case{6, true, 60, 0}}) {
    DisplaySettings s;
    s.palette = c.palette;
    s.reverse_display = c.reversed ? 1 : 0;
    s.low_value = 100;
    s.high_value = 250;
    const GridShape shape{10, 10, 1, 1, 1, 1};
    const InformationBlock b = ViewLayout(shape, s, ViewOptions{}, ScreenSurface(4)).Information("", 96);
    EXPECT_EQ(b.swatches[0].colour, PaletteColour(c.palette, c.first_index, false)) << c.palette << c.reversed;
    EXPECT_EQ(b.swatches[15].colour, PaletteColour(c.palette, c.last_index, false)) << c.palette << c.reversed;
    // The labels stay low on the left, high on the right.
    EXPECT_EQ(b.texts[b.texts.size() - 3].text, "1.00");
    // Counted from the end, the texts are the scale bar label, the high value and the low value,
    // so added lines above do not disturb these checks.
    EXPECT_EQ(b.texts[b.texts.size() - 2].text, "2.50");
    EXPECT_EQ(b.texts[b.texts.size() - 2].align, TextAlign::kRight);
  }
  // A palette reversed by itself would start at its last colour, 63. The check above can tell that
  // from 60 only if the two colours differ.
  EXPECT_NE(PaletteColour(6, 60, false), PaletteColour(6, 63, false));  // reversing is not the palette's own
}

// On paper print_info decides whether the block is shown; on screen that option has no effect. The
// block sits at the foot of the page, 40 mm or 160 units up, however small the grid is.
TEST(ViewLayout, PrintedInformationUsesThePage) {
  DisplaySettings s;
  const GridShape shape{10, 10, 1, 1, 1, 1};
  const DrawSurface page = PrintSurface(PrintUnits::kHundredthInch, 5, 800, 1100);
  EXPECT_FALSE(ViewLayout(shape, s, ViewOptions{false, 0, false}, page).ShowsInformation());
  const ViewLayout l(shape, s, ViewOptions{false, 0, true}, page);
  EXPECT_TRUE(l.ShowsInformation());
  EXPECT_EQ(l.Information("", 100).separator, (Line{0, 1100 - 160, 799, 1100 - 160}));
  EXPECT_FALSE(ViewLayout(shape, s, ViewOptions{false, 0, true}, ScreenSurface(4)).ShowsInformation());
}

TEST(ViewLayout, LayoutFromTheDocumentRecords) {
  DataGrid grid;
  ASSERT_TRUE(grid.Allocate(12, 6, 4, 1));
  OptionsBlock options;
  options.dist_tick = 1;
  options.dist_tick_value = 1;
  options.print_info = 1;
  DisplaySettings s;
  s.info_on_screen = 1;
  // This constructor takes the shape from the grid and the ticks from the options block: one metre
  // is 4 columns or 1 row, and 4 x 1 readings make a cell 10 x 4 = 40 high.
  const ViewLayout l(grid, s, options, ScreenSurface(4));
  EXPECT_EQ(l.Shape().width, 12);
  EXPECT_EQ(l.CellHeight(), 40);
  EXPECT_EQ(l.TickDx(), 4);
  EXPECT_EQ(l.TickDy(), 1);
  EXPECT_TRUE(l.Options().print_info);
}

TEST(ViewLayout, NumbersIgnoreTheLocale) {
  // scripts/install-deps.sh installs every locale, so the German one is always there.
  test::ScopedLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.HasDecimalComma());
  // This proves that the comma is really in force; otherwise the checks below would pass for a
  // formatter that follows the locale.
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 12.34);
  ASSERT_STREQ(printed, "12,34");  // what a locale-following formatter would give
  EXPECT_EQ(FormatHundredths(1234), "12.34");
  // The sign must survive although the whole part is 0.
  EXPECT_EQ(FormatHundredths(-5), "-0.05");
  // 2.25 is exact in binary, so this is a true tie and it goes to the even digit.
  EXPECT_EQ(FormatFixed(2.25, 1), "2.2");
  EXPECT_EQ(FormatFixed(0.5, 2), "0.50");
  EXPECT_EQ(HighlightColour(0x808080u), 0x800000u);
}

}  // namespace
}  // namespace tervalon
