/*
 * Holds the rules behind the Meter Import dialog and turns its answers into limits for a download.
 * Choosing an instrument or a quantity refills or blanks the grid settings, and Enables derives
 * from the current choices what the user may change. Check reports the first thing wrong, and
 * Result converts the texts to numbers, leaving out settings that do not apply.
 * ComputeDownloadRange then works out the first and last grid and reading, and
 * PrepareDownloadImport sizes the import to match. Call Check before Result, since Result quietly
 * turns unreadable numbers into 0 or 1.
 */
#include "core/imports/download/meter_import.h"

#include <algorithm>
#include <charconv>

#include "core/app/dialog_rules.h"
#include "core/app/name_rules.h"
#include "core/imports/import_split.h"
#include "core/model/project_file.h"

namespace tervalon {

// The number shown comes from the same arithmetic as MultiplexerReadings, so the two must change
// together.
std::string MultiplexerModeText(int32_t mode) {
  if (mode == 0) return "Single";
  if (IsParallelMode(mode)) return "Parallel " + std::to_string(mode + 1);
  if (IsMultiDepthMode(mode)) return "MultiDepth " + std::to_string(mode - 4);
  return "unknown";
}

std::vector<std::string> MultiplexerModeTexts() {
  std::vector<std::string> texts;
  for (int32_t m = 0; m < kMultiplexerModeCount; ++m) texts.push_back(MultiplexerModeText(m));
  return texts;
}

// Gives 1 for mode 0 and for modes of neither kind. Check divides by the result for parallel
// modes.
int32_t MultiplexerReadings(int32_t mode) {
  if (IsParallelMode(mode)) return mode + 1;
  if (IsMultiDepthMode(mode)) return mode - 4;
  return 1;
}

std::vector<std::string> BaudRateTexts(const InstrumentRecord& record) {
  std::vector<std::string> texts;
  for (int32_t rate : record.baud_rates) {
    // The first zero ends the list: 9600, 4800, 0, 2400 gives two texts.
    if (rate == 0) break;
    texts.push_back(std::to_string(rate));
  }
  return texts;
}

int32_t FieldInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus, so the plus is dropped by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number that fits: "12a", an empty field and "99999999999" all give
  // 0. Callers that need a positive number therefore test for less than 1.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// ---------------------------------------------------------------- the form

MeterImportForm::MeterImportForm(const std::array<InstrumentRecord, kInstrumentCount>& instruments,
                                 int32_t default_instrument)
    : instruments_(instruments) {
  // An unknown default falls back to the first instrument; the clamp in ChooseInstrument alone
  // would turn one that is too large into the last.
  const bool known = default_instrument >= 0 && default_instrument < kDownloadInstrumentCount;
  ChooseInstrument(known ? default_instrument : 0);
}

void MeterImportForm::FillGridSettings() {
  const InstrumentRecord& r = Record();
  along_metres = std::to_string(r.default_grid_width);
  along_read_per_metre = std::to_string(r.read_per_h_unit);
  across_metres = std::to_string(r.default_grid_height);
  across_read_per_metre = std::to_string(r.read_per_v_unit);
  zero_point_drift = r.zero_point_drift != 0;
}

void MeterImportForm::ChooseInstrument(int type) {
  instrument = std::clamp(type, 0, kDownloadInstrumentCount - 1);
  const InstrumentRecord& r = Record();
  // When the record prefers no mode, the quantity chosen earlier stays.
  const DownloadMode preferred = PreferredMode(r);
  if (preferred != DownloadMode::None) quantity = preferred;
  // The record counts ports from 1 and the form from 0. Port 3 becomes index 2, and a stored 0 or
  // 12 is pulled to index 0 or 7.
  com_port_index = std::clamp(r.com_port, 1, 8) - 1;
  baud = EffectiveBaud(r);
  FillGridSettings();
  instructions = r.instructions;
  multiplexer_mode = 0;
  // Comes last because it reads the instrument and quantity set above, and blanks the settings
  // just filled in when they cannot be edited.
  ApplyGridSettingsRule();
}

// A quantity the instrument does not offer is refused and the form is left as it was. Going from
// grids to readings and back loses typed grid settings, which are refilled from the record.
bool MeterImportForm::ChooseQuantity(DownloadMode chosen) {
  const MeterImportEnables e = Enables();
  const bool offered = (chosen == DownloadMode::Grids && e.grids_choice) ||
                       (chosen == DownloadMode::Readings && e.readings_choice) ||
                       (chosen == DownloadMode::All && e.all_choice);
  if (!offered) return false;
  quantity = chosen;
  ApplyGridSettingsRule();
  return true;
}

void MeterImportForm::ChooseMultiplexerMode(int32_t mode) {
  multiplexer_mode = std::clamp(mode, 0, kMultiplexerModeCount - 1);
  along_read_per_metre = "1";
  across_read_per_metre = "1";
  // For kRm15, Enables offers neither split nor prefix in a multi-depth mode, so a tick or text
  // left from before is removed.
  if (IsMultiDepthMode(multiplexer_mode)) {
    split = false;
    prefix.clear();
  }
}

void MeterImportForm::SetSplit(bool on) {
  // Only switching on can be refused; switching off works in every mode.
  if (on && !Enables().split) return;
  split = on;
}

bool MeterImportForm::GridSettingsEditable() const {
  return Record().grids_fixed == 0 && quantity == DownloadMode::Grids;
}

void MeterImportForm::ApplyGridSettingsRule() {
  const bool editable = GridSettingsEditable();
  // Refills only when all four fields are blank, so one typed value is enough to keep the record's
  // defaults from overwriting the user's entries.
  if (editable && along_metres.empty() && along_read_per_metre.empty() && across_metres.empty() &&
      across_read_per_metre.empty()) {
    FillGridSettings();
  } else if (!editable) {
    along_metres.clear();
    along_read_per_metre.clear();
    across_metres.clear();
    across_read_per_metre.clear();
  }
}

MeterImportEnables MeterImportForm::Enables() const {
  const InstrumentRecord& r = Record();
  const bool editable = GridSettingsEditable();
  // The mode counts only together with kRm15.
  const bool multi_depth = instrument == kRm15 && IsMultiDepthMode(multiplexer_mode);
  MeterImportEnables e;
  e.grids_choice = r.grids_mode != 0;
  e.readings_choice = r.readings_mode != 0;
  e.all_choice = r.all_mode != 0;
  e.grid_numbers = quantity == DownloadMode::Grids;
  e.reading_numbers = quantity == DownloadMode::Readings;
  e.along_metres = e.across_metres = editable;
  e.along_read_per_metre = editable && !multi_depth;
  // In a parallel mode the along value stays open to the user, but the across value, which
  // ChooseMultiplexerMode set to 1, is locked.
  e.across_read_per_metre = e.along_read_per_metre && (multiplexer_mode == 0 || instrument != kRm15);
  e.zero_point_drift = r.drift_supported != 0 && quantity == DownloadMode::Grids;
  e.multiplexer_mode = instrument == kRm15;
  e.split = !multi_depth;
  e.prefix = e.split && split;
  return e;
}

// Tests run in a fixed order and the first failure is returned with the field to correct; an empty
// result means the form can be accepted. Grid settings are tested only while editable, because
// otherwise they are blank and would fail.
MeterImportCheck MeterImportForm::Check(const ProjectFile& project) const {
  if (const std::string_view taken = CheckNewDocumentName(project, name); !taken.empty())
    return {taken, MeterImportField::Name};
  if (!IsValidDocumentName(name)) return {kInvalidNameMessage, MeterImportField::Name};
  if (quantity == DownloadMode::Grids && FieldInt(grid_quantity) < 1)
    return {kNoQuantityMessage, MeterImportField::GridQuantity};
  if (quantity == DownloadMode::Readings && FieldInt(reading_quantity) < 1)
    return {kNoQuantityMessage, MeterImportField::ReadingQuantity};
  if (GridSettingsEditable()) {
    if (!IsReadingsPerMetre(FieldInt(along_read_per_metre)))
      return {kReadingsPerMetreMessage, MeterImportField::AlongReadPerMetre};
    if (!IsReadingsPerMetre(FieldInt(across_read_per_metre)))
      return {kReadingsPerMetreMessage, MeterImportField::AcrossReadPerMetre};
    if (FieldInt(along_metres) < 1) return {kHorizontalMetresMessage, MeterImportField::AlongMetres};
    if (FieldInt(across_metres) < 1) return {kVerticalMetresMessage, MeterImportField::AcrossMetres};
  }
  const MeterImportEnables e = Enables();
  if (e.split && split && prefix.empty()) return {kNoPrefixMessage, MeterImportField::Prefix};
  if (instrument == kRm15 && IsParallelMode(multiplexer_mode)) {
    // Each pass of a parallel mode covers several lines, so the grid must hold a whole number of
    // passes: 1 reading per metre over 20 metres is 20 lines, which three at a time cannot divide,
    // while 21 would do.
    const int64_t lines = int64_t{FieldInt(across_read_per_metre)} * FieldInt(across_metres);
    if (lines % MultiplexerReadings(multiplexer_mode) != 0)
      return {kMultiplexerMessage, MeterImportField::MultiplexerMode};
  }
  return {};
}

MeterImportResult MeterImportForm::Result() const {
  MeterImportResult result;
  result.name = name;
  // The assignment copies the record into the result, and r refers to that copy, so the changes
  // below leave the form's own record alone.
  InstrumentRecord& r = result.instrument = Record();
  const bool editable = GridSettingsEditable();
  // Zeros stand for settings that do not apply. ComputeDownloadRange takes a width of 0 to mean
  // that the grid size is unknown.
  r.default_grid_width = editable ? FieldInt(along_metres) : 0;
  r.default_grid_height = editable ? FieldInt(across_metres) : 0;
  r.read_per_h_unit = editable ? FieldInt(along_read_per_metre) : 0;
  r.read_per_v_unit = editable ? FieldInt(across_read_per_metre) : 0;
  r.com_port = com_port_index + 1;
  r.baud_rate = baud;
  const MeterImportEnables e = Enables();
  // A tick that cannot be changed takes no part.
  r.zero_point_drift = e.zero_point_drift && zero_point_drift ? 1 : 0;
  r.multiplexer_mode = instrument == kRm15 ? multiplexer_mode : 0;
  result.quantity = quantity;
  if (quantity == DownloadMode::Grids) {
    result.count = FieldInt(grid_quantity);
    // A start that is blank, unreadable or below 1 becomes 1, whereas a bad quantity is left for
    // Check to refuse.
    result.start = std::max(1, FieldInt(grid_start));
  } else if (quantity == DownloadMode::Readings) {
    result.count = FieldInt(reading_quantity);
    result.start = std::max(1, FieldInt(reading_start));
  }
  result.split = e.split && split;
  result.prefix = result.split ? prefix : std::string();
  return result;
}

// ---------------------------------------------------------------- the range

int32_t DownloadRange::ReadingCount() const {
  // -1 means no limit and is passed on as such. Otherwise both ends are included, so 5 to 8 is
  // four readings.
  if (last_reading == -1) return -1;
  return last_reading - first_reading + 1;
}

DownloadRange ComputeDownloadRange(const InstrumentRecord& settings, DownloadMode quantity, int32_t count,
                                   int32_t start) {
  DownloadRange range;
  // Widened to 64 bits so that s + n - 1 cannot overflow before fits has judged it.
  const int64_t n = count, s = start;
  auto fits = [](int64_t v) { return v >= -1 && v <= ImportData::kMaxReadings; };
  if (quantity == DownloadMode::Grids) {
    const int64_t w = settings.default_grid_width, h = settings.default_grid_height;
    int64_t per_grid = 0;
    if (w != 0) {
      // A multi-depth grid ignores readings per metre and drift. Mode 7 on a 20 by 20 grid gives 3
      // x 400 = 1200.
      if (settings.type == kRm15 && IsMultiDepthMode(settings.multiplexer_mode))
        per_grid = int64_t{settings.multiplexer_mode - 4} * h * w;
      else
        per_grid =
            int64_t{settings.read_per_v_unit} * settings.read_per_h_unit * h * w + (settings.zero_point_drift ? 1 : 0);
      // Grids become reading numbers counted from 1. With 400 readings a grid, three grids from
      // grid 2 run from 401 to 1600; the extra drift reading makes it 401 a grid, so 402 to 1604.
      const int64_t first = per_grid * (s - 1) + 1, last = per_grid * (s + n - 1);
      range.valid = fits(per_grid) && fits(first) && fits(last);
      range.first_reading = range.valid ? static_cast<int32_t>(first) : 0;
      range.last_reading = range.valid ? static_cast<int32_t>(last) : 0;
    }
    range.readings_per_grid = fits(per_grid) ? static_cast<int32_t>(per_grid) : 0;
    // Grid numbers need their own test, because with a width of 0 the block above has checked
    // nothing.
    range.valid = range.valid && fits(s) && fits(s + n - 1);
    range.first_grid = start;
    range.last_grid = range.valid ? static_cast<int32_t>(s + n - 1) : 0;
  } else if (quantity == DownloadMode::Readings) {
    range.valid = fits(s + n - 1);
    range.first_reading = start;
    range.last_reading = range.valid ? static_cast<int32_t>(s + n - 1) : 0;
  }
  // Catches a quantity of 0 or less: none from 3 would end at 2, before it starts.
  if (range.last_reading < range.first_reading || range.last_grid < range.first_grid) range.valid = false;
  return range;
}

bool PrepareDownloadImport(ImportData& data, const InstrumentRecord& settings, const DownloadRange& range) {
  if (!range.valid) return false;
  // The user's numbers may ask for far more readings than an instrument will send; the store
  // grows as readings come, so only a reserve is made up front.
  constexpr int32_t kMostReserved = 1 << 20;
  const int32_t count = range.ReadingCount();
  // Only -1 may stand below 1 here, as the mark for no limit.
  if (count == 0 || count < -1) return false;
  // Asking for 5,000,000 readings reserves 1,048,576. The type, mode and pending capacity are set
  // only after this succeeds.
  if (!data.AllocateReadings(count == -1 ? -1 : std::min(count, kMostReserved))) return false;
  data.SetPendingCapacity(std::max(0, range.readings_per_grid));
  data.SetInstrumentType(settings.type);
  data.SetMultiplexerMode(settings.multiplexer_mode);
  return true;
}

}  // namespace tervalon
