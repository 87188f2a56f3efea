#pragma once
// The instruments Tervalon downloads from, plus manual entry. Each record has a fixed part set
// by its type (names, serial line, download modes, instructions) and the user's settings for it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervalon {

enum InstrumentType : int32_t {
  kRm15 = 0,
  kTrSystems = 1,
  kFm36 = 2,
  kArcGeo = 3,
  kGrad601 = 4,
  kEpeRes = 5,
  kFm256 = 6,
  kFab1 = 7,
  kManualEntry = 8,
};
inline constexpr int kInstrumentCount = 9;

enum class DownloadMode { None, Readings, Grids, All };

struct InstrumentRecord {
  // The user's settings (stored in project files and the settings store).
  int32_t default_grid_height = 20;  // metres
  int32_t default_grid_width = 20;   // metres
  int32_t read_per_h_unit = 1;
  int32_t read_per_v_unit = 1;
  int32_t imp_range_low = -3000;
  int32_t imp_range_high = 3000;
  int32_t com_port = 1;  // 1 to 8
  int32_t baud_rate = 0;
  int32_t zero_point_drift = 0;
  int32_t multiplexer_mode = 0;
  int32_t type = 0;

  // The fixed part, rebuilt by InitInstrument and never stored.
  std::string code_name;
  std::string display_name;
  int32_t default_baud = 0;
  std::array<int32_t, 20> baud_rates{};  // ends at the first 0
  int32_t data_bits = 8;
  int32_t parity = 0;
  int32_t stop_bits = 0;  // 0 one stop bit, 2 two stop bits
  std::string instructions;
  int32_t grids_fixed = 0;
  int32_t readings_mode = 0;
  int32_t grids_mode = 0;
  int32_t all_mode = 0;
  int32_t drift_supported = 0;
  int32_t rts_handshake = 0;  // the FM256 needs hardware handshaking

  // The eleven stored integers, compared as one (the fixed part follows from `type`).
  bool SameSettings(const InstrumentRecord& o) const;
};

// Every field to its initial value, then the fixed part of `type` (0 to 8).
void InitInstrument(InstrumentRecord& record, int type);
// The chosen rate when the instrument supports it, else its default rate.
int32_t EffectiveBaud(const InstrumentRecord& record);
// All when offered, else grids when offered, else readings when offered; None for manual entry.
DownloadMode PreferredMode(const InstrumentRecord& record);

}  // namespace tervalon
