// Geoplot grids and composites: the first byte picks the kind (.dat with .grd, or .cmp with
// .cmd), the next two give the header's length (little-endian), the header follows and the rest
// is the data file. A pair either makes one grid with exactly one cell a number of the data,
// walked in the header's order, or is refused with the format's message and makes nothing.
#include <cstdlib>

#include "core/imports/geoplot_grid.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool composite = data[0] & 1;
  size_t header = size_t{data[1]} | size_t{data[2]} << 8;
  data += 3;
  size -= 3;
  if (header > size) header = size;
  tervalon::fuzz::WriteInput(composite ? "Fuzz.cmd" : "Fuzz.grd", data, header);
  const auto path = tervalon::fuzz::WriteInput(composite ? "Fuzz.cmp" : "Fuzz.dat", data + header, size - header);
  tervalon::SilentPrompter prompter;
  const tervalon::ProjectFile project(prompter);
  const tervalon::ImportContext context{project, tervalon::ImportRangeOf(project)};
  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (!tervalon::ReadGeoplotGrid(path, {}, context, out, failure)) {
    FUZZ_REQUIRE(out.grids.empty() && !out.import);
    FUZZ_REQUIRE(!failure.message.empty());
    return 0;
  }
  FUZZ_REQUIRE(out.grids.size() == 1 && !out.import);
  const tervalon::ImportedGrid& g = out.grids[0];
  FUZZ_REQUIRE(g.grid.HasCells() && g.grid.Cells().size() * 4 == size - header);
  FUZZ_REQUIRE(g.order.set == 1 && g.order.sensors == 1);
  for (const tervalon::DataPoint& p : g.grid.Cells())
    FUZZ_REQUIRE(p.state == tervalon::kCellValid || p.state == tervalon::kCellInvalid);
  return 0;
}
