#pragma once
// A grid as a VRML 2.0 elevation model for 3-D viewers: one ElevationGrid whose heights are the
// readings, walked from the corner the user looks from, under a sky and a ground colour.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/model/data_order.h"

namespace tervalon {

class DataGrid;

// What the information block says about the file's maker: the program, without a web address of
// its own to point to.
inline constexpr std::string_view kVrmlMakerInfo = "Made with Tervalon";

// The colour lists of the dialog, indexes 0 to 5, and their VRML colours.
inline constexpr std::array<std::string_view, 6> kVrmlColourNames = {"Red",  "Yellow", "Green",
                                                                     "Cyan", "Blue",   "Purple"};
inline constexpr std::array<std::string_view, 6> kVrmlColours = {"1 0 0", "1 1 0", "0 1 0", "0 1 1", "0 0 1", "1 0 1"};
inline constexpr std::array<std::string_view, 4> kVrmlViewFromNames = {"Top-Left", "Top-Right", "Bottom-Left",
                                                                       "Bottom-Right"};

struct VrmlOptions {
  int x_per_metre = 1;  // "X Readings / Metre", at least 1
  int y_per_metre = 1;  // "Y Readings / Metre", at least 1
  int max_elevation = 0;
  int ground_colour = 2;  // Green
  int sky_colour = 4;     // Blue
  bool use_clipping = false;
  bool view_on_save = false;
  int view_from = kStartTopLeft;
};

// The dialog's initial values for a source of these readings per unit (0 counts as 1).
VrmlOptions DefaultVrmlOptions(int x_per_unit, int y_per_unit);

// Why the options cannot be used (readings per metre below 1, a negative elevation, a colour or
// corner outside its list), or empty.
std::string_view CheckVrmlOptions(const VrmlOptions& options);

// Parallel traverses from the "View From" corner, along x from Top-Left and Bottom-Right.
DataOrder VrmlWalkOrder(int view_from);

// One height as written: a valid reading clipped to [low, high] and scaled so that the range
// spans the maximum elevation. When high is not above low there is no range to scale by and every
// reading lies at height 0.
double VrmlHeight(int32_t value, int32_t low, int32_t high, int max_elevation);

// Writes the file. CheckVrmlOptions must be empty. False with the cause, and no file left behind,
// when the file cannot be written.
bool WriteVrmlExport(DataGrid& grid, const VrmlOptions& options, int32_t low, int32_t high,
                     const std::filesystem::path& path, std::string* cause = nullptr);

}  // namespace tervalon
