// Each instrument's download decoder fed arbitrary bytes: the first byte picks the instrument, the
// second the grid settings and range (as the Meter Import dialog would give them), the rest is the
// serial line. The decoder stops at its first failure or at the dump's end, as the download does;
// it never stores more readings than the bytes could hold, never stores out of order, and keeps
// its headers within the import's limits.
#include "core/imports/download/instrument_decoder.h"
#include "core/imports/download/meter_import.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tervalon;
  if (size < 2) return 0;
  const int type = data[0] % kDownloadInstrumentCount;
  const int flavour = data[1];
  InstrumentRecord s;
  InitInstrument(s, type);
  s.default_grid_width = 1 + (flavour & 3);
  s.default_grid_height = 1 + ((flavour >> 2) & 3);
  s.read_per_h_unit = 1 << ((flavour >> 4) & 1);
  s.read_per_v_unit = 1;
  s.zero_point_drift = s.drift_supported && ((flavour >> 5) & 1);
  if (type == kRm15) s.multiplexer_mode = (flavour >> 5) % kMultiplexerModeCount;
  const bool readings = s.readings_mode && ((flavour >> 6) & 1);
  const DownloadMode mode = readings ? DownloadMode::Readings : s.grids_mode ? DownloadMode::Grids : DownloadMode::All;
  if (s.grids_fixed || mode != DownloadMode::Grids) {
    s.default_grid_width = s.default_grid_height = s.read_per_h_unit = s.read_per_v_unit = 0;
  }
  const DownloadRange range = ComputeDownloadRange(s, mode, 2, 1 + (flavour >> 7));
  ImportData import;
  FUZZ_REQUIRE(PrepareDownloadImport(import, s, range));
  const auto decoder = MakeInstrumentDecoder(s, range, import);
  FUZZ_REQUIRE(decoder != nullptr);
  for (size_t i = 2; i < size; ++i) {
    const FeedResult fed = decoder->Feed(data[i]);
    if (fed == FeedResult::kFailed) {
      FUZZ_REQUIRE(!decoder->Failure().empty());
      break;
    }
    if (fed == FeedResult::kEnded) break;
  }
  FUZZ_REQUIRE(import.ReadingCount() == decoder->ReadingsStored());
  FUZZ_REQUIRE(int64_t{import.ReadingCount()} <= decoder->BytesFed() / 2 + 1);
  FUZZ_REQUIRE(import.HeaderCount() <= ImportData::kMaxHeaders);
  FUZZ_REQUIRE(import.PendingCount() <= import.PendingCapacity());
  for (const IDHeader& h : import.Headers()) FUZZ_REQUIRE(h.start_pos >= 0 && h.start_pos <= import.ReadingCount());
  return 0;
}
