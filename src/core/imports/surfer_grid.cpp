#include "core/imports/surfer_grid.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/imports/grid_text_import.h"
#include "core/model/grid_limits.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr std::array<int, 5> kReadingsPerMetre{1, 2, 4, 8, 16};

// The blank-separated numbers of a header line; false unless there are exactly `want` of them,
// each a whole number (a sign is allowed: georeferenced grids have negative coordinates).
bool Numbers(std::string_view line, std::vector<double>& out, size_t want) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    const std::optional<double> v = ParseRealStrict(line.substr(i, j - i));
    if (!v) return false;
    out.push_back(*v);
    i = j;
  }
  return out.size() == want;
}

// A value times the scale as "%.2Lf" would write it, in hundredths; nothing for a number that
// cannot be written as one (infinity, NaN).
std::optional<int64_t> ScaledHundredths(double value, long double scale) {
  const long double v = static_cast<long double>(value) * scale * 100.0L;
  if (!std::isfinite(v)) return std::nullopt;
  if (v > 1e15L) return int64_t{1'000'000'000'000'000};
  if (v < -1e15L) return -int64_t{1'000'000'000'000'000};
  // printf rounds the exact value to nearest, ties to even: so does nearbyint in the default mode.
  return static_cast<int64_t>(std::nearbyint(v));
}

class SurferReader : public GridTextImport<SurferReader> {
 public:
  static constexpr std::string_view kNotGridMessage = kSurferNotGridMessage;
  static constexpr std::string_view kDataSizeMessage = kSurferDataSizeMessage;
  static constexpr std::string_view kGeneralMessage = kSurferGeneralMessage;
  static constexpr size_t kMaxHeaderLine = kSurferMaxHeaderLine;

  using GridTextImport::GridTextImport;

  bool ReadHeader() {
    std::string_view line;
    std::vector<double> n;
    if (!NextHeaderLine(kSurferNotGridMessage, line)) return false;
    if (!line.starts_with("DSAA")) return Fail(kSurferNotGridMessage, At() + "\"DSAA\" expected");

    // The y and z lines have no message of their own: the general one stands alone.
    const std::string_view general = kSurferGeneralMessage;
    if (!NextHeaderLine(kSurferSizeMessage, line)) return false;
    if (!Numbers(line, n, 2) || n[0] != std::floor(n[0]) || n[1] != std::floor(n[1]) || n[0] < 1 || n[1] < 1 ||
        n[0] > kMaxGridSide || n[1] > kMaxGridSide) {
      return Fail(kSurferSizeMessage,
                  At() + "nx and ny, whole numbers from 1 to " + std::to_string(kMaxGridSide) + ", expected");
    }
    const auto nx = static_cast<long long>(n[0]);
    const auto ny = static_cast<long long>(n[1]);
    SurferAxis x;
    SurferAxis y;

    if (!NextHeaderLine(kSurferXExtentMessage, line)) return false;
    if (!Numbers(line, n, 2) || !SurferAxisOf(nx, n[0], n[1], x)) {
      return Fail(kSurferXExtentMessage,
                  At() +
                      "xlo and xhi a whole number of metres apart, with nx or nx - 1 nodes at 1, 2, 4, 8 or 16 a "
                      "metre, expected");
    }
    if (!NextHeaderLine(general, line)) return false;
    if (!Numbers(line, n, 2) || !SurferAxisOf(ny, n[0], n[1], y)) {
      return Fail(general,
                  At() +
                      "ylo and yhi a whole number of metres apart, with ny or ny - 1 nodes at 1, 2, 4, 8 or 16 a "
                      "metre, expected");
    }
    if (!NextHeaderLine(general, line)) return false;
    if (!Numbers(line, n, 2)) return Fail(general, At() + "zlo and zhi expected");
    scale_ = SurferZScale(n[0], n[1], context_.range);
    columns_ = x.cells;
    rows_ = y.cells;
    per_metre_x_ = x.readings_per_metre;
    per_metre_y_ = y.readings_per_metre;
    return true;
  }

  DataPoint Convert(std::string_view token) const {
    double v = 0;
    const char* end = token.data() + token.size();
    // A leading '+' is a sign Surfer writers use; from_chars does not take it.
    const char* begin = token.data() + (token.size() > 1 && token[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end) return DataPoint{0, kCellInvalid, 0};
    return ConvertHundredths(ScaledHundredths(v, scale_), &rule_, context_.range);
  }

  // Value i of the file is node i % nx of row i / nx counted from the lowest y: the first row
  // read is the bottom row of the grid.
  size_t CellOf(size_t i) const {
    const auto width = static_cast<size_t>(columns_);
    return (static_cast<size_t>(rows_) - 1 - i / width) * width + i % width;
  }

 private:
  long double scale_ = 1;
};

bool CanReadSurfer(const std::filesystem::path& file) {
  GridTextReader text;
  std::string cause;
  std::string_view line;
  return text.Open(file, cause) && text.NextLine(kSurferMaxHeaderLine, line) == GridTextReader::Result::kOk &&
         line.starts_with("DSAA");
}

constexpr std::array<ImportFileFilter, 1> kSurferFilters{{{"Surfer ASCII Grid Files (*.grd)", "*.grd"}}};
constexpr std::array<CommandOption, 1> kSurferOptions{kDummyOption};

}  // namespace

double SurferZScale(double zlo, double zhi, const ImportRange& range) {
  const double top = std::floor(zhi);
  const long double high = 100.0L * range.high;
  // Below a whole unit (and for a range that ends at or below zero) there is no power of ten to
  // look for: the values stay as they are.
  if (!(top >= 1) || !std::isfinite(top) || high <= 0) return 1;
  long double b = static_cast<long double>(top) * 100;
  long double scale = 1;
  while (10 * b < high) {
    b *= 10;
    scale *= 10;
  }
  while (b > high) {
    b = std::floor(b / 10);
    scale /= 10;
  }
  // Scaling up must not carry the lowest values out of the range.
  const double bottom = std::floor(zlo);
  if (std::isfinite(bottom)) {
    const long double low = 100.0L * range.low;
    while (scale > 1 && static_cast<long double>(bottom) * 100 * scale < low) scale /= 10;
  }
  return static_cast<double>(scale);
}

bool SurferAxisOf(long long nodes, double lo, double hi, SurferAxis& axis) {
  if (nodes < 1 || nodes > kMaxGridSide || !std::isfinite(lo) || !std::isfinite(hi)) return false;
  const double extent = std::floor((hi - lo) * 100 + 0.00001);
  if (!(extent >= 0) || extent > 1e12) return false;
  const auto e = static_cast<long long>(extent);  // hundredths
  const auto take = [&](int r) {
    axis.cells = static_cast<int>(nodes);
    axis.readings_per_metre = r;
    return true;
  };
  if (e % 100 == 0) {
    const long long m = e / 100;
    for (int r : kReadingsPerMetre)
      if (nodes == m * r) return take(r);
    // Node-registered: one node more than the metres hold, kept as a last column (or row).
    for (int r : kReadingsPerMetre)
      if (nodes - 1 == m * r) return take(r);
  }
  // Nodes exactly 1 / r apart over an extent that is not whole metres (cell centres of a
  // raster written as nodes, 0.25 to 19.75 at 2 a metre).
  for (int r : kReadingsPerMetre)
    if (nodes > 1 && (nodes - 1) * 100 == e * r) return take(r);
  return false;
}

bool ReadSurferGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                    ImportOutput& out, ImportFailure& failure) {
  return SurferReader::ReadFile(file, options, context, out, failure);
}

const ImporterInfo& SurferImporter() {
  static const ImporterInfo info{
      "surfer",
      "Import Surfer ASCII Grid",
      "Surfer ASCII grid (DSAA, nx ny, xlo xhi, ylo yhi, zlo zhi, then nx values a row from the lowest y up): one "
      "data grid of nx x ny cells, every node kept, at the 1, 2, 4, 8 or 16 readings per metre the extents give; "
      "values are scaled by a power of ten when zhi is far below the import range.",
      kSurferFilters,
      "grd",
      kSurferOptions,
      &CanReadSurfer,
      &ReadSurferGrid,
  };
  return info;
}

}  // namespace tervalon
