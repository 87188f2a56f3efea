/*
 * Brings readings from outside into a data grid's empty cells. Text and Geoplot files are read
 * whole into StreamReadings and refused unless their item count equals the space given;
 * LayReadings then writes them along a walk. An import needs no such stream: ImportStartIndex
 * turns a position into an index and FillFromImport copies from there. XYZ readings go into a
 * scratch grid that is merged afterwards, while KeyboardWalk moves cell by cell. The walks share
 * state kept in the grid: the first NextInOrder call passes the order and later ones pass null to
 * continue, so two walks on one grid must not interleave.
 */
#include "core/gridedit/grid_fill.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>

#include "core/filters/filter_table.h"
#include "core/imports/import_split.h"
#include "core/model/doc_types.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {

// Returns false in every case, so a reader can set the failure and leave in one return statement.
bool Fail(ImportFailure& failure, std::string_view message, std::string detail) {
  failure.message = std::string(message);
  failure.general.clear();
  failure.detail = std::move(detail);
  return false;
}

std::string CountMessage(int64_t items, int64_t space) {
  return "Items in file (" + std::to_string(items) + ") does not match space in grid (" + std::to_string(space) + ")";
}

// unique_ptr calls its deleter for non-null pointers only, so the null File that OpenRegular gives
// on failure does not reach fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading (a folder, FIFO or device is refused, so reading cannot block).
File OpenRegular(const std::filesystem::path& file, std::string& cause) {
  std::error_code ec;
  // This check has to precede fopen, because opening a FIFO for reading can itself wait for a
  // writer. status follows symbolic links, so a link to a regular file is accepted.
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    cause = "the file does not exist";
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    cause = "not a regular file";
    return nullptr;
  }
  File f(std::fopen(file.c_str(), "rb"));
  if (!f) cause = "the file cannot be opened";
  return f;
}

// A plus sign, a comma and an exponent letter are separators here: "1,5" gives the two items 1 and
// 5, and so does "1e5".
bool IsItemChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'X' || c == 'x';
}

// Splits a text into items as it is read block by block; a run that reaches the end of a block
// goes on in the next one.
class ItemSplitter {
 public:
  // Calls `take(item)` for every item the block completes. False at a NUL byte.
  template <class Take>
  bool Feed(std::string_view block, Take&& take) {
    for (const char c : block) {
      if (c == '\0') return false;
      // Counted before the next character is looked at, so when Feed stops at a NUL, Line() names
      // the line holding it.
      if (c == '\n') ++line_;
      if (!IsItemChar(c)) {
        Flush(take);
        continue;
      }
      run_[length_++] = c;
      // Emptying the run as soon as it is full keeps length_ below kTextItemMax at every write
      // into run_. A run of 25 digits becomes an item of 20 and an item of 5.
      if (length_ == kTextItemMax) Flush(take);
    }
    return true;
  }
  // An empty run gives no item, so neighbouring separators produce nothing. The caller must flush
  // once more after the last block, or an item ending with the file is lost. The view passed to
  // take points into run_, which the next characters overwrite, so it must be used within the
  // call.
  template <class Take>
  void Flush(Take&& take) {
    if (length_ > 0) take(std::string_view(run_, length_));
    length_ = 0;
  }
  int64_t Line() const { return line_; }

 private:
  char run_[kTextItemMax];
  size_t length_ = 0;
  int64_t line_ = 1;
};

// Shifting the bytes together makes the result independent of the host's byte order: 00 00 80 3F
// becomes 0x3F800000, which is 1.0.
float FloatFromLittleEndian(const unsigned char* p) {
  const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return std::bit_cast<float>(bits);
}

// The reading of one Geoplot float: its text with one decimal through the conversion. A NaN or
// an infinity is no reading ("-inf" would otherwise read as the number 0).
DataPoint GeoplotReading(float f, const ImportRange& range) {
  if (!std::isfinite(f)) return DataPoint{0, kCellInvalid, 0};
  // The longest finite float has 39 digits before the point; with a sign, the point and one
  // decimal that is 42 characters, so 64 suffice and the conversion cannot run out of room. 12.34
  // becomes "12.3".
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed, 1);
  return ConvertReading(std::string_view(text, static_cast<size_t>(r.ptr - text)), nullptr, range);
}

// A multiple of 4, so a full block holds 16384 whole Geoplot floats and none is split between two
// blocks.
constexpr size_t kBlock = size_t{1} << 16;

// From the top left along x, all traverses the same way.
DataOrder TopLeftParallel(int16_t sensors) {
  DataOrder order;
  order.set = 1;
  order.start_point = kStartTopLeft;
  order.horizontal = 1;
  order.bi_directional = 0;
  order.sensors = sensors;
  return order;
}

}  // namespace

std::string TextCountMessage(int64_t items, int64_t space) {
  // Only the low 16 bits are shown: 70000 items against a space of 400 read as 4464 and 400.
  const auto short_items = static_cast<int16_t>(items);
  const auto short_space = static_cast<int16_t>(space);
  // Counts that differ but wrap to one 16-bit number are shown as they are.
  if (short_items == short_space) return CountMessage(items, space);
  return CountMessage(short_items, short_space);
}

std::string GeoplotCountMessage(int64_t items, int64_t space) {
  return CountMessage(items, space);
}

bool ReadTextReadings(const std::filesystem::path& file, int64_t space, const ImportRange& range, StreamReadings& out,
                      ImportFailure& failure) {
  // Cleared first, so nothing from an earlier load survives a refusal.
  out = {};
  failure = {};
  std::string cause;
  File f = OpenRegular(file, cause);
  if (!f) return Fail(failure, kFillReadMessage, file.string() + ": " + cause);
  ItemSplitter splitter;
  auto take = [&](std::string_view item) {
    // Readings beyond the space are only counted: the load is refused anyway.
    if (out.items++ < space) out.readings.push_back(ConvertReading(item, nullptr, range));
  };
  std::vector<char> block(kBlock);
  for (;;) {
    const size_t got = std::fread(block.data(), 1, block.size(), f.get());
    if (!splitter.Feed(std::string_view(block.data(), got), take)) {
      out = {};
      return Fail(failure, kFillReadMessage,
                  file.string() + ": line " + std::to_string(splitter.Line()) + ": not text (a NUL byte)");
    }
    // A short block means either the end of the file or a read error; ferror tells them apart
    // after the loop.
    if (got < block.size()) break;
  }
  splitter.Flush(take);
  // Tested before the count, so a read error is reported as such and not as a wrong number of
  // items.
  if (std::ferror(f.get())) {
    out = {};
    return Fail(failure, kFillReadMessage, file.string() + ": the file cannot be read");
  }
  // On a mismatch the readings are dropped but out.items keeps the count.
  if (out.items != space) {
    const int64_t items = out.items;
    out.readings.clear();
    return Fail(failure, TextCountMessage(items, space), file.string());
  }
  return true;
}

DataOrder GeoplotFillOrder() {
  return TopLeftParallel(1);
}

bool ReadGeoplotReadings(const std::filesystem::path& file, int64_t space, const ImportRange& range,
                         StreamReadings& out, ImportFailure& failure) {
  out = {};
  failure = {};
  std::string cause;
  File f = OpenRegular(file, cause);
  if (!f) return Fail(failure, kFillReadMessage, file.string() + ": " + cause);
  std::error_code ec;
  const uint64_t bytes = std::filesystem::file_size(file, ec);
  if (ec) return Fail(failure, kFillReadMessage, file.string() + ": the file cannot be read");
  // Integer division ignores one to three trailing bytes: 1602 bytes count as 400 items.
  out.items = static_cast<int64_t>(bytes / 4);
  // The count comes from the length alone, so nothing is read for a file that does not fit.
  if (out.items != space) return Fail(failure, GeoplotCountMessage(out.items, space), file.string());
  out.readings.reserve(static_cast<size_t>(out.items));
  std::vector<unsigned char> block(kBlock);
  while (static_cast<int64_t>(out.readings.size()) < out.items) {
    const int64_t left = out.items - static_cast<int64_t>(out.readings.size());
    // Takes a full block or what is left: 20000 floats are read as 65536 bytes and then 14464. At
    // least one float is wanted in each round, so the loop advances.
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, kBlock / 4)) * 4;
    if (std::fread(block.data(), 1, want, f.get()) != want) {
      out = {};
      return Fail(failure, kFillReadMessage, file.string() + ": the file ends early (it changed while read)");
    }
    for (size_t i = 0; i < want; i += 4)
      out.readings.push_back(GeoplotReading(FloatFromLittleEndian(block.data() + i), range));
  }
  return true;
}

int64_t LayReadings(DataGrid& grid, const DataOrder& order, std::span<const DataPoint> readings) {
  int64_t written = 0;
  int x = 0, y = 0;
  for (const DataPoint& p : readings) {
    // The order goes in only while nothing is written, which starts the walk; afterwards null
    // continues it. Passing the order again would start over.
    if (!grid.NextInOrder(written == 0 ? &order : nullptr, x, y, true)) break;
    // Positions of sensor groups past the edges take their reading into nothing.
    grid.SetValue(x, y, p.value, p.state);
    // A reading whose position lies past the edge is counted too, so the result is the number of
    // readings used up.
    ++written;
  }
  return written;
}

// ---------------------------------------------------------------- from an import

std::vector<std::string> ImportSourceNames(const ProjectFile& project) {
  std::vector<std::string> names;
  for (const DocList& d : project.Documents())
    if (d.type == kImport) names.push_back(d.name);
  return names;
}

bool ReadImportSource(const std::filesystem::path& file, ImportData& data, Prompter& prompter) {
  RecordingPrompter quiet;  // the reader's own words give way to this message
  ReadError error;
  if (ReadImportFile(file, data, quiet, nullptr, &error)) return true;
  // If the reader raised a message of its own, the detail of the last one explains the failure;
  // otherwise the detail is built from the ReadError.
  prompter.Message(kImportFileReadMessage, quiet.Entries().empty() ? ReadErrorDetail(file, error) : quiet.LastDetail());
  return false;
}

// On failure first is left as it was and message says why, so the caller must test the result
// before using first.
bool ImportStartIndex(const ImportData& data, const DataGrid& grid, const ImportPosition& position, int64_t& first,
                      std::string& message) {
  message.clear();
  const int64_t n = position.number;
  if (n < 1) {
    message = kInvalidStartMessage;
    return false;
  }
  const int64_t count = data.ReadingCount();
  if (position.kind == ImportPositionKind::kReading) {
    if (n > count) {
      message = kNotAvailableMessage;
      return false;
    }
    first = n - 1;
    return true;
  }
  const int64_t cells = int64_t{grid.Width()} * grid.Height();
  if (data.HeaderCount() == 0) {
    // Without headers the import is taken as consecutive grids of this size, and only whole ones
    // count: for 400 cells and 1000 readings, grid 2 starts at 400 and grid 3 is refused. Testing
    // cells first avoids a division by zero, and dividing instead of multiplying by n avoids
    // overflow for a huge number.
    if (cells < 1 || count / cells < n) {
      message = kNotAvailableMessage;
      return false;
    }
    first = cells * (n - 1);
    return true;
  }
  if (n > data.HeaderCount()) {
    message = kNotAvailableMessage;
    return false;
  }
  // The check against HeaderCount above keeps this index in range.
  const IDHeader& h = *data.Header(static_cast<int>(n - 1));
  if (h.width != grid.Width() || h.height != grid.Height()) {
    message = kWrongDimensionsMessage;
    return false;
  }
  // Blocks need not all be of one size: a block begins where its header says.
  if (h.start_pos < 0 || h.start_pos >= count) {
    message = kNotAvailableMessage;
    return false;
  }
  first = h.start_pos;
  return true;
}

DataOrder ImportSelectorOrder(const ImportData& data, const DataOrder& document_order) {
  DataOrder order = SelectorInitialOrder(document_order, 1, false);
  // Only the corner and the direction are replaced; the other settings stay as
  // SelectorInitialOrder gave them.
  if (data.InstrumentType() == 1) {
    order.start_point = kStartBottomLeft;
    order.horizontal = 1;
  }
  return order;
}

DataOrder ImportFillOrder(const ImportData& data, const DataOrder& chosen) {
  DataOrder order = chosen;
  order.set = 1;
  if (data.InstrumentType() != 1) return order;
  // Each corner moves a quarter turn clockwise. The order ImportSelectorOrder proposes, bottom
  // left along x, thus becomes top left along y. The turn must be applied once, to the order as
  // chosen, because a second pass would invert the direction back and move the corner again.
  static constexpr int16_t kTurnedStart[4] = {kStartTopRight, kStartBottomRight, kStartTopLeft, kStartBottomLeft};
  order.horizontal = order.horizontal ? 0 : 1;
  order.bi_directional = order.bi_directional ? 0 : 1;
  if (order.start_point >= 0 && order.start_point < 4) order.start_point = kTurnedStart[order.start_point];
  return order;
}

int64_t FillFromImport(DataGrid& grid, const DataOrder& order, const ImportData& data, int64_t first) {
  int64_t taken = 0;
  int x = 0, y = 0;
  for (int64_t j = first; j >= 0 && j < data.ReadingCount(); ++j) {
    const DataPoint* p = data.Reading(static_cast<int32_t>(j));
    // The missing reading is tested first, so the walk does not advance without a value to write.
    // Filled cells use up no reading: the next reading goes to the next empty cell.
    if (!p || !grid.NextInOrder(taken == 0 ? &order : nullptr, x, y, true)) break;
    grid.SetValue(x, y, p->value, p->state);
    ++taken;
  }
  return taken;
}

// ---------------------------------------------------------------- from an XYZ file

bool XyzMatchesGrid(const XyzSurvey& survey, const DataGrid& grid) {
  const int rx = survey.x.ReadingsPerMetre();
  const int ry = survey.y.ReadingsPerMetre();
  // The sampling rates must agree before the sizes are compared; an extent of 20 at 4 readings per
  // metre then needs 80 cells.
  return rx == grid.read_per_h_unit && ry == grid.read_per_v_unit &&
         survey.x.Extent() * grid.read_per_h_unit == grid.Width() &&
         survey.y.Extent() * grid.read_per_v_unit == grid.Height();
}

bool FillFromXyz(const std::filesystem::path& file, const XyzSurvey& survey, const XyzFillOptions& options,
                 const ImportRange& range, DataGrid& grid, int64_t& filled, ImportFailure& failure) {
  filled = 0;
  failure = {};
  // The reader writes every cell it finds; it writes into a copy so that cells holding readings
  // keep them and a failed read changes nothing.
  DataGrid placed;
  if (!placed.Allocate(grid.Width(), grid.Height()))
    return Fail(failure, kXyzFillMessage, file.string() + ": the grid has no cells");
  ImportFailure cause;
  if (!FillXyzGrid(file, survey, options, range, placed, cause))
    return Fail(failure, kXyzFillMessage, cause.detail.empty() ? file.string() : cause.detail);
  // placed was allocated with the grid's width and height, so one index means the same cell in
  // both spans.
  std::span<DataPoint> target = grid.Cells();
  std::span<const DataPoint> source = placed.Cells();
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i].state != kCellEmpty || source[i].state == kCellEmpty) continue;
    // Value and state alone are copied; anything else in the grid's cell stays.
    target[i].value = source[i].value;
    target[i].state = source[i].state;
    ++filled;
  }
  if (filled > 0) grid.colours_stale = 1;
  return true;
}

// ---------------------------------------------------------------- from the keyboard

DataOrder KeyboardOrder(const DataOrder& document_order) {
  return document_order.set ? document_order : TopLeftParallel(0);
}

bool KeyboardWalk::Step(bool first) {
  // Once ended, the walk stays ended until Start resets it, so further calls to Next leave the
  // grid's walk state alone.
  if (ended_) return false;
  int remaining = 1;
  if (!grid_.NextInOrder(first ? &order_ : nullptr, x_, y_, true, &remaining)) {
    ended_ = true;
    return false;
  }
  // An order with 0 sensors, as KeyboardOrder gives by default, counts as a single sensor here.
  remaining_ = order_.sensors < 2 ? remaining : 1;
  return true;
}

bool KeyboardWalk::Start() {
  ended_ = false;
  return Step(true);
}

bool KeyboardWalk::Next() {
  return Step(false);
}

// The walk must already stand on a cell, that is, Start must have succeeded; a count below 1
// writes nothing.
int64_t KeyboardWalk::FillInvalid(int64_t count) {
  int64_t made = 0;
  while (made < count && !ended_) {
    grid_.SetValue(x_, y_, 0, kCellInvalid);
    // Steps only between cells, so a count of 3 makes two steps and stays on the third cell; the
    // caller moves on with Next. If only two cells are left, the second step fails and the result
    // is 2.
    if (++made < count && !Step(false)) break;
  }
  return made;
}

KeyboardLine ParseKeyboardLine(std::string_view line, const ImportRange& range) {
  KeyboardLine k;
  // The carriage return is included so that lines ending in CR LF parse like others.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  const std::string quoted = "\"" + std::string(line) + "\"";
  if (line.empty()) {
    k.kind = KeyboardLine::Kind::kEmpty;
  } else if (line == "X" || line == "x") {
    k.kind = KeyboardLine::Kind::kInvalid;
  } else if (line.starts_with("X*") || line.starts_with("x*") || line.starts_with("fill ")) {
    const std::string_view n = line.substr(line.starts_with("fill ") ? 5 : 2);
    const auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), k.count);
    // The number must fill the rest of the line: "X*3a" and "X* 3" are refused, and "X*-2" parses
    // but fails the test against 1. The kind then remains kBad, its initial value.
    if (ec != std::errc() || ptr != n.data() + n.size() || k.count < 1) {
      k.cause = quoted + ": the number of invalid cells must be a whole number above 0";
    } else {
      k.kind = KeyboardLine::Kind::kInvalid;
    }
  } else if (const std::optional<int64_t> value = ParseReading(line); !value) {
    k.cause = quoted + " is not a reading, X, X*N or fill N";
  } else if (*value < int64_t{range.low} * 100 || *value > int64_t{range.high} * 100) {
    // The limits are whole units and the reading is in hundredths: with a high limit of 200, "200"
    // passes as 20000 and "200.01" is refused as 20001. Widening to 64 bits before multiplying
    // prevents overflow.
    k.cause =
        quoted + " lies outside the valid range " + std::to_string(range.low) + " to " + std::to_string(range.high);
  } else if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    // A project's valid range may be wider than a reading can hold.
    k.cause = quoted + " is larger than a reading can hold";
  } else {
    k.kind = KeyboardLine::Kind::kReading;
    // The branch above has already refused what 32 bits cannot hold, so the cast loses nothing.
    k.value = static_cast<int32_t>(*value);
  }
  return k;
}

}  // namespace tervalon
