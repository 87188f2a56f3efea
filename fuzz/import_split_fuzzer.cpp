// An import file read as "Create Data Grids" reads it, then split into grids in memory (nothing
// written) with an order picked from the input's length; a MultiDepth import also goes through
// the multiplexer split with its first depth readings ticked. The grids never hold more cells
// than the split allows for the readings, and every valid cell holds a reading of the import.
#include <cstdlib>

#include "core/imports/import_split.h"
#include "core/model/import_data.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = tervalon::fuzz::WriteInput("Fuzz.sim", data, size);
  tervalon::SilentPrompter prompter;
  tervalon::ImportData import;
  if (!tervalon::ReadImportFile(path, import, prompter)) return 0;
  const tervalon::ProjectFile project(prompter);

  tervalon::DataOrder order;
  order.set = 1;
  order.start_point = static_cast<int16_t>(size & 3);
  order.horizontal = (size >> 2) & 1;
  order.bi_directional = (size >> 3) & 1;
  const tervalon::SplitOrderPreset preset = tervalon::SplitOrderPresetFor(import);
  if (!preset.show_selector) order = preset.order;
  order = tervalon::SelectorOrder(order, preset.sensors, preset.fixed_pattern);

  tervalon::ImportOutput out;
  tervalon::ImportFailure failure;
  if (tervalon::BuildOrdinarySplit(import, project, "G", order, out, failure)) {
    FUZZ_REQUIRE(static_cast<int>(out.grids.size()) == tervalon::SplitGridCount(import, project));
    int64_t cells = 0;
    for (const tervalon::ImportedGrid& g : out.grids) {
      FUZZ_REQUIRE(g.grid.HasCells() && g.order.set == 1);
      cells += static_cast<int64_t>(g.grid.Width()) * g.grid.Height();
      int64_t taken = 0;
      for (const tervalon::DataPoint& p : g.grid.Cells()) taken += p.state != tervalon::kCellEmpty;
      FUZZ_REQUIRE(taken <= import.ReadingCount());
    }
    FUZZ_REQUIRE(cells <= 2 * static_cast<int64_t>(import.ReadingCount()) + (int64_t{1} << 22));
  } else {
    FUZZ_REQUIRE(!failure.message.empty() && out.grids.empty());
  }

  if (tervalon::IsMultiDepthMode(import.MultiplexerMode())) {
    tervalon::MultiplexorChoice choice;
    choice.name = "Layer";
    const int ticks = 1 + static_cast<int>(size % 6);
    for (int i = 0; i < ticks; ++i) choice.readings[static_cast<size_t>(i)] = true;
    const tervalon::MultiplexorSetup setup = tervalon::MultiplexorSetupFor(import);
    choice.metres_along = setup.metres_along;
    choice.metres_across = setup.metres_across;
    choice.read_per_metre = setup.read_per_metre;
    choice.lines_per_metre = setup.lines_per_metre;
    (void)tervalon::CheckMultiplexorChoice(project, setup, choice);
    tervalon::ImportData layer;
    if (tervalon::BuildMultiplexorImport(import, choice, layer, failure)) {
      FUZZ_REQUIRE(layer.ReadingCount() <= import.ReadingCount());
      FUZZ_REQUIRE(layer.HeaderCount() == import.HeaderCount());
    } else {
      FUZZ_REQUIRE(failure.message == tervalon::kSplitCreateMessage);
    }
  }
  return 0;
}
