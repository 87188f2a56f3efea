/*
 * Builds the whole table as one string, measuring the longest cell first so that each box can be
 * padded to it, then passes it to an ExportSink, which makes the file only on Commit.
 */
#include "core/exports/map_layout_export.h"

#include <algorithm>

#include "core/exports/export_sink.h"
#include "core/model/map_grid.h"

namespace tervalon {

std::string MapLayoutText(const MapGrid& map) {
  size_t w = 0;
  for (const std::string& cell : map.Cells()) w = std::max(w, cell.size());
  const std::string dashes(std::min<size_t>(w + 2, 30), '-');
  std::string separator;
  for (int x = 0; x < map.Width(); ++x) separator += "+" + dashes;
  separator += "+\n";
  std::string text;
  // Runs one pass beyond the last row, so that the table closes with a separator.
  for (int y = 0; y <= map.Height(); ++y) {
    text += separator;
    if (y == map.Height()) break;
    for (int x = 0; x < map.Width(); ++x) {
      const std::string* cell = map.Cell(x, y);
      std::string shown = cell ? cell->substr(0, w) : std::string();
      shown.resize(w, ' ');
      text += "| " + shown + " ";
    }
    text += "|\n";
  }
  return text;
}

bool WriteMapLayoutText(const MapGrid& map, const std::filesystem::path& path, std::string* cause) {
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  out << MapLayoutText(map);
  return out.Commit(cause);
}

}  // namespace tervalon
