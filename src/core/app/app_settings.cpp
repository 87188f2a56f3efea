/*
 * Copies the application's options between an options block and the settings store. Two tables
 * pair a key with a member pointer and a fallback, and loading and saving walk the same tables, so
 * a new row is both read and written without further code. The directory and the cell size are
 * handled by hand because they are not 32-bit numbers. The values of each instrument go through
 * the second table under a section name of their own.
 */
#include "core/app/app_settings.h"

#include <string>

namespace tervalon {

namespace {
struct IntKey {
  const char* key;
  int32_t OptionsBlock::*field;
  int fallback;
};
// The key texts are the stored names, so renaming one makes values saved earlier fall back to the
// default.
constexpr IntKey kSettingsKeys[] = {
    {"PrintInfo", &OptionsBlock::print_info, 0},
    {"PrintScale", &OptionsBlock::print_scale, 0},
    {"ValDPI", &OptionsBlock::scale_dpi, 1},
    {"ValInch", &OptionsBlock::scale_inch, 1},
    {"ValMM", &OptionsBlock::scale_mm, 1},
    {"DistTick", &OptionsBlock::dist_tick, 0},
    {"DistTickVal", &OptionsBlock::dist_tick_value, 0},
    {"InvalidColour", &OptionsBlock::invalid_colour, 0},
    {"DefaultMachine", &OptionsBlock::default_instrument, -1},
    {"DataDP", &OptionsBlock::data_dp, 1},
    {"InvalidTrans", &OptionsBlock::invalid_trans, 0},
    {"ConfirmSheetEdits", &OptionsBlock::confirm_sheet_edits, 1},
};

struct MachineKey {
  const char* key;
  int32_t InstrumentRecord::*field;
  int fallback;
};
constexpr MachineKey kMachineKeys[] = {
    {"GridWidth", &InstrumentRecord::default_grid_width, 20},
    {"GridHeight", &InstrumentRecord::default_grid_height, 20},
    {"ReadPerHUnit", &InstrumentRecord::read_per_h_unit, 1},
    {"ReadPerVUnit", &InstrumentRecord::read_per_v_unit, 1},
    {"ImpRangeLow", &InstrumentRecord::imp_range_low, -3000},
    {"ImpRangeHigh", &InstrumentRecord::imp_range_high, 3000},
    {"ComPort", &InstrumentRecord::com_port, 1},
    {"BaudRate", &InstrumentRecord::baud_rate, 1},
    {"ZPD", &InstrumentRecord::zero_point_drift, 0},
};
}  // namespace

// Indexes start at 0, giving "Settings\Machines\0" for the first instrument.
std::string MachineSection(int index) {
  return std::string(kSettingsSection) + "\\Machines\\" + std::to_string(index);
}

void LoadSettings(const SettingsStore& store, OptionsBlock& options) {
  // An absent key leaves the directory as it was, while a stored empty text replaces it.
  if (auto dir = store.GetString(kSettingsSection, "DefaultDirec")) options.directory = *dir;
  options.default_display.cell_size =
      static_cast<int16_t>(store.GetInt(kSettingsSection, "CellSize", kAppDefaultCellSize));
  // The expression reads as options.*(k.field), since the plain dot binds first.
  for (const auto& k : kSettingsKeys) options.*k.field = store.GetInt(kSettingsSection, k.key, k.fallback);
  for (int i = 0; i < kInstrumentCount; ++i) {
    const std::string section = MachineSection(i);
    for (const auto& k : kMachineKeys) options.instruments[i].*k.field = store.GetInt(section, k.key, k.fallback);
  }
}

// Every key is written, including values that only came from a fallback; a later change of that
// fallback no longer affects them.
void SaveSettings(SettingsStore& store, const OptionsBlock& options) {
  store.SetString(kSettingsSection, "DefaultDirec", options.directory.string());
  store.SetInt(kSettingsSection, "CellSize", options.default_display.cell_size);
  for (const auto& k : kSettingsKeys) store.SetInt(kSettingsSection, k.key, options.*k.field);
  for (int i = 0; i < kInstrumentCount; ++i) {
    const std::string section = MachineSection(i);
    for (const auto& k : kMachineKeys) store.SetInt(section, k.key, options.instruments[i].*k.field);
  }
}

}  // namespace tervalon
