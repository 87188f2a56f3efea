#pragma once
// A grid as an XYZ table: one line "x y value" per cell, column by column (x outermost), with
// whole cell numbers for grids of at most one reading per unit and metres otherwise. Cells
// without a valid reading write the dummy value chosen.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervalon {

class DataGrid;

inline constexpr std::string_view kXyzDummyMissingMessage = "You must enter a dummy value";
// The longest "Other Dummy Value" the dialog takes.
inline constexpr size_t kXyzDummyMaxLength = 15;

enum XyzOrigin : int { kXyzTopLeft = 0, kXyzBottomLeft = 1 };
enum XyzDummy : int { kXyzDummyX = 1, kXyzDummyZero = 2, kXyzDummyGeoplot = 3, kXyzDummyOther = 4 };

struct XyzOptions {
  int origin = kXyzTopLeft;
  int dummy = kXyzDummyX;
  std::string other;  // the text written for kXyzDummyOther
};

// Why the options cannot be used, or empty: "Other Dummy Value" with no text gives
// kXyzDummyMissingMessage; a text longer than 15 characters or holding a line break (it would
// split a line of the table) is refused too.
std::string_view CheckXyzOptions(const XyzOptions& options);

// The text of a cell coordinate c at r readings per unit (r >= 1): metres with the part within a
// metre cut to whole hundredths, three decimals ("0.330" for cell 1 at 3 a metre).
std::string XyzCoordinate(int c, int readings_per_unit);

// Readings per unit below 1 count as 1. CheckXyzOptions must be empty. False with the cause, and
// no file left behind, when the file cannot be written.
bool WriteXyzExport(const DataGrid& grid, int x_per_unit, int y_per_unit, const XyzOptions& options,
                    const std::filesystem::path& path, std::string* cause = nullptr);

}  // namespace tervalon
