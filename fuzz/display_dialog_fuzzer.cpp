// The Display Settings dialog's rules over whatever a view file holds: the readings' steps, the
// histogram, the sliders' 16-step rule, "&Set" and the graph must neither crash nor allocate more
// than a bin a step, and keep the invariants the dialog relies on.
#include <cstdlib>

#include "core/display/colour_mapping.h"
#include "core/display/display_dialog.h"
#include "core/display/view_doc_model.h"
#include "core/model/options_block.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  static const OptionsBlock options;
  const auto path = fuzz::WriteInput("Fuzz.svw", data, size);
  MainViewFile view;
  if (view.Read(path, options) != MainViewReadResult::Ok) return 0;
  for (int decimals = 0; decimals <= 2; ++decimals) {
    DisplayReadings r;
    if (ReadDisplayReadings(view.grid, decimals, r) == DisplayReadingsResult::kNoValidCell) return 0;
    if (r.steps < 0 || r.steps > kMaxDisplaySteps || !(r.q > 0)) std::abort();
    const std::vector<int64_t> histogram = DisplayHistogram(view.grid, r);
    if (histogram.size() != static_cast<size_t>(r.steps) + 1) std::abort();
    DisplaySettings s = view.settings;
    for (int position : {0, r.steps / 2, r.steps}) {
      const SliderBound low = LowFromSlider(r, position, s.high_value);
      const SliderBound high = HighFromSlider(r, position, s.low_value);
      if (low.position < 0 || low.position > r.steps || high.position < 0 || high.position > r.steps) std::abort();
    }
    if (s.process == 3) BuildBandTable(view.grid, s, 1);
    const GraphLayout g = LayOutDisplayGraph(r, histogram, s.low_value, s.high_value, s);
    for (const GraphRect& b : g.strip_bands)
      if (b.x < 126 || b.width < 0 || b.x + b.width > 725) std::abort();
    s.auto_recalc = 1;
    ApplyDisplayPercentage(view.grid, s, static_cast<int>(size % 101));
  }
  return 0;
}
