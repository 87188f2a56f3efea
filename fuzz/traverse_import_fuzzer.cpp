// Delimited traverse files: the first byte picks the readings per metre and the origin. A file
// either makes one grid whose filled cells are no more than its readings, of a size bounded by
// them, or is refused with a message and makes nothing.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/imports/traverse_import.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tervalon::CommandArgs options;
  options.emplace_back("--readings-per-metre",
                       std::to_string(1 << (data[0] & 3)) + "," + std::to_string(1 << ((data[0] >> 2) & 3)));
  options.emplace_back("--origin", data[0] & 16 ? "top-left" : "bottom-left");
  const auto path = tervalon::fuzz::WriteInput("Fuzz.csv", data + 1, size - 1);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadTraverseFile(path, options, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const tervalon::DataGrid& grid = out.grids[0].grid;
  FUZZ_REQUIRE(grid.HasCells() && out.grids[0].order.set == 1);
  const int64_t readings = static_cast<int64_t>(size);  // at least two bytes a reading
  FUZZ_REQUIRE(static_cast<int64_t>(grid.Cells().size()) <=
               std::max(tervalon::kTraverseSparseCells, readings * tervalon::kTraverseCellsPerReading));
  int64_t filled = 0;
  for (const tervalon::DataPoint& p : grid.Cells()) filled += p.state != tervalon::kCellEmpty;
  FUZZ_REQUIRE(filled <= readings && filled > 0);
  return 0;
}
