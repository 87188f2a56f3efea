#pragma once
// The cell edits of the spreadsheet of a data grid, shared by its window and the command line.
// They change the grid at once: the spreadsheet keeps no undo, so a window asks before an edit of
// several cells (CellsChangedBy counts what would change) when the user wants to be asked.
//
// Spans are inclusive cell rectangles (CellSpan); an edit on a span without a cell in the grid
// does nothing and gives false.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/gridedit/spreadsheet_layout.h"
#include "core/model/data_grid.h"

namespace tervalon {

struct ViewClipboard;

inline constexpr std::string_view kNothingSelectedMessage = "Nothing Selected";
inline constexpr std::string_view kShiftOverEdgeMessage = "ERROR: Shift goes over edge of grid";
inline constexpr std::string_view kNoShiftSetMessage = "No shift Set";

// The span cut to the grid; false when it holds no cell of the grid.
bool ClipSpanToGrid(const DataGrid& grid, CellSpan& span);
// Cells in a span (0 for none).
int64_t SpanCells(const CellSpan& span);

// Every cell of the span becomes value 0 with `state` (kCellEmpty: "Delete Cell Contents";
// kCellInvalid: "Set Cells To Invalid").
bool FillSpan(DataGrid& grid, CellSpan span, int32_t state);

enum class ShiftCheck {
  kOk,
  kNoShift,   // dx and dy both 0: kNoShiftSetMessage
  kOverEdge,  // part of the block would leave the grid: kShiftOverEdgeMessage
};
ShiftCheck CheckShift(const DataGrid& grid, const CellSpan& span, int dx, int dy);
// The message of a refused shift; empty for kOk.
std::string_view ShiftCheckMessage(ShiftCheck check);
// Moves the span's cells by (dx, dy); the cells they leave become empty. Cells are visited from the
// side the block moves towards, so no cell is overwritten before it has moved. False (nothing
// changed) unless CheckShift gives kOk.
bool ShiftSpan(DataGrid& grid, const CellSpan& span, int dx, int dy);

// Copies the span's cells into the clipboard grid from (0, 0). The clipboard grid is made anew only
// when its size or any of its four readings-per-unit fields differ from the span's size and the
// grid's fields; its display settings and data order are left as they are. False (clipboard
// unchanged) without a cell to copy or when the clipboard grid cannot be made.
bool CopySpan(const DataGrid& grid, CellSpan span, ViewClipboard& clipboard);
// Copy, then the span's cells become empty (a main view's cut makes them invalid instead).
bool CutSpan(DataGrid& grid, CellSpan span, ViewClipboard& clipboard);
// The cells a paste at (tx, ty) writes: the clipboard's size cut down at the grid's right and
// bottom edges; empty when the target is off the grid or the clipboard holds no cells.
CellSpan PasteSpan(const DataGrid& grid, const DataGrid& clipboard, int tx, int ty);
// Copies every clipboard cell of the PasteSpan (value and state). False when it is empty.
bool PasteAt(DataGrid& grid, const DataGrid& clipboard, int tx, int ty);

// A double click: an empty cell becomes invalid and an invalid one empty (value 0 in both cases);
// a valid cell, or a position off the grid, is left alone (false).
bool ToggleCell(DataGrid& grid, int x, int y);
// Stores a cell as the "Data Edit" dialog gives it back: the value with state kCellValid or
// kCellInvalid (an invalid cell keeps the reading typed with it). False off the grid or for
// another state.
bool SetCell(DataGrid& grid, int x, int y, const DataPoint& point);

// What a command would change, for the question asked before it: the number of cells whose value
// or state differ afterwards.
enum class SheetEditKind { kDelete, kInvalid, kCut };
int64_t CellsChangedBy(const DataGrid& grid, CellSpan span, SheetEditKind kind);
int64_t CellsChangedByShift(const DataGrid& grid, const CellSpan& span, int dx, int dy);
int64_t CellsChangedByPaste(const DataGrid& grid, const DataGrid& clipboard, int tx, int ty);

// The question asked before a command that changes `changed` cells, e.g. "Set 12 cells to invalid?
// This cannot be undone."
enum class SheetQuestion { kDelete, kInvalid, kCut, kShift, kPaste };
std::string SheetQuestionText(SheetQuestion question, int64_t changed);

// Printer dots per sheet unit that put the whole sheet on one printable area of `width` x `height`
// dots: min(width / (columns x 50 + 50), height / (rows x 20 + 50)). The margins scale with the
// cells, so they are part of what must fit (taking 50 dots off the page instead would let a scale
// above 1 push the last column and row off the paper). Positive even for a page of no size.
double SheetPrintScale(int width, int height, int columns, int rows);

}  // namespace tervalon
