// The project file: open it as the program and the command line do, then use what it read the
// way they do next (the project tree, the defaults of a new view, a proposed view name). Saved
// again, the project must open with the same name, version, options and metadata.
#include "core/app/project_tree.h"
#include "core/display/view_doc_model.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The project's folder holds only the project file, so the document list stays empty.
  static const auto dir = tervalon::fuzz::SubDir("project");
  const auto path = dir / "Fuzz.spr";
  tervalon::fuzz::WriteBytes(path, data, size);

  tervalon::SilentPrompter prompter;
  tervalon::ProjectFile project(prompter);
  if (!project.OpenProject(path)) return 0;
  (void)tervalon::BuildProjectTree(project);
  tervalon::DisplaySettings settings;
  tervalon::ApplyNewViewDefaults(project, settings);
  (void)tervalon::ProposeViewName(project, "Grid");
  (void)project.Options().DefaultGridXCells();
  (void)project.Options().DefaultGridYCells();

  if (!tervalon::IsStorableValue(project.Name())) return 0;
  FUZZ_REQUIRE(project.SaveProject());
  tervalon::ProjectFile back(prompter);
  FUZZ_REQUIRE(back.OpenProject(path));
  FUZZ_REQUIRE(back.Name() == project.Name() && back.Version() == project.Version());
  FUZZ_REQUIRE(back.Metadata() == project.Metadata());
  const tervalon::OptionsBlock& a = project.Options();
  const tervalon::OptionsBlock& b = back.Options();
  FUZZ_REQUIRE(a.data_dp == b.data_dp && a.invalid_colour == b.invalid_colour && a.invalid_trans == b.invalid_trans &&
               a.default_instrument == b.default_instrument &&
               a.default_display.cell_size == b.default_display.cell_size);
  for (size_t i = 0; i < a.instruments.size(); ++i) FUZZ_REQUIRE(a.instruments[i].SameSettings(b.instruments[i]));
  return 0;
}
