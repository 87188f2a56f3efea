#pragma once
// The rectangle of a grid an edit works on: a selection clipped to the grid, or the whole grid.

#include <algorithm>
#include <cstddef>

#include "core/display/view_selection.h"
#include "core/model/data_grid.h"

namespace tervalon {

struct GridArea {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};

// The whole grid without a selection (`rect` none), else the selection's corners in order,
// clipped to the grid. False when nothing of the grid is left.
inline bool AreaOf(const DataGrid& grid, const SelectionRect& rect, GridArea& area) {
  if (!grid.HasCells()) return false;
  if (rect.IsNone()) {
    area = {0, 0, grid.Width() - 1, grid.Height() - 1};
    return true;
  }
  area.x0 = std::max(std::min(rect.left, rect.right), 0);
  area.x1 = std::min(std::max(rect.left, rect.right), grid.Width() - 1);
  area.y0 = std::max(std::min(rect.top, rect.bottom), 0);
  area.y1 = std::min(std::max(rect.top, rect.bottom), grid.Height() - 1);
  return area.x0 <= area.x1 && area.y0 <= area.y1;
}

// Calls f(cell) for every cell of the area, row by row.
template <class Grid, class F>
void ForEachInArea(Grid& grid, const GridArea& area, F&& f) {
  auto cells = grid.Cells();
  const size_t w = static_cast<size_t>(grid.Width());
  for (int y = area.y0; y <= area.y1; ++y) {
    auto* row = &cells[w * static_cast<size_t>(y)];
    for (int x = area.x0; x <= area.x1; ++x) f(row[x]);
  }
}

}  // namespace tervalon
