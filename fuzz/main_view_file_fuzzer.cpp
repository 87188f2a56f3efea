// The main view file (.svw): header, display settings, filter history, data order and grid,
// read with the grid defaults of a new project.
#include <cstdlib>

#include "core/display/view_doc_model.h"
#include "core/model/options_block.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tervalon::OptionsBlock options;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.svw", data, size);
  tervalon::MainViewFile view;
  if (view.Read(path, options) != tervalon::MainViewReadResult::Ok) return 0;
  const auto& g = view.grid;
  if (g.Cells().size() != static_cast<size_t>(g.Width()) * static_cast<size_t>(g.Height())) std::abort();
  return 0;
}
