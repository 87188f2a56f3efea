#pragma once
// What the fuzz targets of the gridded text readers (ESRI, Surfer) check: a file either makes
// exactly one grid, each cell valid or a dummy, from a file long enough to hold a value a cell,
// or is refused with a message and its cause and makes nothing.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/imports/importer.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

namespace tervalon::fuzz {

inline int CheckGridTextImport(ImportReadFn read, std::string_view file_name, const uint8_t* data, size_t size) {
  const auto path = WriteInput(file_name, data, size);
  SilentPrompter prompter;
  const ProjectFile project(prompter);
  const ImportContext context{project, ImportRangeOf(project)};
  ImportOutput out;
  ImportFailure failure;
  if (!read(path, {}, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty() && !failure.detail.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const DataGrid& grid = out.grids[0].grid;
  FUZZ_REQUIRE(grid.HasCells() && 2 * grid.Cells().size() <= size + 1);
  FUZZ_REQUIRE(grid.read_per_h_unit >= 1 && grid.read_per_v_unit >= 1);
  for (const DataPoint& p : grid.Cells()) FUZZ_REQUIRE(p.state == kCellValid || p.state == kCellInvalid);
  return 0;
}

}  // namespace tervalon::fuzz
