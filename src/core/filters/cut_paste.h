#pragma once
// Cut and paste of a main view's readings through the internal clipboard: a cut copies the
// selection to the clipboard and makes it invalid; a paste writes the clipboard's cells at a
// target cell, cut down to the view grid's right and bottom edges, and a transparent paste skips
// the clipboard cells that are not valid.

#include <string_view>

#include "core/display/view_selection.h"

namespace tervalon {

class DataGrid;
class MainViewModel;
struct DisplaySettingsFields;
struct ViewClipboard;

inline constexpr std::string_view kPasteQuestion = "Readings/Metre Not Identical, Paste Anyway?";

// Copies the selection to `clipboard` (CopySelection), then snapshot, the selection's cells
// invalid (value 0), display recalculation, modified. False (nothing changed) without a selection
// on the grid or when the clipboard cannot take it.
bool RunCut(MainViewModel& view, const SelectionRect& selection, ViewClipboard& clipboard);

// The clipboard grid's adjusted readings per unit differ from the view grid's: ask kPasteQuestion.
bool PasteNeedsQuestion(const DataGrid& clipboard, const DataGrid& view);

// How a placement click was made.
enum class PasteSnap {
  kNone,    // the cell under the click
  kSquare,  // Shift: the top-left cell of the display-grid square holding it
  kLine,    // Ctrl (without Shift): that square's edge along the line-snap axis only
};
// The target top-left cell for a click on cell (x, y).
void PasteTarget(int x, int y, PasteSnap snap, const DisplaySettingsFields& settings, SnapAxis axis, int& tx, int& ty);

// The part of a `cw` x `ch` clipboard pasted at (tx, ty) of a `w` x `h` grid: its width and height
// cut down at the grid's right and bottom edges; 0 when the target is off the grid.
struct PasteBlock {
  int columns = 0;
  int rows = 0;
};
PasteBlock PasteBlockAt(int cw, int ch, int w, int h, int tx, int ty);

// Snapshot, the clipboard's block copied at (tx, ty) (with `transparent` only its valid cells),
// display recalculation, modified. False (nothing changed) when the clipboard is empty or the
// target lies off the grid. The question is the caller's, before this.
bool RunPaste(MainViewModel& view, const DataGrid& clipboard, int tx, int ty, bool transparent);

}  // namespace tervalon
