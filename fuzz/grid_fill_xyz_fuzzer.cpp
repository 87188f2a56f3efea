// Readings from an XYZ file into the empty cells of a grid of the file's extent, as "From XYZ
// File" loads them: the first byte picks the origin and the dummy rule, the second which cells
// already hold a reading; the rest is the file. The file is surveyed first (as the command does)
// and a grid the survey matches is made for it. A load changes only empty cells, counts exactly
// the cells it filled, and a refused load has its message and leaves the grid as it was.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/gridedit/grid_fill.h"
#include "core/imports/xyz_import.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  if (size < 2) return 0;
  XyzFillOptions options;
  options.origin = data[0] & 1 ? PointOrigin::kBottomLeft : PointOrigin::kTopLeft;
  options.rule.mode = static_cast<DummyMode>((data[0] >> 1) % 5);
  options.rule.other = 1250;
  uint32_t bits = data[1] * 2654435761u;
  const auto path = fuzz::WriteInput("Fill.xyz", data + 2, size - 2);

  XyzSurvey survey;
  ImportFailure failure;
  if (!SurveyXyzFile(path, survey, failure)) return 0;
  const int rx = survey.x.ReadingsPerMetre();
  const int ry = survey.y.ReadingsPerMetre();
  if (rx < 1 || ry < 1 || survey.x.Extent() > 64 || survey.y.Extent() > 64) return 0;
  const int64_t w = survey.x.Extent() * rx;
  const int64_t h = survey.y.Extent() * ry;
  if (w * h > 65536) return 0;
  DataGrid grid;
  if (!grid.Allocate(static_cast<int>(w), static_cast<int>(h), rx, ry)) return 0;
  FUZZ_REQUIRE(XyzMatchesGrid(survey, grid));
  for (int64_t i = 0; i < w * h; ++i, bits = bits * 1103515245u + 12345u)
    if ((bits >> 28) == 0)
      grid.SetValue(static_cast<int>(i % w), static_cast<int>(i / w), static_cast<int32_t>(i),
                    (bits >> 27) & 1 ? kCellValid : kCellInvalid);
  const std::vector<DataPoint> before(grid.Cells().begin(), grid.Cells().end());
  const int64_t empty = grid.CountEmpty();

  int64_t filled = -1;
  if (!FillFromXyz(path, survey, options, ImportRange{}, grid, filled, failure)) {
    FUZZ_REQUIRE(!failure.message.empty() && filled == 0);
    FUZZ_REQUIRE(std::equal(before.begin(), before.end(), grid.Cells().begin()));
    return 0;
  }
  FUZZ_REQUIRE(filled >= 0 && filled <= empty && grid.CountEmpty() == empty - filled);
  const auto cells = grid.Cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (before[i].state != kCellEmpty) FUZZ_REQUIRE(cells[i] == before[i]);
    FUZZ_REQUIRE(cells[i].state == kCellEmpty || cells[i].state == kCellValid || cells[i].state == kCellInvalid);
  }
  return 0;
}
