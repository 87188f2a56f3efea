// The GRIDDATA section (DataGrid::ReadGridSection) as it is taken out of a document file of any
// type. A grid that reads holds exactly width times height cells.
#include <cstdlib>

#include "core/model/data_grid.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.srd", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::DataGrid grid;
  if (tervalon::ExtractGridData(path, grid, prompter)) {
    if (grid.Width() <= 0 || grid.Height() <= 0) std::abort();
    if (grid.Cells().size() != static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height())) std::abort();
  }
  return 0;
}
