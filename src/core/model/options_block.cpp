/*
 * Holds, copies and stores the options block, and turns its grid defaults into cell counts.
 * Writing and reading of instrument records share one table that pairs a tag with a record field,
 * so both directions stay in step. Reading begins after the OPTIONS open line and hands each
 * MACHINEDATA section to ReadMachineData, which consumes it up to its close. Both readers store
 * values as they meet them, so a failed read leaves the earlier ones in place.
 */
#include "core/model/options_block.h"

#include <cstdint>
#include <string>

#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/tag_file.h"

namespace tervalon {

OptionsBlock::OptionsBlock() {
  for (int i = 0; i < kInstrumentCount; ++i) InitInstrument(instruments[i], i);
}

// The array needs no InitInstrument pass here because CopyFrom overwrites it whole; display
// settings other than the cell size keep their initial values.
OptionsBlock::OptionsBlock(const OptionsBlock& other) {
  CopyFrom(other);
}

OptionsBlock& OptionsBlock::operator=(const OptionsBlock& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Both copy operations go through this list, so a field added to the class is copied only once it
// is named here.
void OptionsBlock::CopyFrom(const OptionsBlock& o) {
  data_dp = o.data_dp;
  invalid_colour = o.invalid_colour;
  invalid_trans = o.invalid_trans;
  print_info = o.print_info;
  print_scale = o.print_scale;
  scale_dpi = o.scale_dpi;
  scale_inch = o.scale_inch;
  scale_mm = o.scale_mm;
  dist_tick = o.dist_tick;
  dist_tick_value = o.dist_tick_value;
  confirm_sheet_edits = o.confirm_sheet_edits;
  directory = o.directory;
  default_display.cell_size = o.default_display.cell_size;
  default_instrument = o.default_instrument;
  instruments = o.instruments;
}

namespace {
// Metres times readings per metre when it fits a grid side, else the built-in default grid.
int GridCells(int32_t metres, int32_t per_metre, int32_t builtin_metres, int32_t builtin_per_metre) {
  const int64_t cells = int64_t{metres} * per_metre;
  // For example, 20 metres at 4 readings gives 80 cells, while 200 at 200 gives 40000, above
  // 32767, and falls back to 20 * 1 = 20.
  if (cells >= 1 && cells <= kMaxGridSide) return static_cast<int>(cells);
  return builtin_metres * builtin_per_metre;
}
}  // namespace

int OptionsBlock::DefaultGridXCells() const {
  // A default-constructed record, separate from the instruments array, so values read from a
  // project cannot alter the fallback.
  static const InstrumentRecord builtin;
  return GridCells(GridDefaults().default_grid_width, GridDefaults().read_per_h_unit, builtin.default_grid_width,
                   builtin.read_per_h_unit);
}

int OptionsBlock::DefaultGridYCells() const {
  static const InstrumentRecord builtin;
  return GridCells(GridDefaults().default_grid_height, GridDefaults().read_per_v_unit, builtin.default_grid_height,
                   builtin.read_per_v_unit);
}

int FindInstrument(const OptionsBlock& options, std::string_view name) {
  for (int i = 0; i < kInstrumentCount; ++i) {
    const auto& r = options.instruments[i];
    // Both names of one record are tested before the next record, so a code name at a lower index
    // wins over a display name further on.
    if (r.display_name == name || r.code_name == name) return i;
  }
  return -1;
}

namespace {
// The readers return these as views; they refer to string literals, so they stay valid after the
// call.
constexpr std::string_view kInvalidMachine = "Invalid machine data";
constexpr std::string_view kMachineLoad = "Error loading machine data";
constexpr std::string_view kProjectRead = "Error reading project file";

// The stored integers of an instrument record, in the order they are written.
struct MachineTag {
  const char* tag;
  int32_t InstrumentRecord::*field;
};
// MACHINETYPE has to stay first: ReadMachineData rejects a section that starts with anything else.
constexpr MachineTag kMachineTags[] = {
    {"MACHINETYPE", &InstrumentRecord::type},
    {"DEFGRIDWIDTH", &InstrumentRecord::default_grid_width},
    {"DEFGRIDHEIGHT", &InstrumentRecord::default_grid_height},
    {"DEFREADPERHUNIT", &InstrumentRecord::read_per_h_unit},
    {"DEFREADPERVUNIT", &InstrumentRecord::read_per_v_unit},
    {"IMPRANGELOW", &InstrumentRecord::imp_range_low},
    {"IMPRANGEHIGH", &InstrumentRecord::imp_range_high},
    {"COMPORT", &InstrumentRecord::com_port},
    {"BAUDRATE", &InstrumentRecord::baud_rate},
    {"ZPD", &InstrumentRecord::zero_point_drift},
    {"RMMPMODE", &InstrumentRecord::multiplexer_mode},
};
}  // namespace

bool OptionsBlock::WriteOptionsSection(TagFile& f) const {
  bool ok = f.WriteSectionOpen("OPTIONS");
  // The call stands left of && so that each write is still attempted after a failure, while ok
  // remembers that one occurred.
  ok = f.WriteInt("DATADP", data_dp) && ok;
  ok = f.WriteInt("DEFCELLSIZE", default_display.cell_size) && ok;
  ok = f.WriteInt("INVALIDCOLOUR", invalid_colour) && ok;
  ok = f.WriteInt("INVALIDTRANS", invalid_trans) && ok;
  ok = f.WriteInt("DEFAULTMACHINE", default_instrument) && ok;
  // The array position is not written; on reading, the stored type alone decides which record a
  // section fills.
  for (const auto& r : instruments) {
    ok = f.WriteSectionOpen("MACHINEDATA") && ok;
    for (const auto& t : kMachineTags) ok = f.WriteInt(t.tag, r.*t.field) && ok;
    ok = f.WriteSectionClose("MACHINEDATA") && ok;
  }
  return f.WriteSectionClose("OPTIONS") && ok;
}

// A MACHINEDATA section whose MACHINETYPE is outside the table is read to its close and its
// values dropped, so an instrument added by a later program does not make the project unreadable.
std::string_view OptionsBlock::ReadMachineData(TagFile& f) {
  std::string name, value;
  // The type must come before the other values because it selects the record they go into.
  if (f.ReadTag(name, value) != TagKind::Element || name != "MACHINETYPE") return kInvalidMachine;
  const int32_t type = ParseInt(value);
  InstrumentRecord ignored;
  // Type 3 fills instruments[3]; type 12 is outside the nine records and fills the local one,
  // discarded on return.
  InstrumentRecord& target = (type >= 0 && type < kInstrumentCount) ? instruments[type] : ignored;
  target.type = type;
  for (;;) {
    switch (f.ReadTag(name, value)) {
      case TagKind::Element:
        // A name missing from the table matches nothing and is passed over; a field with no line
        // in the section keeps its present value.
        for (const auto& t : kMachineTags) {
          if (name == t.tag) target.*t.field = ParseInt(value);
        }
        target.type = type;  // the section's record stays the one its first line chose
        break;
      case TagKind::SectionOpen:
        break;
      case TagKind::SectionClose:
        return name == "MACHINEDATA" ? std::string_view() : kMachineLoad;
      default:
        return kMachineLoad;
    }
  }
}

std::string_view OptionsBlock::ReadOptionsSection(TagFile& f) {
  std::string name, value;
  for (;;) {
    switch (f.ReadTag(name, value)) {
      case TagKind::Element:
        if (name == "DATADP")
          data_dp = ParseInt(value);
        else if (name == "DEFCELLSIZE")
          default_display.cell_size = ParseInt16(value);
        else if (name == "INVALIDCOLOUR")
          invalid_colour = ParseInt(value);
        else if (name == "INVALIDTRANS")
          invalid_trans = ParseInt(value);
        else if (name == "DEFAULTMACHINE")
          default_instrument = ParseInt(value);
        // An unrecognised name is skipped here without an error, whereas ReadProjectBody fails on
        // an unknown element.
        break;
      case TagKind::SectionOpen:
        if (name == "MACHINEDATA") {
          // On success the MACHINEDATA close has already been consumed, so the loop goes on with
          // the next OPTIONS line; a failure message is passed up unchanged.
          if (auto msg = ReadMachineData(f); !msg.empty()) return msg;
        }
        break;
      case TagKind::SectionClose:
        return name == "OPTIONS" ? std::string_view() : kProjectRead;
      // Data lines, the document end and read errors all land here, so a file cut off inside the
      // section is reported as a failure.
      default:
        return kProjectRead;
    }
  }
}

}  // namespace tervalon
