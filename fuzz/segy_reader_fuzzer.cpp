// The SEG-Y reader: any bytes, read from a file as the import does and from memory, check pass
// and build pass agreeing; a profile that reads holds only storable samples, and its processing
// and picture never meet a value that is not a number.
#include <cmath>

#include "core/gpr/bscan_process.h"
#include "core/gpr/segy_reader.h"
#include "fuzz_input.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  const auto path = fuzz::WriteInput("Fuzz.sgy", data, size);
  const SegyResult check = ReadSegyFile(path, nullptr);
  GPRBScan b;
  const SegyResult built = ReadSegyBytes(std::string_view(reinterpret_cast<const char*>(data), size), &b);
  FUZZ_REQUIRE(check.ok == built.ok && check.cause == built.cause && check.traces == built.traces);
  FUZZ_REQUIRE(check.ok || !check.cause.empty());
  if (!built.ok) return 0;
  FUZZ_REQUIRE(b.ascan_count == built.traces && b.traces.size() == static_cast<size_t>(built.traces));
  for (const GPRAScan& t : b.traces) {
    FUZZ_REQUIRE(t.sample_count == built.samples_per_trace && t.samples.size() == static_cast<size_t>(t.sample_count));
    for (double v : t.samples) FUZZ_REQUIRE(IsStorableSample(v));
  }
  GPRBScanDisplay display;
  BScanDataSets sets;
  ProcessBScan(b, display, sets, true);
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    display.process_type[ch] = static_cast<int16_t>(ch);
    display.channel_active[ch] = 1;
    display.palette_usage[ch] = static_cast<int16_t>(ch % 2);
    DefaultBounds(display, ch, sets);
    BuildThresholds(display, ch, sets);
    for (double t : display.thresholds[ch]) FUZZ_REQUIRE(std::isfinite(t));
  }
  for (const BScanDataSet& s : sets.sets)
    for (double v : s.values) FUZZ_REQUIRE(std::isfinite(v));
  BScanPicture picture;
  ComposePicture(b, display, sets, picture);
  FUZZ_REQUIRE(picture.pixels.size() == b.traces.size() * static_cast<size_t>(b.SamplesPerTrace()));
  return 0;
}
