#pragma once
// Small hand-made grids for the colour mapping tests.

#include <cstdint>
#include <limits>
#include <vector>

#include "core/model/data_grid.h"

namespace tervalon::test {

// Markers in a cell list: an empty cell and an invalid cell.
inline constexpr int32_t kE = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kX = std::numeric_limits<int32_t>::min() + 1;

// A width x height grid from readings row by row (row 0 at the top); kE and kX mark empty and
// invalid cells.
inline DataGrid MakeGrid(int width, int height, const std::vector<int32_t>& readings) {
  DataGrid g;
  g.Allocate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int32_t v = readings.at(static_cast<size_t>(x + width * y));
      if (v == kE) continue;
      g.SetValue(x, y, v == kX ? 0 : v, v == kX ? kCellInvalid : kCellValid);
    }
  return g;
}

inline uint32_t ColourAt(const DataGrid& g, int x, int y) {
  return g.PointAt(x, y)->colour;
}

}  // namespace tervalon::test
