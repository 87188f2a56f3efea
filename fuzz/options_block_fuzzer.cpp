// The OPTIONS section of a project file with its nine instrument records, as taken out of a
// file on its own; then the grid defaults that new grids, maps and views are made from.
#include "core/model/options_block.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.spr", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::OptionsBlock options;
  const bool read = tervalon::ExtractSection(
      path, "OPTIONS", [&options](tervalon::TagFile& file) { return options.ReadOptionsSection(file).empty(); },
      prompter, "");
  if (!read) return 0;
  (void)options.DefaultGridXCells();
  (void)options.DefaultGridYCells();
  (void)tervalon::FindInstrument(options, "Manual");
  return 0;
}
