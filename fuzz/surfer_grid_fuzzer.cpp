// Surfer ASCII grids: one grid of nx x ny cells, or a refusal that makes nothing.
#include "core/imports/surfer_grid.h"
#include "grid_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tervalon::fuzz::CheckGridTextImport(&tervalon::ReadSurferGrid, "Fuzz.grd", data, size);
}
