/*
 * Edits a data grid in place, by spans of cells or one cell at a time, and counts beforehand how
 * many cells an edit would alter. Block edits first cut their area to cells that exist, or refuse
 * it, and then write without further checks. Each counter uses the same bounds function as its
 * edit (ClipSpanToGrid, CheckShift or PasteSpan), and its result is what SheetQuestionText puts
 * into the question. Fill and shift write through cell pointers and raise colours_stale
 * themselves, while the other edits go through the grid's own CopyRect and SetValue.
 */
#include "core/gridedit/sheet_edit.h"

#include <algorithm>

#include "core/display/view_doc_model.h"
#include "core/display/view_selection.h"
#include "core/filters/cut_paste.h"

namespace tervalon {

namespace {

constexpr DataPoint kEmptyPoint{0, kCellEmpty, 0};

// The pointer is used unchecked, so (x, y) must already be known to lie in the grid. Fields other
// than value and state stay as they were, and the caller raises colours_stale.
void Store(DataGrid& grid, int x, int y, int32_t value, int32_t state) {
  DataPoint* p = grid.PointAt(x, y);
  p->value = value;
  p->state = state;
}

std::string CellCount(int64_t n) {
  return std::to_string(n) + (n == 1 ? " cell" : " cells");
}

}  // namespace

bool ClipSpanToGrid(const DataGrid& grid, CellSpan& span) {
  if (span.IsEmpty() || !grid.HasCells()) return false;
  // On a 10 by 10 grid, (8, -2) to (12, 3) becomes (8, 0) to (9, 3). The result goes to a local
  // first, so a failed call leaves the caller's span untouched.
  const CellSpan s{std::max(span.x0, 0), std::max(span.y0, 0), std::min(span.x1, grid.Width() - 1),
                   std::min(span.y1, grid.Height() - 1)};
  if (s.x0 > s.x1 || s.y0 > s.y1) return false;
  span = s;
  return true;
}

int64_t SpanCells(const CellSpan& span) {
  if (span.IsEmpty() || span.x1 < span.x0 || span.y1 < span.y0) return 0;
  // Widening the first factor makes the whole product 64-bit.
  return int64_t{span.x1 - span.x0 + 1} * (span.y1 - span.y0 + 1);
}

bool FillSpan(DataGrid& grid, CellSpan span, int32_t state) {
  // kCellValid is refused too: with the value 0 stored here it would show as a genuine reading of
  // zero.
  if ((state != kCellEmpty && state != kCellInvalid) || !ClipSpanToGrid(grid, span)) return false;
  for (int y = span.y0; y <= span.y1; ++y)
    for (int x = span.x0; x <= span.x1; ++x) Store(grid, x, y, 0, state);
  grid.colours_stale = 1;
  return true;
}

// Tests only where the corners land, not whether the span itself lies in the grid; ShiftSpan
// checks that separately.
ShiftCheck CheckShift(const DataGrid& grid, const CellSpan& span, int dx, int dy) {
  if (dx == 0 && dy == 0) return ShiftCheck::kNoShift;
  // In 64 bits: a shift typed on the command line may be of any size.
  if (int64_t{span.x0} + dx < 0 || int64_t{span.x1} + dx > grid.Width() - 1 || int64_t{span.y0} + dy < 0 ||
      int64_t{span.y1} + dy > grid.Height() - 1)
    return ShiftCheck::kOverEdge;
  return ShiftCheck::kOk;
}

std::string_view ShiftCheckMessage(ShiftCheck check) {
  switch (check) {
    case ShiftCheck::kNoShift:
      return kNoShiftSetMessage;
    case ShiftCheck::kOverEdge:
      return kShiftOverEdgeMessage;
    case ShiftCheck::kOk:
      break;
  }
  return {};
}

bool ShiftSpan(DataGrid& grid, const CellSpan& span, int dx, int dy) {
  CellSpan inside = span;
  // Clipping serves as a test here: a span that sticks out of the grid is refused whole, not
  // trimmed as FillSpan does.
  if (!ClipSpanToGrid(grid, inside) || inside != span) return false;
  if (CheckShift(grid, span, dx, dy) != ShiftCheck::kOk) return false;
  // From the side the block moves towards: every cell moves before a moved cell lands on it.
  const int x_first = dx > 0 ? span.x1 : span.x0, x_step = dx > 0 ? -1 : 1;
  // Columns 2 to 4 with dx = 1 are visited 4, 3, 2. When dx is 0, the row order alone protects the
  // cells.
  const int y_first = dy > 0 ? span.y1 : span.y0, y_step = dy > 0 ? -1 : 1;
  const int columns = span.x1 - span.x0 + 1, rows = span.y1 - span.y0 + 1;
  for (int j = 0, y = y_first; j < rows; ++j, y += y_step) {
    for (int i = 0, x = x_first; i < columns; ++i, x += x_step) {
      const DataPoint moved = *grid.PointAt(x, y);
      Store(grid, x + dx, y + dy, moved.value, moved.state);
      // Emptying at once is harmless, because a later cell of the block may still land here and
      // overwrite it. Only cells that nothing lands on stay empty.
      Store(grid, x, y, kEmptyPoint.value, kEmptyPoint.state);
    }
  }
  grid.colours_stale = 1;
  return true;
}

bool CopySpan(const DataGrid& grid, CellSpan span, ViewClipboard& clipboard) {
  if (!ClipSpanToGrid(grid, span)) return false;
  // The view's copy makes the clipboard grid by the same rule; the spreadsheet has no display
  // settings or data order of its own to give, so the clipboard keeps those it holds.
  const DisplaySettings settings = clipboard.settings;
  const DataOrder order = clipboard.order;
  const bool ok = CopySelection(grid, settings, order, SelectionRect{span.x0, span.y0, span.x1, span.y1}, clipboard);
  // Restored whether or not the copy succeeded, so a failure leaves them as they were too.
  clipboard.settings = settings;
  clipboard.order = order;
  return ok;
}

bool CutSpan(DataGrid& grid, CellSpan span, ViewClipboard& clipboard) {
  // The order matters: cells are emptied only once the copy has succeeded, so a failed copy loses
  // no readings.
  return CopySpan(grid, span, clipboard) && FillSpan(grid, span, kCellEmpty);
}

CellSpan PasteSpan(const DataGrid& grid, const DataGrid& clipboard, int tx, int ty) {
  const PasteBlock block = PasteBlockAt(clipboard.Width(), clipboard.Height(), grid.Width(), grid.Height(), tx, ty);
  if (block.columns <= 0 || block.rows <= 0 || !clipboard.HasCells() || !grid.HasCells()) return {};
  // The end is inclusive: 3 columns pasted at tx = 8 cover columns 8 to 10.
  return {tx, ty, tx + block.columns - 1, ty + block.rows - 1};
}

bool PasteAt(DataGrid& grid, const DataGrid& clipboard, int tx, int ty) {
  const CellSpan block = PasteSpan(grid, clipboard, tx, ty);
  if (block.IsEmpty()) return false;
  grid.CopyRect(clipboard, 0, 0, tx, ty, block.x1 - block.x0 + 1, block.y1 - block.y0 + 1, false);
  return true;
}

bool ToggleCell(DataGrid& grid, int x, int y) {
  const DataPoint* p = grid.PointAt(x, y);
  // The pointer is null off the grid, so it is tested before the state is read.
  if (!p || p->state == kCellValid) return false;
  return grid.SetValue(x, y, 0, p->state == kCellEmpty ? kCellInvalid : kCellEmpty);
}

bool SetCell(DataGrid& grid, int x, int y, const DataPoint& point) {
  if (point.state != kCellValid && point.state != kCellInvalid) return false;
  return grid.SetValue(x, y, point.value, point.state);
}

int64_t CellsChangedBy(const DataGrid& grid, CellSpan span, SheetEditKind kind) {
  if (!ClipSpanToGrid(grid, span)) return 0;
  const int32_t after = kind == SheetEditKind::kInvalid ? kCellInvalid : kCellEmpty;
  // State and value are compared together, so an empty cell with value 0 does not count for a
  // delete, but an invalid cell that kept a typed reading does count for kInvalid.
  int64_t n = 0;
  for (int y = span.y0; y <= span.y1; ++y)
    for (int x = span.x0; x <= span.x1; ++x) n += grid.GetValue(x, y) != CellValue{after, 0};
  return n;
}

int64_t CellsChangedByShift(const DataGrid& grid, const CellSpan& span, int dx, int dy) {
  if (CheckShift(grid, span, dx, dy) != ShiftCheck::kOk) return 0;
  // Only cells of the block and of where it lands change.
  const CellSpan area{std::min(span.x0, span.x0 + dx), std::min(span.y0, span.y0 + dy), std::max(span.x1, span.x1 + dx),
                      std::max(span.y1, span.y1 + dy)};
  int64_t n = 0;
  for (int y = area.y0; y <= area.y1; ++y) {
    for (int x = area.x0; x <= area.x1; ++x) {
      CellValue after = grid.GetValue(x, y);
      // Arrival is tested before departure, since a cell can be both when the block overlaps its
      // target. With columns 2 to 4 and dx = 1, columns 3 to 5 take the values of 2 to 4 and only
      // column 2 becomes empty. Corners of the area in neither block keep their value and add
      // nothing.
      if (span.Contains(x - dx, y - dy)) {
        after = grid.GetValue(x - dx, y - dy);
      } else if (span.Contains(x, y)) {
        after = CellValue{kCellEmpty, 0};
      }
      n += after != grid.GetValue(x, y);
    }
  }
  return n;
}

int64_t CellsChangedByPaste(const DataGrid& grid, const DataGrid& clipboard, int tx, int ty) {
  const CellSpan block = PasteSpan(grid, clipboard, tx, ty);
  if (block.IsEmpty()) return 0;
  // Subtracting (tx, ty) maps a grid cell back to its clipboard cell, matching PasteAt, which
  // copies from (0, 0).
  int64_t n = 0;
  for (int y = block.y0; y <= block.y1; ++y)
    for (int x = block.x0; x <= block.x1; ++x) n += clipboard.GetValue(x - tx, y - ty) != grid.GetValue(x, y);
  return n;
}

std::string SheetQuestionText(SheetQuestion question, int64_t changed) {
  const std::string cells = CellCount(changed);
  std::string text;
  switch (question) {
    case SheetQuestion::kDelete:
      text = "Delete the contents of " + cells + "?";
      break;
    case SheetQuestion::kInvalid:
      text = "Set " + cells + " to invalid?";
      break;
    case SheetQuestion::kCut:
      text = "Copy the selection and empty " + cells + "?";
      break;
    case SheetQuestion::kShift:
      text = "Shift the selection, changing " + cells + "?";
      break;
    case SheetQuestion::kPaste:
      text = "Paste over " + cells + "?";
      break;
  }
  return text + " This cannot be undone.";
}

double SheetPrintScale(int width, int height, int columns, int rows) {
  constexpr double kSmallest = 1e-6;
  if (columns <= 0 || rows <= 0) return 1.0;
  // For 10 columns and 20 rows the total is 550 by 450, so a page of 1100 by 1350 dots allows 2
  // across and 3 down, and the smaller, 2, is used.
  const SheetSize total = SpreadsheetLayout(columns, rows).ScrollSizes().total;
  const double across = static_cast<double>(width) / total.width;
  const double down = static_cast<double>(height) / total.height;
  return std::max(std::min(across, down), kSmallest);
}

}  // namespace tervalon
