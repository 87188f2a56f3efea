#pragma once
// The "Meter Import" dialog's rules, without a window: which fields are enabled, what choosing an
// instrument, a quantity or a multiplexer mode does to the others, the OK checks in their order
// with their words and the field to focus, and the record OK hands back. The desktop dialog holds
// one MeterImportForm, calls its Choose... operations from its signals and shows Enables();
// `tervalon-cli download` fills one from its options and runs the same checks.
//
// Also here: the range of readings and grids a download keeps, worked out from the result.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/dialog_rules.h"
#include "core/imports/import_split.h"
#include "core/imports/importer.h"
#include "core/model/import_data.h"
#include "core/model/instrument.h"

namespace tervalon {

class ProjectFile;

// The "&Hardware" list: instruments 0 to 7 in this order.
inline constexpr std::array<std::string_view, 8> kHardwareNames = {"RM15/MPX15/RM85 RESTIVITY METER",
                                                                   "TR/CIA RESISTIVITY METER",
                                                                   "FM18/FM36 MAGNETOMETER",
                                                                   "ARC-GEO LOGGER",
                                                                   "GRAD601",
                                                                   "EPE RESISTIVITY METER",
                                                                   "FM256 MAGNETOMETER",
                                                                   "FAB1/FGM650/RM85 Mag"};
inline constexpr int kDownloadInstrumentCount = 8;

// The multiplexer list: 0 "Single", 1 to 5 "Parallel 2" to "Parallel 6", 6 to 20 "MultiDepth 2"
// to "MultiDepth 16".
inline constexpr int kMultiplexerModeCount = 21;
std::string MultiplexerModeText(int32_t mode);  // "unknown" outside 0 to 20
std::vector<std::string> MultiplexerModeTexts();
constexpr bool IsParallelMode(int32_t mode) {
  return mode >= 1 && mode <= 5;
}
// Sensors of a parallel mode, depths of a multi-depth mode, 1 otherwise.
int32_t MultiplexerReadings(int32_t mode);

// "Baud Rate" list of an instrument: its rates as "%d".
std::vector<std::string> BaudRateTexts(const InstrumentRecord& record);

inline constexpr std::string_view kNoNameMessage = "Error: You must enter a filename";
inline constexpr std::string_view kNameExistsMessage = kNameTakenMessage;
inline constexpr std::string_view kInvalidNameMessage = "Invalid Filename";  // not a document name
inline constexpr std::string_view kNoQuantityMessage = "Error: You must enter a quantity to read";
inline constexpr std::string_view kReadingsPerMetreMessage = kBadReadingsMessage;
inline constexpr std::string_view kHorizontalMetresMessage = "Invalid Value For Horizontal Grid Metres";
inline constexpr std::string_view kVerticalMetresMessage = "Invalid Value For Vertical Grid Metres";
inline constexpr std::string_view kNoPrefixMessage = kGridPrefixMessage;
inline constexpr std::string_view kMultiplexerMessage =
    "Multiplexer Error: Lines in grids is not a multiple of sensors";

enum class MeterImportField {
  None,
  Name,
  GridQuantity,
  ReadingQuantity,
  AlongMetres,         // "Along Line" metres
  AlongReadPerMetre,   // "Along Line" readings per metre
  AcrossMetres,        // "Lines In Grid" metres
  AcrossReadPerMetre,  // "Lines In Grid" lines per metre
  Prefix,
  MultiplexerMode,
};

// Which controls are enabled.
struct MeterImportEnables {
  bool grids_choice = false;  // "&Grids"
  bool readings_choice = false;
  bool all_choice = false;
  bool grid_numbers = false;     // grid quantity and start position
  bool reading_numbers = false;  // readings quantity and start position
  bool along_metres = false;     // the grid settings' metre fields
  bool across_metres = false;
  bool along_read_per_metre = false;
  bool across_read_per_metre = false;
  bool zero_point_drift = false;
  bool multiplexer_mode = false;
  bool split = false;   // "&Split Into Grids Now"
  bool prefix = false;  // "Grid &Prefix"
  friend bool operator==(const MeterImportEnables&, const MeterImportEnables&) = default;
};

// What OK hands back.
struct MeterImportResult {
  std::string name;
  // The chosen instrument's record with DEFGRIDWIDTH, DEFGRIDHEIGHT, DEFREADPERHUNIT,
  // DEFREADPERVUNIT from the grid settings (0 when they were not editable), COMPORT, BAUDRATE,
  // ZPD and RMMPMODE from the dialog.
  InstrumentRecord instrument;
  DownloadMode quantity = DownloadMode::All;
  int32_t count = 0;  // grids or readings to read (Grids / Readings)
  int32_t start = 0;  // first grid or reading, from 1
  bool split = false;
  std::string prefix;
};

struct MeterImportCheck {
  std::string_view message;  // empty: accepted
  MeterImportField field = MeterImportField::None;
  bool Ok() const { return message.empty(); }
};

// The dialog's state. Text fields hold what the user typed; the number fields are read as
// integers when OK is pressed (text that is no number reads as 0).
class MeterImportForm {
 public:
  // `instruments`: the project's instrument table (nine records); `default_instrument`: the
  // project's DEFAULTMACHINE (-1 or out of range: type 0).
  MeterImportForm(const std::array<InstrumentRecord, kInstrumentCount>& instruments, int32_t default_instrument);

  // Behaviour while the dialog is open.
  void ChooseInstrument(int type);  // 0 to 7
  // False (nothing changed) for a quantity the instrument does not offer.
  bool ChooseQuantity(DownloadMode quantity);
  void ChooseMultiplexerMode(int32_t mode);
  void SetSplit(bool split);

  MeterImportEnables Enables() const;
  // The grid settings are editable: not fixed by the instrument and Grids chosen.
  bool GridSettingsEditable() const;

  // OK: the checks in their order against the project (name free); the result when accepted.
  MeterImportCheck Check(const ProjectFile& project) const;
  MeterImportResult Result() const;

  // Fields, as the dialog shows them. Set them freely; the Choose... operations keep them in step.
  std::string name;
  int instrument = 0;      // the "&Hardware" row, 0 to 7
  int com_port_index = 0;  // "&Comms Port" row: 0 is COM1
  int32_t baud = 0;        // the chosen rate
  DownloadMode quantity = DownloadMode::All;
  std::string grid_quantity = "1", grid_start = "1";
  std::string reading_quantity = "1", reading_start = "1";
  std::string along_metres, along_read_per_metre, across_metres, across_read_per_metre;
  bool zero_point_drift = false;
  int32_t multiplexer_mode = 0;
  bool split = false;
  std::string prefix;
  // The instructions text of the chosen instrument.
  std::string instructions;

  const InstrumentRecord& Record() const { return instruments_[static_cast<size_t>(instrument)]; }

 private:
  // Step 3 of choosing: fills or empties the grid settings as they become editable or not.
  void ApplyGridSettingsRule();
  void FillGridSettings();

  std::array<InstrumentRecord, kInstrumentCount> instruments_;
};

// An integer field's value: the whole text as a decimal integer (leading and trailing blanks
// allowed), else 0.
int32_t FieldInt(std::string_view text);

// The readings and grids a download keeps. Limits are numbers from 1; -1 means no limit.
struct DownloadRange {
  int32_t first_grid = -1;
  int32_t last_grid = -1;
  int32_t first_reading = -1;
  int32_t last_reading = -1;
  int32_t readings_per_grid = 0;  // readings one grid takes as the instrument sends it; 0 not fixed
  // False when the last reading lies before the first, or the numbers do not fit 32 bits.
  bool valid = true;
  // Readings to prepare the import for: last - first + 1, or -1 (no count) without a limit.
  int32_t ReadingCount() const;
  friend bool operator==(const DownloadRange&, const DownloadRange&) = default;
};

// From the result's settings: W = DEFGRIDWIDTH, H = DEFGRIDHEIGHT, h, v the readings per metre,
// z = ZPD. Grids (n from s): readings per grid (m - 4) x H x W in a MultiDepth mode m of type 0,
// else v x h x H x W + z (0 and no reading limits when W is 0); readings from
// per-grid x (s - 1) + 1 to per-grid x (s + n - 1); grids s to s + n - 1. Readings: readings
// s to s + n - 1. All: no limits.
DownloadRange ComputeDownloadRange(const InstrumentRecord& settings, DownloadMode quantity, int32_t count,
                                   int32_t start);

// Readies an import for a download: room for the range's readings (at most a reserve of
// readings up front: the store grows as they come), a per-grid buffer of the readings per grid,
// the instrument type and multiplexer mode. False when the range is not valid or refused.
bool PrepareDownloadImport(ImportData& data, const InstrumentRecord& settings, const DownloadRange& range);

}  // namespace tervalon
