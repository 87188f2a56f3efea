#pragma once
// Where the spreadsheet of a data grid puts things, and how dragging selects cells. The sheet has
// a margin of 25 units on the left and top for the column and row numbers, then cells 50 units
// wide and 20 high: column x spans 25 + 50x to 25 + 50(x + 1), row y spans 25 + 20y to
// 25 + 20(y + 1). Positions are in sheet units (pixels on screen) from the sheet's top left.

#include <cstdint>
#include <string>

#include "core/model/data_grid.h"

namespace tervalon {

struct SheetPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

struct SheetSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const SheetSize&, const SheetSize&) = default;
};

struct SheetRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const SheetRect&, const SheetRect&) = default;
};

// An inclusive rectangle of cells, x0 <= x1 and y0 <= y1; all four -1 when it holds no cell.
struct CellSpan {
  int x0 = -1;
  int y0 = -1;
  int x1 = -1;
  int y1 = -1;
  bool IsEmpty() const { return x0 < 0; }
  bool Contains(int x, int y) const { return !IsEmpty() && x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// The span between two cells given in any order.
CellSpan SpanBetween(SheetPoint a, SheetPoint b);

// Consecutive columns or rows first..last; empty when last < first.
struct IndexRange {
  int first = 0;
  int last = -1;
  bool IsEmpty() const { return last < first; }
  friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// What the scroll bars of the sheet need: the whole extent, one page and one line.
struct SheetScrollSizes {
  SheetSize total;
  SheetSize page;
  SheetSize line;
};

class SpreadsheetLayout {
 public:
  static constexpr int kMargin = 25;
  static constexpr int kCellWidth = 50;
  static constexpr int kCellHeight = 20;
  static constexpr int kPageWidth = 500;
  static constexpr int kPageHeight = 200;

  SpreadsheetLayout(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Left edge of column x and top edge of row y; Columns() and Rows() give the closing lines.
  static int ColumnLeft(int x) { return kMargin + kCellWidth * x; }
  static int RowTop(int y) { return kMargin + kCellHeight * y; }
  static SheetRect CellRect(int x, int y) { return {ColumnLeft(x), RowTop(y), kCellWidth, kCellHeight}; }

  // The cell under a position: false in the margins and past the last column or row. A cell owns
  // its left and top edge, not its right and bottom one.
  bool CellAt(SheetPoint p, SheetPoint& cell) const;
  // The cell under a position, or the nearest cell of the edge when the position lies outside
  // them. Only meaningful for a sheet with cells.
  SheetPoint NearestCell(SheetPoint p) const;
  // The columns that a strip of the sheet from `left`, `width` units wide, touches, and the rows
  // of a strip from `top`, `height` units high.
  IndexRange VisibleColumns(int left, int width) const;
  IndexRange VisibleRows(int top, int height) const;
  // The cells a window onto the sheet touches; empty when it touches none.
  CellSpan Visible(SheetRect window) const;
  // Total (columns x 50 + 50) by (rows x 20 + 50), page 500 by 200, line 50 by 20.
  SheetScrollSizes ScrollSizes() const;

 private:
  int columns_;
  int rows_;
};

// A reading in hundredths as the user sees it: value / 100 with `decimals` places (clamped to 0..2),
// rounded as printf's "%.*lf" rounds, and '.' as the decimal point whatever the process locale.
std::string FormatReading(int32_t hundredths, int decimals);
// The text of a cell: nothing for an empty cell, "X" for an invalid one, the reading otherwise.
std::string CellText(const CellValue& cell, int decimals);

// Selecting cells by dragging with the left button. Pressing on a cell clears the selection and
// anchors there; while the button is held the selection is the span from the anchor's cell to the
// pointer's cell (none while the pointer is exactly at the anchor); releasing exactly at the anchor
// clears it. A press outside the cells does nothing. Dragging past the cells selects up to the edge.
class SheetSelection {
 public:
  const CellSpan& Span() const { return span_; }
  bool Dragging() const { return dragging_; }
  void Clear() { span_ = {}; }
  // True when the press landed on a cell (and a drag began).
  bool Press(const SpreadsheetLayout& layout, SheetPoint p);
  // True when the selection changed.
  bool Move(const SpreadsheetLayout& layout, SheetPoint p);
  // True when the selection changed.
  bool Release(const SpreadsheetLayout& layout, SheetPoint p);

 private:
  CellSpan span_;
  SheetPoint anchor_;
  bool dragging_ = false;
};

}  // namespace tervalon
