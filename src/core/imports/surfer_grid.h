#pragma once
// Surfer ASCII grids (".grd", "DSAA"): a five-line header (DSAA, node counts, x, y and z ranges)
// and the nodes row by row from the lowest y upwards, nx values a row however the lines break.

#include <filesystem>
#include <string_view>

#include "core/imports/importer.h"

namespace tervalon {

inline constexpr std::string_view kSurferNotGridMessage = "Not a Surfer ASCII Grid File";
inline constexpr std::string_view kSurferSizeMessage = "Error reading grid size";
inline constexpr std::string_view kSurferXExtentMessage = "Error reading X Extent";
// More or fewer values than nx x ny after the header.
inline constexpr std::string_view kSurferDataSizeMessage = "Data size incorrect";
inline constexpr std::string_view kSurferGeneralMessage = "Error Processing Surfer ASCII GRID File";

inline constexpr size_t kSurferMaxHeaderLine = 299;

// How the z range scales the values: the power of ten that brings floor(zhi) x 100 closest below
// 100 x the range's high end, made smaller again while it would push floor(zlo) below the low end
// (a scale that turns readings into dummies); 1 when zhi is below a whole unit or the range ends at
// or below zero. Always ends.
double SurferZScale(double zlo, double zhi, const ImportRange& range);

// How one axis of `nodes` nodes from `lo` to `hi` maps onto cells: `readings_per_metre` and the
// cells (always every node). False when no readings per metre of 1, 2, 4, 8, 16 fits.
struct SurferAxis {
  int cells = 0;
  int readings_per_metre = 1;
};
bool SurferAxisOf(long long nodes, double lo, double hi, SurferAxis& axis);

bool ReadSurferGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                    ImportOutput& out, ImportFailure& failure);

const ImporterInfo& SurferImporter();

}  // namespace tervalon
