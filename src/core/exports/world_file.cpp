#include "core/exports/world_file.h"

#include <charconv>
#include <cmath>

#include "core/exports/png_export.h"
#include "core/model/safe_file_writer.h"

namespace tervalon {

GridOrientation OrientationOf(const DisplaySettingsFields& s) {
  const double tle = s.top_left.easting, tln = s.top_left.northing;
  const double tre = s.top_right.easting, trn = s.top_right.northing;
  const double ble = s.bottom_left.easting, bln = s.bottom_left.northing;
  const double bre = s.bottom_right.easting, brn = s.bottom_right.northing;
  if (ble == tle && bre == tre && bln == brn && tln == trn && bln < tln && brn < trn && ble < bre && tle < tre)
    return GridOrientation::kUpright;
  if (bln < tln && brn < trn && ble < tle && bre < tre && trn < tln && brn < bln && tle < tre && ble < bre)
    return GridOrientation::kSkewed;
  return GridOrientation::kOther;
}

std::string_view CheckWorldFile(const DisplaySettingsFields& s) {
  if (!s.physical_grid_active || !s.top_left.valid || !s.top_right.valid || !s.bottom_left.valid ||
      !s.bottom_right.valid)
    return kWorldNoLocationMessage;
  if (s.info_on_screen) return kWorldInfoOnScreenMessage;
  if (OrientationOf(s) == GridOrientation::kOther) return kWorldOrientationMessage;
  return {};
}

std::string FormatTwentyDecimals(long double value) {
  if (value == 0) return "0";
  char buffer[4096];
  const long double magnitude = std::fabs(value);
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 20);
  std::string text = value < 0 ? "-" : "";
  if (r.ec != std::errc{}) return text + "inf";  // unreachable for storable coordinates
  text.append(buffer, r.ptr);
  return text;
}

std::string WorldFileText(const DisplaySettingsFields& s, const Extent& image) {
  // The picture's corners are the grid's corners: the top-left pixel's top-left corner is TL, a row
  // of Wp pixels reaches TR and a column of Hp pixels reaches BL. Upright grids give exactly
  // (l, 0, 0, -m); skewed ones the rotation terms as well.
  const long double wp = image.width, hp = image.height;
  const long double tle = s.top_left.easting, tln = s.top_left.northing;
  const long double a = (static_cast<long double>(s.top_right.easting) - tle) / wp;     // easting per column
  const long double d = (static_cast<long double>(s.top_right.northing) - tln) / wp;    // northing per column
  const long double b = (static_cast<long double>(s.bottom_left.easting) - tle) / hp;   // easting per row
  const long double e = (static_cast<long double>(s.bottom_left.northing) - tln) / hp;  // northing per row
  // The centre of the top-left pixel: half a pixel along the row and half a pixel down the column.
  const long double c = tle + a / 2 + b / 2;
  const long double f = tln + d / 2 + e / 2;
  std::string text;
  for (long double v : {a, d, b, e, c, f}) {
    text += FormatTwentyDecimals(v);
    text += "\r\n";
  }
  return text;
}

bool WriteWorldFile(const std::filesystem::path& path, const DisplaySettingsFields& s, const Extent& image,
                    std::string* cause) {
  auto fail = [cause](std::string text) {
    if (cause) *cause = std::move(text);
    return false;
  };
  if (image.width < 1 || image.height < 1) return fail("the view has nothing to draw");
  SafeFileWriter writer;
  if (!writer.Open(path)) return fail(writer.ErrorText());
  if (!writer.Write(WorldFileText(s, image)) || !writer.Commit()) return fail(writer.ErrorText());
  return true;
}

bool WriteViewWorldFile(const std::filesystem::path& path, const DataGrid& grid, const DisplaySettings& settings,
                        const ViewOptions& options, int units_per_mm, std::string* cause) {
  return WriteWorldFile(path, settings, ExportLayout(grid, settings, options, units_per_mm).ScrollExtent(), cause);
}

}  // namespace tervalon
