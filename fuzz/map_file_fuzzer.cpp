// The map file (.smp): header and MAPGRID section. A map that reads holds width times height
// cells; saved again (when its cells can be stored), it reads back the same.
#include <cstdlib>

#include "core/model/map_grid.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.smp", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::MapGrid map;
  tervalon::MapFileHeader header;
  if (!tervalon::ReadMapFile(path, map, prompter, &header)) return 0;
  if (map.Width() <= 0 || map.Height() <= 0) std::abort();
  if (map.Cells().size() != static_cast<size_t>(map.Width()) * static_cast<size_t>(map.Height())) std::abort();
  if (!map.IsStorable() || !tervalon::fuzz::HeaderStorable(header.name, header.parent)) return 0;
  const auto again = tervalon::fuzz::WorkDir() / "Again.smp";
  FUZZ_REQUIRE(tervalon::WriteMapFile(again, map, header.name, header.parent));
  tervalon::MapGrid back;
  tervalon::MapFileHeader back_header;
  FUZZ_REQUIRE(tervalon::ReadMapFile(again, back, prompter, &back_header));
  FUZZ_REQUIRE(back_header.name == header.name && back_header.parent == header.parent);
  FUZZ_REQUIRE(back.Width() == map.Width() && back.Height() == map.Height() && back.Cells() == map.Cells());
  return 0;
}
