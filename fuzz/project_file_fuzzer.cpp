// The project file: open it as the program and the command line do, then use what it read the
// way they do next (the project tree, the defaults of a new view, a proposed view name).
#include "core/app/project_tree.h"
#include "core/display/view_doc_model.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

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
  return 0;
}
