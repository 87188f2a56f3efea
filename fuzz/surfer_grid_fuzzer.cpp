// Surfer ASCII grids: a file either makes exactly one grid of nx x ny cells, each valid or a
// dummy, from a file long enough to hold a value a node, or is refused with the format's message
// (or the general one alone) and makes nothing.
#include <cstdlib>

#include "core/imports/surfer_grid.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.grd", data, size);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadSurferGrid(path, {}, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty() && !failure.detail.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const tervalon::DataGrid& grid = out.grids[0].grid;
  FUZZ_REQUIRE(grid.HasCells() && 2 * grid.Cells().size() <= size + 1);
  for (const tervalon::DataPoint& p : grid.Cells())
    FUZZ_REQUIRE(p.state == tervalon::kCellValid || p.state == tervalon::kCellInvalid);
  return 0;
}
