/*
 * Writes a grid as a VRML scene whose terrain is a single ElevationGrid. The corner to view from
 * fixes the walk order, and that order in turn decides which grid side becomes the x dimension, so
 * header and heights have to come from the same order. Readings are clipped and scaled one by one
 * as the walk reaches them, and the options are used unchecked, so CheckVrmlOptions comes first.
 */
#include "core/exports/vrml_export.h"

#include <algorithm>

#include "core/exports/export_sink.h"
#include "core/model/data_grid.h"

namespace tervalon {

VrmlOptions DefaultVrmlOptions(int x_per_unit, int y_per_unit) {
  VrmlOptions o;
  o.x_per_metre = std::max(1, x_per_unit);
  o.y_per_metre = std::max(1, y_per_unit);
  // Integer division drops the remainder: 25 readings per metre give 2, and fewer than 10 give 0,
  // which CheckVrmlOptions accepts.
  o.max_elevation = std::max(o.x_per_metre, o.y_per_metre) / 10;
  return o;
}

std::string_view CheckVrmlOptions(const VrmlOptions& o) {
  if (o.x_per_metre < 1 || o.y_per_metre < 1 || o.x_per_metre > 32767 || o.y_per_metre > 32767)
    return "Readings per metre must be 1 to 32767";
  if (o.max_elevation < 0 || o.max_elevation > 1000000) return "The maximum elevation must be 0 to 1000000";
  // WriteVrmlExport indexes the six entries of kVrmlColours with these values directly, so one
  // outside 0 to 5 would read beyond the table.
  if (o.ground_colour < 0 || o.ground_colour > 5 || o.sky_colour < 0 || o.sky_colour > 5) return "Unknown colour";
  if (o.view_from < 0 || o.view_from > 3) return "Unknown corner to view from";
  return {};
}

DataOrder VrmlWalkOrder(int view_from) {
  DataOrder order;
  order.set = 1;
  order.bi_directional = 0;
  order.start_point = static_cast<int16_t>(view_from);
  order.horizontal = view_from == kStartTopLeft || view_from == kStartBottomRight ? 1 : 0;
  return order;
}

double VrmlHeight(int32_t value, int32_t low, int32_t high, int max_elevation) {
  if (high <= low) return 0;
  const int32_t clipped = value <= low ? low : std::min(value, high);
  const double scale = static_cast<double>(max_elevation) * 100.0 / (static_cast<double>(high) - low);
  // The low end is not subtracted. For low 1000, high 3000 and elevation 10 the scale is 0.5, so
  // heights run from 5 to 15: they span 10, but start at a level that depends on low.
  return clipped * scale / 100.0;
}

bool WriteVrmlExport(DataGrid& grid, const VrmlOptions& o, int32_t low, int32_t high, const std::filesystem::path& path,
                     std::string* cause) {
  const DataOrder order = VrmlWalkOrder(o.view_from);
  ExportSink out;
  if (!out.Open(path, cause)) return false;
  out << "#VRML V2.0 utf8\n\n";
  out << "WorldInfo {\n\ttitle \"Tervalon export\"\n\tinfo [\"" << kVrmlMakerInfo << "\"]\n}\n\n";
  out << "Background {\n\tskyColor [" << kVrmlColours[o.sky_colour] << ", 0,0,0]\n\tskyAngle [3.14]\n}\n\n";
  out << "Viewpoint {\n\tdescription \"Entry Point\"\n\tposition 0 ";
  out.Int(2LL * o.max_elevation);
  out << ".0 0\n\torientation 0 1 0 3.925\n}\n\n";
  out << "NavigationInfo {\n\ttype [\"FLY\" \"ANY\"]\n\tspeed 5.0\n}\n\n";
  out << "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor "
      << kVrmlColours[o.ground_colour] << "\n\t\t}\n\t}\n\tgeometry ElevationGrid {\n";
  const bool along_x = order.horizontal != 0;
  // ElevationGrid takes its heights row by row along x, so xDimension has to be the length of one
  // traverse. A grid 30 wide and 20 high walked along y gets xDimension 20 and zDimension 30, and
  // the spacings swap with them.
  const int x_dim = along_x ? grid.Width() : grid.Height();
  const int z_dim = along_x ? grid.Height() : grid.Width();
  const int x_per = along_x ? o.x_per_metre : o.y_per_metre;
  const int z_per = along_x ? o.y_per_metre : o.x_per_metre;
  out << "\t\txDimension ";
  out.Int(x_dim);
  out << "\n\t\tzDimension ";
  out.Int(z_dim);
  out << "\n\t\txSpacing ";
  out.Fixed(1.0 / x_per, 2);
  out << "\n\t\tzSpacing ";
  out.Fixed(1.0 / z_per, 2);
  out << "\n\t\theight [\n";
  const int64_t per_line =
      o.view_from == kStartTopLeft || o.view_from == kStartBottomLeft ? grid.Width() : grid.Height();
  int64_t n = 0;
  int x = 0, y = 0;
  for (bool more = grid.NextInOrder(&order, x, y); more; more = grid.NextInOrder(nullptr, x, y)) {
    const CellValue cell = grid.GetValue(x, y);
    if (cell.state == kCellValid) {
      out.Fixed(VrmlHeight(cell.value, low, high, o.max_elevation), 2);
      out << ", ";
    } else {
      // A cell without a valid reading still needs a number, because the node expects exactly
      // xDimension times zDimension heights and a gap would shift the rest. VRML reads commas as
      // white space, so the one after the last height does no harm.
      out << "-2, ";
    }
    if (++n % per_line == 0) out << '\n';
  }
  out << "]\n}\n}\n";
  return out.Commit(cause);
}

}  // namespace tervalon
