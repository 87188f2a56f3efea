#include "core/imports/esri_grid.h"

#include <array>
#include <cmath>

#include "core/imports/grid_text_reader.h"
#include "core/imports/parallel_values.h"
#include "core/model/grid_limits.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr std::string_view kGridFailed = "Failed to create new data grid";

bool Fail(ImportFailure& failure, std::string_view message, std::string detail) {
  failure.message = std::string(message);
  failure.general = std::string(kEsriGeneralMessage);
  failure.detail = std::move(detail);
  return false;
}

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

// The header's keyword line: its keyword followed by a number.
struct HeaderLine {
  std::string_view line;
  size_t number = 0;  // line number for the detail
};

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

bool IsNumberStart(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

class EsriReader {
 public:
  EsriReader(const ImportContext& context, ImportFailure& failure) : context_(context), failure_(failure) {}

  bool Read(const std::filesystem::path& file, const CommandArgs& options, ImportOutput& out) {
    rule_.mode = DummyMode::kAllOfTheBelow;
    if (!TakeDummyRule(options, rule_, failure_)) return false;
    std::string name;
    if (!TakeImportName(context_.project, options, ImportNameFromFile(file), name, failure_)) {
      failure_.general = std::string(kEsriGeneralMessage);
      return false;
    }
    GridTextReader text;
    text_ = &text;
    file_ = file.string();
    if (!OpenAndReadHeader(file)) return false;

    const int64_t cells = int64_t{columns_} * rows_;
    if (!FitsGridLimits(columns_, rows_)) {
      return Fail(failure_, kGridFailed,
                  file_ + ": " + std::to_string(columns_) + " x " + std::to_string(rows_) + " cells are too many");
    }
    // Each value takes a character and a blank: a short file cannot justify the grid.
    if (text_->Remaining() + 1 < static_cast<uint64_t>(2 * cells)) {
      return Fail(failure_, kEsriDataSizeMessage,
                  file_ + ": " + std::to_string(text_->Remaining()) + " bytes after the header cannot hold " +
                      std::to_string(cells) + " values");
    }
    ImportedGrid imported;
    imported.name = std::move(name);
    if (!imported.grid.Allocate(columns_, rows_, per_metre_x_, per_metre_y_, false))
      return Fail(failure_, kGridFailed, file_ + ": no memory for the grid");
    if (!FillInParallel(imported.grid)) {
      // Read again one value at a time, to find what is wrong with the values and where.
      GridTextReader again;
      text_ = &again;
      if (!OpenAndReadHeader(file) || !Fill(imported.grid)) return false;
    }
    out.grids.push_back(std::move(imported));
    return true;
  }

 private:
  bool NextHeaderLine(std::string_view message, std::string_view& line) {
    const GridTextReader::Result r = text_->NextLine(kEsriMaxHeaderLine, line);
    if (r == GridTextReader::Result::kOk) return true;
    if (r == GridTextReader::Result::kEnd)
      return Fail(failure_, message, file_ + ": line " + std::to_string(text_->LineNumber()) + ": the file ends");
    return Fail(failure_, message, file_ + ": " + text_->Cause(r, kEsriMaxHeaderLine));
  }

  std::string At() const { return file_ + ": line " + std::to_string(text_->LineNumber()) + ": "; }

  // "ncols 20": the keyword, then a side of 1 to kEsriMaxSide.
  bool Side(std::string_view key, std::string_view expected, std::string_view invalid, int& side) {
    std::string_view line;
    if (!NextHeaderLine(expected, line)) return false;
    if (!StartsNoCase(line, key)) return Fail(failure_, expected, At() + "\"" + std::string(key) + "\" expected");
    const auto value = ValueAfter(line, key.size());
    const std::optional<int32_t> n = value ? ParseIntStrict(*value) : std::nullopt;
    if (!n || *n < 1 || *n > kEsriMaxSide)
      return Fail(failure_, invalid, At() + "a whole number from 1 to " + std::to_string(kEsriMaxSide) + " expected");
    side = *n;
    return true;
  }

  bool Keyword(std::string_view key, std::string_view message) {
    std::string_view line;
    if (!NextHeaderLine(message, line)) return false;
    if (!StartsNoCase(line, key)) return Fail(failure_, message, At() + "\"" + std::string(key) + "\" expected");
    return true;
  }

  // A cell size line ("cellsize", "dx" or "dy"): its readings per metre.
  bool CellSize(std::string_view line, size_t key_length, int& per_metre) {
    const auto value = ValueAfter(line, key_length);
    const std::optional<double> size = value ? ParseRealStrict(*value) : std::nullopt;
    if (!size) return Fail(failure_, kEsriCellsizeMessage, At() + "a cell size in metres expected");
    const std::optional<int> r = ReadingsPerMetre(*size);
    if (!r) {
      return Fail(failure_, kEsriCellSizeValueMessage,
                  At() + "a cell size of 1 m, 0.5 m, 0.25 m ... (1 / a whole number of readings per metre, at most " +
                      std::to_string(kEsriMaxReadingsPerMetre) + ") expected");
    }
    per_metre = *r;
    return true;
  }

  bool OpenAndReadHeader(const std::filesystem::path& file) {
    std::string cause;
    if (!text_->Open(file, cause)) return Fail(failure_, kEsriNotGridMessage, file_ + ": " + cause);
    return ReadHeader();
  }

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
      if (!StartsNoCase(line, "dy")) return Fail(failure_, kEsriCellsizeMessage, At() + "\"dy\" expected");
      if (!CellSize(line, 2, per_metre_y_)) return false;
    } else {
      return Fail(failure_, kEsriCellsizeMessage, At() + "\"cellsize\" expected");
    }

    // NODATA_value may be left out (no cell is then a no-data cell); the data begin straight away.
    const std::string_view next = text_->Peek(12);
    size_t blank = 0;
    while (blank < next.size() && (next[blank] == ' ' || next[blank] == '\t')) ++blank;
    if (blank < next.size() && IsNumberStart(next[blank]) && !StartsNoCase(next, "nodata_value")) return true;
    if (!NextHeaderLine(kEsriNodataMessage, line)) return false;
    if (!StartsNoCase(line, "nodata_value"))
      return Fail(failure_, kEsriNodataMessage, At() + "\"NODATA_value\" expected");
    const auto value = ValueAfter(line, 12);
    const std::optional<double> nodata = value ? ParseRealStrict(*value) : std::nullopt;
    if (!nodata) return Fail(failure_, kEsriNodataMessage, At() + "a number expected after NODATA_value");
    nodata_ = *nodata;
    nodata_hundredths_ = ReadingHundredths(*value);
    has_nodata_ = true;
    return true;
  }

  DataPoint Convert(std::string_view token) const {
    const std::optional<int64_t> h = ReadingHundredths(token);
    // A cell whose number is the no-data value is a dummy. The hundredths compare first: the
    // exact comparison runs only for cells that already come close.
    if (has_nodata_ && h && h == nodata_hundredths_) {
      const std::optional<double> v = ParseRealStrict(token);
      if (v && *v == nodata_) return DataPoint{0, kCellInvalid, 0};
    }
    return ConvertHundredths(h, &rule_, context_.range);
  }

  // The values over several threads, a large block of the file at a time; false when they are
  // not exactly one a cell or the text is damaged: the caller then reads them one by one.
  bool FillInParallel(DataGrid& grid) {
    const std::span<DataPoint> cells = grid.Cells();
    const auto store = [&](size_t i, std::string_view token) { cells[i] = Convert(token); };
    size_t index = 0;
    std::string_view block;
    for (;;) {
      const GridTextReader::Result r = text_->NextBlock(block);
      if (r == GridTextReader::Result::kEnd) break;
      size_t stored = 0;
      if (r != GridTextReader::Result::kOk || !StoreValuesInParallel(block, index, cells.size(), store, stored))
        return false;
      index += stored;
    }
    return index == cells.size();
  }

  bool Fill(DataGrid& grid) {
    const std::span<DataPoint> cells = grid.Cells();
    const size_t count = cells.size();
    size_t i = 0;
    std::string_view token;
    for (;;) {
      const GridTextReader::Result r = text_->NextToken(token);
      if (r == GridTextReader::Result::kEnd) break;
      if (r != GridTextReader::Result::kOk) {
        return Fail(failure_, kEsriDataSizeMessage, file_ + ": " + text_->Cause(r, GridTextReader::kMaxToken));
      }
      if (i == count) {
        return Fail(failure_, kEsriDataSizeMessage,
                    At() + "more values than " + std::to_string(columns_) + " x " + std::to_string(rows_));
      }
      cells[i++] = Convert(token);
    }
    if (i != count) {
      return Fail(failure_, kEsriDataSizeMessage,
                  file_ + ": " + std::to_string(i) + " values for " + std::to_string(columns_) + " x " +
                      std::to_string(rows_) + " cells");
    }
    return true;
  }

  const ImportContext& context_;
  ImportFailure& failure_;
  GridTextReader* text_ = nullptr;  // the reading of the file under way
  std::string file_;
  DummyRule rule_;
  int columns_ = 0;
  int rows_ = 0;
  int per_metre_x_ = 1;
  int per_metre_y_ = 1;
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
  out = {};
  failure = {};
  ImportOutput read;
  EsriReader reader(context, failure);
  if (!reader.Read(file, options, read)) return false;
  out = std::move(read);
  return true;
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
