// The B-scan file (.sbs): any bytes read as a document; a file that reads is saved again and must
// read back with every sample and display field as it was, and its processing and picture never
// meet a value that is not a number.
#include <cmath>

#include "core/gpr/bscan_dialog.h"
#include "core/gpr/bscan_file.h"
#include "core/gpr/bscan_process.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  const auto path = fuzz::WriteInput("Fuzz.sbs", data, size);
  BScanFile doc;
  if (doc.Read(path) != BScanReadResult::Ok) return 0;
  if (fuzz::HeaderStorable(doc.name, doc.parent)) {
    const auto again = fuzz::WorkDir() / "Again.sbs";
    FUZZ_REQUIRE(doc.Write(again, doc.parent));
    BScanFile back;
    FUZZ_REQUIRE(back.Read(again) == BScanReadResult::Ok);
    FUZZ_REQUIRE(back.name == doc.name && back.parent == doc.parent);
    FUZZ_REQUIRE(back.display.SameStoredFields(doc.display));
    FUZZ_REQUIRE(back.bscan.traces.size() == doc.bscan.traces.size());
    for (size_t i = 0; i < doc.bscan.traces.size(); ++i) {
      const GPRAScan& a = doc.bscan.traces[i];
      const GPRAScan& b = back.bscan.traces[i];
      FUZZ_REQUIRE(a.samples == b.samples && a.sample_count == b.sample_count && a.pos_format == b.pos_format);
    }
  }
  // The view's first display, then the dialog's opening and the histogram of every channel.
  BScanDataSets sets;
  ProcessBScan(doc.bscan, doc.display, sets, false);
  BScanPicture picture;
  ComposePicture(doc.bscan, doc.display, sets, picture);
  ProcessBScan(doc.bscan, doc.display, sets, true);
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    if (doc.display.palette_usage[ch] == kUsageNonLinear) BuildThresholds(doc.display, ch, sets);
    const BScanSliderRange range = SliderRange(sets, doc.display.process_type[ch]);
    const int low = OpeningLowSliderPosition(range, doc.display.low_bound[ch]);
    FUZZ_REQUIRE(low >= 0 && low <= kBScanSliderMax);
    const BScanHistogramDrawing drawing =
        HistogramDrawing(BuildHistogram(sets, doc.display.process_type[ch]), 750, 465);
    FUZZ_REQUIRE(drawing.line.size() == 65u);
  }
  for (const BScanDataSet& s : sets.sets)
    for (double v : s.values) FUZZ_REQUIRE(std::isfinite(v));
  ComposePicture(doc.bscan, doc.display, sets, picture);
  return 0;
}
