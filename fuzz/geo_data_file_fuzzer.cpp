// The geophysics data file (.srd): header, data order and grid. A grid that reads must hold
// exactly its width times height cells.
#include <cstdlib>

#include "core/model/geo_data_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.srd", data, size);
  tervalon::GeoDataFile file;
  if (file.Read(path) != tervalon::GeoDataReadResult::Ok) return 0;
  const auto& g = file.grid;
  if (g.Cells().size() != static_cast<size_t>(g.Width()) * static_cast<size_t>(g.Height())) std::abort();
  return 0;
}
