/*
 * Lists every cell of a grid as an x, y and value line, column by column, with a dummy text where
 * there is no valid reading. Coordinates are plain cell numbers when both axes have one reading
 * per unit, and otherwise are worked out in whole hundredths, which avoids floating point.
 */
#include "core/exports/xyz_export.h"

#include <algorithm>

#include "core/exports/export_sink.h"
#include "core/model/data_grid.h"

namespace tervalon {

std::string_view CheckXyzOptions(const XyzOptions& options) {
  if (options.dummy != kXyzDummyOther) return {};
  if (options.other.empty()) return kXyzDummyMissingMessage;
  if (options.other.size() > kXyzDummyMaxLength) return "The dummy value can be at most 15 characters";
  // The dummy ends its line in the export, so a line break inside it would split one record into
  // two.
  if (options.other.find_first_of("\r\n") != std::string::npos) return "The dummy value must be on one line";
  return {};
}

namespace {

int64_t CoordinateHundredths(int c, int r) {
  // At 4 readings per unit, cell 7 gives 1 * 100 + 3 * 25 = 175. The step 100 / r is cut to a
  // whole number, so cell 2 at 3 per unit gives 66. Callers raise r to at least 1 to avoid
  // dividing by zero.
  return static_cast<int64_t>(c / r) * 100 + static_cast<int64_t>(c % r) * (100 / r);
}

}  // namespace

std::string XyzCoordinate(int c, int readings_per_unit) {
  return FormatHundredths(CoordinateHundredths(c, std::max(1, readings_per_unit))) + "0";
}

bool WriteXyzExport(const DataGrid& grid, int x_per_unit, int y_per_unit, const XyzOptions& options,
                    const std::filesystem::path& path, std::string* cause) {
  x_per_unit = std::max(1, x_per_unit);
  y_per_unit = std::max(1, y_per_unit);
  const bool cells = x_per_unit <= 1 && y_per_unit <= 1;
  std::string dummy;
  switch (options.dummy) {
    case kXyzDummyZero:
      dummy = "0\n";
      break;
    case kXyzDummyGeoplot:
      dummy = "2047.5\n";
      break;
    case kXyzDummyOther:
      dummy = options.other + "\n";
      break;
    default:
      dummy = "X\n";
      break;
  }
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  const int w = grid.Width(), h = grid.Height();
  const auto point = grid.Cells();
  for (int x = 0; x < w; ++x) {
    // The x coordinate is the same down a whole column.
    const std::string xs = cells ? std::to_string(x) : XyzCoordinate(x, x_per_unit);
    for (int y = 0; y < h; ++y) {
      // Only the written coordinate is flipped, not the cell read: in a grid 10 high, y = 0 is
      // written as row 9 for a bottom-left origin.
      const int row = options.origin == kXyzBottomLeft ? h - 1 - y : y;
      out << xs << ' ';
      if (cells) {
        out.Int(row);
      } else {
        out.Hundredths(CoordinateHundredths(row, y_per_unit));
        out << '0';
      }
      out << ' ';
      // Cells are stored row by row, so going down a column steps by w; the casts do the index sum
      // in size_t, beyond the range of int.
      const DataPoint& p = point[static_cast<size_t>(x) + static_cast<size_t>(w) * y];
      if (p.state == kCellValid) {
        out.Hundredths(p.value);
        out << '\n';
      } else {
        out << dummy;
      }
    }
  }
  return out.Commit(cause);
}

}  // namespace tervalon
