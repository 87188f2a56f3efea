/*
 * Turns a grid's shape, the display settings and a surface into device coordinates for cells,
 * gaps, ticks and the information block. The constructor cleans its inputs and derives cell size,
 * gap, tick spacing and margin once; the other methods are const and work from those values.
 * ColumnX and RowY are the base of the geometry: bounds, hit testing, blocks, ticks and the scroll
 * extent go through them, which keeps pointer positions and drawing in agreement. Their sums are
 * taken in 64 bits and clamped to int, so very large grids do not wrap round.
 */
#include "core/display/view_layout.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "core/display/palette.h"
#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"

namespace tervalon {

namespace {

// Division and remainder rounding towards minus infinity (d > 0).
int64_t FloorDiv(int64_t n, int64_t d) {
  // C++ division truncates towards zero, so a negative value with a remainder needs one less: -5
  // by 20 gives q = 0 and returns -1.
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
// The result lies in 0 .. d - 1 even for negative n: -5 modulo 20 is -5 - (-1 * 20) = 15.
int64_t FloorMod(int64_t n, int64_t d) {
  return n - FloorDiv(n, d) * d;
}

// Clamps to the int range, so an oversized coordinate stays at the limit instead of changing sign.
int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Degrees to radians as the view's north arrow has always converted them.
constexpr double kRadiansPerDegree = 0.017453292;

}  // namespace

AspectMultipliers AspectOf(int rx, int ry) {
  rx = std::max(rx, 1);
  ry = std::max(ry, 1);
  // The axis with fewer readings gets the multiplier, as a truncated whole number: rx 4 and ry 1
  // give {1, 4}, while rx 5 and ry 2 give {1, 2}.
  if (ry < rx) return {1, rx / ry};
  if (rx < ry) return {ry / rx, 1};
  return {1, 1};
}

int EffectiveCellSize(int cell_size) {
  return std::clamp(cell_size, kMinCellSize, kMaxCellSize);
}

GridShape ShapeOf(const DataGrid& grid) {
  return {grid.Width(),
          grid.Height(),
          grid.read_per_h_unit,
          grid.read_per_v_unit,
          grid.read_per_h_unit_adj,
          grid.read_per_v_unit_adj};
}

ViewOptions ViewOptionsOf(const OptionsBlock& options) {
  return {options.dist_tick != 0, options.dist_tick_value, options.print_info != 0};
}

// Cell size and gap stay 0 here, which the ViewLayout constructor takes as a request to derive
// them from the settings and from units_per_mm.
DrawSurface ScreenSurface(int units_per_mm) {
  DrawSurface s;
  s.units_per_mm = std::max(units_per_mm, 1);
  return s;
}

DrawSurface PrintSurface(PrintUnits units, int cell_size, int page_width, int page_height, int dots_per_mm) {
  DrawSurface s;
  s.printing = true;
  s.cell_size = std::max(cell_size, 1);
  s.page_width = page_width;
  s.page_height = page_height;
  switch (units) {
    case PrintUnits::kDots:
      s.units_per_mm = std::max(dots_per_mm, 1);
      s.gap = std::max(1, s.units_per_mm / 2);
      break;
    case PrintUnits::kTenthMillimetre:
      s.units_per_mm = 10;
      s.gap = 5;
      break;
    // A millimetre is about 3.94 hundredths of an inch, rounded to 4 here, and about 39.4
    // thousandths, rounded to 40 below.
    case PrintUnits::kHundredthInch:
      s.units_per_mm = 4;
      s.gap = 2;
      break;
    case PrintUnits::kThousandthInch:
      s.units_per_mm = 40;
      s.gap = 20;
      break;
  }
  return s;
}

// ---------------------------------------------------------------- display-grid squares

int NormalisedSquareOffset(int gw, int offset) {
  if (gw <= 0) return 0;
  return static_cast<int>(FloorMod(offset, gw));
}

// With gw 20 and offset 5, cells 0 .. 4 are square 0, cells 5 .. 24 square 1 and cell 25 starts
// square 2. An offset of 0 has no short leading square, so the numbering is then a plain division.
int SquareOfCell(int cell, int gw, int offset) {
  if (gw <= 0) return cell;
  const int r = NormalisedSquareOffset(gw, offset);
  if (r == 0) return static_cast<int>(FloorDiv(cell, gw));
  if (cell < r) return 0;
  return (cell - r) / gw + 1;
}

// Goes the other way from SquareOfCell: with gw 20 and offset 5, square 2 starts at (2 - 1) * 20 +
// 5 = 25. With a non-zero offset, square numbers of 0 or less are treated as the leading square.
int SquareFirstCell(int square, int gw, int offset) {
  if (gw <= 0) return square;
  const int r = NormalisedSquareOffset(gw, offset);
  if (r == 0) return Saturate(int64_t{square} * gw);
  if (square <= 0) return 0;
  return Saturate(int64_t{square - 1} * gw + r);
}

// One cell before the next square's first: with gw 20 and offset 5, square 1 ends at 20 + 5 - 1 =
// 24.
int SquareLastCell(int square, int gw, int offset) {
  if (gw <= 0) return square;
  const int r = NormalisedSquareOffset(gw, offset);
  if (r == 0) return Saturate(int64_t{square} * gw + gw - 1);
  if (square <= 0) return r - 1;
  return Saturate(int64_t{square} * gw + r - 1);
}

int SquareCount(int cells, int gw, int offset) {
  if (cells <= 0) return 0;
  // Squares are numbered from 0, so the last cell's square plus one is the count: 45 cells with gw
  // 20 and offset 5 end in square 2, giving 3.
  return SquareOfCell(cells - 1, gw, offset) + 1;
}

// ---------------------------------------------------------------- the layout

ViewLayout::ViewLayout(const DataGrid& grid, const DisplaySettings& settings, const OptionsBlock& options,
                       const DrawSurface& surface)
    : ViewLayout(ShapeOf(grid), settings, ViewOptionsOf(options), surface) {}

ViewLayout::ViewLayout(const GridShape& shape, const DisplaySettings& settings, const ViewOptions& options,
                       const DrawSurface& surface)
    : shape_(shape), settings_(settings), options_(options), surface_(surface) {
  // Negative sizes become empty grids and readings become at least 1, because later methods loop
  // over the sizes and divide by the readings.
  shape_.width = std::max(shape_.width, 0);
  shape_.height = std::max(shape_.height, 0);
  shape_.read_h = std::max(shape_.read_h, 1);
  shape_.read_v = std::max(shape_.read_v, 1);
  shape_.read_h_adj = std::max(shape_.read_h_adj, 1);
  shape_.read_v_adj = std::max(shape_.read_v_adj, 1);

  aspect_ = AspectOf(shape_.read_h_adj, shape_.read_v_adj);
  // A surface that sets its own cell size bypasses the 1 .. 20 limits, which apply only to the
  // size from the settings.
  cell_size_ = surface_.cell_size > 0 ? surface_.cell_size : EffectiveCellSize(settings_.cell_size);
  u_ = std::max(surface_.units_per_mm, 1);
  gap_ = surface_.gap > 0 ? surface_.gap : std::max(1, u_ / 2);

  // Offsets within one square width either way are taken as they are (a copy makes negative
  // ones); larger ones, only ever typed into a file, are reduced so that gaps keep their rhythm.
  auto reduce = [](int gw, int offset) { return (offset > gw || offset <= -gw) ? offset % gw : offset; };
  // With the grid inactive or a width of 0 or less, the gw member stays 0, and the gap and block
  // code reads that as no gaps on this axis. The two axes are decided separately.
  if (settings_.grid_active != 0 && settings_.grid_x_width > 0) {
    gw_x_ = settings_.grid_x_width;
    off_x_ = reduce(gw_x_, settings_.grid_x_offset);
  }
  if (settings_.grid_active != 0 && settings_.grid_y_width > 0) {
    gw_y_ = settings_.grid_y_width;
    off_y_ = reduce(gw_y_, settings_.grid_y_offset);
  }

  if (options_.distance_ticks) {
    if (options_.tick_value > 0) {
      // Metres become cells through the surveyed readings: a tick value of 10 at 4 readings per
      // unit puts a tick at each 40th column. The product is formed in 64 bits and capped before
      // it is narrowed.
      tick_dx_ = Saturate(std::min<int64_t>(int64_t{options_.tick_value} * shape_.read_h, INT_MAX / 2));
      tick_dy_ = Saturate(std::min<int64_t>(int64_t{options_.tick_value} * shape_.read_v, INT_MAX / 2));
    } else {
      // The square widths are read from the settings, not from gw_x_ and gw_y_, so these ticks
      // appear even when the display grid itself is inactive.
      tick_dx_ = std::max<int>(settings_.grid_x_width, 0);
      tick_dy_ = std::max<int>(settings_.grid_y_width, 0);
    }
  }
  // Needs the tick spacing and gap set above. The row spacing alone decides: with tick_dy_ 0 there
  // is no margin, and TickLines draws nothing even if tick_dx_ is set.
  margin_ = ((surface_.printing || settings_.info_on_screen != 0) && tick_dy_ != 0) ? 10 * gap_ : 0;
}

bool ViewLayout::ShowsInformation() const {
  return (surface_.printing && options_.print_info) || settings_.info_on_screen != 0;
}

// Adding one width before dividing counts the gap in front of column 0. With width 20 and offset
// 0, column 0 has 1 gap before it and column 20 has 2; with offset 5, column 0 has none, column 5
// has 1 and column 25 has 2. An offset of -5 puts boundaries where 15 does, but with one more
// leading gap, so the signed offset is used here and not the normalised one.
int ViewLayout::GapsBeforeColumn(int i) const {
  if (gw_x_ == 0) return 0;
  return static_cast<int>(FloorDiv(int64_t{i} + gw_x_ - off_x_, gw_x_));
}

int ViewLayout::GapsBeforeRow(int j) const {
  if (gw_y_ == 0) return 0;
  return static_cast<int>(FloorDiv(int64_t{j} + gw_y_ - off_y_, gw_y_));
}

// With margin 10, gap 1, cells 4 wide, square width 20 and offset 5, column 5 starts at 10 + 1 +
// 20 = 31. Results never decrease as i grows, which the binary searches below depend on.
int ViewLayout::ColumnX(int i) const {
  return Saturate(int64_t{margin_} + int64_t{gap_} * GapsBeforeColumn(i) + int64_t{i} * CellWidth());
}

int ViewLayout::RowY(int j) const {
  return Saturate(int64_t{margin_} + int64_t{gap_} * GapsBeforeRow(j) + int64_t{j} * CellHeight());
}

// The far edges come from the cell's own size and not from the next cell's start, so a gap after
// the cell stays outside the rectangle.
Rect ViewLayout::CellBounds(int i, int j) const {
  const int x = ColumnX(i);
  const int y = RowY(j);
  return {x, y, Saturate(int64_t{x} + CellWidth()), Saturate(int64_t{y} + CellHeight())};
}

Extent ViewLayout::ScrollExtent() const {
  // The drawing ends with the last cell and any gap after it, then the tick margin; the right and
  // bottom ticks run from one unit past that edge for m units.
  int64_t width = ColumnX(shape_.width);
  int64_t height = RowY(shape_.height);
  // The far ticks end on unit edge + margin, and an extent counts units from 0, hence the extra 1.
  if (margin_ != 0) {
    width += margin_ + 1;
    height += margin_ + 1;
  }
  if (settings_.info_on_screen != 0) {
    // Room for the colour bar (to 191 mm) and the scale bar (from 109 mm, one display grid square
    // long), then the 40 mm block and 10 mm above it.
    const int64_t scale_end = 110 * int64_t{u_} + int64_t{std::max<int>(settings_.grid_x_width, 0)} * CellWidth();
    // The widest of the three wins, so a narrow grid still gets a scroll area that holds both
    // bars.
    width = std::max({width, scale_end, 192 * int64_t{u_}});
    height += 50 * int64_t{u_};
  }
  return {Saturate(width), Saturate(height)};
}

namespace {

// The first of `count` cells whose end (start(i) + size) lies beyond p; count when none does.
template <typename Start>
int FirstEndingAfter(int p, int count, int size, Start start) {
  // Cells before lo end at or before p, and cells from hi on end beyond it. For a point in a gap,
  // the cell before has already ended, so the search gives the cell after the gap.
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (int64_t{start(mid)} + size > p)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The cell along one axis for position p: clamped index and whether it lay on the cells.
std::pair<int, bool> AxisHit(int p, int count, int size, int margin, auto start) {
  // Needs a count of at least 1, since a point past the end is clamped to count - 1. CellAt makes
  // sure of that before calling.
  if (p < margin) return {0, false};
  const int i = FirstEndingAfter(p, count, size, start);
  if (i >= count) return {count - 1, false};
  return {i, true};
}

}  // namespace

CellHit ViewLayout::CellAt(int px, int py) const {
  if (shape_.width == 0 || shape_.height == 0) return {};
  // The axes are clamped independently: a point left of the grid gets column 0 but keeps its true
  // row, with inside false.
  const auto [column, in_x] = AxisHit(px, shape_.width, CellWidth(), margin_, [this](int i) { return ColumnX(i); });
  const auto [row, in_y] = AxisHit(py, shape_.height, CellHeight(), margin_, [this](int j) { return RowY(j); });
  return {in_x && in_y, column, row};
}

namespace {

// Cuts the visible cells into runs at the display-grid gaps. Two binary searches find the first
// cell that ends after `from` and the end of those that start before `to`; the loop then walks
// from boundary to boundary. Cells only partly in the range are included whole, while a block is
// cut short at the range's ends, so its first cell need not begin a square.
template <typename Start>
std::vector<CellBlock> Blocks(int from, int to, int count, int size, int gw, int offset, Start start) {
  std::vector<CellBlock> blocks;
  if (count == 0 || from >= to) return blocks;
  const int first = FirstEndingAfter(from, count, size, start);
  // One past the last cell that starts before `to`.
  int lo = first, hi = count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (start(mid) < to)
      lo = mid + 1;
    else
      hi = mid;
  }
  const int end = lo;
  const int phase = NormalisedSquareOffset(gw, offset);
  for (int i = first; i < end;) {
    int next = end;
    if (gw > 0) {
      // Gaps come before every cell k with k = phase (mod gw).
      const int64_t k = int64_t{i} + 1 + FloorMod(int64_t{phase} - (int64_t{i} + 1), gw);
      // k is the first boundary strictly after i, so each pass moves forward. With gw 20 and phase
      // 5, i = 0 gives 1 + 4 = 5, and i = 5 gives 6 + 19 = 25. Without a grid, one block takes all
      // the visible cells.
      next = static_cast<int>(std::min<int64_t>(k, end));
    }
    // No gap falls inside the run, so its n-th cell begins at start + n * size.
    blocks.push_back({i, next - i, start(i)});
    i = next;
  }
  return blocks;
}

}  // namespace

std::vector<CellBlock> ViewLayout::ColumnBlocks(int from, int to) const {
  return Blocks(from, to, shape_.width, CellWidth(), gw_x_, off_x_, [this](int i) { return ColumnX(i); });
}

std::vector<CellBlock> ViewLayout::RowBlocks(int from, int to) const {
  return Blocks(from, to, shape_.height, CellHeight(), gw_y_, off_y_, [this](int j) { return RowY(j); });
}

int ViewLayout::TickPhaseX() const {
  // Ticks measured in metres start at the grid's edge; ticks at the display grid's squares follow
  // the squares.
  return options_.tick_value > 0 ? 0 : NormalisedSquareOffset(tick_dx_, settings_.grid_x_offset);
}

// Uses the stored offset, not the reduced one; normalising gives the same phase for both. For a
// spacing of 0 it returns 0.
int ViewLayout::TickPhaseY() const {
  return options_.tick_value > 0 ? 0 : NormalisedSquareOffset(tick_dy_, settings_.grid_y_offset);
}

std::vector<Line> ViewLayout::TickLines() const {
  std::vector<Line> lines;
  // A non-zero margin implies a non-zero tick_dy_, so the remainder below cannot divide by zero.
  // Column spacing has no such guarantee and is tested separately.
  if (margin_ == 0) return lines;
  const int m = margin_;
  const int xr = ColumnX(shape_.width);
  const int yb = RowY(shape_.height);
  const int phase_y = TickPhaseY();
  // The loop includes j = height, so the grid's bottom edge can carry a tick as well.
  for (int j = 0; j <= shape_.height; ++j) {
    if (FloorMod(int64_t{j} - phase_y, tick_dy_) != 0) continue;
    // RowY counts the gap in front of row j, so a tick at a square boundary lines up with the
    // first row after the gap.
    const int y = RowY(j);
    lines.push_back({0, y, m - 1, y});
    lines.push_back({Saturate(int64_t{xr} + 1), y, Saturate(int64_t{xr} + m), y});
  }
  if (tick_dx_ != 0) {
    const int phase_x = TickPhaseX();
    for (int i = 0; i <= shape_.width; ++i) {
      if (FloorMod(int64_t{i} - phase_x, tick_dx_) != 0) continue;
      const int x = ColumnX(i);
      lines.push_back({x, 0, x, m - 1});
      lines.push_back({x, Saturate(int64_t{yb} + 1), x, Saturate(int64_t{yb} + m)});
    }
  }
  return lines;
}

InformationBlock ViewLayout::Information(std::string_view document_name, int device_dpi) const {
  InformationBlock block;
  const int u = u_;
  int area_width = 0, area_height = 0;
  // A page's size is given by the surface, while on screen the block sits in the space
  // ScrollExtent adds below the drawing.
  if (surface_.printing) {
    area_width = surface_.page_width;
    area_height = surface_.page_height;
  } else {
    const Extent e = ScrollExtent();
    area_width = e.width;
    area_height = e.height;
  }
  const int top = area_height - 40 * u;  // the separator; y of the block counts down from it
  // The layout below is written in millimetres; X and Y convert to device units, with Y measured
  // down from the separator.
  auto X = [u](int mm) { return mm * u; };
  auto Y = [u, top](int mm) { return top + mm * u; };

  // Dividing by the dpi keeps the text at roughly the same physical height on different devices: u
  // 4 at 96 dpi gives 16000 / 96 = 166, or 16.6 points.
  block.font_tenths_of_point = u * 4000 / std::max(device_dpi, 1);
  block.separator = {0, top, std::max(area_width - 1, 0), top};

  // Document texts.
  const GridShape& s = shape_;
  block.texts.push_back({X(1), Y(2), TextAlign::kLeft, "Document: " + std::string(document_name)});
  block.texts.push_back(
      {X(1), Y(9), TextAlign::kLeft,
       "Grid Width: " + FormatInt(static_cast<int16_t>(s.width)) + " (" + FormatInt(s.width / s.read_h_adj) + " m)"});
  block.texts.push_back({X(1), Y(16), TextAlign::kLeft,
                         "Grid Height: " + FormatInt(static_cast<int16_t>(s.height)) + " (" +
                             FormatInt(s.height / s.read_v_adj) + " m)"});
  auto sample = [](int h, int v) { return FormatFixed(1.0 / h, 2) + " x " + FormatFixed(1.0 / v, 2) + "m"; };
  // Readings that were not adjusted need one line; otherwise both sizes are listed. The size is
  // the reciprocal of the readings, so 4 per metre shows as 0.25.
  if (s.read_h == s.read_h_adj && s.read_v == s.read_v_adj) {
    block.texts.push_back({X(1), Y(23), TextAlign::kLeft, "Sample Size: " + sample(s.read_h, s.read_v)});
  } else {
    block.texts.push_back({X(1), Y(23), TextAlign::kLeft, "Orig. Sample Size: " + sample(s.read_h, s.read_v)});
    block.texts.push_back({X(1), Y(30), TextAlign::kLeft, "New Sample Size: " + sample(s.read_h_adj, s.read_v_adj)});
  }

  // North arrow about (90, 18) mm; every offset is truncated to whole millimetres.
  auto offset = [](double length, double degrees, bool use_sin) {
    const double a = degrees * kRadiansPerDegree;
    return static_cast<int>(length * (use_sin ? std::sin(a) : std::cos(a)));
  };
  const double north = settings_.north_degrees;
  // y grows downwards, so the cosine part is subtracted for the tip and added for the tail. At
  // north 0 the shaft runs from (90, 33) up to (90, 3).
  const int sx = offset(15, north, true), cy = offset(15, north, false);
  const int tip_x = 90 + sx, tip_y = 18 - cy;
  const int bx = offset(5, north + 90, true), by = offset(5, north + 90, false);
  // The head strokes start 135 degrees to either side of the arrow's direction, pointing back from
  // the tip. At north 0 the 3.5 mm offsets truncate to 3, giving (87, 6) and (93, 6) for a tip at
  // (90, 3).
  const int h1x = tip_x + offset(5, north - 135, true), h1y = tip_y - offset(5, north - 135, false);
  const int h2x = tip_x + offset(5, north + 135, true), h2y = tip_y - offset(5, north + 135, false);
  block.north_arrow = {Line{X(90 - sx), Y(18 + cy), X(tip_x), Y(tip_y)},
                       Line{X(90 - bx), Y(18 + by), X(90 + bx), Y(18 - by)}, Line{X(h1x), Y(h1y), X(tip_x), Y(tip_y)},
                       Line{X(h2x), Y(h2y), X(tip_x), Y(tip_y)}};

  // Colour bar: 16 swatches spread over the palette, reversed with the display.
  block.colour_bar_frame = {X(109), Y(4), X(191), Y(11)};
  const int size = PaletteSize(settings_.palette);
  // The step spreads 16 samples while staying inside the palette: 64 colours are sampled at 0, 4
  // .. 60, and 31 or more at 0, 2 .. 30.
  const int step = size >= 64 ? 4 : size >= 31 ? 2 : 1;
  for (int k = 0; k < 16; ++k) {
    // Reversal runs the samples backwards, so the leftmost swatch takes index 15 * step; the low
    // and high labels keep their places.
    const int index = step * (settings_.reverse_display != 0 ? 15 - k : k);
    block.swatches[static_cast<size_t>(k)] = {Rect{X(110 + 5 * k), Y(5), X(115 + 5 * k), Y(10)},
                                              PaletteColour(settings_.palette, index, false)};
  }
  block.texts.push_back({X(110), Y(13), TextAlign::kLeft, FormatHundredths(settings_.low_value)});
  block.texts.push_back({X(190), Y(13), TextAlign::kRight, FormatHundredths(settings_.high_value)});

  // Scale bar: one display grid square long.
  const int square = std::max<int>(settings_.grid_x_width, 0);
  const int length = Saturate(int64_t{square} * CellWidth());
  const int x0 = X(109), x1 = Saturate(int64_t{x0} + length);
  block.scale_bar = {Line{x0, Y(30), x0, Y(25)}, Line{x0, Y(25), x1, Y(25)}, Line{x1, Y(25), x1, Y(30)}};
  // Adjusted readings turn the square's columns into metres: 20 columns at 4 per metre are
  // labelled "5.00m".
  block.texts.push_back({Saturate(int64_t{x0} + length / 2), Y(30), TextAlign::kCentre,
                         FormatFixed(static_cast<double>(square) / s.read_h_adj, 2) + "m"});
  return block;
}

// ---------------------------------------------------------------- numbers

std::string FormatFixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so with sign and point there is room for
  // 89 decimals. If the text does not fit, to_chars reports an error and the result is "0".
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

}  // namespace tervalon
