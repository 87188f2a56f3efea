#pragma once
// Geoplot grids (".dat" data with a ".grd" header) and composites (".cmp" with ".cmd"): the header
// gives the walking direction, the size in metres and the reading intervals; the data file holds
// 4-byte little-endian floats in the order the survey was walked.

#include <filesystem>
#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kGeoplotNoHeaderMessage = "Header file not found for this geoplot data";
inline constexpr std::string_view kGeoplotOpenHeaderMessage = "Cannot open header file";
inline constexpr std::string_view kGeoplotHeaderMessage = "Error reading header file";
inline constexpr std::string_view kGeoplotSizeMessage = "Header grid size does not match grid data";
inline constexpr std::string_view kGeoplotDataMessage = "Error Reading Data File";

inline constexpr size_t kGeoplotMaxHeaderLine = 99;

// The header that belongs to a data file: same folder and name, ".GRD" for ".DAT" and ".CMD" for
// ".CMP" (extensions compared without regard to case). Empty when the ending is neither or no such
// header exists.
std::filesystem::path GeoplotHeaderPath(const std::filesystem::path& data_file);

bool ReadGeoplotGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                     ImportOutput& out, ImportFailure& failure);

const ImporterInfo& GeoplotImporter();

}  // namespace tervalon
