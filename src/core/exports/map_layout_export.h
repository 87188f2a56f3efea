#pragma once
// A map's layout as a text table: one box per map cell holding the name of the grid placed there
// (or the empty-cell text), boxes as wide as the longest name.
//
//   +-------+-------+
//   | Mag01 | Mag02 |
//   +-------+-------+

#include <filesystem>
#include <string>

namespace tervalon {

class MapGrid;

// The table. Separator rows draw w + 2 dashes a column for names of at most w characters, but
// never more than 30, as the table always has.
std::string MapLayoutText(const MapGrid& map);

// False with the cause, and no file left behind, when the file cannot be written.
bool WriteMapLayoutText(const MapGrid& map, const std::filesystem::path& path, std::string* cause = nullptr);

}  // namespace tervalon
