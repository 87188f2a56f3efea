/*
 * Turns text lines of x, y and value into one grid by reading the file twice. SurveyXyzFile
 * gathers the whole-metre extents, the distinct hundredths of a metre on each axis and the kinds
 * of value met. ReadXyzFile settles the dummy rule and origin from that, checks the size,
 * allocates the grid and has FillXyzGrid read the file again, with XyzCell mapping positions to
 * cells. The survey is the state both passes share, and its fraction lists must be sorted before a
 * position is looked up.
 */
#include "core/imports/xyz_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/imports/import_lines.h"
#include "core/model/grid_limits.h"
#include "core/model/numbers.h"

namespace tervalon {

namespace {

// Whole-metre parts beyond this are held here; any grid that far out is refused by its size.
constexpr int64_t kWholeCap = int64_t{1} << 40;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

void SetFailure(ImportFailure& failure, std::string_view message, std::string detail, std::string_view general = {}) {
  failure.message = std::string(message);
  failure.general = std::string(general);
  failure.detail = std::move(detail);
}

std::string FileDetail(const std::filesystem::path& file, const std::string& cause) {
  return file.filename().string() + ": " + cause;
}

// After the coordinates: blanks, then at most one "," or ";" with blanks around it (files written
// with separators would otherwise lose every value).
size_t SkipToValue(std::string_view line, size_t pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos < line.size() && (line[pos] == ',' || line[pos] == ';')) {
    ++pos;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
  }
  return pos;
}

// The value's text: up to the next blank or separator.
std::string_view ValueToken(std::string_view line, size_t pos) {
  size_t end = pos;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != ',' && line[end] != ';') ++end;
  // Empty when pos already stands on a separator: in 1,2,,5 SkipToValue takes one comma after the
  // 2 and stops at the next.
  return line.substr(pos, end - pos);
}

bool StartsNumber(char c) {
  return IsDigit(c) || c == '-' || c == '.';
}

// Adds the fraction to the axis's list; false when the list is full.
bool NoteFraction(XyzAxis& axis, int fraction) {
  if (std::find(axis.fractions.begin(), axis.fractions.end(), fraction) != axis.fractions.end()) return true;
  // Only new fractions are refused; the survey then drops their line, while lines with known
  // fractions still count.
  if (axis.fractions.size() == kXyzMaxFractions) return false;
  axis.fractions.push_back(fraction);
  return true;
}

// Sets the flags ProposedMode chooses from. The token must not be empty, since its first character
// is read unchecked.
void ClassifyValue(std::string_view token, XyzSurvey& survey) {
  const char c = token.front();
  if (c == 'X' || c == 'x') {
    survey.dummy_mark_seen = true;
    return;
  }
  if (!StartsNumber(c)) {
    survey.non_numeric_seen = true;
    return;
  }
  double v = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // 1e999 comes back as an error, but -inf parses successfully, hence the separate test for
  // finiteness.
  if (ec != std::errc() || !std::isfinite(v)) {
    survey.non_numeric_seen = true;
    return;
  }
  (void)ptr;
  // Floor puts 0.004 in the zero class but -0.004 at -1, among the negatives; 2047.5 gives 204750.
  const double hundredths = std::floor(v * 100.0);
  if (hundredths == 0) {
    survey.zero_seen = true;
  } else if (hundredths < 0) {
    survey.negative_seen = true;
  } else if (hundredths == 204750) {
    survey.geoplot_seen = true;
  }
}

// Numbers the readings along an axis: whole metres times readings per metre, plus the fraction's
// rank in the sorted list. With fractions 0, 25, 50 and 75, position 3.50 is 3 * 4 + 2 = 14, and
// -0.25, held as metre -1 and fraction 75, is -4 + 3 = -1. The index means nothing when found is
// false.
int64_t AxisIndex(const XyzAxis& axis, const XyzPosition& c, bool& found) {
  const auto it = std::lower_bound(axis.fractions.begin(), axis.fractions.end(), c.fraction);
  found = it != axis.fractions.end() && *it == c.fraction;
  return c.whole * axis.ReadingsPerMetre() + (it - axis.fractions.begin());
}

std::string_view OriginName(PointOrigin origin) {
  return origin == PointOrigin::kTopLeft ? "top-left" : "bottom-left";
}

constexpr std::array<CommandOption, 2> kXyzOptions{{kOriginOption, kDummyOption}};

constexpr std::array<ImportFileFilter, 4> kXyzFilters{{
    {"Text Files (*.txt)", "*.txt"},
    {"Text Files (*.dat)", "*.dat"},
    {"Text Files (*.xyz)", "*.xyz"},
    {"All Files (*.*)", "*.*"},
}};

// One line with two positions and something after them, among the first 20, is enough; header
// lines before it are passed over. The end of the file or a line the reader rejects stops the
// search.
bool CanReadXyz(const std::filesystem::path& file) {
  ImportLineReader reader(kXyzMaxLine);
  std::string cause;
  if (!reader.Open(file, cause)) return false;
  std::string_view line;
  for (int i = 0; i < 20 && reader.Next(line) == ImportLineReader::Result::kLine; ++i) {
    size_t pos = 0;
    XyzPosition x, y;
    if (!ReadXyzPosition(line, pos, x) || !ReadXyzPosition(line, pos, y)) continue;
    if (SkipToValue(line, pos) < line.size()) return true;
  }
  return false;
}

}  // namespace

// Counts the distinct fractions, however they are spaced: 25 and 75 give 2. Other counts, an empty
// list included, give -1, which callers must test before multiplying.
int XyzAxis::ReadingsPerMetre() const {
  const size_t n = fractions.size();
  return n == 1 || n == 2 || n == 4 || n == 8 || n == 16 || n == 32 ? static_cast<int>(n) : -1;
}

// The order of the tests is the priority. Zeros are proposed as dummies only when no negative was
// seen, because in data running through zero a 0 may well be a reading.
DummyMode XyzSurvey::ProposedMode() const {
  if (geoplot_seen) return DummyMode::kGeoplot;
  if (non_numeric_seen || dummy_mark_seen) return DummyMode::kNonNumericOnly;
  if (zero_seen && !negative_seen) return DummyMode::kZero;
  return DummyMode::kAllOfTheBelow;
}

// Reads the next number from pos on, passing over other characters, and leaves pos just behind it
// so that calls can be chained for x, y and the value. Decimals are cut to hundredths, not
// rounded: 12.349 gives whole 12 and fraction 34. On false, c is untouched.
bool ReadXyzPosition(std::string_view line, size_t& pos, XyzPosition& c) {
  while (pos < line.size() && !IsDigit(line[pos]) && line[pos] != '.') ++pos;
  if (pos >= line.size()) return false;
  // The sign is kept: a survey laid out around a base point has positions on both sides of it.
  const bool negative = pos > 0 && line[pos - 1] == '-';
  int64_t whole = 0;
  while (pos < line.size() && IsDigit(line[pos])) {
    // Capping at each digit keeps the multiplication from overflowing, however long the number is.
    whole = std::min(whole * 10 + (line[pos] - '0'), kWholeCap);
    ++pos;
  }
  int fraction = 0;
  if (pos < line.size() && line[pos] == '.') {
    ++pos;
    for (int weight : {10, 1}) {
      if (pos < line.size() && IsDigit(line[pos])) {
        fraction += weight * (line[pos] - '0');
        ++pos;
      }
    }
    while (pos < line.size() && IsDigit(line[pos])) ++pos;
  }
  if (negative) {
    // Whole metres are floors, so -0.25 lies in metre -1 at 0.75 of its way.
    if (fraction == 0) {
      whole = -whole;
    } else {
      whole = -whole - 1;
      fraction = 100 - fraction;
    }
  }
  c.whole = whole;
  c.fraction = fraction;
  return true;
}

// The first pass. Lines lacking a position or a value leave the extents alone, but a line the
// reader rejects fails the whole file. The survey is ready for XyzCell only after true is
// returned.
bool SurveyXyzFile(const std::filesystem::path& file, XyzSurvey& survey, ImportFailure& failure) {
  survey = {};
  ImportLineReader reader(kXyzMaxLine);
  std::string cause;
  if (!reader.Open(file, cause)) {
    SetFailure(failure, kXyzReadErrorMessage, FileDetail(file, cause), kXyzNotValidMessage);
    return false;
  }
  bool any = false;
  std::string_view line;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == ImportLineReader::Result::kEnd) break;
    if (result != ImportLineReader::Result::kLine) {
      SetFailure(failure, kXyzNotValidMessage, FileDetail(file, reader.Cause(result)));
      return false;
    }
    size_t pos = 0;
    XyzPosition x, y;
    if (!ReadXyzPosition(line, pos, x)) continue;
    if (!NoteFraction(survey.x, x.fraction)) continue;
    if (!ReadXyzPosition(line, pos, y)) continue;
    if (!NoteFraction(survey.y, y.fraction)) continue;
    pos = SkipToValue(line, pos);
    if (pos >= line.size()) continue;
    // Seeding from the first counted line keeps metre 0 out of the extents of a survey that runs,
    // say, from 500 to 520.
    if (!any) {
      survey.x.smallest = survey.x.largest = x.whole;
      survey.y.smallest = survey.y.largest = y.whole;
      any = true;
    }
    survey.x.smallest = std::min(survey.x.smallest, x.whole);
    survey.x.largest = std::max(survey.x.largest, x.whole);
    survey.y.smallest = std::min(survey.y.smallest, y.whole);
    survey.y.largest = std::max(survey.y.largest, y.whole);
    const std::string_view token = ValueToken(line, pos);
    // After a doubled separator the token is empty, but pos is still inside the line, so the rest
    // of it gives ClassifyValue the non-empty text it needs.
    ClassifyValue(token.empty() ? line.substr(pos) : token, survey);
    ++survey.lines;
  }
  if (!any) {
    SetFailure(failure, kXyzNotValidMessage, FileDetail(file, "no line holds an x, a y and a value"));
    return false;
  }
  // AxisIndex uses a binary search and takes the place in the list as the rank, so both lists must
  // ascend.
  std::sort(survey.x.fractions.begin(), survey.x.fractions.end());
  std::sort(survey.y.fractions.begin(), survey.y.fractions.end());
  return true;
}

// False when an axis has no usable count or the fraction was not surveyed. The cell is not checked
// against the grid; that is left to the caller.
bool XyzCell(const XyzSurvey& survey, PointOrigin origin, const XyzPosition& x, const XyzPosition& y, int64_t& column,
             int64_t& row) {
  const int rx = survey.x.ReadingsPerMetre();
  const int ry = survey.y.ReadingsPerMetre();
  if (rx < 1 || ry < 1) return false;
  bool found_x = false, found_y = false;
  const int64_t xi = AxisIndex(survey.x, x, found_x);
  const int64_t yi = AxisIndex(survey.y, y, found_y);
  if (!found_x || !found_y) return false;
  column = xi - survey.x.smallest * rx;
  // A bottom-left origin turns y over: with smallest 0, an extent of 10 and 2 readings per metre,
  // yi 0 lands in row 19 and yi 19 in row 0.
  row = origin == PointOrigin::kTopLeft ? yi - survey.y.smallest * ry
                                        : (survey.y.smallest + survey.y.Extent()) * ry - yi - 1;
  return true;
}

// The second pass, into a grid already allocated for this survey. Cells no line reaches stay as
// allocated, and where two readings share a cell the later one overwrites the earlier.
bool FillXyzGrid(const std::filesystem::path& file, const XyzSurvey& survey, const XyzFillOptions& options,
                 const ImportRange& range, DataGrid& grid, ImportFailure& failure) {
  ImportLineReader reader(kXyzMaxLine);
  std::string cause;
  if (!reader.Open(file, cause)) {
    SetFailure(failure, kXyzReadErrorMessage, FileDetail(file, cause));
    return false;
  }
  std::string_view line;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == ImportLineReader::Result::kEnd) break;
    if (result != ImportLineReader::Result::kLine) {
      SetFailure(failure, kXyzReadErrorMessage, FileDetail(file, reader.Cause(result)));
      return false;
    }
    size_t pos = 0;
    XyzPosition x, y;
    if (!ReadXyzPosition(line, pos, x) || !ReadXyzPosition(line, pos, y)) continue;
    int64_t column = 0, row = 0;
    if (!XyzCell(survey, options.origin, x, y, column, row)) continue;
    // Lines without a value get this far although the survey left them out of its extents, so
    // their cell can lie outside the grid.
    if (column < 0 || row < 0 || column >= grid.Width() || row >= grid.Height()) continue;
    DataPoint* cell = grid.PointAt(static_cast<int>(column), static_cast<int>(row));
    pos = SkipToValue(line, pos);
    const std::string_view token = ValueToken(line, pos);
    if (!token.empty() && StartsNumber(token.front())) {
      const DataPoint p = ConvertReading(token, &options.rule, range);
      cell->value = p.value;
      cell->state = p.state;
    } else if (token.size() <= 1) {
      // A lone mark (or nothing) after the position is a dummy.
      cell->value = 0;
      cell->state = kCellInvalid;
    }
  }
  grid.colours_stale = 1;
  return true;
}

// Without the option, origin keeps the value the caller gave it.
bool TakeOrigin(const CommandArgs& options, PointOrigin& origin, ImportFailure& failure) {
  const std::string* text = FindArg(options, kOriginOption.name);
  if (!text) return true;
  for (PointOrigin o : {PointOrigin::kTopLeft, PointOrigin::kBottomLeft}) {
    if (*text == OriginName(o)) {
      origin = o;
      return true;
    }
  }
  SetFailure(failure, "Invalid origin", "--origin " + *text + ": top-left or bottom-left expected");
  return false;
}

void PutOrigin(PointOrigin origin, CommandArgs& options) {
  options.emplace_back(std::string(kOriginOption.name), std::string(OriginName(origin)));
}

void PutDummyRule(const DummyRule& rule, CommandArgs& options) {
  std::string value;
  switch (rule.mode) {
    case DummyMode::kAllOfTheBelow:
      value = "all";
      break;
    case DummyMode::kNonNumericOnly:
      value = "non-numeric";
      break;
    case DummyMode::kZero:
      value = "zero";
      break;
    case DummyMode::kGeoplot:
      value = "geoplot";
      break;
    case DummyMode::kOther:
      value = "other:" + FormatHundredths(rule.other);
      break;
  }
  options.emplace_back(std::string(kDummyOption.name), value);
}

std::string PointGridRefusal(int64_t columns, int64_t rows, int64_t readings) {
  // Sizes held in place of ones too large to count exactly.
  constexpr int64_t kFarBeyond = int64_t{1} << 40;
  auto count = [](int64_t n) { return n >= kFarBeyond ? std::string("over a thousand million") : std::to_string(n); };
  const std::string cells = count(columns) + " x " + count(rows) + " cells";
  // Tested first, so that the product below is formed only for sides a grid can hold.
  if (!FitsGridLimits(columns, rows))
    return "the positions span " + cells + ", more than a grid can hold (" + std::to_string(kMaxGridSide) +
           " a side, " + std::to_string(kMaxGridCells) + " in all)";
  const int64_t n = columns * rows;
  // Smaller grids pass however few their readings; larger ones need roughly one reading per
  // kPointCellsPerReading cells.
  if (n > kPointSparseCells && n / kPointCellsPerReading > readings)
    return "the positions span " + cells + " for " + std::to_string(readings) +
           " readings; a coordinate far from the others?";
  return {};
}

// Parses a plain decimal into hundredths. A second point, a third decimal or any other character
// gives nullopt, as does text without digits.
std::optional<int32_t> OtherDummyValue(std::string_view text, const ImportRange& range) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int64_t v = 0;
  int decimals = -1;  // none yet: no "." seen
  bool digits = false;
  for (const char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (IsDigit(c) && decimals < 2) {
      // The cap leaves room for the two multiplications by 10 that may follow.
      v = std::min<int64_t>(v * 10 + (c - '0'), int64_t{1} << 50);
      digits = true;
      if (decimals >= 0) ++decimals;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // Fills up to two decimals: 12.5 was gathered as 125 and becomes 1250, while 12 becomes 1200.
  for (int d = std::max(decimals, 0); d < 2; ++d) v *= 10;
  if (negative) v = -v;
  // Drops digits until the value fits the range: with a high of 3000, 9999 is 999900 hundredths
  // and shrinks to 99990, that is 999.9.
  while (v < int64_t{100} * range.low || v > int64_t{100} * range.high) {
    // Zero cannot shrink further, so a range that excludes it would keep the loop running forever.
    if (v == 0) break;
    v /= 10;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Empties out first and adds the grid only once each step has succeeded, so a failed import leaves
// no partial grid there.
bool ReadXyzFile(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                 ImportOutput& out, ImportFailure& failure) {
  out = {};
  XyzSurvey survey;
  if (!SurveyXyzFile(file, survey, failure)) return false;
  XyzFillOptions fill;
  // Set before TakeDummyRule, so that the proposal stands unless the options say otherwise.
  fill.rule.mode = survey.ProposedMode();
  if (!TakeOrigin(options, fill.origin, failure) || !TakeDummyRule(options, fill.rule, failure)) return false;
  const int rx = survey.x.ReadingsPerMetre();
  const int ry = survey.y.ReadingsPerMetre();
  if (rx < 1 || ry < 1) {
    SetFailure(
        failure, kXyzBadReadingsMessage,
        FileDetail(file, std::to_string(survey.x.fractions.size()) + " distinct positions within a metre along x, " +
                             std::to_string(survey.y.fractions.size()) + " along y (1, 2, 4, 8, 16 or 32 expected)"));
    return false;
  }
  ImportedGrid made;
  if (!TakeImportName(context.project, options, ImportNameFromFile(file), made.name, failure)) return false;
  // A stray huge coordinate must not make a huge grid.
  const int64_t columns = survey.x.Extent() * rx;
  const int64_t rows = survey.y.Extent() * ry;
  if (const std::string why = PointGridRefusal(columns, rows, survey.lines); !why.empty()) {
    SetFailure(failure, kCreateGridFailedMessage,
               FileDetail(file, "x " + std::to_string(survey.x.smallest) + " to " + std::to_string(survey.x.largest) +
                                    " m, y " + std::to_string(survey.y.smallest) + " to " +
                                    std::to_string(survey.y.largest) + " m: " + why));
    return false;
  }
  // The casts to int come after the size check; as rx and ry are at least 1, an extent in metres
  // never exceeds its count of cells.
  if (!made.grid.Allocate(static_cast<int>(survey.x.Extent()), static_cast<int>(survey.y.Extent()), rx, ry, true)) {
    SetFailure(failure, kCreateGridFailedMessage,
               FileDetail(file, "no memory for " + std::to_string(columns) + " x " + std::to_string(rows) + " cells"));
    return false;
  }
  if (!FillXyzGrid(file, survey, fill, context.range, made.grid, failure)) return false;
  out.grids.push_back(std::move(made));
  return true;
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const ImporterInfo& XyzImporter() {
  static const ImporterInfo info{
      "xyz",
      "Easy XYZ Import Into New File",
      "XYZ text: one reading a line, its x and y in metres and its value (separated by blanks, or by one comma or "
      "semicolon); the grid's size and readings per metre come from the positions themselves. The dummy rule "
      "proposed from the values is the default.",
      kXyzFilters,
      "txt",
      kXyzOptions,
      &CanReadXyz,
      &ReadXyzFile,
  };
  return info;
}

}  // namespace tervalon
