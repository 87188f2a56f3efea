#pragma once
// Everything that decides how a grid of readings becomes an image: palette, display process,
// bounds, relief light, display grid, invalid colour, magnification and physical corners.
// Stored as the DISPSETTINGS section of view and preview files.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/model/numbers.h"

namespace tervalon {

class TagFile;
struct ReadError;

struct PhysicalCorner {
  int32_t valid = 0;
  double northing = 0.0;
  double easting = 0.0;
  friend bool operator==(const PhysicalCorner&, const PhysicalCorner&) = default;
};

// The stored fields of a display settings record, compared and copied as one.
struct DisplaySettingsFields {
  int32_t info_on_screen = 0;
  int16_t grid_y_width = 0;
  int16_t grid_x_width = 0;
  int16_t grid_y_offset = 0;
  int16_t grid_x_offset = 0;
  int32_t grid_active = 0;
  int32_t in_use = 1;
  int32_t auto_recalc = 1;
  int32_t reverse_display = 0;
  int32_t palette = 1;  // 1 to 6
  int32_t process = 1;  // 1 linear, 2 relief, 3 non-linear
  int16_t cell_size = 10;
  int16_t display_percentage = 95;
  int32_t low_value = 0;   // hundredths
  int32_t high_value = 0;  // hundredths
  int16_t legacy_scale = 0;
  int16_t north_degrees = 0;
  int32_t invalid_colour = 0;
  int16_t relief_h_angle = 0;
  int16_t relief_v_angle = 40;
  int32_t faux_relief = 0;
  int32_t nonlinear_equation = 0;
  int32_t nonlinear_severity = 4;
  int32_t centre_on_zero = 0;
  int32_t physical_grid_active = 0;
  PhysicalCorner top_left;
  PhysicalCorner top_right;
  PhysicalCorner bottom_left;
  PhysicalCorner bottom_right;

  friend bool operator==(const DisplaySettingsFields&, const DisplaySettingsFields&) = default;
};

class DisplaySettings : public DisplaySettingsFields {
 public:
  static constexpr int kBandCount = 65;

  DisplaySettings() = default;
  // Copies every field except the band table, which belongs to the colouring of one grid.
  DisplaySettings(const DisplaySettings& other) : DisplaySettingsFields(other) {}
  DisplaySettings& operator=(const DisplaySettings& other) {
    DisplaySettingsFields::operator=(other);
    return *this;
  }

  // Writes the DISPSETTINGS section; false and nothing written when the record is not in use.
  bool WriteSettingsSection(TagFile& file) const;
  // Reads the section after its open line. `file_version` drives the old-file conversions; a zero
  // display-grid width or height is replaced by the project's default grid size in cells. A
  // corner coordinate that IsStorableCoordinate refuses fails the read. On failure `error`, when
  // given, says at which line and why.
  bool ReadSettingsSection(TagFile& file, FileVersion file_version, int default_grid_x_cells, int default_grid_y_cells,
                           ReadError* error = nullptr);

  // Equality of the stored fields; the band table is not part of a record's identity.
  bool SameFields(const DisplaySettings& o) const {
    return static_cast<const DisplaySettingsFields&>(*this) == static_cast<const DisplaySettingsFields&>(o);
  }

  std::array<int32_t, kBandCount> bands{};  // class boundaries of the display processes; never copied
};

// Physical grid coordinates are written with six decimals and every integer digit; from 1e103 on
// (or 1e104 for positive values) that text is longer than a value may be, so a view holding such
// a coordinate could never be saved again. Where coordinates enter (the view file, the physical
// grid dialog, the command line) they are refused from this magnitude on.
inline constexpr double kMaxPhysicalCoordinate = 1e103;
// True for a finite coordinate below kMaxPhysicalCoordinate in magnitude (its text then fits).
bool IsStorableCoordinate(double value);

inline constexpr std::string_view kPhysicalGridZeroMessage = "All physical grid coordinates must be non-zero";
inline constexpr std::string_view kPhysicalGridTooLargeMessage =
    "Error: Physical grid coordinates must be smaller than 1e103 in size";
inline constexpr std::string_view kPhysicalGridZeroEdgeMessage = "Error: Zero length for grid edge";
inline constexpr std::string_view kPhysicalGridBaselineMessage = "Error: Physical grid baseline lengths do not match";

// The checks of the physical grid's four corners (their northings and eastings; the valid flags
// are not looked at) before they are taken, in this order: no coordinate is 0; every coordinate
// IsStorableCoordinate; no edge has zero length; opposite edges differ by at most 2 per cent
// (top against bottom relative to top, left against right relative to left). The message of
// the first check that fails, or empty when the corners are accepted.
std::string_view CheckPhysicalGrid(const PhysicalCorner& top_left, const PhysicalCorner& top_right,
                                   const PhysicalCorner& bottom_left, const PhysicalCorner& bottom_right);

}  // namespace tervalon
