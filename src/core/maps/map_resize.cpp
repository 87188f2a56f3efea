/*
 * Measures how far a map can shrink on each side, checks a requested border against that, and
 * rebuilds the map at its new size. The counts from CountEmptyBorders feed CheckMapBorder, which
 * judges one side at a time. ResizeMap does not repeat that check and drops names that land
 * outside, so borders must be checked first.
 */
#include "core/maps/map_resize.h"

#include "core/model/map_grid.h"

namespace tervalon {

namespace {

bool ColumnEmpty(const MapGrid& map, int x) {
  for (int y = 0; y < map.Height(); ++y)
    if (!map.IsCellEmpty(x, y)) return false;
  return true;
}

bool RowEmpty(const MapGrid& map, int y) {
  for (int x = 0; x < map.Width(); ++x)
    if (!map.IsCellEmpty(x, y)) return false;
  return true;
}

}  // namespace

MapEmptyBorders CountEmptyBorders(const MapGrid& map) {
  MapEmptyBorders out;
  const int w = map.Width();
  const int h = map.Height();
  while (out.top < h && RowEmpty(map, out.top)) ++out.top;
  // Also true for a map without rows. Past this point some row holds a name, which stops the three
  // loops below before they leave the map.
  out.empty = out.top == h;
  if (out.empty) return out;
  while (RowEmpty(map, h - 1 - out.bottom)) ++out.bottom;
  while (ColumnEmpty(map, out.left)) ++out.left;
  while (ColumnEmpty(map, w - 1 - out.right)) ++out.right;
  return out;
}

int MapBorders::Of(MapSide side) const {
  switch (side) {
    case MapSide::Left:
      return left;
    case MapSide::Right:
      return right;
    case MapSide::Top:
      return top;
    case MapSide::Bottom:
      return bottom;
  }
  return 0;
}

void MapBorders::Set(MapSide side, int value) {
  switch (side) {
    case MapSide::Left:
      left = value;
      break;
    case MapSide::Right:
      right = value;
      break;
    case MapSide::Top:
      top = value;
      break;
    case MapSide::Bottom:
      bottom = value;
      break;
  }
}

std::string_view CheckMapBorder(const MapEmptyBorders& empty, int old_width, int old_height, const MapBorders& borders,
                                MapSide side, int& corrected) {
  const bool across = side == MapSide::Left || side == MapSide::Right;
  const int value = borders.Of(side);
  if (empty.empty) {
    const int old_size = across ? old_width : old_height;
    const int opposite = borders.Of(side == MapSide::Left    ? MapSide::Right
                                    : side == MapSide::Right ? MapSide::Left
                                    : side == MapSide::Top   ? MapSide::Bottom
                                                             : MapSide::Top);
    // Solves old size + value + opposite = 1. With 5 columns and 2 added at the right, the left
    // border may go down to 1 - 5 - 2 = -6.
    const int least = 1 - old_size - opposite;
    if (value >= least) return {};
    corrected = least;
    return kMapTooSmallMessage;
  }
  // The opposite border does not matter here: an occupied cell lies between the empty columns or
  // rows of the two sides, so both can be removed in full.
  const int least = -(side == MapSide::Left    ? empty.left
                      : side == MapSide::Right ? empty.right
                      : side == MapSide::Top   ? empty.top
                                               : empty.bottom);
  if (value >= least) return {};
  corrected = least;
  return kMapDataErasedMessage;
}

bool ResizeMap(MapGrid& map, const MapBorders& borders) {
  const int old_w = map.Width();
  const int old_h = map.Height();
  const int new_w = old_w + borders.left + borders.right;
  const int new_h = old_h + borders.top + borders.bottom;
  // Built apart from the map, so a failed allocation leaves it untouched and shifted names cannot
  // overwrite cells still to be read.
  MapGrid resized;
  if (!resized.Allocate(new_w, new_h)) return false;
  for (int j = 0; j < old_h; ++j) {
    for (int i = 0; i < old_w; ++i) {
      const int x = i + borders.left;
      const int y = j + borders.top;
      // With left = -1, old column 0 maps to x = -1 and is skipped, while column 1 becomes column
      // 0.
      if (x >= 0 && y >= 0 && x < new_w && y < new_h) resized.SetCellName(x, y, *map.Cell(i, j));
    }
  }
  map.CopyFrom(resized);
  return true;
}

}  // namespace tervalon
