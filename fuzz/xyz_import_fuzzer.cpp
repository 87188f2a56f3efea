// XYZ files through the Easy XYZ reader: the first byte picks the origin and the dummy rule. A
// file either makes one grid of the extent its positions span, or is refused with a message and
// makes nothing; the survey and the fill agree on every cell.
#include <algorithm>
#include <cstdlib>

#include "core/imports/xyz_import.h"
#include "core/model/grid_limits.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kDummies[] = {"all", "non-numeric", "zero", "geoplot", "other:12.5", nullptr};
  tervalon::CommandArgs options;
  options.emplace_back("--origin", data[0] & 1 ? "bottom-left" : "top-left");
  if (const char* dummy = kDummies[(data[0] >> 1) % 6]) options.emplace_back("--dummy", dummy);
  const auto path = tervalon::fuzz::WriteInput("Fuzz.xyz", data + 1, size - 1);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadXyzFile(path, options, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const tervalon::DataGrid& grid = out.grids[0].grid;
  FUZZ_REQUIRE(grid.HasCells());
  FUZZ_REQUIRE(static_cast<int64_t>(grid.Cells().size()) <=
               std::max(tervalon::kPointSparseCells, static_cast<int64_t>(size) * tervalon::kPointCellsPerReading));
  tervalon::XyzSurvey survey;
  FUZZ_REQUIRE(tervalon::SurveyXyzFile(path, survey, failure));
  FUZZ_REQUIRE(grid.Width() == survey.x.Extent() * survey.x.ReadingsPerMetre());
  FUZZ_REQUIRE(grid.Height() == survey.y.Extent() * survey.y.ReadingsPerMetre());
  for (const tervalon::DataPoint& p : grid.Cells())
    FUZZ_REQUIRE(p.state == tervalon::kCellValid || p.state == tervalon::kCellEmpty ||
                 p.state == tervalon::kCellInvalid);
  return 0;
}
