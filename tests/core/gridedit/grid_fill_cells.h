#pragma once
// A grid's cells as one line of text for the tests of loading readings: rows from the top
// separated by "|", cells by blanks; a valid cell as its value in hundredths, "X" for an invalid
// cell and "." for an empty one.

#include <string>

#include "core/model/data_grid.h"

namespace tervalon::test {

inline std::string CellRows(const DataGrid& g) {
  std::string s;
  for (int y = 0; y < g.Height(); ++y) {
    for (int x = 0; x < g.Width(); ++x) {
      const CellValue c = g.GetValue(x, y);
      s += c.state == kCellValid ? std::to_string(c.value) : c.state == kCellInvalid ? "X" : ".";
      s += x + 1 < g.Width() ? " " : "";
    }
    s += y + 1 < g.Height() ? "|" : "";
  }
  return s;
}

}  // namespace tervalon::test
