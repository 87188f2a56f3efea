// The DATAORDER section as it is taken out of a document file of any type, then walked over a
// small grid as the grid editor and the view do.
#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.srd", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::DataOrder order;
  if (!tervalon::ExtractOrderData(path, order, prompter)) return 0;
  tervalon::DataGrid grid;
  if (!grid.Allocate(5, 4)) std::abort();
  int x = 0, y = 0, remaining = 0;
  // A walk gives each position of the grid at most once per sensor: it must end.
  int steps = 0;
  for (bool more = grid.NextInOrder(&order, x, y, false, &remaining); more;
       more = grid.NextInOrder(nullptr, x, y, false, &remaining)) {
    if (++steps > 5 * 4 * 32768) std::abort();
  }
  return 0;
}
