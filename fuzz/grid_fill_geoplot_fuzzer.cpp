// Readings from a Geoplot data file (4-byte floats) into the empty cells of a grid, set up as the
// text target sets it up: every empty cell filled and nothing else, or the grid left as it was.
#include "core/gridedit/grid_fill.h"
#include "fuzz_input.h"
#include "grid_fill_fuzz.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tervalon::fuzz::FillCase c;
  if (!tervalon::fuzz::MakeFillCase(data, size, c)) return 0;
  const auto path = tervalon::fuzz::WriteInput("readings.dat", data, size);
  tervalon::StreamReadings readings;
  tervalon::ImportFailure failure;
  const bool ok = tervalon::ReadGeoplotReadings(path, c.grid.CountEmpty(), tervalon::ImportRange{}, readings, failure);
  FUZZ_REQUIRE(ok == (size / 4 == static_cast<size_t>(c.grid.CountEmpty())));
  tervalon::fuzz::CheckFill(c, ok, readings, failure, tervalon::GeoplotFillOrder());
  return 0;
}
