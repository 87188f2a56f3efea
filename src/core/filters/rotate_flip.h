#pragma once
// Flips and turns of a main view's readings, of the whole grid or of the selection. A turn of
// the whole grid also turns what describes it: the readings per unit, the display grid's square,
// the start corner and traverse direction of the data order, and the physical-grid corners.

#include <cstdint>
#include <string_view>

#include "core/display/view_selection.h"

namespace tervalon {

class DataGrid;
struct DisplaySettingsFields;
struct DataOrder;
class MainViewModel;

inline constexpr std::string_view kRotateRefusedMessage =
    "Unable to rotate this selection, width and height not of equal size";

enum class GeometryOp {
  kFlipHorizontal,  // "Flip &Horizontal": mirror left-right
  kFlipVertical,    // "Flip &Vertical": mirror top-bottom
  kRotate90,        // "R&otate 90 Deg Clockwise": a quarter turn clockwise
  kRotate180,       // "Rotate 180 Degrees"
};

enum class GeometryResult {
  kDone,
  kRefused,  // a quarter turn of a selection that is not square, or of non-square readings
  kNoCells,  // nothing to turn (no cells, or a selection off the grid)
};

// A quarter turn of `selection` is refused (kRotateRefusedMessage) when the selection is not
// square or the grid's adjusted readings per unit differ. Never for the whole grid (none).
bool QuarterTurnRefused(const DataGrid& grid, const SelectionRect& selection);

// Where cell (i, j) of a w x h area goes (i across, j down).
struct CellPos {
  int x = 0, y = 0;
};
CellPos GeometryTarget(GeometryOp op, int w, int h, int i, int j);

// The start corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) after the operation.
int16_t RemappedStartPoint(GeometryOp op, int16_t start_point);
// The physical-grid corners after the operation.
void RemapCorners(GeometryOp op, DisplaySettingsFields& settings);

// Builds `out` (w x h, h x w for the quarter turn) from the area of `grid` with the operation
// applied. The readings-per-unit fields are the grid's (exchanged for the quarter turn). False
// when `out` cannot be allocated.
bool TransformArea(const DataGrid& grid, int x0, int y0, int w, int h, GeometryOp op, DataGrid& out);

// One undo snapshot; no history line, no display recalculation. Without a selection the whole
// grid is replaced (with its readings per unit, display-grid widths, data order and corners
// remapped); with one, the selection's cells are rearranged in place.
GeometryResult RunGeometry(MainViewModel& view, GeometryOp op, const SelectionRect& selection);

}  // namespace tervalon
