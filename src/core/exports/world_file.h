#pragma once
// The world file of a view: six text lines that place the view's PNG picture (the same pixels,
// its scroll extent) on the ground in a geographic information system, from the physical grid's
// corners. Only upright grids and grids turned clockwise from north by less than 90 degrees are
// written.
//
//   if (std::string_view m = CheckWorldFile(settings); !m.empty()) refuse with m
//   WriteWorldFile(path, settings, layout.ScrollExtent(), &cause)   // false: kWorldWriteMessage

#include <filesystem>
#include <string>
#include <string_view>

#include "core/display/view_layout.h"
#include "core/model/display_settings.h"

namespace tervalon {

class DataGrid;
class DisplaySettings;

inline constexpr std::string_view kWorldNoLocationMessage = "Location data not available";
inline constexpr std::string_view kWorldInfoOnScreenMessage = "Cannot create world file with info on screen enabled";
inline constexpr std::string_view kWorldOrientationMessage =
    "Physical coordinates can only be scewed upto, but not including, 90 clockwise from north";
inline constexpr std::string_view kWorldWriteMessage = "Failed to output world file";

enum class GridOrientation {
  kUpright,  // edges along the axes: TL above BL, TR above BR, left edges west of right edges
  kSkewed,   // turned clockwise from north by more than 0 and less than 90 degrees
  kOther,    // anything else: no world file
};
GridOrientation OrientationOf(const DisplaySettingsFields& s);

// Why a world file cannot be written for these settings, in the order the command checks: no
// active physical grid with four valid corners, the information block on screen (it would be part
// of the picture), a corner arrangement other than upright or skewed. Empty when it can.
std::string_view CheckWorldFile(const DisplaySettingsFields& s);

// The six lines (CR LF after each) for a picture of `image` pixels: the pixel's step along a row
// (easting, northing), down a column (easting, northing), and the centre of the top-left pixel.
// Numbers have twenty decimals; a negative one is "-" and its magnitude, an exact 0 is "0".
// Call only when CheckWorldFile is empty and the picture has pixels.
std::string WorldFileText(const DisplaySettingsFields& s, const Extent& image);

// CheckWorldFile must be empty. Writes the lines through SafeFileWriter; false with `cause` (the
// caller shows kWorldWriteMessage) for a picture without pixels or a file that cannot be written,
// leaving nothing behind.
bool WriteWorldFile(const std::filesystem::path& path, const DisplaySettingsFields& s, const Extent& image,
                    std::string* cause = nullptr);

// The world file of a view's picture: the extent of ExportLayout(grid, settings, options,
// units_per_mm). CheckWorldFile must be empty; false with `cause` as for WriteWorldFile.
bool WriteViewWorldFile(const std::filesystem::path& path, const DataGrid& grid, const DisplaySettings& settings,
                        const ViewOptions& options, int units_per_mm, std::string* cause = nullptr);

// "%.20Lf" of a value, the same under every locale, with a negative value as "-" and its magnitude.
std::string FormatTwentyDecimals(long double value);

}  // namespace tervalon
