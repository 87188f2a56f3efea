/*
 * Checks return the text to show, or an empty view when the input is accepted, and the matching
 * apply then narrows the values into the settings fields without checking them again. A check
 * therefore has to run, and come back empty, before its apply. The physical corners stored this
 * way are what the position calculation later interpolates from, and the status text is only a
 * formatted form of its result.
 */
#include "core/display/view_grid_rules.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/display/view_layout.h"
#include "core/exports/world_file.h"

namespace tervalon {

std::string_view CheckDisplayGrid(const DisplayGridInput& in) {
  // An inactive grid passes whatever the other fields hold, so sizes of 0 are no obstacle to
  // switching the grid off.
  if (!in.active) return {};
  if (in.x_offset < 0 || in.y_offset < 0 || in.x_size < 1 || in.y_size < 1) return kInvalidGridSettingsMessage;
  // The fields are 16-bit: a larger value would be stored as a different one.
  if (in.x_offset > INT16_MAX || in.y_offset > INT16_MAX || in.x_size > INT16_MAX || in.y_size > INT16_MAX)
    return kInvalidGridSettingsMessage;
  return {};
}

void ApplyDisplayGrid(const DisplayGridInput& in, DisplaySettingsFields& s) {
  s.grid_active = in.active ? 1 : 0;
  // Switching the grid off leaves the stored offsets and sizes as they were; only the flag
  // changes.
  if (!in.active) return;
  int x_offset = in.x_offset, y_offset = in.y_offset;
  // The zero test keeps the remainder from dividing by zero. With a size of 20, an offset of 25 is
  // stored as 5 and 20 as 0, while 7 stays 7.
  if (in.x_size != 0 && x_offset >= in.x_size) x_offset %= in.x_size;
  if (in.y_size != 0 && y_offset >= in.y_size) y_offset %= in.y_size;
  s.grid_x_offset = static_cast<int16_t>(x_offset);
  s.grid_y_offset = static_cast<int16_t>(y_offset);
  s.grid_x_width = static_cast<int16_t>(in.x_size);
  s.grid_y_width = static_cast<int16_t>(in.y_size);
}

std::string_view CheckPhysicalGridInput(const PhysicalGridInput& in) {
  if (!in.active) return {};
  return CheckPhysicalGrid(in.top_left, in.top_right, in.bottom_left, in.bottom_right);
}

void ApplyPhysicalGrid(const PhysicalGridInput& in, DisplaySettingsFields& s) {
  const int32_t flag = in.active ? 1 : 0;
  s.physical_grid_active = flag;
  // The two arrays pair the corners by position, so both must list them in the same order.
  PhysicalCorner* to[] = {&s.top_left, &s.top_right, &s.bottom_left, &s.bottom_right};
  const PhysicalCorner* from[] = {&in.top_left, &in.top_right, &in.bottom_left, &in.bottom_right};
  for (int k = 0; k < 4; ++k) {
    to[k]->valid = flag;
    to[k]->easting = in.active ? from[k]->easting : 0.0;
    to[k]->northing = in.active ? from[k]->northing : 0.0;
  }
}

std::string_view CheckNorthAngle(int degrees) {
  return degrees >= 0 && degrees <= 359 ? std::string_view{} : kInvalidNorthAngleMessage;
}

bool PhysicalPosition(const DisplaySettingsFields& s, int width, int height, int rx, int ry, int column, int row,
                      GroundPosition& out) {
  if (!s.physical_grid_active) return false;
  rx = std::max(rx, 1);
  ry = std::max(ry, 1);
  // Whole metres only: 50 columns at 20 readings per metre give gw 2, not 2.5, and the edge
  // differences below are divided by that 2.
  const int gw = width / rx, gh = height / ry;
  if (gw == 0 || gh == 0) return false;  // the steps per metre would divide by zero
  const PhysicalCorner &tl = s.top_left, &tr = s.top_right, &bl = s.bottom_left, &br = s.bottom_right;
  // Each step averages two opposite edges, so corners that do not form an exact parallelogram are
  // evened out.
  const double dnx = ((tr.northing - tl.northing) + (br.northing - bl.northing)) / 2 / gw;
  const double dex = ((tr.easting - tl.easting) + (br.easting - bl.easting)) / 2 / gw;
  const double dny = ((br.northing - tr.northing) + (bl.northing - tl.northing)) / 2 / gh;
  const double dey = ((br.easting - tr.easting) + (bl.easting - tl.easting)) / 2 / gh;
  // Metres from the top-left corner, fractions kept: column 30 at rx 20 is h = 1.5.
  const double h = static_cast<double>(column) / rx, v = static_cast<double>(row) / ry;
  out.northing = tl.northing + h * dnx + v * dny;
  out.easting = tl.easting + h * dex + v * dey;
  return true;
}

std::string PhysicalStatusText(const DisplaySettingsFields& s, int width, int height, int rx, int ry, int column,
                               int row) {
  GroundPosition p;
  if (!PhysicalPosition(s, width, height, rx, ry, column, row, p)) return {};
  return "  Physical Grid: " + FormatFixed(p.northing, 6) + " N " + FormatFixed(p.easting, 6) + " E";
}

std::string FormatCoordinateField(double value) {
  std::string text = FormatTwentyDecimals(value);
  const size_t point = text.find('.');
  // Text without a point is returned whole, since stripping would eat the zeros of a whole number.
  // With one, stripping stops at the point: 12.5 followed by zeros becomes "12.5", and 100 with
  // only zeros after the point becomes "100".
  if (point == std::string::npos) return text;
  while (text.size() > point + 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace tervalon
