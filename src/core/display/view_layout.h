#pragma once
// How a view grid is laid out on a drawing surface (screen, PNG image or printed page), in device
// units with x to the right and y downwards:
//  - cells: each cell covers the same ground distance per device unit in both directions, so the
//    axis with fewer readings per metre gets taller (or wider) cells (the aspect multipliers);
//  - the display grid: with GRIDACTIVE a gap of g units separates the display grid squares, so the
//    survey's squares appear as separate blocks;
//  - distance ticks in a margin of 10 g units round the image (printing, or INFOONSCREEN);
//  - the information block below the image: document texts, north arrow, colour bar, scale bar.
// The same numbers serve painting, PNG export, printing, the scroll extent and the mapping of a
// pointer position back to a cell, so a click always lands on the cell drawn under it.
//
// Typical use (screen):
//   const ViewLayout layout(doc.Grid(), doc.Settings(), app.Options(), ScreenSurface(u));
//   const Extent e = layout.ScrollExtent();              // scrollable size
//   for (i, j visible) fill(layout.ColumnX(i), layout.RowY(j), layout.CellWidth(), layout.CellHeight())
//   const CellHit hit = layout.CellAt(px, py);           // px, py: scrolled device units

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/display_settings.h"

namespace tervalon {

class DataGrid;
class OptionsBlock;

struct AspectMultipliers {
  int mx = 1;  // cell width = cell size x mx
  int my = 1;  // cell height = cell size x my
};

// From the grid's adjusted readings per horizontal (rx) and vertical (ry) unit; values below 1
// count as 1.
AspectMultipliers AspectOf(int rx, int ry);

// Magnification limits: CELLSIZE is a cell's size in screen pixels.
inline constexpr int kMinCellSize = 1;
inline constexpr int kMaxCellSize = 20;
// The cell size a view uses for a stored CELLSIZE: clamped into 1 .. 20.
int EffectiveCellSize(int cell_size);

// ---------------------------------------------------------------- inputs

// What the layout needs of a grid. Readings-per-unit values below 1 count as 1.
struct GridShape {
  int width = 0;       // W, columns
  int height = 0;      // H, rows
  int read_h = 1;      // surveyed readings per horizontal unit (READPERHUNIT)
  int read_v = 1;      // surveyed readings per vertical unit (READPERVUNIT)
  int read_h_adj = 1;  // adjusted readings per horizontal unit (READPERHUNITADJ): rx
  int read_v_adj = 1;  // adjusted readings per vertical unit (READPERVUNITADJ): ry
};
GridShape ShapeOf(const DataGrid& grid);

// What the layout needs of the application options.
struct ViewOptions {
  bool distance_ticks = false;  // OptionsBlock::dist_tick
  int tick_value = 0;           // OptionsBlock::dist_tick_value, metres; 0 or less: every display grid square
  bool print_info = false;      // OptionsBlock::print_info: the information block on printed pages
};
ViewOptions ViewOptionsOf(const OptionsBlock& options);

// The device a view is drawn on.
struct DrawSurface {
  bool printing = false;
  int units_per_mm = 1;  // u: device units in one millimetre (at least 1)
  int cell_size = 0;     // device units per cell before aspect; 0: the settings' CELLSIZE (screen, PNG)
  int gap = 0;           // display-grid gap in device units; 0: max(1, u / 2)
  int page_width = 0;    // printing: the area the information block is laid out in
  int page_height = 0;
};

// The screen or a PNG export: CELLSIZE pixels per cell, gap max(1, u / 2). `units_per_mm` is the
// screen's horizontal pixels divided by its width in millimetres (integer division).
DrawSurface ScreenSurface(int units_per_mm);

// The units a page is printed in.
enum class PrintUnits {
  kDots,             // printer dots; u = dots per millimetre, gap max(1, u / 2)
  kTenthMillimetre,  // u = 10, gap 5
  kHundredthInch,    // u = 4, gap 2
  kThousandthInch,   // u = 40, gap 20
};
// A printed page: `cell_size` device units per cell, the information block laid out on the page.
// `dots_per_mm` is used only with kDots.
DrawSurface PrintSurface(PrintUnits units, int cell_size, int page_width, int page_height, int dots_per_mm = 0);

// ---------------------------------------------------------------- display-grid squares
// Along one axis, with square width gw (GRIDXWIDTH or GRIDYWIDTH) and offset (GRIDXOFFSET or
// GRIDYOFFSET). The offset is first brought into 0 .. gw - 1 (offset modulo gw, never negative):
// a copied view may carry a negative offset, and offset -5 marks the same square boundaries as 15.
// Then with offset 0 square a covers cells a gw .. a gw + gw - 1; otherwise square 0 covers
// 0 .. offset - 1 and square a >= 1 covers (a - 1) gw + offset .. a gw + offset - 1. A square's last
// cell is not clipped to the grid. With gw 0 or less every cell is a square of its own.

int NormalisedSquareOffset(int gw, int offset);
int SquareOfCell(int cell, int gw, int offset);
int SquareFirstCell(int square, int gw, int offset);
int SquareLastCell(int square, int gw, int offset);
// Squares touched by cells 0 .. cells - 1 (0 for no cells).
int SquareCount(int cells, int gw, int offset);

// ---------------------------------------------------------------- geometry records

struct Extent {
  int width = 0;
  int height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

// A line from (x0, y0) to (x1, y1), both ends drawn (one-unit black pen).
struct Line {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const Line&, const Line&) = default;
};

// A rectangle from (left, top) to (right, bottom); a fill covers left .. right - 1 and
// top .. bottom - 1 (right - left by bottom - top units).
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Result of CellAt.
struct CellHit {
  bool inside = false;  // the point lies on the grid (no clamping was needed)
  int column = 0;       // clamped into 0 .. W - 1
  int row = 0;          // clamped into 0 .. H - 1
  friend bool operator==(const CellHit&, const CellHit&) = default;
};

// A run of consecutive columns (or rows) with no display-grid gap between them.
struct CellBlock {
  int first = 0;  // first column (row)
  int count = 0;  // columns (rows) in the run
  int start = 0;  // device x (y) where the run begins: ColumnX(first)
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

enum class TextAlign { kLeft, kRight, kCentre };  // horizontal; every text is aligned at its top

struct InfoText {
  int x = 0;  // left edge, right edge or centre by `align`
  int y = 0;  // top edge
  TextAlign align = TextAlign::kLeft;
  std::string text;
  friend bool operator==(const InfoText&, const InfoText&) = default;
};

struct InfoSwatch {
  Rect rect;
  uint32_t colour = 0;  // 0x00RRGGBB
};

// The information block, in device units of the area it is laid out in (the page when printing,
// the scroll extent on screen). Texts are black on white in the face "Arial".
struct InformationBlock {
  int font_tenths_of_point = 0;     // u x 4000 / the device's horizontal dots per inch
  Line separator;                   // across the area, 40 mm above its bottom
  std::vector<InfoText> texts;      // document texts, then the colour bar's low and high labels, then the scale text
  std::array<Line, 4> north_arrow;  // shaft, crossbar, two head strokes (each ends at the tip)
  Rect colour_bar_frame;            // an outline
  std::array<InfoSwatch, 16> swatches;
  std::array<Line, 3> scale_bar;  // up, across by one display grid square, down
};

// ---------------------------------------------------------------- the layout

class ViewLayout {
 public:
  ViewLayout(const GridShape& shape, const DisplaySettings& settings, const ViewOptions& options,
             const DrawSurface& surface);
  ViewLayout(const DataGrid& grid, const DisplaySettings& settings, const OptionsBlock& options,
             const DrawSurface& surface);

  const GridShape& Shape() const { return shape_; }
  const DisplaySettingsFields& Settings() const { return settings_; }
  const ViewOptions& Options() const { return options_; }
  const DrawSurface& Surface() const { return surface_; }

  int Mx() const { return aspect_.mx; }
  int My() const { return aspect_.my; }
  int CellSize() const { return cell_size_; }                 // c: EffectiveCellSize(CELLSIZE), or the print cell size
  int CellWidth() const { return cell_size_ * aspect_.mx; }   // cw
  int CellHeight() const { return cell_size_ * aspect_.my; }  // ch
  int UnitsPerMm() const { return u_; }
  int Gap() const { return gap_; }                 // g
  int Margin() const { return margin_; }           // m: 10 g when ticks are drawn (printing or INFOONSCREEN), else 0
  bool DisplayGridX() const { return gw_x_ > 0; }  // GRIDACTIVE and GRIDXWIDTH above 0
  bool DisplayGridY() const { return gw_y_ > 0; }
  int TickDx() const { return tick_dx_; }  // ticks every dx columns; 0: no column ticks
  int TickDy() const { return tick_dy_; }  // ticks every dy rows; 0: no ticks at all
  // The information block is drawn: (printing and the print information flag) or INFOONSCREEN.
  bool ShowsInformation() const;

  // Display-grid gaps before column i (row j), i in 0 .. W (j in 0 .. H): gx(i), gy(j).
  int GapsBeforeColumn(int i) const;
  int GapsBeforeRow(int j) const;
  // Where column i (row j) starts: x(i) = m + g gx(i) + i cw; y(j) = m + g gy(j) + j ch. Column W
  // (row H) is where the right (bottom) tick margin begins: xr, yb.
  int ColumnX(int i) const;
  int RowY(int j) const;
  // The rectangle of cell (i, j).
  Rect CellBounds(int i, int j) const;

  // The scrollable size: the drawing's right and bottom edge (ticks included) and, with
  // INFOONSCREEN, room for the information block.
  Extent ScrollExtent() const;

  // The cell under a point in scrolled device units. A point in a display-grid gap belongs to the
  // cell after the gap; the leading gap belongs to the first cell. `inside` only when the point
  // lies between the start of the first cell's leading gap (x = m) and the end of the last cell.
  CellHit CellAt(int px, int py) const;

  // Runs of columns (rows) without a gap between them that meet device x (y) in [from, to).
  std::vector<CellBlock> ColumnBlocks(int from, int to) const;
  std::vector<CellBlock> RowBlocks(int from, int to) const;

  // The distance ticks: row ticks at the left and right, column ticks at the top and bottom, at
  // every dy-th row and dx-th column boundary (with a tick value of 0 at the display grid's square
  // boundaries). Empty when the margin is 0.
  std::vector<Line> TickLines() const;

  // The information block for a document; `device_dpi` is the device's horizontal dots per inch
  // (for the font size only).
  InformationBlock Information(std::string_view document_name, int device_dpi) const;

 private:
  int TickPhaseX() const;
  int TickPhaseY() const;

  GridShape shape_;
  DisplaySettingsFields settings_;
  ViewOptions options_;
  DrawSurface surface_;
  AspectMultipliers aspect_;
  int cell_size_ = 1;
  int u_ = 1;
  int gap_ = 1;
  int margin_ = 0;
  int gw_x_ = 0, gw_y_ = 0;    // display-grid widths when active, else 0
  int off_x_ = 0, off_y_ = 0;  // offsets; one beyond a square width either way is reduced modulo it
  int tick_dx_ = 0, tick_dy_ = 0;
};

// A selected cell's colour while the selection is highlighted: its red component only.
inline constexpr uint32_t HighlightColour(uint32_t colour) {
  return colour & 0xFF0000u;
}

// FormatHundredths (numbers.h) gives "%.2lf" of hundredths / 100, the same under every locale.
// "%.<decimals>lf" of a value, the same under every locale.
std::string FormatFixed(double value, int decimals);

}  // namespace tervalon
