/*
 * Chooses which data grids may go into a map cell, either as a list to pick from or as the next
 * member of a numbered series. Both ways first find the reference grid, then go through the
 * documents in project order and keep the top-level grids that are not on the map and have the
 * reference's size. The map and the documents are only read; the caller does the placing.
 */
#include "core/maps/map_series.h"

#include "core/model/doc_types.h"
#include "core/model/map_grid.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

bool IsDigit(char c) {
  // A plain range test does not depend on the locale and accepts a negative char.
  return c >= '0' && c <= '9';
}

bool IsTopLevelGrid(const DocList& entry) {
  return entry.type == kGeoData && entry.parent.empty();
}

// A cell name that is neither missing nor the empty text.
bool IsPlacedName(std::string_view name) {
  return !name.empty() && name != MapGrid::kEmptyText;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  // A run of zeros becomes empty, so "0", "000" and "" all compare as the same number, below "1".
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

}  // namespace

std::optional<SeriesName> SplitSeriesName(std::string_view name) {
  size_t start = name.size();
  while (start > 1 && IsDigit(name[start - 1])) --start;
  if (start == name.size()) return std::nullopt;
  return SeriesName{name.substr(0, start), name.substr(start)};
}

int CompareSeriesNumbers(std::string_view a, std::string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  // Without leading zeros the longer run is the larger number, and runs of equal length sort as
  // text. Nothing is converted to an integer, so long runs cannot overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

const DocList* MapReferenceGrid(std::span<const DocList> documents, const MapGrid& map) {
  for (const DocList& entry : documents)
    if (IsTopLevelGrid(entry) && map.Contains(entry.name)) return &entry;
  return nullptr;
}

bool MatchesReference(const DocList& entry, const DocList* reference) {
  return !reference ||
         (entry.grid_width == reference->grid_width && entry.grid_height == reference->grid_height &&
          entry.read_per_h_unit == reference->read_per_h_unit && entry.read_per_v_unit == reference->read_per_v_unit);
}

MapSourceChoices ChooseMapSources(std::span<const DocList> documents, const MapGrid& map, int x, int y) {
  MapSourceChoices out;
  out.names.emplace_back(MapGrid::kEmptyText);
  const std::string* cell = map.Cell(x, y);
  if (cell && *cell != MapGrid::kEmptyText) {
    out.names.push_back(*cell);
    // Index 0 is the empty text, so the cell's own name is at index 1.
    out.selected = 1;
  }
  const DocList* reference = MapReferenceGrid(documents, map);
  for (const DocList& entry : documents) {
    if (IsTopLevelGrid(entry) && !map.Contains(entry.name) && MatchesReference(entry, reference))
      out.names.push_back(entry.name);
  }
  return out;
}

std::optional<std::string> NextSeriesGrid(std::span<const DocList> documents, const MapGrid& map,
                                          std::string_view last_placed, int x, int y) {
  const bool placed_before = IsPlacedName(last_placed);
  std::string_view prefix;
  // A number must be strictly above this one, so with nothing placed yet "Grid0" is passed over
  // and "Grid1" can be chosen.
  std::string_view last_number = "0";
  if (placed_before) {
    const auto split = SplitSeriesName(last_placed);
    if (!split) return std::nullopt;
    prefix = split->prefix;
    last_number = split->digits;
  } else {
    // Nothing placed by this view yet: the series is guessed from the project, but only while the
    // map holds none of its grids and all of them that are numbered share one prefix.
    for (const DocList& entry : documents) {
      if (!IsTopLevelGrid(entry)) continue;
      // Tested before the name is split, so a placed grid without a number ends the guess too.
      if (map.Contains(entry.name)) return std::nullopt;
      const auto split = SplitSeriesName(entry.name);
      if (!split) continue;
      if (prefix.empty()) {
        prefix = split->prefix;
      } else if (split->prefix != prefix) {
        return std::nullopt;
      }
    }
    if (prefix.empty()) return std::nullopt;
  }
  if (!map.IsCellEmpty(x, y)) return std::nullopt;

  const DocList* reference = MapReferenceGrid(documents, map);
  const DocList* best = nullptr;
  std::string_view best_number;
  for (const DocList& entry : documents) {
    if (!IsTopLevelGrid(entry) || map.Contains(entry.name) || !MatchesReference(entry, reference)) continue;
    const auto split = SplitSeriesName(entry.name);
    // Gaps are allowed: after "Grid3", with no "Grid4" in the project, "Grid5" is taken.
    if (!split || split->prefix != prefix || CompareSeriesNumbers(split->digits, last_number) <= 0) continue;
    // The strict comparison lets the earlier entry win when two names write the same number, such
    // as "Grid7" and "Grid07".
    if (!best || CompareSeriesNumbers(split->digits, best_number) < 0) {
      best = &entry;
      best_number = split->digits;
    }
  }
  if (!best) return std::nullopt;
  return best->name;
}

}  // namespace tervalon
