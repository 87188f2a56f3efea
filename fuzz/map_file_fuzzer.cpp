// The map file (.smp): header and MAPGRID section. A map that reads holds width times height cells.
#include <cstdlib>

#include "core/model/map_grid.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.smp", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::MapGrid map;
  tervalon::MapFileHeader header;
  if (!tervalon::ReadMapFile(path, map, prompter, &header)) return 0;
  if (map.Width() <= 0 || map.Height() <= 0) std::abort();
  if (map.Cells().size() != static_cast<size_t>(map.Width()) * static_cast<size_t>(map.Height())) std::abort();
  (void)map.IsStorable();
  return 0;
}
