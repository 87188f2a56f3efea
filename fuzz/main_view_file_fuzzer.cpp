// The main view file (.svw): header, display settings, filter history, data order and grid,
// read with the grid defaults of a new project; saved again, the view must read back the same.
#include <cstdlib>

#include "core/display/view_doc_model.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tervalon::OptionsBlock options;
  const auto path = tervalon::fuzz::WriteInput("Fuzz.svw", data, size);
  tervalon::MainViewFile view;
  if (view.Read(path, options) != tervalon::MainViewReadResult::Ok) return 0;
  const auto& g = view.grid;
  if (g.Cells().size() != static_cast<size_t>(g.Width()) * static_cast<size_t>(g.Height())) std::abort();

  if (!tervalon::fuzz::HeaderStorable(view.name, view.parent)) return 0;
  const auto again = tervalon::fuzz::WorkDir() / "Again.svw";
  FUZZ_REQUIRE(view.Write(again, view.parent));
  tervalon::MainViewFile back;
  FUZZ_REQUIRE(back.Read(again, options) == tervalon::MainViewReadResult::Ok);
  FUZZ_REQUIRE(back.name == view.name && back.parent == view.parent);
  // Settings not in use are not written; a view read back then has the defaults. Zero
  // display-grid widths are read as the defaults (a view without DISPSETTINGS has them).
  if (view.settings.in_use)
    FUZZ_REQUIRE(back.settings.SameFields(tervalon::fuzz::SettingsAfterSaving(view.settings, options)));
  FUZZ_REQUIRE(back.history.Lines() == view.history.Lines());
  FUZZ_REQUIRE(tervalon::fuzz::SameOrder(view.order, back.order));
  FUZZ_REQUIRE(tervalon::fuzz::SameGrid(view.grid, back.grid));
  return 0;
}
