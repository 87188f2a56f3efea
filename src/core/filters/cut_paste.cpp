/*
 * Moves readings between a view's grid and a clipboard, with each change to the view made through
 * ApplyImmediate. For a paste, PasteTarget turns the clicked cell into the block's top-left cell,
 * and RunPaste has PasteBlockAt size the block before copying it.
 */
#include "core/filters/cut_paste.h"

#include <algorithm>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/filters/grid_area.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

bool RunCut(MainViewModel& view, const SelectionRect& selection, ViewClipboard& clipboard) {
  GridArea area;
  if (selection.IsNone() || !AreaOf(view.Grid(), selection, area)) return false;
  // The copy comes before the edit, so a clipboard that refuses the selection leaves the readings
  // in place.
  if (!CopySelection(view.Grid(), view.Settings(), view.Order(), selection, clipboard)) return false;
  return view.ApplyImmediate(nullptr,
                             [&](DataGrid& grid, DisplaySettings&) {
                               ForEachInArea(grid, area, [](DataPoint& p) {
                                 p.value = 0;
                                 p.state = kCellInvalid;
                               });
                             },
                             {});
}

bool PasteNeedsQuestion(const DataGrid& clipboard, const DataGrid& view) {
  return clipboard.read_per_h_unit_adj != view.read_per_h_unit_adj ||
         clipboard.read_per_v_unit_adj != view.read_per_v_unit_adj;
}

void PasteTarget(int x, int y, PasteSnap snap, const DisplaySettingsFields& settings, SnapAxis axis, int& tx, int& ty) {
  // The click becomes a one-cell rectangle because the snap functions work on rectangles; only its
  // left and top are used afterwards.
  SelectionRect r{x, y, x, y};
  if (snap == PasteSnap::kSquare) r = GridSnap(r, settings);
  if (snap == PasteSnap::kLine) r = LineSnap(r, axis, settings).rect;
  // A square that begins before the grid (an offset display grid) places the block at the edge.
  tx = std::max(r.left, 0);
  ty = std::max(r.top, 0);
}

PasteBlock PasteBlockAt(int cw, int ch, int w, int h, int tx, int ty) {
  if (tx < 0 || ty < 0 || tx >= w || ty >= h || cw <= 0 || ch <= 0) return {};
  // A clipboard 20 columns wide pasted at column 95 of a grid 100 wide keeps 5 columns. The guard
  // above ensures that at least one cell remains.
  return {std::min(cw, w - tx), std::min(ch, h - ty)};
}

bool RunPaste(MainViewModel& view, const DataGrid& clipboard, int tx, int ty, bool transparent) {
  if (!clipboard.HasCells() || !view.Grid().HasCells()) return false;
  const PasteBlock block =
      PasteBlockAt(clipboard.Width(), clipboard.Height(), view.Grid().Width(), view.Grid().Height(), tx, ty);
  // An empty block means the target is off the grid, so this returns before ApplyImmediate is
  // called.
  if (block.columns <= 0 || block.rows <= 0) return false;
  return view.ApplyImmediate(nullptr,
                             [&](DataGrid& grid, DisplaySettings&) {
                               // The source starts at the clipboard's cell (0, 0), so any cells
                               // cut off are its rightmost columns and bottom rows.
                               grid.CopyRect(clipboard, 0, 0, tx, ty, block.columns, block.rows, transparent);
                             },
                             {});
}

}  // namespace tervalon
