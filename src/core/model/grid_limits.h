#pragma once
// How large a grid made from stored numbers (a map's composition, a new view's size, the default
// grid of a project) may become. Sides are 16-bit; the cell count is held to what a user's machine
// can carry with the copies a view keeps of its grid.

#include <cstdint>

#include "core/model/data_grid.h"

namespace tervalon {

// 2^28 cells: 3 GiB of cells (12 bytes each). A view holds its grid, an undo copy, a filter's
// working copy and a 4-byte colour image, about 40 bytes per cell, so 10 GiB at this limit: well
// within 24 GiB. A 16384 x 16384 grid still fits; a 32767 x 32767 one (12.9 GB a copy) does not.
inline constexpr int64_t kMaxGridCells = int64_t{1} << 28;

// True when a grid of columns x rows has 1 to 32767 cells a side and at most kMaxGridCells cells.
// Takes 64-bit sizes so that a product of stored numbers can be checked before it is narrowed.
constexpr bool FitsGridLimits(int64_t columns, int64_t rows) {
  return columns > 0 && rows > 0 && columns <= kMaxGridSide && rows <= kMaxGridSide && columns * rows <= kMaxGridCells;
}

}  // namespace tervalon
