#pragma once
// The rules of the dialogs that edit a view's geometry ("View Grid Settings", "Image Properties")
// and of the display choices the command line sets without them: each check gives the dialog's
// message, or empty when the values are taken, and each apply changes the settings only after
// every check passed.

#include <array>
#include <string>
#include <string_view>

#include "core/model/display_settings.h"

namespace tervalon {

inline constexpr std::string_view kInvalidGridSettingsMessage = "Invalid grid settings";
inline constexpr std::string_view kInvalidNorthAngleMessage = "Invalid north angle";
inline constexpr std::string_view kInvalidReadingsPerMetreMessage = "Invalid number of readings per metre";
inline constexpr std::string_view kInvalidDisplayRangeMessage = "Invalid display range";

// The display grid as "View Grid Settings" takes it.
struct DisplayGridInput {
  bool active = false;
  int x_offset = 0, y_offset = 0;
  int x_size = 0, y_size = 0;
};
// With the grid active an offset below 0 or a size below 1 (or beyond a 16-bit field) is refused.
std::string_view CheckDisplayGrid(const DisplayGridInput& in);
// CheckDisplayGrid must be empty. GRIDACTIVE, then the offsets (each not below its size reduced
// to offset mod size) and the sizes.
void ApplyDisplayGrid(const DisplayGridInput& in, DisplaySettingsFields& s);

// The physical grid as "View Grid Settings" takes it: the corners' eastings and northings.
struct PhysicalGridInput {
  bool active = false;
  PhysicalCorner top_left, top_right, bottom_left, bottom_right;  // valid flags are not looked at
};
// Active: CheckPhysicalGrid's message. Inactive grids are always taken.
std::string_view CheckPhysicalGridInput(const PhysicalGridInput& in);
// CheckPhysicalGridInput must be empty. PHYSICALGRID_ACTIVE and the four valid flags follow
// `active`; the eight coordinates are taken, or all become 0 when the grid is not active.
void ApplyPhysicalGrid(const PhysicalGridInput& in, DisplaySettingsFields& s);

// "Image Properties": north 0 to 359 degrees; each readings per metre IsReadingsPerMetre
// (dialog_rules.h).
std::string_view CheckNorthAngle(int degrees);

// The ground position of the top-left corner of cell (column, row) of a W x H grid at rx, ry
// adjusted readings per metre, from the physical corners: the edges' mean steps per whole metre
// (gw = W / rx and gh = H / ry, integer divisions) from TL. False, and nothing given, when
// PHYSICALGRID_ACTIVE is clear or the grid is less than one metre wide or high (gw or gh 0).
struct GroundPosition {
  double northing = 0;
  double easting = 0;
};
bool PhysicalPosition(const DisplaySettingsFields& s, int width, int height, int rx, int ry, int column, int row,
                      GroundPosition& out);
// "  Physical Grid: %Lf N %Lf E" (six decimals) for the status bar; empty when PhysicalPosition is
// false.
std::string PhysicalStatusText(const DisplaySettingsFields& s, int width, int height, int rx, int ry, int column,
                               int row);

// The text of a coordinate in the dialog: "%.20Lf" stripped of trailing zeros, and of the point
// when no digit remains after it.
std::string FormatCoordinateField(double value);

}  // namespace tervalon
