// The geophysics data file (.srd): header, data order and grid. A grid that reads must hold
// exactly its width times height cells, and the file saved again must read back the same.
#include <cstdlib>

#include "core/model/geo_data_file.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.srd", data, size);
  tervalon::GeoDataFile file;
  if (file.Read(path) != tervalon::GeoDataReadResult::Ok) return 0;
  const auto& g = file.grid;
  if (g.Cells().size() != static_cast<size_t>(g.Width()) * static_cast<size_t>(g.Height())) std::abort();

  if (!tervalon::fuzz::HeaderStorable(file.name, file.parent)) return 0;
  const auto again = tervalon::fuzz::WorkDir() / "Again.srd";
  FUZZ_REQUIRE(file.Write(again, file.parent));
  tervalon::GeoDataFile back;
  FUZZ_REQUIRE(back.Read(again) == tervalon::GeoDataReadResult::Ok);
  FUZZ_REQUIRE(back.name == file.name && back.parent == file.parent);
  FUZZ_REQUIRE(tervalon::fuzz::SameOrder(file.order, back.order));
  FUZZ_REQUIRE(tervalon::fuzz::SameGrid(file.grid, back.grid));
  return 0;
}
