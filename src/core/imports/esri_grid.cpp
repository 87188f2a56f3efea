#include "core/imports/esri_grid.h"

#include <array>
#include <cmath>

#include "core/imports/grid_text_import.h"
#include "core/model/grid_limits.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsNoCase(std::string_view text, std::string_view key) {
  if (text.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (Lower(text[i]) != Lower(key[i])) return false;
  return true;
}

// The value after a keyword: at least one blank, then the rest.
std::optional<std::string_view> ValueAfter(std::string_view line, size_t keyword_length) {
  std::string_view rest = line.substr(keyword_length);
  if (rest.empty() || (rest[0] != ' ' && rest[0] != '\t')) return std::nullopt;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return rest;
}

// Readings per metre from a cell size in metres: 1 / size when that is a whole number (1 cm
// cells at most); nothing for a size above 1 m or between whole numbers of readings.
std::optional<int> ReadingsPerMetre(double cell_size) {
  if (!(cell_size > 0) || !std::isfinite(cell_size)) return std::nullopt;
  const double r = 1.0 / cell_size;
  const double whole = std::round(r);
  if (whole < 1 || whole > kEsriMaxReadingsPerMetre) return std::nullopt;
  if (std::fabs(r - whole) > 1e-6 * whole) return std::nullopt;
  return static_cast<int>(whole);
}

// [-]digits[.digits]: the common value, told apart without a full parse.
bool IsPlainNumber(std::string_view t) {
  size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  size_t digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  }
  return i == t.size() && digits > 0;
}

bool IsNumberStart(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

class EsriReader : public GridTextImport<EsriReader> {
 public:
  static constexpr std::string_view kNotGridMessage = kEsriNotGridMessage;
  static constexpr std::string_view kDataSizeMessage = kEsriDataSizeMessage;
  static constexpr std::string_view kGeneralMessage = kEsriGeneralMessage;
  static constexpr size_t kMaxHeaderLine = kEsriMaxHeaderLine;

  using GridTextImport::GridTextImport;

  bool ReadHeader() {
    if (!Side("ncols", kEsriNotGridMessage, kEsriColumnsMessage, columns_)) return false;
    if (!Side("nrows", kEsriRowsExpectedMessage, kEsriRowsMessage, rows_)) return false;
    if (!Keyword("xll", kEsriXllMessage) || !Keyword("yll", kEsriYllMessage)) return false;

    std::string_view line;
    if (!NextHeaderLine(kEsriCellsizeMessage, line)) return false;
    if (StartsNoCase(line, "cellsize")) {
      if (!CellSize(line, 8, per_metre_x_)) return false;
      per_metre_y_ = per_metre_x_;
    } else if (StartsNoCase(line, "dx")) {
      if (!CellSize(line, 2, per_metre_x_)) return false;
      if (!NextHeaderLine(kEsriCellsizeMessage, line)) return false;
      if (!StartsNoCase(line, "dy")) return Fail(kEsriCellsizeMessage, At() + "\"dy\" expected");
      if (!CellSize(line, 2, per_metre_y_)) return false;
    } else {
      return Fail(kEsriCellsizeMessage, At() + "\"cellsize\" expected");
    }

    // NODATA_value may be left out (no cell is then a no-data cell); the data begin straight away.
    const std::string_view next = text_->Peek(12);
    size_t blank = 0;
    while (blank < next.size() && (next[blank] == ' ' || next[blank] == '\t')) ++blank;
    if (blank < next.size() && IsNumberStart(next[blank])) return true;
    if (!NextHeaderLine(kEsriNodataMessage, line)) return false;
    if (!StartsNoCase(line, "nodata_value")) return Fail(kEsriNodataMessage, At() + "\"NODATA_value\" expected");
    const auto value = ValueAfter(line, 12);
    const std::optional<double> nodata = value ? ParseRealStrict(*value) : std::nullopt;
    if (!nodata) return Fail(kEsriNodataMessage, At() + "a number expected after NODATA_value");
    nodata_ = *nodata;
    nodata_hundredths_ = ReadingHundredths(*value);
    has_nodata_ = true;
    return true;
  }

  DataPoint Convert(std::string_view token) const {
    // A value that is no number ("1,5", "12abc") is a dummy: the conversion would pass over
    // the other characters and read 15 or 12.
    if (!IsPlainNumber(token) && !ParseRealStrict(token)) return DataPoint{0, kCellInvalid, 0};
    const std::optional<int64_t> h = ReadingHundredths(token);
    // A cell whose number is the no-data value is a dummy. The hundredths compare first: the
    // exact comparison runs only for cells that already come close.
    if (has_nodata_ && h && h == nodata_hundredths_) {
      const std::optional<double> v = ParseRealStrict(token);
      if (v && *v == nodata_) return DataPoint{0, kCellInvalid, 0};
    }
    return ConvertHundredths(h, &rule_, context_.range);
  }

  // Rows from the top, as the grid's.
  size_t CellOf(size_t i) const { return i; }

 private:
  // "ncols 20": the keyword, then a side of 1 to kEsriMaxSide.
  bool Side(std::string_view key, std::string_view expected, std::string_view invalid, int& side) {
    std::string_view line;
    if (!NextHeaderLine(expected, line)) return false;
    if (!StartsNoCase(line, key)) return Fail(expected, At() + "\"" + std::string(key) + "\" expected");
    const auto value = ValueAfter(line, key.size());
    const std::optional<int32_t> n = value ? ParseIntStrict(*value) : std::nullopt;
    if (!n || *n < 1 || *n > kEsriMaxSide)
      return Fail(invalid, At() + "a whole number from 1 to " + std::to_string(kEsriMaxSide) + " expected");
    side = *n;
    return true;
  }

  bool Keyword(std::string_view key, std::string_view message) {
    std::string_view line;
    if (!NextHeaderLine(message, line)) return false;
    if (!StartsNoCase(line, key)) return Fail(message, At() + "\"" + std::string(key) + "\" expected");
    return true;
  }

  // A cell size line ("cellsize", "dx" or "dy"): its readings per metre.
  bool CellSize(std::string_view line, size_t key_length, int& per_metre) {
    const auto value = ValueAfter(line, key_length);
    const std::optional<double> size = value ? ParseRealStrict(*value) : std::nullopt;
    if (!size) return Fail(kEsriCellsizeMessage, At() + "a cell size in metres expected");
    const std::optional<int> r = ReadingsPerMetre(*size);
    if (!r) {
      return Fail(kEsriCellSizeValueMessage,
                  At() + "a cell size of 1 m, 0.5 m, 0.25 m ... (1 / a whole number of readings per metre, at most " +
                      std::to_string(kEsriMaxReadingsPerMetre) + ") expected");
    }
    per_metre = *r;
    return true;
  }

  bool has_nodata_ = false;
  double nodata_ = 0;
  std::optional<int64_t> nodata_hundredths_;
};

bool CanReadEsri(const std::filesystem::path& file) {
  GridTextReader text;
  std::string cause;
  std::string_view line;
  return text.Open(file, cause) && text.NextLine(kEsriMaxHeaderLine, line) == GridTextReader::Result::kOk &&
         StartsNoCase(line, "ncols");
}

constexpr std::array<ImportFileFilter, 1> kEsriFilters{{{"ESRI ASCII Grid Files (*.asc)", "*.asc"}}};
constexpr std::array<CommandOption, 1> kEsriOptions{kDummyOption};

}  // namespace

bool ReadEsriGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                  ImportOutput& out, ImportFailure& failure) {
  return EsriReader::ReadFile(file, options, context, out, failure);
}

const ImporterInfo& EsriImporter() {
  static const ImporterInfo info{
      "esri",
      "Import ESRI ASCII Grid",
      "ESRI ASCII grid (ncols, nrows, xll..., yll..., cellsize or dx and dy, NODATA_value, then the rows from the "
      "top): one data grid of ncols x nrows cells at 1 / cellsize readings per metre; cells equal to NODATA_value "
      "are dummies.",
      kEsriFilters,
      "asc",
      kEsriOptions,
      &CanReadEsri,
      &ReadEsriGrid,
  };
  return info;
}

}  // namespace tervalon
