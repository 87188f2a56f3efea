#pragma once
// The options held by the application settings and by every project: data decimals, invalid
// colour, print settings, default cell size, default instrument and the nine instrument records.
// Record 8 (manual entry) doubles as the current grid defaults for new grids, maps and views.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/model/display_settings.h"
#include "core/model/instrument.h"

namespace tervalon {

class TagFile;

class OptionsBlock {
 public:
  OptionsBlock();
  // Copies every field and all nine instrument records; of the default display settings only the
  // cell size travels, the rest of the receiver's record stays.
  OptionsBlock(const OptionsBlock& other);
  OptionsBlock& operator=(const OptionsBlock& other);

  const InstrumentRecord& GridDefaults() const { return instruments[kManualEntry]; }
  // The default grid size in cells: metres times readings per metre. Both come from the project
  // file, so the product is formed in 64 bits; one outside 1 to 32767 (a grid side's limit) is
  // replaced by the built-in default grid, 20 metres at 1 reading per metre, so that a damaged or
  // extreme record still gives a project that opens and a display grid that can be drawn.
  int DefaultGridXCells() const;
  int DefaultGridYCells() const;

  // The OPTIONS section of a project file.
  bool WriteOptionsSection(TagFile& file) const;
  // Reads the section after its open line. Gives the message that explains a failure
  // ("Invalid machine data", "Error loading machine data", "Error reading project file"),
  // or an empty text on success.
  std::string_view ReadOptionsSection(TagFile& file);

  int32_t data_dp = 1;
  int32_t invalid_colour = 0;
  int32_t invalid_trans = 0;
  int32_t print_info = 0;
  int32_t print_scale = 0;
  int32_t scale_dpi = 1;
  int32_t scale_inch = 1;
  int32_t scale_mm = 1;
  int32_t dist_tick = 0;
  int32_t dist_tick_value = 0;
  // The spreadsheet has no undo: ask before an edit of several cells (settings only, not projects).
  int32_t confirm_sheet_edits = 1;
  std::filesystem::path directory;  // application: default data directory; project: project directory
  DisplaySettings default_display;
  int32_t default_instrument = -1;
  std::array<InstrumentRecord, kInstrumentCount> instruments;

 private:
  void CopyFrom(const OptionsBlock& other);
  std::string_view ReadMachineData(TagFile& file);
};

// Index of the first instrument whose display name or code name is `name`; -1 when none is.
int FindInstrument(const OptionsBlock& options, std::string_view name);

}  // namespace tervalon
