// A view made from a map: the map file and the grid files it places, read from a project folder
// and composed. The input holds the map file, a line "#GRID#", and the grid file (a second
// "#GRID#" starts a second grid file), so both sizes and placements come from the input.
#include <string_view>

#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = [] {
    const auto d = tervalon::fuzz::SubDir("composition");
    tervalon::SilentPrompter prompter;
    tervalon::ProjectFile project(prompter);
    if (!project.NewProject("Fuzz", tervalon::kProgramVersion, tervalon::OptionsBlock(), d)) std::abort();
    return d / "Fuzz";
  }();
  constexpr std::string_view kSeparator = "\n#GRID#\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (auto& part : parts) {
    const size_t at = rest.find(kSeparator);
    part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + kSeparator.size());
  }
  tervalon::fuzz::WriteBytes(dir / "Map.smp", parts[0]);
  tervalon::fuzz::WriteBytes(dir / "Grid1.srd", parts[1]);
  tervalon::fuzz::WriteBytes(dir / "Grid2.srd", parts[2]);

  tervalon::SilentPrompter prompter;
  tervalon::ProjectFile project(prompter);
  if (!project.OpenProject(dir / "Fuzz.spr")) std::abort();  // the project file itself is sound
  const tervalon::SettableClock clock(1000000);
  for (const auto& doc : project.Documents()) {
    if (doc.type != tervalon::kMap) continue;
    tervalon::MainViewFile view;
    (void)tervalon::FillViewFromSource(project, doc.name, nullptr, nullptr, nullptr, nullptr, clock, view);
    break;
  }
  return 0;
}
