/*
 * Copies what is fixed for an instrument type from a built-in table into a record, then answers
 * from that record which line rate and download mode to use. InitInstrument has to run first,
 * because EffectiveBaud and PreferredMode look only at the record, whose rate list and mode flags
 * it fills. The user's settings share that record and are compared by SameSettings.
 */
#include "core/model/instrument.h"

#include <initializer_list>

namespace tervalon {

namespace {

// Rows are filled by position, so a member added or moved here shifts the values in the table.
struct FixedPart {
  const char* code_name;
  const char* display_name;
  std::initializer_list<int32_t> rates;
  int32_t default_baud;
  int32_t stop_bits;
  int32_t grids_fixed, readings, grids, all, drift;
  const char* instructions;
};

constexpr std::initializer_list<int32_t> kGeoscanRates = {600,   1200,  2400,  4800,  9600,
                                                          14400, 19200, 38400, 57600, 115200};

// Rows stand in the order of InstrumentType, as the type is the index: 6 has to find the FM256
// row. The index is not checked here, so callers must pass 0 to 8.
const FixedPart& Fixed(int type) {
  static const FixedPart table[kInstrumentCount] = {
      {"RM15/MPX15/RM85", "Geoscan RM15/MPX15/RM85 Resistivity Meter", kGeoscanRates, 9600, 2, 0, 1, 1, 0, 0,
       "Connect the RM15 to the computer using the serial lead and turn the RM15 on.\r\n"
       "Complete the settings in this window.\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Press DUMP on the RM15 keypad.\r\n"
       "Once the download is complete, turn off the RM15.\r\n"},
      {"TR",
       "TR Systems Resistivity Meter",
       {9600},
       9600,
       0,
       1,
       0,
       1,
       1,
       0,
       "Connect the Meter to the computer using the serial lead and turn the meter on.\r\n"
       "Complete the settings in this window.\r\n"
       "Press DOWNLOAD on the Meter keypad\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Once the download is complete, turn off the Meter.\r\n"},
      {"FM36",
       "Geoscan FM18/FM36 Fluxgate Gradiometer",
       {600, 1200, 2400},
       2400,
       2,
       0,
       1,
       1,
       0,
       1,
       "Connect the FM36 to the computer using the serial lead and turn the FM36 on.\r\n"
       "Complete the settings in this window.\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Press DUMP on the FM36 keypad.\r\n"
       "Once the download is complete, turn off the FM36.\r\n"},
      {"ARCGEO", "ARC-GEO Logger", {9600}, 9600, 0, 1, 0, 1, 0, 0, ""},
      {"GRAD601",
       "Bartington Grad601",
       {9600},
       9600,
       0,
       1,
       0,
       0,
       1,
       0,
       "Connect the Meter to the computer using the serial lead and turn the meter on.\r\n"
       "Complete the settings in this window.\r\n"
       "Select 'Output Data' on the Meter\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Once the download is complete, turn off the Meter.\r\n"},
      {"EPERES",
       "EPE Resistivity Meter",
       {9600},
       9600,
       0,
       0,
       0,
       0,
       1,
       0,
       "Connect the Meter to the computer using the serial lead and turn the meter on.\r\n"
       "Complete the settings in this window.\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Press the DOWNLOAD button on the meter.\r\n"
       "Once the download is complete, turn off the Meter.\r\n"},
      {"FM256",
       "Geoscan FM256 Fluxgate Gradiometer",
       {600, 1200, 2400, 4800, 9600, 14400, 19200},
       19200,
       2,
       0,
       1,
       1,
       0,
       1,
       "** PLEASE NOTE, FM256 IMPORT WILL NOT WORK WITH A SERIAL TO USB ADAPTER **\r\n"
       "Connect the FM256 to the computer using the serial lead and turn the FM256 on.\r\n"
       "Make sure the 'Data Format' in the FM256 Setup is set to 'Fast ASC'.\r\n"
       "Complete the settings in this window.\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Press DUMP on the FM256 keypad.\r\n"
       "Once the download is complete, turn off the FM256.\r\n"},
      {"FAB1/FGM650/RM85", "Geoscan FAB1/FGM650/RM85 Magnetometer", kGeoscanRates, 9600, 2, 0, 1, 1, 0, 0,
       "Connect the RM85 to the computer using the serial lead and turn the RM85 on.\r\n"
       "Complete the settings in this window.\r\n"
       "Press OK at the bottom of this window.\r\n"
       "Press DUMP on the RM85 keypad.\r\n"
       "Once the download is complete, turn off the RM85.\r\n"},
      {"MANUAL", "Manual Entry", {}, 0, 0, 0, 0, 0, 0, 0, ""},
  };
  return table[type];
}

}  // namespace

// A new stored integer needs its own term here, or records differing only in it compare equal. The
// raw baud_rate counts: for the TR, 0 and 9600 differ although EffectiveBaud gives 9600 for both.
bool InstrumentRecord::SameSettings(const InstrumentRecord& o) const {
  return default_grid_height == o.default_grid_height && default_grid_width == o.default_grid_width &&
         read_per_h_unit == o.read_per_h_unit && read_per_v_unit == o.read_per_v_unit &&
         imp_range_low == o.imp_range_low && imp_range_high == o.imp_range_high && com_port == o.com_port &&
         baud_rate == o.baud_rate && zero_point_drift == o.zero_point_drift && multiplexer_mode == o.multiplexer_mode &&
         type == o.type;
}

void InitInstrument(InstrumentRecord& r, int type) {
  // This also resets the user's settings, so a caller that wants to keep them must save them
  // first. It zeroes baud_rates too, which gives the list copied below its end mark.
  r = InstrumentRecord{};
  // An unknown type such as 9 or -1 becomes manual entry, and r.type then holds 8.
  if (type < 0 || type >= kInstrumentCount) type = kManualEntry;
  const FixedPart& f = Fixed(type);
  r.type = type;
  r.code_name = f.code_name;
  r.display_name = f.display_name;
  r.default_baud = f.default_baud;
  size_t i = 0;
  // No bound is checked: the longest list has 10 rates and the array takes 20.
  for (int32_t rate : f.rates) r.baud_rates[i++] = rate;
  r.data_bits = type == kManualEntry ? 0 : 8;
  r.parity = 0;
  r.stop_bits = f.stop_bits;
  r.instructions = f.instructions;
  r.grids_fixed = f.grids_fixed;
  r.readings_mode = f.readings;
  r.grids_mode = f.grids;
  r.all_mode = f.all;
  r.drift_supported = f.drift;
  r.rts_handshake = type == kFm256 ? 1 : 0;
}

int32_t EffectiveBaud(const InstrumentRecord& r) {
  for (int32_t rate : r.baud_rates) {
    // Without this stop an unset baud_rate of 0 would match the padding and be returned. An FM36
    // set to 9600 passes 600, 1200 and 2400, stops here and gets its default of 2400.
    if (rate == 0) break;
    if (rate == r.baud_rate) return rate;
  }
  return r.default_baud;
}

DownloadMode PreferredMode(const InstrumentRecord& r) {
  // The order matters where several flags are set: the TR row offers grids and all and gives All,
  // while the FM36 row offers readings and grids and gives Grids.
  if (r.all_mode) return DownloadMode::All;
  if (r.grids_mode) return DownloadMode::Grids;
  if (r.readings_mode) return DownloadMode::Readings;
  return DownloadMode::None;
}

}  // namespace tervalon
