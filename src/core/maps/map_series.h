#pragma once
// Which data grid goes into a map cell: the grids the "Select Data Source" list offers for a cell,
// and the next grid of a numbered series (Grid1, Grid2, ... or North07, North08, ...) that a right
// click places. Both keep to the size of the grids already on the map.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

class MapGrid;
struct DocList;

// A name that ends in digits, split into the text before them and the digits as written. The
// digits are the longest run at the end of the name that does not take its first character, so
// "A1" splits into "A" and "1" and "12" into "1" and "2"; "5", "Grid" and "" do not split.
struct SeriesName {
  std::string_view prefix;
  std::string_view digits;
};
std::optional<SeriesName> SplitSeriesName(std::string_view name);

// Compares two runs of decimal digits by the numbers they write ("007" equals "7", "10" is above
// "9"), however long they are. Negative, zero or positive.
int CompareSeriesNumbers(std::string_view a, std::string_view b);

// The size every grid of the map should share: that of the first top-level data grid of the
// project (type 130, no parent, in list order) that is placed anywhere on the map. Null when no
// such grid is placed.
const DocList* MapReferenceGrid(std::span<const DocList> documents, const MapGrid& map);

// True when the entry has the reference's width, height and readings per unit (always true
// without a reference).
bool MatchesReference(const DocList& entry, const DocList* reference);

// The entries of the "Select Data Source" list for cell (x, y) and the one to select: the empty
// text, then the cell's own name when it holds one (selected), then every top-level data grid that
// is not on the map and matches the reference size, in project order.
struct MapSourceChoices {
  std::vector<std::string> names;
  int selected = 0;
};
MapSourceChoices ChooseMapSources(std::span<const DocList> documents, const MapGrid& map, int x, int y);

// The grid a right click on cell (x, y) places after `last_placed` (the name the view placed last),
// or nothing when the click changes nothing. The series is the prefix of `last_placed`; when no
// name was placed yet, it is the one prefix shared by the project's top-level grids, and only
// while none of them is on the map. The grid placed is the unplaced top-level grid of that prefix,
// of the reference size, with the smallest number above that of `last_placed` (above 0 when
// nothing was placed yet). Occupied cells and positions off the map are never changed.
std::optional<std::string> NextSeriesGrid(std::span<const DocList> documents, const MapGrid& map,
                                          std::string_view last_placed, int x, int y);

}  // namespace tervalon
