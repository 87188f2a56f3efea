/*
 * Turns pointer drags over a view into cell rectangles and uses those rectangles for status text,
 * copying, clip limits and statistics. ViewSelection keeps the drag state from Press through Move
 * to Release: Press stores the anchor and keys, Move derives the rectangle from them, and Release
 * ends the drag. The free functions keep no state of their own. A snapped rectangle can reach past
 * the grid, so CopySelection and StatisticsOf pass it through ClipToGrid before touching cells.
 * StatisticsOf supplies both the dialog figures and the limits set by ClipToSelection.
 */
#include "core/display/view_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/display/view_doc_model.h"
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/display_settings.h"
#include "core/model/numbers.h"

namespace tervalon {

namespace {

// The part of a rectangle that lies on a grid of w x h cells; false when none does.
bool ClipToGrid(const SelectionRect& r, int w, int h, int& x0, int& y0, int& x1, int& y1) {
  // The outputs stay unwritten on this path, so callers may read them only after a true result.
  if (r.IsNone()) return false;
  // The corners may come in either order. On a grid 10 wide, columns 8 to 12 give x0 = 8 and x1 =
  // 9, while columns 12 to 15 give x0 = 12 and x1 = 9, which the final test rejects.
  x0 = std::max(std::min(r.left, r.right), 0);
  y0 = std::max(std::min(r.top, r.bottom), 0);
  x1 = std::min(std::max(r.left, r.right), w - 1);
  y1 = std::min(std::max(r.top, r.bottom), h - 1);
  return x0 <= x1 && y0 <= y1;
}

// printf's "%2hd": at least two characters, right-aligned.
std::string Pad2(int value) {
  std::string s = FormatInt(value);
  // The size test also keeps the unsigned subtraction from wrapping: 7 becomes " 7", and 123 stays
  // as it is.
  if (s.size() < 2) s.insert(0, 2 - s.size(), ' ');
  return s;
}

}  // namespace

// ---------------------------------------------------------------- the selection

SelectionRect SpanOf(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

SelectionRect SelectAll(const GridShape& shape) {
  // Without this test a 0 x 0 grid would give left 0 and right -1, which IsNone does not recognise
  // because it needs all four values negative.
  if (shape.width <= 0 || shape.height <= 0) return kNoSelection;
  return {0, 0, shape.width - 1, shape.height - 1};
}

SelectionRect GridSnap(const SelectionRect& rect, const DisplaySettingsFields& s) {
  SelectionRect r = rect;
  const int gx = s.grid_x_width, ox = s.grid_x_offset;
  const int gy = s.grid_y_width, oy = s.grid_y_offset;
  // Expects left <= right and top <= bottom, as SpanOf delivers, because left is moved to the
  // start of its square and right to the end of its own. With squares of 4 starting at cell 0,
  // columns 5 to 9 lie in squares 1 and 2 and become 4 to 11.
  if (gx > 0) {
    r.left = SquareFirstCell(SquareOfCell(rect.left, gx, ox), gx, ox);
    r.right = SquareLastCell(SquareOfCell(rect.right, gx, ox), gx, ox);
  }
  if (gy > 0) {
    r.top = SquareFirstCell(SquareOfCell(rect.top, gy, oy), gy, oy);
    r.bottom = SquareLastCell(SquareOfCell(rect.bottom, gy, oy), gy, oy);
  }
  return r;
}

SnapAxis LineSnapAxis(const GridShape& shape, const DataOrder& order) {
  if (shape.read_h > shape.read_v) return SnapAxis::kColumns;
  if (shape.read_h < shape.read_v) return SnapAxis::kRows;
  if (order.set == 0) return SnapAxis::kNone;
  return order.horizontal != 0 ? SnapAxis::kColumns : SnapAxis::kRows;
}

LineSnapResult LineSnap(const SelectionRect& rect, SnapAxis axis, const DisplaySettingsFields& s) {
  LineSnapResult result{rect, false};
  // r aliases the result, which starts as a copy of rect, so whatever is not snapped below keeps
  // the dragged value.
  SelectionRect& r = result.rect;
  if (axis == SnapAxis::kColumns && s.grid_x_width > 0) {
    const int gw = s.grid_x_width, off = s.grid_x_offset;
    r.left = SquareFirstCell(SquareOfCell(rect.left, gw, off), gw, off);
    r.right = SquareLastCell(SquareOfCell(rect.right, gw, off), gw, off);
    // With squares of 4 starting at cell 0, columns 5 to 6 snap to 4 to 7, which is one square;
    // columns 5 to 9 snap to 4 to 11, which is two.
    result.single_square = r.right - r.left + 1 == gw;
  } else if (axis == SnapAxis::kRows && s.grid_y_width > 0) {
    const int gw = s.grid_y_width, off = s.grid_y_offset;
    r.top = SquareFirstCell(SquareOfCell(rect.top, gw, off), gw, off);
    r.bottom = SquareLastCell(SquareOfCell(rect.bottom, gw, off), gw, off);
    result.single_square = r.bottom - r.top + 1 == gw;
  }
  return result;
}

void ViewSelection::Set(const SelectionRect& rect) {
  selection_ = rect;
  single_square_ = false;
}

bool ViewSelection::Press(const ViewLayout& layout, int px, int py, bool shift, bool ctrl) {
  modified_ = false;
  anchor_x_ = px;
  anchor_y_ = py;
  // An existing selection survives a press on the grid, hence the false result; the next Move
  // replaces it, or a Release on the anchor removes it. The keys are stored here, so pressing or
  // letting go of Shift or Ctrl during the drag has no effect.
  if (layout.CellAt(px, py).inside) {
    dragging_ = true;
    single_square_ = false;
    shift_ = shift;
    ctrl_ = ctrl;
    return false;
  }
  dragging_ = false;
  if (!HasSelection()) return false;
  Clear();
  return true;
}

bool ViewSelection::Move(const ViewLayout& layout, const DataOrder& order, int qx, int qy) {
  if (!dragging_) return false;
  SelectionRect rect = kNoSelection;
  // The comparison is in device units, not cells, so a small movement inside one cell already
  // selects that cell.
  if (qx != anchor_x_ || qy != anchor_y_) {
    const CellHit a = layout.CellAt(anchor_x_, anchor_y_);
    const CellHit b = layout.CellAt(qx, qy);
    // The span is rebuilt from the anchor on each move rather than grown from selection_, so a
    // snapped rectangle shrinks again when the pointer comes back.
    rect = SpanOf(a.column, a.row, b.column, b.row);
    if (shift_) {
      rect = GridSnap(rect, layout.Settings());
    } else if (ctrl_) {
      const LineSnapResult snapped = LineSnap(rect, LineSnapAxis(layout.Shape(), order), layout.Settings());
      rect = snapped.rect;
      single_square_ = snapped.single_square;
    }
  }
  // Pointer moves that end in the same cells stop here and cause no repaint.
  if (rect == selection_) return false;
  selection_ = rect;
  return true;
}

bool ViewSelection::Release(int qx, int qy) {
  if (!dragging_) return false;
  dragging_ = false;
  // The release point is only compared with the anchor. It does not extend the selection, which
  // stays as the last Move left it.
  if (qx != anchor_x_ || qy != anchor_y_ || !HasSelection()) return false;
  Clear();
  return true;
}

// ---------------------------------------------------------------- status bar

std::string SelectionStatusText(const SelectionRect& s) {
  if (s.IsNone()) return {};
  return "SELECTION: (" + FormatInt(s.left + 1) + "," + FormatInt(s.top + 1) + ")->(" + FormatInt(s.right + 1) + "," +
         FormatInt(s.bottom + 1) + ") (" + FormatInt(s.Width()) + " x " + FormatInt(s.Height()) + ")";
}

std::string StatusText(const ViewLayout& layout, const DataGrid& grid, const SelectionRect& selection, int px, int py,
                       std::string_view physical_text) {
  const std::string selection_text = SelectionStatusText(selection);
  const CellHit hit = layout.CellAt(px, py);
  if (!hit.inside) return selection_text;
  const GridShape& shape = layout.Shape();
  const int i = hit.column + 1, j = hit.row + 1;
  const CellValue cell = grid.GetValue(hit.column, hit.row);
  // The distance uses the one-based index, so at 4 readings per unit the first column shows 0.25.
  // The cast to double prevents an integer division.
  std::string text =
      "X: " + Pad2(static_cast<int16_t>(i)) + " (" + FormatFixed(static_cast<double>(i) / shape.read_h_adj, 2) +
      "m)  Y: " + Pad2(static_cast<int16_t>(j)) + " (" + FormatFixed(static_cast<double>(j) / shape.read_v_adj, 2) +
      "m)  DATA: " + (cell.state == kCellValid ? FormatHundredths(cell.value) : std::string("X")) + "  ";
  text += selection_text;
  if (layout.Settings().physical_grid_active != 0) text += physical_text;
  return text;
}

// ---------------------------------------------------------------- measuring

long MeasureAngle(int x1, int y1, int x2, int y2) {
  // This also guarantees that dx and dy are both non-zero in the divisions below.
  if (x1 == x2 || y1 == y2) return 0;
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  double a = 0;
  // Each quadrant divides so that the ratio is positive, which keeps the angle between 0 and 90
  // degrees. For dx = 10, dy = -20 it is atan(0.5), about 26.6, rounded to 27; for dx = 10, dy =
  // 20 it is atan(2), about 63.4, rounded to 63.
  if (dx > 0 && dy < 0)
    a = std::atan(dx / -dy);  // up and to the right: from the upward axis
  else if (dx > 0)
    a = std::atan(dy / dx);  // down and to the right: from the rightward axis
  else if (dy > 0)
    a = std::atan(-dx / dy);  // down and to the left: from the downward axis
  else
    a = std::atan(dy / dx);  // up and to the left: from the leftward axis
  const double degrees = a / 0.017453292;
  return static_cast<long>(std::floor(degrees + 0.5));
}

std::string AngleText(long degrees) {
  return "Acute Angle (Clockwise) = " + FormatInt(degrees);
}

double MeasureDistance(const ViewLayout& layout, int x1, int y1, int x2, int y2) {
  const double dx = std::abs(static_cast<double>(x2) - x1);
  const double dy = std::abs(static_cast<double>(y2) - y1);
  if (dx == 0 && dy == 0) return 0;
  const double length = dy == 0 ? dx : dx == 0 ? dy : std::sqrt(dx * dx + dy * dy);
  // Both axes share one divisor, the larger of the two readings per unit. With dx = 300, dy = 400,
  // 4 readings per unit and a cell size of 5, the result is 500 / 4 / 5 = 25.
  const int per_unit = std::max(layout.Shape().read_h_adj, layout.Shape().read_v_adj);
  return length / per_unit / layout.CellSize();
}

std::string DistanceText(double metres) {
  return "Distance is " + FormatFixed(metres, 1) + " metres";
}

// ---------------------------------------------------------------- copy

int16_t CopiedGridOffset(int16_t width, int16_t offset, int first) {
  if (width == 0) return offset;
  // Width 10, offset 3 and first cell 4 give 9 % 10 = 9; first cell 25 gives -12 % 10 = -2.
  return static_cast<int16_t>((width + offset - first) % width);
}

bool CopySelection(const DataGrid& grid, const DisplaySettings& settings, const DataOrder& order,
                   const SelectionRect& selection, ViewClipboard& clipboard) {
  int x0, y0, x1, y1;
  if (!ClipToGrid(selection, grid.Width(), grid.Height(), x0, y0, x1, y1)) return false;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  DataGrid& clip = clipboard.grid;
  // A clipboard grid that already matches is reused, and its cells are simply overwritten by
  // CopyRect.
  if (clip.Width() != w || clip.Height() != h || clip.read_per_h_unit != grid.read_per_h_unit ||
      clip.read_per_v_unit != grid.read_per_v_unit || clip.read_per_h_unit_adj != grid.read_per_h_unit_adj ||
      clip.read_per_v_unit_adj != grid.read_per_v_unit_adj) {
    if (!clip.Allocate(w, h)) return false;
    clip.read_per_h_unit = grid.read_per_h_unit;
    clip.read_per_v_unit = grid.read_per_v_unit;
    clip.read_per_h_unit_adj = grid.read_per_h_unit_adj;
    clip.read_per_v_unit_adj = grid.read_per_v_unit_adj;
  }
  clip.CopyRect(grid, x0, y0, 0, 0, w, h, false);
  clipboard.settings = settings;
  // The shift uses the clipped x0, not selection.left, because x0 is the column that lands in
  // column 0 of the copy.
  clipboard.settings.grid_x_offset = CopiedGridOffset(settings.grid_x_width, settings.grid_x_offset, x0);
  clipboard.settings.grid_y_offset = CopiedGridOffset(settings.grid_y_width, settings.grid_y_offset, y0);
  clipboard.order = order;
  return true;
}

bool CanPasteToNewView(const ViewClipboard& clipboard) {
  return clipboard.grid.Width() >= 1 && clipboard.grid.Height() >= 1;
}

// ---------------------------------------------------------------- display commands

bool ClipToSelection(const DataGrid& grid, const SelectionRect& selection, DisplaySettings& settings) {
  const RectStatistics stats = StatisticsOf(grid, selection);
  // Without a valid reading low and high are both 0, and storing them would collapse the range to
  // nothing.
  if (stats.valid == 0) return false;
  settings.low_value = stats.low;
  settings.high_value = stats.high;
  settings.auto_recalc = 0;
  return true;
}

void ToggleDisplayGrid(DisplaySettings& settings, int default_x_cells, int default_y_cells) {
  settings.grid_active = settings.grid_active != 0 ? 0 : 1;
  // This runs whether the grid was just switched on or off, and one zero width replaces the other
  // width too.
  if (settings.grid_x_width == 0 || settings.grid_y_width == 0) {
    settings.grid_x_width = static_cast<int16_t>(default_x_cells);
    settings.grid_y_width = static_cast<int16_t>(default_y_cells);
  }
}

bool CanIncreaseMagnification(const DisplaySettingsFields& settings) {
  return EffectiveCellSize(settings.cell_size) < kMaxCellSize;
}

bool CanDecreaseMagnification(const DisplaySettingsFields& settings) {
  return EffectiveCellSize(settings.cell_size) > kMinCellSize;
}

int WheelMagnificationStep(int delta, bool shift) {
  if (!shift || delta == 0) return 0;
  return delta > 0 ? 1 : -1;
}

bool StepMagnification(DisplaySettings& settings, int step) {
  if (step == 1 && !CanIncreaseMagnification(settings)) return false;
  if (step == -1 && !CanDecreaseMagnification(settings)) return false;
  if (step != 1 && step != -1) return false;
  // The step starts from the effective size, the same value the limit checks tested, so the result
  // cannot pass either limit.
  settings.cell_size = static_cast<int16_t>(EffectiveCellSize(settings.cell_size) + step);
  return true;
}

// ---------------------------------------------------------------- information dialog

RectStatistics StatisticsOf(const DataGrid& grid, const SelectionRect& rect) {
  RectStatistics stats;
  if (rect.IsNone()) return stats;
  // The size is taken before clipping, so it is reported even when no cell exists under the
  // rectangle. Columns 8 to 12 on a grid 10 wide report width 5 but count cells from two columns.
  stats.width = std::abs(rect.right - rect.left) + 1;
  stats.height = std::abs(rect.bottom - rect.top) + 1;
  int x0, y0, x1, y1;
  if (!grid.HasCells() || !ClipToGrid(rect, grid.Width(), grid.Height(), x0, y0, x1, y1)) return stats;
  const auto cells = grid.Cells();
  // The 64-bit width makes the row offset below a 64-bit product, which an int could overflow on a
  // large grid.
  const int64_t width = grid.Width();
  int64_t sum = 0;
  for (int y = y0; y <= y1; ++y) {
    const DataPoint* row = cells.data() + width * y;
    for (int x = x0; x <= x1; ++x) {
      const DataPoint& p = row[x];
      if (p.state == kCellValid) {
        // The first valid reading seeds both extremes; starting from 0 would give a wrong low when
        // all readings are positive.
        if (stats.valid == 0) {
          stats.low = stats.high = p.value;
        } else {
          stats.low = std::min(stats.low, p.value);
          stats.high = std::max(stats.high, p.value);
        }
        ++stats.valid;
        sum += p.value;
      } else if (p.state == kCellInvalid) {
        ++stats.invalid;
      } else if (p.state == kCellEmpty) {
        ++stats.empty;
      }
    }
  }
  // The division truncates toward zero, so a sum of -7 over 2 readings gives -3.
  if (stats.valid != 0) stats.mean = static_cast<int32_t>(sum / stats.valid);
  return stats;
}

InformationTexts InformationTextsOf(const RectStatistics& stats, const GridShape& shape) {
  const int rx = std::max(shape.read_h_adj, 1), ry = std::max(shape.read_v_adj, 1);
  InformationTexts t;
  t.grid_width = FormatInt(stats.width);
  t.grid_height = FormatInt(stats.height);
  // The cast keeps the fraction: 5 cells at 4 readings per unit give 1.25.
  t.metres_width = FormatFixed(static_cast<double>(stats.width) / rx, 2);
  t.metres_height = FormatFixed(static_cast<double>(stats.height) / ry, 2);
  t.valid = FormatInt(stats.valid);
  t.invalid = FormatInt(stats.invalid);
  t.no_data = FormatInt(stats.empty);
  t.average = FormatHundredths(stats.mean);
  t.low = FormatHundredths(stats.low);
  t.high = FormatHundredths(stats.high);
  return t;
}

RectStatistics ImageInformation(const DataGrid& grid) {
  // For a grid without cells SelectAll yields no selection, and the statistics come back all zero.
  return StatisticsOf(grid, SelectAll(ShapeOf(grid)));
}

RectStatistics SelectionInformation(const DataGrid& grid, ViewSelection& selection) {
  const RectStatistics stats = StatisticsOf(grid, selection.Selection());
  // The mean is stored even when the selection has no valid reading, so an earlier value is then
  // replaced by 0.
  selection.remembered_mean = stats.mean;
  return stats;
}

}  // namespace tervalon
