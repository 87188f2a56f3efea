#pragma once
// "Resize Map": borders of columns and rows added to (or, when negative, taken from) each side of
// a map. Only empty columns and rows may be taken away, and a map keeps at least one cell.

#include <string_view>

namespace tervalon {

class MapGrid;

inline constexpr std::string_view kMapTooSmallMessage = "Cannot reduce this far, grid must be at least one unit wide";
inline constexpr std::string_view kMapDataErasedMessage = "Cannot reduce this far, data will be erased";

enum class MapSide { Left, Right, Top, Bottom };

// The completely empty columns at the left and right of a map and rows at its top and bottom.
// A map without any grid is `empty` (its counts then say nothing).
struct MapEmptyBorders {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  bool empty = true;
};
MapEmptyBorders CountEmptyBorders(const MapGrid& map);

struct MapBorders {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int Of(MapSide side) const;
  void Set(MapSide side, int value);
};

// Checks the border of `side` after it changed. An empty map must stay at least one column (row)
// wide; a map holding grids may lose only the empty columns (rows) of that side. Gives the message
// of a refusal (empty when accepted) and, on refusal, the least value allowed in `corrected`.
std::string_view CheckMapBorder(const MapEmptyBorders& empty, int old_width, int old_height, const MapBorders& borders,
                                MapSide side, int& corrected);

// The map with the borders applied: every cell that still lies inside moves by (left, top); new
// cells are empty. False (map unchanged) when the new size is not at least 1 x 1 or is too large.
bool ResizeMap(MapGrid& map, const MapBorders& borders);

}  // namespace tervalon
