/*
 * Turns a grid or composite text file into one data grid. ReadTerraSurveyorFile settles the kind
 * by extension and takes the grid's name, then a Reader goes over the lines once and hands each to
 * GridLine or CompositeLine. Both wait for their header items in a fixed order, kept in
 * HeaderState; the item that completes the size makes the grid, and readings before it are
 * refused. The first fault fills the shared ImportFailure and ends the read. The grid reaches the
 * output only once the closing tag has been met.
 */
#include "core/imports/terrasurveyor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "core/imports/grid_text_reader.h"
#include "core/model/grid_limits.h"
#include "core/model/read_error.h"

namespace tervalon {

namespace {

// Settled by the file's extension; it selects the line handler, the spellings of a separation
// accepted and the number of header items needed.
enum class Kind { kGrid, kComposite };

constexpr std::array<ImportFileFilter, 2> kFilters{{
    {"Grid Files (*.xgd)", "*.xgd"},
    {"Composite Files (*.xcp)", "*.xcp"},
}};

// The Dummy text and a reading's V text are held in buffers of this size.
constexpr size_t kMaxDummyText = 17;
constexpr size_t kMaxValueText = 16;

// A line of nothing but blanks comes back empty and so matches no tag. Trailing blanks stay.
std::string_view SkipBlanks(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

// substr stops at the end of a short line, which then compares unequal. Case counts.
bool Begins(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// ASCII only: the C library's classes follow the user's locale, which the desktop program sets.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == ':' || c == '-';
}

// The quoted value of attribute `name` (name="value" or name='value'), or none.
std::optional<std::string_view> Attribute(std::string_view line, std::string_view name) {
  // Goes on past hits that are not the attribute. In XYV X="1" Y="2" a search for X first hits the
  // element's own name, where no equals sign follows, and a search for Y hits it right after
  // another name character; both move on to the real attribute.
  for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
    if (at > 0 && IsNameChar(line[at - 1])) continue;  // the end of a longer name
    const size_t eq = at + name.size();
    if (eq + 1 >= line.size() || line[eq] != '=' || (line[eq + 1] != '"' && line[eq + 1] != '\'')) continue;
    // The value closes at the quote it was opened with, so the other kind may stand inside it. An
    // empty value is returned as an empty view, not as none.
    const size_t close = line.find(line[eq + 1], eq + 2);
    if (close == std::string_view::npos) return std::nullopt;
    return line.substr(eq + 2, close - eq - 2);
  }
  return std::nullopt;
}

// A whole number, optionally written with a decimal point and zeros ("20", "20.0").
bool WholeNumber(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  // from_chars takes no leading blank or plus sign and reports a number beyond 64 bits, so these
  // are refused. "20.50" stops at the 5 and is refused, "20." passes, and so does a minus sign,
  // which the callers must judge. `value` may have been written even when the result is false.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr == text.data()) return false;
  const char* p = ptr;
  if (p != end && *p == '.') {
    ++p;
    while (p != end && *p == '0') ++p;
  }
  return p == end;
}

// Readings per metre from a separation in metres.
int SeparationReadings(std::string_view text, Kind kind) {
  struct Row {
    std::string_view text;
    int readings;
    bool composite_only;
  };
  // Compared as text, so no rounding is involved: "0.25" gives 1 / 0.25 = 4. Rows marked true
  // count in a composite only, so "0.50" gives 2 there and 0 in a grid; 0 tells the caller that
  // the text is not accepted.
  static constexpr std::array<Row, 11> kRows{{
      {"1", 1, false},
      {"1.0", 1, false},
      {"0.5", 2, false},
      {"0.25", 4, false},
      {"0.125", 8, false},
      {"0.0625", 16, false},
      {"1.00", 1, true},
      {"1.000", 1, true},
      {"0.50", 2, true},
      {"0.500", 2, true},
      {"0.250", 4, true},
  }};
  for (const Row& r : kRows)
    if (r.text == text && (!r.composite_only || kind == Kind::kComposite)) return r.readings;
  return 0;
}

// What the header has told so far. Width and read_x come from the Interval attributes, height and
// read_y from the Traverse ones; a composite works its metres out from Cols and Rows.
struct HeaderState {
  Kind kind = Kind::kGrid;
  // Also the index of the awaited item in Read's tables: a grid is complete at 4, a composite at
  // 3.
  int step = 0;  // items of the header read so far
  int64_t width_m = 0;
  int64_t height_m = 0;
  int read_x = 0;
  int read_y = 0;
  DummyRule dummy;
  bool made = false;  // the grid exists
};

// Good for one file: the state and the row counter are not reset between reads. It keeps
// references to its arguments, which must outlive it.
class Reader {
 public:
  Reader(const std::filesystem::path& file, const ImportContext& context, ImportFailure& failure)
      : file_(file), context_(context), failure_(failure) {}

  bool Read(Kind kind, DataGrid& grid) {
    state_.kind = kind;
    GridTextReader lines;
    std::string cause;
    if (!lines.Open(file_, cause)) return Fail(cause);
    // Taken before the first line, because MakeGrid weighs the claimed grid against it.
    file_size_ = lines.FileSize();
    std::string_view raw;
    for (;;) {
      const auto result = lines.NextLine(kTerraSurveyorMaxLine, raw);
      if (result == GridTextReader::Result::kEnd) break;
      if (result != GridTextReader::Result::kOk) return Fail(lines.Cause(result, kTerraSurveyorMaxLine));
      // Set before the handlers run, because FailAt puts it in their messages.
      line_number_ = lines.LineNumber();
      const std::string_view line = SkipBlanks(raw);
      if (!(kind == Kind::kGrid ? GridLine(line, grid) : CompositeLine(line, grid))) return false;
    }
    // A file cut short is refused even if its readings were all there: at step 3 the message names
    // the closing Data tag. The test on `step` also keeps the index inside the table.
    if (state_.step < 4 && kind == Kind::kGrid) {
      static constexpr std::array<std::string_view, 4> kItems{"<Grid ver=\"1\">", "<GridInfo>", "<Data mode=\"XYV\">",
                                                              "</Data>"};
      return Fail("the file ends before " + std::string(kItems[static_cast<size_t>(state_.step)]));
    }
    if (state_.step < 3 && kind == Kind::kComposite) {
      static constexpr std::array<std::string_view, 3> kItems{"<GridInfo>", "<CompData>", "</Composite>"};
      return Fail("the file ends before " + std::string(kItems[static_cast<size_t>(state_.step)]));
    }
    return true;
  }

 private:
  bool Fail(const std::string& cause, bool at_line = false) {
    failure_.message = std::string(kTerraSurveyorErrorMessage);
    failure_.general.clear();
    failure_.detail = ReadErrorDetail(file_, ReadError{at_line ? line_number_ : 0, cause});
    return false;
  }
  bool FailAt(const std::string& cause) { return Fail(cause, true); }

  // Zero and negative sizes end here, which leaves MakeGrid only an upper bound to watch.
  bool PositiveAttribute(std::string_view line, std::string_view name, int64_t& value) {
    const auto text = Attribute(line, name);
    if (!text) return FailAt("no " + std::string(name));
    if (!WholeNumber(*text, value) || value <= 0)
      return FailAt(std::string(name) + " \"" + std::string(*text) + "\" is not a whole number above 0");
    return true;
  }

  // After true, `readings` lies between 1 and 16, so callers may divide by it.
  bool Separation(std::string_view line, std::string_view name, int& readings) {
    const auto text = Attribute(line, name);
    if (!text) return FailAt("no " + std::string(name));
    readings = SeparationReadings(*text, state_.kind);
    if (readings == 0) return FailAt(std::string(name) + " \"" + std::string(*text) + "\" is not a separation read");
    return true;
  }

  bool GridInfo(std::string_view line) {
    if (!Separation(line, "TraverseSep", state_.read_y) || !Separation(line, "IntervalSep", state_.read_x))
      return false;
    // A composite gives its size later, as counts of readings in CompData, so the lengths are not
    // asked of it.
    if (state_.kind == Kind::kGrid && (!PositiveAttribute(line, "TraverseLen", state_.height_m) ||
                                       !PositiveAttribute(line, "IntervalLen", state_.width_m)))
      return false;
    const auto dummy = Attribute(line, "Dummy");
    if (!dummy) return FailAt("no Dummy");
    if (dummy->size() > kMaxDummyText) return FailAt("Dummy longer than 17 characters");
    state_.dummy = TerraSurveyorDummyRule(*dummy);
    return true;
  }

  // Needs metres and readings per metre of both axes in `state_`. The size limit is tested before
  // columns and rows are multiplied or cast to int. As for the file's size, 2000 x 1000 readings
  // exceed the 1048576 sparse cells and need a file of at least 2000000 bytes, while 1000 x 1000
  // may come from a file of any size.
  bool MakeGrid(DataGrid& grid) {
    // A side longer in metres than a grid's side is too large at any sampling; taken so before
    // the products, which a claim of 10^18 m would overflow.
    const int64_t columns = state_.width_m > kMaxGridSide ? kMaxGridSide + 1 : state_.width_m * state_.read_x;
    const int64_t rows = state_.height_m > kMaxGridSide ? kMaxGridSide + 1 : state_.height_m * state_.read_y;
    const std::string size = std::to_string(state_.width_m) + " x " + std::to_string(state_.height_m) + " m at " +
                             std::to_string(state_.read_x) + " x " + std::to_string(state_.read_y) +
                             " readings per metre";
    if (!FitsGridLimits(columns, rows)) return FailAt("a grid of " + size + " is larger than a grid can be");
    // Nothing beyond what the file could fill: a short file claiming a huge grid is refused.
    if (columns * rows > kTerraSurveyorSparseCells && columns * rows > static_cast<int64_t>(file_size_))
      return FailAt("a grid of " + size + " is more than the file's " + std::to_string(file_size_) + " bytes can hold");
    if (!grid.Allocate(static_cast<int>(state_.width_m), static_cast<int>(state_.height_m), state_.read_x,
                       state_.read_y, true))
      return FailAt("no memory for a grid of " + size);
    state_.made = true;
    return true;
  }

  // The caller must have checked that the cell is inside the grid, since the casts to int rely on
  // it. The text is not refused here: ConvertReading settles its value and state, so the result is
  // always true.
  bool Store(DataGrid& grid, int64_t column, int64_t row, std::string_view text) {
    const DataPoint p = ConvertReading(text, &state_.dummy, context_.range);
    grid.SetValue(static_cast<int>(column), static_cast<int>(row), p.value, p.state);
    return true;
  }

  bool GridLine(std::string_view line, DataGrid& grid) {
    // One awaited item is tested per line. A line that is not that item breaks out to the reading
    // test below, and one that is neither is passed over, so unknown elements do not stop the
    // read.
    switch (state_.step) {
      case 0:
        if (!Begins(line, "<Grid")) break;
        if (line.find("ver=\"1\"") == std::string_view::npos) return FailAt("a <Grid> of another version than 1");
        state_.step = 1;
        return true;
      case 1:
        if (!Begins(line, "<GridInfo")) break;
        if (!GridInfo(line) || !MakeGrid(grid)) return false;
        state_.step = 2;
        return true;
      case 2:
        if (!Begins(line, "<Data ")) break;
        if (line.find("mode=\"XYV\"") == std::string_view::npos) return FailAt("<Data> is not of mode \"XYV\"");
        state_.step = 3;
        return true;
      case 3:
        if (!Begins(line, "</Data>")) break;
        state_.step = 4;
        return true;
      default:
        break;
    }
    if (!Begins(line, "<XYV ")) return true;
    if (!state_.made) return FailAt("a reading before <GridInfo>");
    const auto x = Attribute(line, "X");
    const auto y = Attribute(line, "Y");
    const auto v = Attribute(line, "V");
    if (!x || !y || !v) return FailAt("<XYV> without X, Y and V");
    int64_t column = 0;
    int64_t row = 0;
    if (!WholeNumber(*x, column) || !WholeNumber(*y, row))
      return FailAt("X \"" + std::string(*x) + "\" or Y \"" + std::string(*y) + "\" is not a whole number");
    // Clamped before the cast: an X of 4294967296 would become 0 as an int and land in the first
    // column, whereas INT_MAX and -1 stay outside.
    if (!grid.Contains(static_cast<int>(std::clamp<int64_t>(column, -1, INT_MAX)),
                       static_cast<int>(std::clamp<int64_t>(row, -1, INT_MAX))))
      return FailAt("X " + std::to_string(column) + ", Y " + std::to_string(row) + " outside the grid of " +
                    std::to_string(grid.Width()) + " x " + std::to_string(grid.Height()) + " readings");
    if (v->size() > kMaxValueText) return FailAt("V longer than 16 characters");
    return Store(grid, column, row, *v);
  }

  bool CompositeLine(std::string_view line, DataGrid& grid) {
    switch (state_.step) {
      case 0:
        if (!Begins(line, "<GridInfo ")) break;
        if (!GridInfo(line)) return false;
        state_.step = 1;
        return true;
      case 1: {
        if (!Begins(line, "<CompData ")) break;
        int64_t cols = 0;
        int64_t rows = 0;
        if (!PositiveAttribute(line, "Cols", cols) || !PositiveAttribute(line, "Rows", rows)) return false;
        // Allocate takes whole metres: 40 columns at 2 readings per metre make 20 m, while 41
        // would leave one over and are refused.
        if (cols % state_.read_x != 0 || rows % state_.read_y != 0)
          return FailAt("Cols " + std::to_string(cols) + " and Rows " + std::to_string(rows) +
                        " are not whole metres at the separations");
        state_.width_m = cols / state_.read_x;
        state_.height_m = rows / state_.read_y;
        if (!MakeGrid(grid)) return false;
        state_.step = 2;
        return true;
      }
      case 2:
        if (!Begins(line, "</Composite>")) break;
        state_.step = 3;
        return true;
      default:
        break;
    }
    if (!Begins(line, "<Row>")) return true;
    if (!state_.made) return FailAt("a row before <CompData>");
    // `row_` is the index of this row. Too many rows are an error; too few leave the remaining
    // cells as Allocate made them.
    if (row_ >= grid.Height()) return FailAt("more rows than the " + std::to_string(grid.Height()) + " of <CompData>");
    std::string_view rest = line.substr(5);
    // Without a closing tag on the line, the row runs to the end of the line.
    if (const size_t end = rest.find("</Row>"); end != std::string_view::npos) rest = rest.substr(0, end);
    int column = 0;
    while (!rest.empty()) {
      const size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      rest = rest.substr(start);
      // The last piece may have no blank after it; npos is then cut to the length.
      const size_t stop = std::min(rest.find_first_of(" \t"), rest.size());
      const std::string_view piece = rest.substr(0, stop);
      rest = rest.substr(stop);
      // Every piece is a column: skipping one would move every reading after it.
      const char c = piece.front();
      // Only the first character is looked at; the rest of the piece is for ConvertReading to
      // judge.
      if (!IsDigit(c) && c != '-' && c != '.' && c != 'D')
        return FailAt("\"" + std::string(piece.substr(0, 20)) + "\" is not a reading");
      if (column >= grid.Width())
        return FailAt("more readings than the " + std::to_string(grid.Width()) + " columns of <CompData>");
      Store(grid, column, row_, piece);
      ++column;
    }
    // Counted for an empty row too, so the rows after it keep their places.
    ++row_;
    return true;
  }

  const std::filesystem::path& file_;
  const ImportContext& context_;
  ImportFailure& failure_;
  HeaderState state_;
  uint64_t file_size_ = 0;
  size_t line_number_ = 0;
  int row_ = 0;  // the next composite row
};

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// The extension is tested first, so files of other kinds are not opened. After that one of the
// first 20 lines must begin with a known element; a line that cannot be read ends the look.
bool CanReadTerraSurveyor(const std::filesystem::path& file) {
  const std::string ext = LowerExtension(file);
  if (ext != ".xgd" && ext != ".xcp") return false;
  GridTextReader lines;
  std::string cause;
  if (!lines.Open(file, cause)) return false;
  std::string_view line;
  for (int i = 0; i < 20 && lines.NextLine(kTerraSurveyorMaxLine, line) == GridTextReader::Result::kOk; ++i) {
    line = SkipBlanks(line);
    if (Begins(line, "<Grid") || Begins(line, "<Composite")) return true;
  }
  return false;
}

}  // namespace

DummyRule TerraSurveyorDummyRule(std::string_view text) {
  // Read as a reading is read, so that the same text matches whatever its decimals: with no rule
  // and an unbounded range the conversion gives the number itself, except that it turns 2047.5
  // into a dummy, which the non-numeric-only rule keeps.
  static constexpr ImportRange kAnyValue{INT32_MIN / 100, INT32_MAX / 100};
  DummyRule rule;
  rule.mode = DummyMode::kNonNumericOnly;
  DataPoint p = ConvertReading(text, nullptr, kAnyValue);
  // "2047.5" comes out a dummy the first time and as 204750 hundredths the second, so it still
  // becomes the value to match.
  if (p.state != kCellValid) {
    p = ConvertReading(text, &rule, kAnyValue);
    if (p.state != kCellValid) return rule;  // a word: "D" readings are dummies anyway
  }
  if (p.value == 0) {
    rule.mode = DummyMode::kZero;  // the conversion never compares a zero with the other value
  } else {
    rule.mode = DummyMode::kOther;
    rule.other = p.value;
  }
  return rule;
}

bool ReadTerraSurveyorFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                           ImportOutput& out, ImportFailure& failure) {
  // Cleared first and filled last, so a failure leaves no grid in `out`.
  out = {};
  const std::string ext = LowerExtension(file);
  if (ext != ".xgd" && ext != ".xcp") {
    failure.message = std::string(kTerraSurveyorErrorMessage);
    failure.general.clear();
    failure.detail = file.filename().string() + ": neither a grid (.xgd) nor a composite (.xcp) file";
    return false;
  }
  ImportedGrid made;
  // The name is settled before the file is read, so a refused name costs no parsing. The callee
  // fills the failure, and the general text is added here.
  if (!TakeImportName(context.project, options, ImportNameFromFile(file), made.name, failure)) {
    failure.general = std::string(kTerraSurveyorErrorMessage);
    return false;
  }
  Reader reader(file, context, failure);
  if (!reader.Read(ext == ".xgd" ? Kind::kGrid : Kind::kComposite, made.grid)) return false;
  out.grids.push_back(std::move(made));
  return true;
}

const ImporterInfo& TerraSurveyorImporter() {
  // Built once, on the first call; the reference stays valid to the end of the program.
  static const ImporterInfo info{
      "terrasurveyor",
      "Import Terrasurveyor File",
      "TerraSurveyor grid (.xgd, one <XYV> reading a line) or composite (.xcp, one <Row> a line) file, made "
      "into one data grid of the size and separations its header gives; its Dummy value marks the dummies.",
      kFilters,
      "xcp",
      {},
      &CanReadTerraSurveyor,
      &ReadTerraSurveyorFile,
  };
  return info;
}

}  // namespace tervalon
