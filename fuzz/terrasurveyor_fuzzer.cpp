// TerraSurveyor grid and composite files: the first byte picks which kind the rest is read as.
// A file either makes exactly one grid of the size its header gives, or is refused with the
// format's message and makes nothing.
#include <cstdlib>

#include "core/imports/terrasurveyor.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool composite = data[0] & 1;
  const auto path = tervalon::fuzz::WriteInput(composite ? "Fuzz.xcp" : "Fuzz.xgd", data + 1, size - 1);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadTerraSurveyorFile(path, {}, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const tervalon::DataGrid& grid = out.grids[0].grid;
  FUZZ_REQUIRE(grid.HasCells());
  FUZZ_REQUIRE(static_cast<int64_t>(grid.Cells().size()) <=
               std::max<int64_t>(tervalon::kTerraSurveyorSparseCells, static_cast<int64_t>(size)));
  for (const tervalon::DataPoint& p : grid.Cells())
    FUZZ_REQUIRE(p.state == tervalon::kCellValid || p.state == tervalon::kCellEmpty ||
                 p.state == tervalon::kCellInvalid);
  return 0;
}
