// Frobisher data files: the first byte picks the data order. A file either makes one full grid
// per block (every cell walked, none left empty) or is refused with the format's message and
// makes nothing.
#include <cstdlib>

#include "core/imports/frobisher.h"
#include "core/model/grid_limits.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kStarts[] = {"tl", "tr", "bl", "br"};
  tervalon::CommandArgs options;
  options.emplace_back("--name", "F");
  options.emplace_back("--start", kStarts[data[0] & 3]);
  options.emplace_back("--along", data[0] & 4 ? "y" : "x");
  options.emplace_back(data[0] & 8 ? "--parallel" : "--zigzag", "");
  const auto path = tervalon::fuzz::WriteInput("Fuzz.txt", data + 1, size - 1);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadFrobisherFile(path, options, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(!out.grids.empty() && !out.import);
  // Each grid took one reading line per cell, so the file's size bounds them all.
  int64_t cells = 0;
  for (const tervalon::ImportedGrid& g : out.grids) {
    FUZZ_REQUIRE(g.grid.HasCells() && g.grid.CountEmpty() == 0);
    cells += static_cast<int64_t>(g.grid.Cells().size());
  }
  FUZZ_REQUIRE(cells <= static_cast<int64_t>(size));
  return 0;
}
