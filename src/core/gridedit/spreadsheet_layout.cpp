/*
 * Maps sheet positions to cells, formats cell readings and tracks a drag selection. Positions
 * become cells by taking off the margin and dividing with FloorDiv, which leaves out-of-sheet
 * positions recognisable for each caller to reject or clamp. SheetSelection keeps its anchor as a
 * position and asks the layout for cells on each move. A drag runs Press, Move, Release, and the
 * last two do nothing unless a press landed on a cell.
 */
#include "core/gridedit/spreadsheet_layout.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace tervalon {

namespace {

// Division that rounds toward minus infinity, so positions left of or above the sheet map to
// negative cells rather than to cell 0.
int FloorDiv(int a, int b) {
  // Built-in division truncates toward zero: -1 / 50 gives 0 with remainder -1, corrected to -1,
  // while -50 / 50 is exact and stays -1. The divisor must be positive.
  const int q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

CellSpan SpanBetween(SheetPoint a, SheetPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

SpreadsheetLayout::SpreadsheetLayout(int columns, int rows)
    : columns_(std::max(columns, 0)), rows_(std::max(rows, 0)) {}

bool SpreadsheetLayout::CellAt(SheetPoint p, SheetPoint& cell) const {
  const int x = FloorDiv(p.x - kMargin, kCellWidth);
  const int y = FloorDiv(p.y - kMargin, kCellHeight);
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return false;
  cell = {x, y};
  return true;
}

SheetPoint SpreadsheetLayout::NearestCell(SheetPoint p) const {
  const int x = FloorDiv(p.x - kMargin, kCellWidth);
  const int y = FloorDiv(p.y - kMargin, kCellHeight);
  // The inner max keeps the upper bound at 0 for a sheet without cells; std::clamp is undefined
  // when the upper bound is below the lower.
  return {std::clamp(x, 0, std::max(columns_ - 1, 0)), std::clamp(y, 0, std::max(rows_ - 1, 0))};
}

namespace {

// The last unit touched is start + length - 1. With 50-wide cells, a strip from 0 of length 75
// ends in column 0, and length 76 reaches column 1. A strip wholly in the margin gives last = -1,
// and one past the cells gives first > last, so both come out empty.
IndexRange Touched(int start, int length, int cell, int count) {
  if (length <= 0 || count == 0) return {};
  return {std::max(FloorDiv(start - SpreadsheetLayout::kMargin, cell), 0),
          std::min(FloorDiv(start + length - 1 - SpreadsheetLayout::kMargin, cell), count - 1)};
}

}  // namespace

IndexRange SpreadsheetLayout::VisibleColumns(int left, int width) const {
  return Touched(left, width, kCellWidth, columns_);
}

IndexRange SpreadsheetLayout::VisibleRows(int top, int height) const {
  return Touched(top, height, kCellHeight, rows_);
}

CellSpan SpreadsheetLayout::Visible(SheetRect window) const {
  const IndexRange columns = VisibleColumns(window.left, window.width);
  const IndexRange rows = VisibleRows(window.top, window.height);
  if (columns.IsEmpty() || rows.IsEmpty()) return {};
  return {columns.first, rows.first, columns.last, rows.last};
}

SheetScrollSizes SpreadsheetLayout::ScrollSizes() const {
  return {{columns_ * kCellWidth + 2 * kMargin, rows_ * kCellHeight + 2 * kMargin},
          {kPageWidth, kPageHeight},
          {kCellWidth, kCellHeight}};
}

std::string FormatReading(int32_t hundredths, int decimals) {
  // Ample room: the longest text, "-21474836.48", has 12 characters.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, hundredths / 100.0, std::chars_format::fixed,
                                    std::clamp(decimals, 0, 2));
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

std::string CellText(const CellValue& cell, int decimals) {
  switch (cell.state) {
    case kCellValid:
      return FormatReading(cell.value, decimals);
    case kCellInvalid:
      return "X";
    default:
      return {};
  }
}

bool SheetSelection::Press(const SpreadsheetLayout& layout, SheetPoint p) {
  SheetPoint cell;
  if (!layout.CellAt(p, cell)) return false;
  span_ = {};
  // Kept as the exact position, because Move clears the selection only at this very point; one
  // unit away in the same cell selects that cell.
  anchor_ = p;
  dragging_ = true;
  return true;
}

bool SheetSelection::Move(const SpreadsheetLayout& layout, SheetPoint p) {
  // NearestCell would return cell (0, 0) even for a sheet without cells, so such a sheet is turned
  // away first.
  if (!dragging_ || layout.Columns() == 0 || layout.Rows() == 0) return false;
  const CellSpan before = span_;
  if (p == anchor_) {
    span_ = {};
  } else {
    span_ = SpanBetween(layout.NearestCell(anchor_), layout.NearestCell(p));
  }
  return span_ != before;
}

bool SheetSelection::Release(const SpreadsheetLayout& layout, SheetPoint p) {
  if (!dragging_) return false;
  // Must run before dragging_ is cleared, as Move ignores positions outside a drag.
  const bool changed = Move(layout, p);
  dragging_ = false;
  return changed;
}

}  // namespace tervalon
