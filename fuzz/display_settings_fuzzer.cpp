// The DISPSETTINGS section, read as the view and preview files read it: with the file's VERSION
// (the program's own until one is read) and the grid defaults of a new project.
#include "core/model/display_settings.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"
#include "core/model/tag_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tervalon::OptionsBlock options;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.svw", data, size);
  tervalon::TagFile file;
  if (!file.Open(path, {}, 'r')) return 0;
  tervalon::FileVersion version = tervalon::kProgramVersion;
  std::string name, value;
  for (;;) {
    switch (file.ReadTag(name, value)) {
      case tervalon::TagKind::Element:
        if (name == "VERSION") tervalon::ParseVersion(value, version, false);
        break;
      case tervalon::TagKind::SectionOpen:
        if (name == "DISPSETTINGS") {
          tervalon::DisplaySettings settings;
          if (!settings.ReadSettingsSection(file, version, options.DefaultGridXCells(), options.DefaultGridYCells()))
            return 0;
        }
        break;
      case tervalon::TagKind::Error:
      case tervalon::TagKind::DocumentEnd:
        return 0;
      default:
        break;
    }
  }
}
