/*
 * Turns the readings of one import, a single stream with optional block headers, into data grids
 * or into a smaller import. The grid path plans names, sizes and orders, then walks each grid's
 * cells to collect their readings; the multiplexer path checks the user's choice against the
 * source's setup and copies the ticked depths. Planning and building only read the project:
 * results gather in an ImportOutput, and CommitImport comes last. Planning must precede filling,
 * because a plan's first index and order decide which reading each cell receives.
 */
#include "core/imports/import_split.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "core/app/name_rules.h"
#include "core/model/doc_types.h"
#include "core/model/grid_limits.h"
#include "core/model/instrument.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr int32_t kTrCia = kTrSystems;
constexpr int32_t kEpe = kEpeRes;

// Headers are stored numbers: a file may claim grids far larger than its readings. Cells beyond
// twice the readings plus this slack (4 Mi cells, 48 MB) are refused rather than allocated.
constexpr int64_t kSplitCellSlack = int64_t{1} << 22;

// Takes 64 bits so that an oversized header value is held at the limit instead of wrapping when
// narrowed: 40000 becomes 32767, and -1 with `lo` 0 becomes 0.
int16_t Clamp16(int64_t v, int64_t lo) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, lo, 32767));
}

std::string NumberedName(std::string_view prefix, int number) {
  return std::string(prefix) + std::to_string(number);
}

// Whether a new grid may take `name`: not the project's, not a document's, not an earlier grid
// of this split, and no file already in the project folder (a stray file is not ours to replace).
bool NameTaken(const ProjectFile& project, const std::set<std::string>& planned, const std::string& name) {
  if (name == project.Name() || project.FindEntry(name) || planned.count(name)) return true;
  std::error_code ec;
  // Only a definite "not found" frees the name. symlink_status does not follow links, so a link
  // whose target is gone still counts as taken, and so does a path whose status cannot be read.
  return std::filesystem::symlink_status(project.DocumentPath(name, kGeoData), ec).type() !=
         std::filesystem::file_type::not_found;
}

// This grid's order: Grad601 and RM15 headers say how many sensors were read at each position.
DataOrder GridOrder(int32_t type, const DataOrder& chosen, const IDHeader* h) {
  DataOrder o = chosen;
  // Each grid starts with its own counter at 0, whatever the chosen order carried; without a
  // header the chosen sensor settings stay as they are.
  o.set = 1;
  o.sensor_counter = 0;
  if (!h) return o;
  if (type == kGrad601) {
    o.sensors = Clamp16(h->sensors, 1);
    o.sensor_spacing = Clamp16(h->sensor_spacing, 0);
    o.bi_directional = h->zigzag == 1 ? 1 : 0;
    // The corner overrides the chosen direction, by the same rule as in SelectorOrder.
    // PlanOrdinarySplit reads this value to decide whether width and height change places, so it
    // must be settled first.
    o.horizontal = (o.start_point == kStartTopLeft || o.start_point == kStartBottomRight) ? 1 : 0;
  } else if (type == kRm15) {
    o.sensors = Clamp16(h->sensors == 0 ? 1 : h->sensors, 1);
    o.sensor_spacing = Clamp16(h->sensor_spacing, 0);
  }
  return o;
}

}  // namespace

std::string GridsCreatedMessage(int grids) {
  return std::to_string(grids) + " Grids Created";
}

SplitOrderPreset SplitOrderPresetFor(const ImportData& data) {
  SplitOrderPreset p;
  const int32_t type = data.InstrumentType();
  if (type == kGrad601) p.fixed_pattern = true;
  // Only the first header is consulted. A count of 0 or 1 leaves the preset at one sensor, and a
  // larger one is capped at 32767, the same ceiling Clamp16 uses for the grid's order.
  if (const IDHeader* h = data.Header(0); h && h->sensors > 1) p.sensors = std::min<int32_t>(h->sensors, 32767);
  if (type == kTrCia) {
    p.order.set = 1;
    p.order.bi_directional = 1;
    p.order.horizontal = 0;
    p.order.start_point = kStartBottomLeft;
  } else if (type == kEpe) {
    p.order.set = 1;
    p.order.bi_directional = 0;
    p.order.horizontal = 0;
    p.order.start_point = kStartTopLeft;
    p.show_selector = false;
  }
  return p;
}

DataOrder SelectorOrder(DataOrder order, int sensors, bool fixed_pattern) {
  order.set = 1;
  if (sensors > 1 || fixed_pattern)
    order.horizontal = (order.start_point == kStartTopLeft || order.start_point == kStartBottomRight) ? 1 : 0;
  if (fixed_pattern) order.bi_directional = 1;
  return order;
}

DataOrder SelectorInitialOrder(const DataOrder& given, int sensors, bool fixed_pattern) {
  DataOrder o = given;
  // A given order survives only when it is set, there is one sensor and the pattern is free.
  // Otherwise just the corner and the two ticks are replaced; the other settings in `given` pass
  // through.
  if (!given.set || sensors > 1 || fixed_pattern) {
    o.start_point = kStartTopLeft;
    o.horizontal = 1;
    o.bi_directional = 1;
  }
  o.set = 1;
  return o;
}

int SplitGridCount(const ImportData& data, const ProjectFile& project) {
  if (data.HeaderCount() > 0) return data.HeaderCount();
  // Without headers the count rests on cells, not metres: a 20 x 20 default at 2 and 1 readings
  // per unit needs 800 readings, so 2000 readings give 2 grids and the last 400 go unused.
  const InstrumentRecord& d = project.Options().GridDefaults();
  const int64_t per_grid =
      int64_t{d.default_grid_height} * d.default_grid_width * d.read_per_h_unit * d.read_per_v_unit;
  // A default size of nothing (or less) fills no grid, rather than dividing by zero.
  if (per_grid <= 0) return 0;
  return static_cast<int>(data.ReadingCount() / per_grid);
}

int64_t SplitReadingIndex(int32_t instrument_type, const IDHeader* header, int64_t first, int64_t k) {
  if (instrument_type != kTrCia || !header || header->height <= 0) return first + k;
  // k is taken whole: cut to 16 bits, the cells from the 32768th on would take wrong readings.
  const int64_t height = header->height;
  // The stream is taken as rows of `width` readings, and the walk goes through it column by
  // column: c is the column, r the step within it. Even columns run from the last row back, odd
  // ones from the first row on. With width 3, height 4 and first 0, k = 0 to 3 give 9, 6, 3, 0 and
  // k = 4 to 7 give 1, 4, 7, 10.
  const int64_t c = k / height;
  const int64_t r = k % height;
  return first + c + int64_t{header->width} * ((c % 2 != 0) ? r : height - r - 1);
}

bool PlanOrdinarySplit(const ImportData& data, const ProjectFile& project, std::string_view prefix,
                       const DataOrder& order, std::vector<SplitGridPlan>& plans, ImportFailure& failure) {
  plans.clear();
  failure = {};
  const int grids = SplitGridCount(data, project);
  const int32_t type = data.InstrumentType();
  const InstrumentRecord& defaults = project.Options().GridDefaults();
  std::set<std::string> planned;
  int64_t total_cells = 0;
  // The limit covers all grids of the split together, so many modest headers are held to it as
  // well as one huge one: 1000 readings allow 2 * 1000 + 4194304 = 4196304 cells.
  const int64_t cell_limit = 2 * int64_t{data.ReadingCount()} + kSplitCellSlack;

  for (int g = 0; g < grids; ++g) {
    const IDHeader* h = data.HeaderCount() > 0 ? data.Header(g) : nullptr;
    SplitGridPlan p;
    p.order = GridOrder(type, order, h);

    int64_t columns = 0, rows = 0, rph = 1, rpv = 1;
    if (h) {
      // Sizes and reading densities must change places together. A header 40 wide and 20 high with
      // 2 and 1 readings per unit becomes, when turned, 20 columns by 40 rows with 1 and 2.
      const bool turned = p.order.horizontal == 0 || type == kTrCia;
      columns = turned ? h->height : h->width;
      rows = turned ? h->width : h->height;
      rph = turned ? h->read_per_v_unit : h->read_per_h_unit;
      rpv = turned ? h->read_per_h_unit : h->read_per_v_unit;
    } else {
      columns = int64_t{defaults.default_grid_width} * defaults.read_per_h_unit;
      rows = int64_t{defaults.default_grid_height} * defaults.read_per_v_unit;
      rph = defaults.read_per_h_unit;
      rpv = defaults.read_per_v_unit;
    }
    if (!FitsGridLimits(columns, rows)) {
      failure.message = "Failed to create new data grid";
      failure.detail = "grid " + std::to_string(g + 1) + ": " + std::to_string(columns) + " x " + std::to_string(rows) +
                       " cells is not a grid size";
      plans.clear();
      return false;
    }
    // Added up only after the size has passed FitsGridLimits, and before anything is allocated:
    // plans hold sizes, not cells.
    total_cells += columns * rows;
    if (total_cells > cell_limit) {
      failure.message = std::string(kSplitReadMessage);
      failure.detail = "the headers describe more than " + std::to_string(total_cells) + " cells for " +
                       std::to_string(data.ReadingCount()) + " readings";
      plans.clear();
      return false;
    }
    p.columns = static_cast<int>(columns);
    p.rows = static_cast<int>(rows);
    p.read_per_h_unit = Clamp16(rph, 1);
    p.read_per_v_unit = Clamp16(rpv, 1);
    // Without headers the grids lie back to back in the stream: with 800 cells each, the third (g
    // = 2) starts at reading 1600. The cell count here equals the divisor in SplitGridCount, so
    // the last grid still ends within the readings.
    p.first_index = h ? int64_t{h->start_pos} : columns * rows * g;

    if (grids == 1 && !NameTaken(project, planned, std::string(prefix)) &&
        !NameTaken(project, planned, NumberedName(prefix, 1))) {
      p.name = std::string(prefix);
    } else {
      // The search restarts at 1 for each grid and relies on `planned` to pass over names given
      // earlier in this split. With prefix "a", three grids and a2 already present, the names are
      // a1, a3 and a4.
      int number = 1;
      while (NameTaken(project, planned, NumberedName(prefix, number))) ++number;
      p.name = NumberedName(prefix, number);
    }
    planned.insert(p.name);
    plans.push_back(std::move(p));
  }
  return true;
}

void FillSplitGrid(const ImportData& data, const SplitGridPlan& plan, const IDHeader* header, DataGrid& grid) {
  if (!grid.Allocate(plan.columns, plan.rows, plan.read_per_h_unit, plan.read_per_v_unit, false)) return;
  const int64_t cells = int64_t{plan.columns} * plan.rows;
  const int32_t type = data.InstrumentType();
  int x = 0, y = 0;
  // k counts the cells walked, not the values stored. A cell skipped below still advances it, so
  // one missing reading leaves one gap and does not shift the readings after it.
  int64_t k = 0;
  // Each cell given is empty and taken once, so a walk that gives more cells than the grid has
  // is going round in circles: it ends there.
  for (bool more = grid.NextInOrder(&plan.order, x, y, true); more && grid.Contains(x, y) && k < cells;
       more = grid.NextInOrder(nullptr, x, y, true), ++k) {
    const int64_t index = SplitReadingIndex(type, header, plan.first_index, k);
    // Start positions come from headers and may point outside the stream; such cells stay empty,
    // and the walk goes on because later cells may fall inside it again.
    if (index < 0 || index >= data.ReadingCount()) continue;
    const DataPoint* reading = data.Reading(static_cast<int32_t>(index));
    if (!reading || (reading->state != kCellValid && reading->state != kCellInvalid)) continue;
    // An invalid reading keeps its state but is stored with value 0, so whatever number the import
    // held for it does not reach the grid.
    grid.SetValue(x, y, reading->state == kCellValid ? reading->value : 0, reading->state);
  }
}

bool BuildOrdinarySplit(const ImportData& data, const ProjectFile& project, std::string_view prefix,
                        const DataOrder& order, ImportOutput& out, ImportFailure& failure) {
  out = {};
  std::vector<SplitGridPlan> plans;
  if (!PlanOrdinarySplit(data, project, prefix, order, plans, failure)) return false;
  out.grids.reserve(plans.size());
  for (size_t g = 0; g < plans.size(); ++g) {
    ImportedGrid grid;
    grid.name = plans[g].name;
    grid.order = plans[g].order;
    // The header must be the one the plan was made from, since SplitReadingIndex takes its width
    // and height; plans and headers share the same index.
    FillSplitGrid(data, plans[g], data.HeaderCount() > 0 ? data.Header(static_cast<int>(g)) : nullptr, grid.grid);
    out.grids.push_back(std::move(grid));
  }
  return true;
}

bool RunOrdinarySplit(ProjectFile& project, const ImportData& data, std::string_view prefix, const DataOrder& order,
                      std::vector<std::string>& made, ImportFailure& failure) {
  made.clear();
  ImportOutput out;
  if (!BuildOrdinarySplit(data, project, prefix, order, out, failure)) return false;
  if (out.grids.empty()) return true;  // nothing to make: "0 Grids Created"
  return CommitImport(project, out, made, failure);
}

// ---------------------------------------------------------------- the multiplexer split

namespace {
int Depths(int32_t mode) {
  // Modes 6 to 20 give 2 to 16 depths. Any other mode is held at the nearer end, so a setup can be
  // worked out for every import; BuildMultiplexorImport is where other modes are refused.
  return std::clamp<int32_t>(mode - 4, 2, 16);
}
int TickedAmong(const MultiplexorChoice& choice, int depths) {
  // `depths` must not exceed 16, the size of the array. Ticks beyond the import's depths are not
  // counted.
  return static_cast<int>(std::count(choice.readings.begin(), choice.readings.begin() + depths, true));
}
}  // namespace

MultiplexorSetup MultiplexorSetupFor(const ImportData& data) {
  MultiplexorSetup s;
  s.depths = Depths(data.MultiplexerMode());
  if (const IDHeader* h = data.Header(0)) {
    s.readings_per_grid = int64_t{h->height} * h->width * s.depths;
    s.metres_along = h->width;
    s.metres_across = h->height;
    s.read_per_metre = h->read_per_h_unit;
    s.lines_per_metre = h->read_per_v_unit;
  }
  return s;
}

MultiplexorCheck CheckMultiplexorChoice(const ProjectFile& project, const MultiplexorSetup& setup,
                                        const MultiplexorChoice& choice) {
  if (std::string_view m = CheckNewDocumentName(project, choice.name); !m.empty()) return {m, MultiplexorField::Name};
  // The clamp keeps the count within the 16 ticks and the division below away from zero, whatever
  // setup the caller passes.
  const int n = TickedAmong(choice, std::clamp(setup.depths, 2, 16));
  if (n == 0) return {"You must select at least one reading for export", MultiplexorField::Readings};
  if (n > 6) return {"There is a maximum of 6 readings per layer only", MultiplexorField::Readings};
  // Each ticked depth fills cells of its own, so the entered grid must hold positions times ticks.
  // With 1600 readings per grid at 4 depths, 2 ticks want 2 * 1600 / 4 = 800 cells, as 20 x 20
  // metres at 2 readings and 1 line per metre provide.
  const int64_t wanted = int64_t{n} * setup.readings_per_grid / std::clamp(setup.depths, 2, 16);
  const int64_t entered =
      int64_t{choice.metres_along} * choice.metres_across * choice.read_per_metre * choice.lines_per_metre;
  // Sizes of nothing or below (two negatives make a positive product) describe no grid.
  const bool positive =
      choice.metres_along > 0 && choice.metres_across > 0 && choice.read_per_metre > 0 && choice.lines_per_metre > 0;
  if (!positive || wanted != entered)
    return {"Incorrect number of readings per grid selected", MultiplexorField::Sizes};
  return {};
}

bool BuildMultiplexorImport(const ImportData& source, const MultiplexorChoice& choice, ImportData& out,
                            ImportFailure& failure) {
  failure = {};
  // `out` is emptied before the source is read, so the two must be different objects.
  out.ClearImport();
  const auto fail = [&](std::string detail) {
    out.ClearImport();
    failure.message = std::string(kSplitCreateMessage);
    failure.detail = std::move(detail);
    return false;
  };
  if (!IsMultiDepthMode(source.MultiplexerMode())) return fail("the import was not taken in a MultiDepth mode");
  // Needs no clamp: the mode test above has already limited this to 2 to 16, which also keeps the
  // tick index below in range.
  const int depths = source.MultiplexerMode() - 4;
  const int n = TickedAmong(choice, depths);
  if (n < 1 || n > 6) return fail("1 to 6 readings must be chosen");
  // Room is made once, up front: 1600 readings at 4 depths with 2 ticked need 1600 / 4 * 2 = 800.
  const int64_t room = int64_t{source.ReadingCount() / depths} * n;
  if (room <= 0 || room > ImportData::kMaxReadings || !out.AllocateReadings(static_cast<int32_t>(room)))
    return fail("the import holds no reading to take");
  out.SetInstrumentType(source.InstrumentType());
  // 1 to 6 ticks give modes 0 to 5, which lie below the MultiDepth range, so this function refuses
  // its own result as a source.
  out.SetMultiplexerMode(n - 1);

  int32_t written = 0;
  const std::vector<IDHeader>& headers = source.Headers();
  for (size_t hi = 0; hi < headers.size(); ++hi) {
    const IDHeader& sh = headers[hi];
    IDHeader h;
    h.width =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{choice.metres_along} * choice.read_per_metre, 0, INT32_MAX));
    h.height =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{choice.metres_across} * choice.lines_per_metre, 0, INT32_MAX));
    h.read_per_h_unit = choice.read_per_metre;
    h.read_per_v_unit = choice.lines_per_metre;
    // The new block starts where writing has got to, so this must be set before the block's
    // readings are copied.
    h.start_pos = written;
    h.sensors = n;
    h.zigzag = 0;
    // Whole-number division: 2 lines per metre give 50, 3 give 33. The test avoids dividing by
    // zero.
    h.sensor_spacing = choice.lines_per_metre > 0 ? 100 / choice.lines_per_metre : 0;
    out.AddHeader(h);
    const int64_t begin = std::max<int64_t>(sh.start_pos, 0);
    // A block ends where the next begins: headers whose sizes overlap the next block would copy
    // the same readings again and again (a hundred headers, a hundred copies of the stream).
    int64_t end =
        std::min<int64_t>(int64_t{sh.start_pos} + int64_t{sh.height} * sh.width * depths, source.ReadingCount());
    // When the next header starts at or before this one, the range is empty: nothing is copied,
    // but the header added above stays, keeping one header per source header.
    if (hi + 1 < headers.size()) end = std::min<int64_t>(end, headers[hi + 1].start_pos);
    for (int64_t j = begin; j < end; ++j) {
      // The depth follows from the position in the whole stream, not in the block: at 4 depths,
      // reading 10 has remainder 2 and is taken when the third tick is set.
      if (!choice.readings[static_cast<size_t>(j % depths)]) continue;
      const DataPoint* r = source.Reading(static_cast<int32_t>(j));
      if (!r) continue;
      if (!out.SetReading(written, r->value, r->state)) return fail("too many readings");
      ++written;
    }
  }
  return true;
}

bool RunMultiplexorSplit(ProjectFile& project, const ImportData& source, const MultiplexorChoice& choice,
                         ImportFailure& failure) {
  ImportOutput out;
  out.import.emplace();
  out.import->name = choice.name;
  if (!BuildMultiplexorImport(source, choice, out.import->data, failure)) return false;
  std::vector<std::string> made;
  if (!CommitImport(project, out, made, failure)) {
    failure.message = std::string(kSplitCreateMessage);  // the detail says which step failed
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the import's summary

std::string ImportSummaryText(const ImportData& data, const InstrumentRecord& grid_defaults) {
  int64_t grids = data.HeaderCount();
  if (grids == 0) {
    // Counts cells of one metre and leaves out the readings per unit, so the figure can differ
    // from SplitGridCount: 1600 readings over a 20 x 20 default show 4 grids here, while 2
    // readings per unit along one axis would split into 2.
    const int64_t per_grid = int64_t{grid_defaults.default_grid_height} * grid_defaults.default_grid_width;
    grids = per_grid > 0 ? data.ReadingCount() / per_grid : 0;
  }
  return std::to_string(data.ReadingCount()) + " Imported Values (" + std::to_string(grids) + " grid" +
         (grids == 1 ? "" : "s") + ")";
}

// ---------------------------------------------------------------- the order as text

bool ParseOrderText(std::string_view text, DataOrder& order) {
  // Works on a copy, so a word that is not understood leaves the caller's order untouched, even
  // when earlier words were valid.
  DataOrder o = order;
  size_t pos = 0;
  while (pos <= text.size()) {
    // The last word has no comma and ends at the text's end; pos then becomes size + 1, which
    // stops the loop. Words may come in any sequence, and a later one of the same kind replaces an
    // earlier one.
    const size_t comma = std::min(text.find(',', pos), text.size());
    const std::string_view word = text.substr(pos, comma - pos);
    if (word == "x" || word == "y") {
      o.horizontal = word == "x";
    } else if (word == "zigzag" || word == "parallel") {
      o.bi_directional = word == "zigzag";
    } else if (!ParseStartCorner(word, o.start_point)) {
      return false;
    }
    pos = comma + 1;
  }
  o.set = 1;
  order = o;
  return true;
}

}  // namespace tervalon
