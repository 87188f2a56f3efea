// Readings from a text file into the empty cells of a grid. The first bytes give the grid's size
// (1 to 16 each way), the walking order and which cells already hold a reading; the rest is the
// file. A load either fills every empty cell and nothing else, or is refused with its message and
// leaves the grid exactly as it was.
#include "core/gridedit/grid_fill.h"
#include "fuzz_input.h"
#include "grid_fill_fuzz.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tervalon::fuzz::FillCase c;
  if (!tervalon::fuzz::MakeFillCase(data, size, c)) return 0;
  const auto path = tervalon::fuzz::WriteInput("readings.txt", data, size);
  tervalon::StreamReadings readings;
  tervalon::ImportFailure failure;
  const bool ok = tervalon::ReadTextReadings(path, c.grid.CountEmpty(), tervalon::ImportRange{}, readings, failure);
  tervalon::fuzz::CheckFill(c, ok, readings, failure);
  return 0;
}
