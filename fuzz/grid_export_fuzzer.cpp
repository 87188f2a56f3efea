// The exports of a geophysics data file as read: text in its order, XYZ with every origin and
// dummy, VRML from every corner and RES2DINV when its checks pass, with whatever readings per
// unit and order the file holds. Every export of a grid that reads must be written.
#include <cstdlib>

#include "core/exports/export_document.h"
#include "core/exports/res2dinv_export.h"
#include "core/model/geo_data_file.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  const auto path = fuzz::WriteInput("Fuzz.srd", data, size);
  GeoDataFile file;
  if (file.Read(path) != GeoDataReadResult::Ok || !file.grid.HasCells()) return 0;
  DataGrid& g = file.grid;
  // Large grids take long to write and say nothing more about the walks.
  if (static_cast<int64_t>(g.Width()) * g.Height() > (1 << 16)) return 0;
  const auto out = fuzz::WorkDir() / "out.txt";
  DataOrder order = file.order;
  order.set = 1;
  XyzOptions xyz;
  FUZZ_REQUIRE(WriteGridExport(g, order, out, ExportKind::kText, g.read_per_h_unit, g.read_per_v_unit, xyz));
  for (int origin : {kXyzTopLeft, kXyzBottomLeft})
    for (int dummy : {kXyzDummyX, kXyzDummyZero, kXyzDummyGeoplot, kXyzDummyOther}) {
      xyz.origin = origin;
      xyz.dummy = dummy;
      xyz.other = "-1";
      FUZZ_REQUIRE(WriteGridExport(g, order, out, ExportKind::kXyz, g.read_per_h_unit, g.read_per_v_unit, xyz));
    }
  ValueRangeResult range;
  const bool any = g.ValueRange(2, range);
  for (int from = 0; from < 4; ++from) {
    VrmlOptions vrml = DefaultVrmlOptions(g.read_per_h_unit, g.read_per_v_unit);
    vrml.view_from = from;
    vrml.max_elevation = 5;
    FUZZ_REQUIRE(WriteGridExport(g, order, out, ExportKind::kVrml, 1, 1, xyz, vrml, any ? range.minimum : 0,
                                 any ? range.maximum : 0));
  }
  if (CheckRes2dinv(g, order).empty())
    FUZZ_REQUIRE(WriteGridExport(g, order, out, ExportKind::kRes2dinv, g.read_per_h_unit, g.read_per_v_unit, xyz));
  return 0;
}
