// ESRI ASCII grids: one grid of ncols x nrows cells, or a refusal that makes nothing.
#include "core/imports/esri_grid.h"
#include "grid_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tervalon::fuzz::CheckGridTextImport(&tervalon::ReadEsriGrid, "Fuzz.asc", data, size);
}
