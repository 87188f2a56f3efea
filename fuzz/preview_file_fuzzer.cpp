// The data preview file (.spv): header and display settings, every other line passed over; read
// with the grid defaults of a new project and saved again, it must read back the same.
#include "core/display/preview_file.h"
#include "core/model/options_block.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tervalon::OptionsBlock options;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.spv", data, size);
  tervalon::PreviewFile preview;
  if (preview.Read(path, options) != tervalon::PreviewReadResult::Ok) return 0;
  if (!tervalon::fuzz::HeaderStorable(preview.name, preview.parent)) return 0;
  const auto again = tervalon::fuzz::WorkDir() / "Again.spv";
  FUZZ_REQUIRE(preview.Write(again, preview.parent));
  tervalon::PreviewFile back;
  FUZZ_REQUIRE(back.Read(again, options) == tervalon::PreviewReadResult::Ok);
  FUZZ_REQUIRE(back.name == preview.name && back.parent == preview.parent);
  // Settings not in use are not written; a preview read back then has the defaults.
  if (preview.settings.in_use)
    FUZZ_REQUIRE(back.settings.SameFields(tervalon::fuzz::SettingsAfterSaving(preview.settings, options)));
  return 0;
}
