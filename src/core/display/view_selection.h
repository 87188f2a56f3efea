#pragma once
// What a user does with a view that needs no window: selecting cells by dragging (with Shift the
// selection snaps to the display grid's squares, with Ctrl to whole squares along the traverse
// axis), Select All, the status bar text, measuring angles and distances, copying a selection to
// the internal clipboard, "Set Clip To Selection", "Display Grid", the information dialog's
// statistics and the magnification steps. Points are in scrolled device units of a ViewLayout.
//
// Typical use in a view window:
//   press:   if (sel.Press(layout, p, shift, ctrl)) repaint();  if (sel.Dragging()) grabMouse();
//   move:    if (sel.Move(layout, order, q)) repaint();  status(StatusText(layout, grid, sel.Selection(), q));
//   release: if (sel.Release(q)) repaint();  releaseMouse();

#include <cstdint>
#include <string>
#include <string_view>

#include "core/display/view_layout.h"

namespace tervalon {

class DataGrid;
class DisplaySettings;
struct DataOrder;
struct ViewClipboard;

// ---------------------------------------------------------------- the selection

// Inclusive cell rectangle; all four -1 means no selection.
struct SelectionRect {
  int left = -1, top = -1, right = -1, bottom = -1;

  bool IsNone() const { return left < 0 && top < 0 && right < 0 && bottom < 0; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Contains(int x, int y) const { return !IsNone() && x >= left && x <= right && y >= top && y <= bottom; }
  friend bool operator==(const SelectionRect&, const SelectionRect&) = default;
};
inline constexpr SelectionRect kNoSelection{};

// The rectangle spanned by two cells (left and top the smaller coordinates).
SelectionRect SpanOf(int x1, int y1, int x2, int y2);
// (0, 0) to (W - 1, H - 1); no selection for a grid without cells.
SelectionRect SelectAll(const GridShape& shape);

// Grid snap: left and top become the first column and row of the display-grid square holding
// (left, top), right and bottom the last of the square holding (right, bottom). Squares are not
// clipped to the grid, so the result may end beyond it. An axis whose square width is 0 or less
// keeps its span. Does not depend on GRIDACTIVE.
SelectionRect GridSnap(const SelectionRect& rect, const DisplaySettingsFields& settings);

enum class SnapAxis { kNone, kColumns, kRows };
// The axis a line snap works on: columns when the surveyed readings per horizontal unit exceed
// those per vertical unit, rows when they are fewer; when equal the data order decides (columns
// when its traverses run along x, rows when along y, none when no order is set).
SnapAxis LineSnapAxis(const GridShape& shape, const DataOrder& order);

struct LineSnapResult {
  SelectionRect rect;
  bool single_square = false;  // the snapped span is exactly one square width (GRIDXWIDTH or GRIDYWIDTH)
};
// Line snap: on the snapped axis only, the start becomes the first cell of its square and the end
// the last cell of its square; the other axis keeps the dragged span.
LineSnapResult LineSnap(const SelectionRect& rect, SnapAxis axis, const DisplaySettingsFields& settings);

// The selection state of one view and the drag that changes it.
class ViewSelection {
 public:
  const SelectionRect& Selection() const { return selection_; }
  bool HasSelection() const { return !selection_.IsNone(); }
  // Set when a line-snapped selection spans exactly one display-grid square along its axis.
  bool SingleSquare() const { return single_square_; }
  // While false the selected cells are drawn highlighted. Cleared by every left button press.
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  bool Dragging() const { return dragging_; }

  // Sets the selection (single-square flag cleared): Select All, or a command of another kind.
  void Set(const SelectionRect& rect);
  void Clear() { Set(kNoSelection); }

  // Left button down at p: clears the modified flag; p becomes the anchor. On the grid (strict
  // CellAt) a drag begins with the keys held now. Off the grid an existing selection is removed.
  // True when the selection changed (repaint).
  bool Press(const ViewLayout& layout, int px, int py, bool shift, bool ctrl);
  // Pointer move while dragging: the rectangle spanned by the anchor's and q's cells (clamped),
  // grid-snapped with Shift, else line-snapped with Ctrl; no selection when q is the anchor.
  // True when the selection changed. Does nothing unless dragging.
  bool Move(const ViewLayout& layout, const DataOrder& order, int qx, int qy);
  // Left button up: the drag ends; released on the anchor, an existing selection is removed (a
  // click without movement removes the selection). True when the selection changed.
  bool Release(int qx, int qy);

  // The mean shown by the last "Selection Information" (hundredths), 0 before.
  int32_t remembered_mean = 0;

 private:
  SelectionRect selection_;
  bool single_square_ = false;
  bool modified_ = false;
  bool dragging_ = false;
  bool shift_ = false;
  bool ctrl_ = false;
  int anchor_x_ = 0, anchor_y_ = 0;
};

// ---------------------------------------------------------------- status bar

// "SELECTION: (%ld,%ld)->(%ld,%ld) (%ld x %ld)" (one-based corners, width and height); empty for
// no selection.
std::string SelectionStatusText(const SelectionRect& selection);
// The status bar text for a pointer at (px, py): on the grid (strict) "X: %2hd (%.2lfm)  Y: %2hd
// (%.2lfm)  DATA: %s  " (one-based column and row, their distance in metres at the adjusted
// readings per unit, the reading "%.2lf" or "X" when the cell is not valid), the selection part,
// then `physical_text` when PHYSICALGRID_ACTIVE is set; off the grid the selection part alone.
std::string StatusText(const ViewLayout& layout, const DataGrid& grid, const SelectionRect& selection, int px, int py,
                       std::string_view physical_text = {});

// ---------------------------------------------------------------- measuring

// The clockwise angle in whole degrees from the image axis (up, right, down or left) that precedes
// the direction from (x1, y1) to (x2, y2), device units with y downwards; 0 when the points share
// a row or a column. Rounded as floor(d + 0.5).
long MeasureAngle(int x1, int y1, int x2, int y2);
// "Acute Angle (Clockwise) = %ld"
std::string AngleText(long degrees);
// The length between two points in metres: sqrt(dx^2 + dy^2) / max(rx, ry) / cell size, with the
// layout's adjusted readings per unit and cell size. Display-grid gaps count as distance.
double MeasureDistance(const ViewLayout& layout, int x1, int y1, int x2, int y2);
// "Distance is %.1lf metres"
std::string DistanceText(double metres);

// ---------------------------------------------------------------- copy

// The display-grid offset for a copy whose first cell along the axis is `first`:
// (width + offset - first) rem width, the remainder taking the sign of the dividend (so it may be
// negative), so that the grid lines stay on the same readings. The offset unchanged for width 0.
int16_t CopiedGridOffset(int16_t width, int16_t offset, int first);
// Copy to the internal clipboard: re-creates the clipboard grid when its size or any of its four
// readings-per-unit values differs, copies the selected cells (all states), copies the settings
// with the offsets moved by CopiedGridOffset, and copies the data order. False (clipboard
// unchanged) when there is no selection or the grid cannot be allocated.
bool CopySelection(const DataGrid& grid, const DisplaySettings& settings, const DataOrder& order,
                   const SelectionRect& selection, ViewClipboard& clipboard);
// "Paste To New View" is enabled: the clipboard grid has at least one column and one row.
bool CanPasteToNewView(const ViewClipboard& clipboard);

// ---------------------------------------------------------------- display commands

inline constexpr std::string_view kNoClipDataMessage = "No data to set clipping boundary from";
// Set Clip To Selection: LOWVAL and HIGHVAL become the smallest and largest valid reading of the
// selection's existing cells and AUTORECALC 0. False, settings unchanged, when it holds no valid
// reading (show kNoClipDataMessage). The caller takes the undo snapshot first in either case.
bool ClipToSelection(const DataGrid& grid, const SelectionRect& selection, DisplaySettings& settings);

// Display Grid: inverts GRIDACTIVE; when either width is 0 both become the project's default grid
// size in cells (OptionsBlock::DefaultGridXCells / DefaultGridYCells).
void ToggleDisplayGrid(DisplaySettings& settings, int default_x_cells, int default_y_cells);

// Magnification: the toolbar's Increase is enabled while CELLSIZE < 20, Decrease while > 1.
bool CanIncreaseMagnification(const DisplaySettingsFields& settings);
bool CanDecreaseMagnification(const DisplaySettingsFields& settings);
// +1 (increase), -1 (decrease) or 0 for a wheel turn: only with Shift held; a turn away from the
// user (positive delta) increases. 0 means the wheel scrolls (without Shift) or nothing happens.
int WheelMagnificationStep(int delta, bool shift);
// Applies a step of +1 or -1 to CELLSIZE within 1 .. 20; false (unchanged) at the limit or for
// another step. The caller takes the undo snapshot when the command is enabled.
bool StepMagnification(DisplaySettings& settings, int step);

// ---------------------------------------------------------------- information dialog

// Over the existing cells of a rectangle: counts by state and the valid readings' integer mean
// (truncated), smallest and largest; mean, low and high 0 without a valid cell.
struct RectStatistics {
  int width = 0;  // the rectangle's size in cells (not clipped to the grid)
  int height = 0;
  int64_t valid = 0;
  int64_t invalid = 0;  // state 2
  int64_t empty = 0;    // state 1, "No Data"
  int32_t mean = 0;
  int32_t low = 0;
  int32_t high = 0;
  friend bool operator==(const RectStatistics&, const RectStatistics&) = default;
};
RectStatistics StatisticsOf(const DataGrid& grid, const SelectionRect& rect);

// The fields of the "Display Information" dialog, formatted.
struct InformationTexts {
  std::string grid_width;     // "Grid Size:" "%hd"
  std::string grid_height;    // "%hd"
  std::string metres_width;   // "Size In Metres:" "%.2lf" of width / rx
  std::string metres_height;  // "%.2lf" of height / ry
  std::string valid;          // "Valid" "%ld"
  std::string invalid;        // "Invalid:" "%ld"
  std::string no_data;        // "No Data:" "%ld"
  std::string average;        // "Average:" "%.2lf" of mean / 100
  std::string low;            // "Low:"
  std::string high;           // "High:"
};
// rx, ry: the grid's adjusted readings per unit (below 1 count as 1).
InformationTexts InformationTextsOf(const RectStatistics& stats, const GridShape& shape);
// "Image Information": the whole grid.
RectStatistics ImageInformation(const DataGrid& grid);
// "Selection Information": the selection; remembers the mean in `selection.remembered_mean`.
RectStatistics SelectionInformation(const DataGrid& grid, ViewSelection& selection);

}  // namespace tervalon
