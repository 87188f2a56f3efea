#pragma once
// ESRI ASCII grids (".asc"): a six-line header (ncols, nrows, xll..., yll..., cellsize or dx and
// dy, NODATA_value) and the cells row by row from the top, separated by blanks.

#include <filesystem>
#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kEsriNotGridMessage = "Not an ESRI ASCII Grid File";
inline constexpr std::string_view kEsriColumnsMessage = "Invalid column size";
inline constexpr std::string_view kEsriRowsExpectedMessage = "Error: nrows expected";
inline constexpr std::string_view kEsriRowsMessage = "Invalid row size";
inline constexpr std::string_view kEsriXllMessage = "Error: xll expected";
inline constexpr std::string_view kEsriYllMessage = "Error: yll expected";
inline constexpr std::string_view kEsriCellsizeMessage = "Error: cellsize expected";
inline constexpr std::string_view kEsriNodataMessage = "Error: nodata_value expected";
// A cell size whose reciprocal is not a whole number of readings per metre (1 to 100).
inline constexpr std::string_view kEsriCellSizeValueMessage = "Invalid cell size";
inline constexpr std::string_view kEsriDataSizeMessage = "Data size incorrect";
inline constexpr std::string_view kEsriGeneralMessage = "Error Processing ESRI ASCII GRID File";

// The longest header line, without its line end.
inline constexpr size_t kEsriMaxHeaderLine = 299;
// ncols and nrows lie in 1 .. kEsriMaxSide.
inline constexpr int kEsriMaxSide = 32000;
// The most readings per metre a cell size may give (a cell of 1 cm).
inline constexpr int kEsriMaxReadingsPerMetre = 100;

bool ReadEsriGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                  ImportOutput& out, ImportFailure& failure);

const ImporterInfo& EsriImporter();

}  // namespace tervalon
