// Writes one small file of each document type with the program's own writers, as seeds beside
// the demonstration survey (whose grids are large): a project with metadata, a 4 x 3 grid with a
// data order and invalid and empty cells, a 2 x 2 map placing it, a view with a filter history,
// an import with two blocks and a channel file.
//   fuzz_seeds <folder>   writes <folder>/Seed/{Seed.spr,Grid.srd,Map.smp,View.svw,GridPrev.spv,Import.sim,Chan.sch}
#include <cstdio>
#include <filesystem>

#include "core/display/preview_file.h"
#include "core/display/view_doc_model.h"
#include "core/gpr/channel_file.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "core/model/map_grid.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"

namespace {
using namespace tervalon;

// Fills twelve cells with a value that differs in each, negative in column 0: x = 0, y = 0 gives
// -125 and x = 3, y = 1 gives 257. Ten stay valid, and both the grid file and the view use them.
void FillGrid(DataGrid& grid) {
  grid.Allocate(4, 3, 2, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) grid.SetValue(x, y, (x - 1) * 125 + y * 7, kCellValid);
  // These two must come after the loop, which marks every cell valid and would overwrite them.
  grid.SetValue(1, 1, 0, kCellInvalid);
  grid.SetValue(3, 2, 0, kCellEmpty);
}

// The set flag matters most here, since an order that is not set is not written at all.
void FillOrder(DataOrder& order) {
  order.set = 1;
  order.bi_directional = 1;
  order.start_point = kStartBottomLeft;
  order.sensors = 2;
  order.sensor_spacing = 50;
}
}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2; a project or seed that cannot be written exits with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  SilentPrompter prompter;
  ProjectFile project(prompter);
  if (!project.NewProject("Seed", kProgramVersion, OptionsBlock(), out)) {
    std::fprintf(stderr, "fuzz_seeds: cannot write the project in %s\n", out.c_str());
    return 1;
  }
  project.Metadata().Set("SURVEYOR", "A. Surveyor");
  project.Metadata().Set("COMMENTS", "Two lines\nof comment");
  bool ok = project.SaveProject();
  // Taken from the project once it exists, so the documents land beside its project file.
  const auto dir = project.Directory();

  GeoDataFile grid;
  grid.name = "Grid";
  FillOrder(grid.order);
  FillGrid(grid.grid);
  // The write stands left of && so that it runs even after an earlier failure, while ok stays
  // false once anything has failed.
  ok = grid.Write(dir / "Grid.srd", "") && ok;

  MapGrid map;
  map.Allocate(2, 2);
  // One grid placed twice on the diagonal, by its document name; the other two cells are not
  // named.
  map.SetCellName(0, 0, "Grid");
  map.SetCellName(1, 1, "Grid");
  ok = WriteMapFile(dir / "Map.smp", map, "Map", "") && ok;

  MainViewFile view;
  view.name = "View";
  // Nonzero widths are kept on reading, where zero would become the project's default grid size.
  view.settings.grid_x_width = 4;
  view.settings.grid_y_width = 3;
  view.settings.physical_grid_active = 1;
  view.settings.top_left = {1, 2000.5, 1000.25};
  view.history.AddLine("Clip: 1.00 to 2.00", false);
  view.history.AddLine("Despike: radius 2", false);
  FillOrder(view.order);
  FillGrid(view.grid);
  // The second argument is the parent's name: this view hangs under the map, and the preview below
  // under the grid.
  ok = view.Write(dir / "View.svw", "Map") && ok;

  PreviewFile preview;
  preview.name = "GridPrev";
  preview.settings = view.settings;
  preview.settings.palette = 3;
  ok = preview.Write(dir / "GridPrev.spv", "Grid") && ok;

  ImportData import;
  import.SetInstrumentType(3);
  // Values run from -30 to 40, and only reading 5 has the flag 1.
  for (int i = 0; i < 8; ++i) import.SetReading(i, i * 10 - 30, i == 5 ? 1 : 0);
  IDHeader block;
  block.width = 2;
  block.height = 2;
  block.read_per_h_unit = 1;
  block.read_per_v_unit = 1;
  block.sensors = 1;
  block.zigzag = 1;
  import.AddHeader(block);
  // A 2 x 2 block at one reading per unit takes four readings, so the second starts at 4 and ends
  // with the last of the eight.
  block.start_pos = 4;
  import.AddHeader(block);
  ok = WriteImportFile(dir / "Import.sim", import, "Import", "") && ok;

  ChannelFile channel;
  channel.name = "Chan";
  channel.channels[kRedChannel].filename = "View";
  channel.channels[kRedChannel].active = true;
  channel.channels[kGreenChannel].filename = "View";
  channel.channels[kGreenChannel].active = true;
  // Red and green name the same view, so these offsets are what set green apart.
  channel.channels[kGreenChannel].data_start_x = 1;
  channel.channels[kGreenChannel].display_start_x = 2;
  channel.channels[kBlueChannel].filename = "Fine";
  channel.invalid_index = 4;
  ok = channel.Write(dir / "Chan.sch", "") && ok;
  if (!ok) {
    std::fprintf(stderr, "fuzz_seeds: a seed could not be written in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
