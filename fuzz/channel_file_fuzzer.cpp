// The channel file (.sch): its reader, the round trip of what it read, and the composite built
// from it over a small project whose main views "View" (a greyscale 4 x 3 view at 1 reading per
// metre) and "Fine" (8 x 3 at 2 readings per metre along x) the channels may name. Whatever the
// positions, the composite must stay within its limits and only ever hold cells its channels
// justify.
#include <string>

#include "core/display/view_doc_model.h"
#include "core/gpr/channel_composite.h"
#include "core/gpr/channel_file.h"
#include "core/model/data_grid.h"
#include "core/model/doc_types.h"
#include "core/model/grid_limits.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

namespace {

using namespace tervalon;

void WriteView(const ProjectFile& project, const char* name, int width, int rx) {
  MainViewFile view;
  view.name = name;
  view.grid.Allocate(width, 3, rx, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < width; ++x) view.grid.SetValue(x, y, 100 * (x + y), x == 2 ? kCellInvalid : kCellValid);
  view.settings.palette = 1;
  view.settings.auto_recalc = 0;
  view.settings.high_value = 1600;
  FUZZ_REQUIRE(view.Write(project.DocumentPath(name, kMainView), ""));
}

// The project, made once; its folder holds the input as Fuzz.sch.
ProjectFile& Project() {
  static SilentPrompter prompter;
  static ProjectFile* project = [] {
    auto* p = new ProjectFile(prompter);
    FUZZ_REQUIRE(p->NewProject("Site", kProgramVersion, OptionsBlock(), fuzz::SubDir("channel")));
    WriteView(*p, "View", 4, 1);
    WriteView(*p, "Fine", 8, 2);
    p->AddFileToProject(p->DocumentPath("View", kMainView));
    p->AddFileToProject(p->DocumentPath("Fine", kMainView));
    return p;
  }();
  return *project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProjectFile& project = Project();
  const auto path = fuzz::WriteInput("Fuzz.sch", data, size);
  ChannelFile file;
  if (file.Read(path) != ChannelReadResult::Ok) return 0;
  FUZZ_REQUIRE(file.cell_size >= 1 && file.cell_size <= 20);
  if (fuzz::HeaderStorable(file.name, file.parent)) {
    const auto again = fuzz::WorkDir() / "Again.sch";
    FUZZ_REQUIRE(file.Write(again, file.parent));
    ChannelFile back;
    FUZZ_REQUIRE(back.Read(again) == ChannelReadResult::Ok);
    FUZZ_REQUIRE(back.name == file.name && back.parent == file.parent && back.cell_size == file.cell_size &&
                 back.invalid_index == file.invalid_index);
    for (int c = 0; c < kChannelCount; ++c) FUZZ_REQUIRE(back.channels[c].SameStored(file.channels[c]));
  }
  DataGrid composite;
  SilentPrompter quiet;
  const CompositeResult r = BuildChannelComposite(project, file.channels, file.invalid_index, composite, quiet);
  if (r == CompositeResult::Built) {
    FUZZ_REQUIRE(FitsGridLimits(composite.Width(), composite.Height()));
    // The sources hold at most 48 square metres between them, at up to 2 readings per metre.
    FUZZ_REQUIRE(int64_t{composite.Width()} * composite.Height() <= kChannelFreeCells);
  } else {
    FUZZ_REQUIRE(!composite.HasCells());
  }
  return 0;
}
