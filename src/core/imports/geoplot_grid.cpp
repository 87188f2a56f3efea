/*
 * Imports one grid from a data file and the header file beside it. The data file's ending picks a
 * layout that says which header lines count. GeoplotHeaderPath finds the header, ReadHeader turns
 * it into a walking order, a size and readings per metre, and FillFromData walks the new grid in
 * that order, placing one float a cell. ReadGeoplotGrid runs these steps and makes the grid only
 * after the header's cell count matches the data file's length. The grid joins the output last, so
 * a failed import leaves the output empty.
 */
#include "core/imports/geoplot_grid.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/app/name_rules.h"
#include "core/imports/import_lines.h"
#include "core/model/grid_limits.h"
#include "core/model/project_file.h"

namespace tervalon {

namespace {

constexpr std::string_view kGridFailed = "Failed to create new data grid";

// Returns false so that a caller can fail in one statement. The general text is cleared, so
// nothing set earlier stays beside the new message.
bool Fail(ImportFailure& failure, std::string_view message, std::string detail) {
  failure.message = std::string(message);
  failure.general.clear();
  failure.detail = std::move(detail);
  return false;
}

// Changes only a to z, whatever the locale. Other bytes, such as those of accented letters in
// UTF-8, stay as they are, so names that differ in the case of such letters do not match.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Which header lines (counted from 0) hold what.
struct HeaderLayout {
  // Set for composites, whose sizes and intervals ReadHeader takes in the order given, whatever
  // the walking letter.
  bool composite = false;
  int direction = 0;
  int size1 = 0;
  int size2 = 0;
  int interval1 = 0;
  // Must be the highest index of the layout, because ReadHeader stops after this line.
  int interval2 = 0;
  std::string_view header_extension;
};

// Counted from 0, so the direction of a .GRD header stands on its sixth line and the last interval
// on its twelfth.
constexpr HeaderLayout kGridLayout{false, 5, 7, 8, 10, 11, ".GRD"};
constexpr HeaderLayout kCompositeLayout{true, 4, 5, 6, 7, 8, ".CMD"};

// The result points at one of the constants above and is null for any other ending. Case does not
// matter: "a.dat" and "A.DAT" get the same layout.
const HeaderLayout* LayoutOf(const std::filesystem::path& data_file) {
  const std::string ext = Upper(data_file.extension().string());
  if (ext == ".DAT") return &kGridLayout;
  if (ext == ".CMP") return &kCompositeLayout;
  return nullptr;
}

// "30": the second character a digit, the number from there on at least 1; what follows the
// digits may be a unit or a quote but no further number.
std::optional<int> SizeOf(std::string_view line) {
  if (line.size() < 2 || line[1] < '0' || line[1] > '9') return std::nullopt;
  size_t i = 1;
  int64_t n = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    n = n * 10 + (line[i] - '0');
    // Checked after each digit, so a long run of digits is refused long before n could overflow.
    if (n > kMaxGridSide) return std::nullopt;
  }
  // A fraction is refused rather than cut off: after the digits of "20.5" the point ends the parse
  // with nothing.
  for (; i < line.size(); ++i)
    if ((line[i] >= '0' && line[i] <= '9') || line[i] == '.') return std::nullopt;
  if (n < 1) return std::nullopt;
  return static_cast<int>(n);
}

// Gives readings per metre, the inverse of the spacing: "0.25 m" gives 4. The text must start the
// line, but more may follow it. No entry is the beginning of another, so their order does not
// matter.
std::optional<int> IntervalOf(std::string_view line) {
  static constexpr std::array<std::pair<std::string_view, int>, 8> kIntervals{{
      {"1 m", 1},
      {"1.0 m", 1},
      {".5 m", 2},
      {"0.5 m", 2},
      {".25 m", 4},
      {"0.25 m", 4},
      {".125 m", 8},
      {"0.125 m", 8},
  }};
  for (const auto& [text, r] : kIntervals)
    if (line.starts_with(text)) return r;
  return std::nullopt;
}

struct GeoplotHeader {
  DataOrder order;
  int width = 0;  // metres
  int height = 0;
  // 1, 2, 4 or 8, as IntervalOf gives them.
  int per_metre_x = 0;
  int per_metre_y = 0;
};

// Reads the five items; false (with the cause) when a line fails its check or the file ends first.
bool ReadHeader(const std::filesystem::path& header_file, const HeaderLayout& layout, GeoplotHeader& h,
                std::string& cause, bool& opened) {
  ImportLineReader reader(kGeoplotMaxHeaderLine);
  // Passed back so that the caller can tell a header that would not open from one with bad
  // content.
  opened = reader.Open(header_file, cause);
  if (!opened) return false;
  int size1 = 0, size2 = 0, interval1 = 0, interval2 = 0;
  bool have_direction = false;
  std::string_view line;
  // Lines the layout does not use are read too, to keep the count. A read that gives no line fails
  // the header even there, while anything after the second interval is never looked at.
  for (int index = 0; index <= layout.interval2; ++index) {
    const ImportLineReader::Result r = reader.Next(line);
    if (r == ImportLineReader::Result::kEnd) {
      cause = "the header ends at line " + std::to_string(index) + " of " + std::to_string(layout.interval2 + 1);
      return false;
    }
    if (r != ImportLineReader::Result::kLine) {
      cause = reader.Cause(r);
      return false;
    }
    const std::string at = "line " + std::to_string(index + 1) + ": ";
    if (index == layout.direction) {
      // The letter is the second character, and a third must follow it.
      if (line.size() <= 2) {
        cause = at + "a walking direction (E, N, W or S) expected";
        return false;
      }
      h.order = DataOrder{};
      h.order.set = 1;
      h.order.bi_directional = 0;
      h.order.sensors = 1;
      // N and S walk along y, W and E along x; each letter also fixes the corner where the walk
      // begins.
      switch (line[1]) {
        case 'N':
          h.order.start_point = kStartBottomLeft;
          h.order.horizontal = 0;
          break;
        case 'W':
          h.order.start_point = kStartBottomRight;
          h.order.horizontal = 1;
          break;
        case 'S':
          h.order.start_point = kStartTopRight;
          h.order.horizontal = 0;
          break;
        default:  // "E" and any other letter
          h.order.start_point = kStartTopLeft;
          h.order.horizontal = 1;
          break;
      }
      have_direction = true;
    } else if (index == layout.size1 || index == layout.size2) {
      const std::optional<int> n = SizeOf(line);
      if (!n) {
        cause = at + "a size in metres from 1 to " + std::to_string(kMaxGridSide) + " expected";
        return false;
      }
      (index == layout.size1 ? size1 : size2) = *n;
    } else if (index == layout.interval1 || index == layout.interval2) {
      const std::optional<int> r = IntervalOf(line);
      if (!r) {
        cause = at + "a reading interval of 1 m, 0.5 m, 0.25 m or 0.125 m expected";
        return false;
      }
      (index == layout.interval1 ? interval1 : interval2) = *r;
    }
  }
  if (!have_direction) {
    cause = "no walking direction";
    return false;
  }
  // Grids walked along x give their sizes and intervals along the traverse first.
  const bool exchange =
      !layout.composite && (h.order.start_point == kStartTopLeft || h.order.start_point == kStartBottomRight);
  h.width = exchange ? size2 : size1;
  h.height = exchange ? size1 : size2;
  h.per_metre_x = exchange ? interval2 : interval1;
  h.per_metre_y = exchange ? interval1 : interval2;
  return true;
}

// A float as "%.1f" would write it, in hundredths; nothing for infinities and NaN, which that
// text would not give as a number.
std::optional<int64_t> TenthsAsHundredths(float f) {
  // Must come before the rounding and the cast, since neither an infinity nor a NaN can be turned
  // into an integer.
  if (!std::isfinite(f)) return std::nullopt;
  // The product of a 24-bit mantissa and 10 is exact in a long double, so rounding it to the
  // nearest (ties to even) is exactly what printf does with the float's value.
  const long double tenths = std::nearbyint(static_cast<long double>(f) * 10.0L);
  // Beyond any import range (a float reaches 3.4e38): held where the range check refuses it.
  constexpr long double kFar = 1e14L;
  // The cast below is undefined for a value outside int64_t, so large values are replaced first.
  // The replacement is 1e14 tenths written in hundredths, so it continues the scale without a
  // jump.
  if (tenths > kFar || tenths < -kFar)
    return tenths > 0 ? int64_t{1'000'000'000'000'000} : -int64_t{1'000'000'000'000'000};
  // 12.34 becomes 123 tenths and then 1230 hundredths; 0.25 is a tie at 2.5 tenths, goes to the
  // even 2 and gives 20.
  return static_cast<int64_t>(tenths) * 10;
}

float FloatFromLittleEndian(const unsigned char* p) {
  // Built byte by byte, so the result does not depend on the machine's byte order. The bytes are
  // widened before the shift because a top byte of 128 or more would overflow an int. The bytes 00
  // 00 80 3F give 0x3F800000, which is 1.0.
  const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  return std::bit_cast<float>(bits);
}

// The grid must be allocated already and count must be its number of cells. After a failure the
// grid is partly filled and the caller drops it.
bool FillFromData(const std::filesystem::path& data_file, DataGrid& grid, const DataOrder& order, int64_t count,
                  const ImportRange& range, std::string& cause) {
  std::FILE* f = std::fopen(data_file.c_str(), "rb");
  if (!f) {
    cause = "the data file cannot be opened";
    return false;
  }
  // Room for 65536 floats, so memory use stays the same however long the file is.
  std::vector<unsigned char> block(size_t{1} << 18);
  // The position lives outside the block loop, because the walk goes on from one block to the
  // next.
  int x = 0, y = 0;
  bool first = true;
  int64_t done = 0;
  bool ok = true;
  while (done < count) {
    // With 70000 numbers the first pass asks for 65536 and the second for the remaining 4464.
    const size_t want = static_cast<size_t>(std::min<int64_t>(count - done, block.size() / 4)) * 4;
    const size_t got = std::fread(block.data(), 1, want, f);
    if (got != want) {
      // Only whole numbers count: 10 bytes read in the second block are reported as 65536 + 2.
      cause = "the data file ends after " + std::to_string(done + got / 4) + " numbers of " + std::to_string(count);
      ok = false;
      break;
    }
    for (size_t i = 0; i < got; i += 4) {
      // The order is handed over only with the first call; later calls pass null and step on from
      // x and y.
      if (!grid.NextInOrder(first ? &order : nullptr, x, y, true)) {
        cause = "the data order leaves the grid before its last cell";
        ok = false;
        break;
      }
      first = false;
      const DataPoint p =
          ConvertHundredths(TenthsAsHundredths(FloatFromLittleEndian(block.data() + i)), nullptr, range);
      grid.SetValue(x, y, p.value, p.state);
    }
    // The break above leaves only the inner loop, so the outer one has to be left here.
    if (!ok) break;
    done += static_cast<int64_t>(got / 4);
  }
  std::fclose(f);
  return ok;
}

// Needs the header to be there as well as the right ending, but opens neither file.
bool CanReadGeoplot(const std::filesystem::path& file) {
  return !GeoplotHeaderPath(file).empty();
}

constexpr std::array<ImportFileFilter, 2> kGeoplotFilters{{
    {"Composite Files (*.cmp)", "*.cmp"},
    {"Grid Files (*.dat)", "*.dat"},
}};
// No options of its own; ReadGeoplotGrid passes the caller's options only to TakeImportName.
constexpr std::array<CommandOption, 0> kGeoplotOptions{};

}  // namespace

std::filesystem::path GeoplotHeaderPath(const std::filesystem::path& data_file) {
  const HeaderLayout* layout = LayoutOf(data_file);
  if (!layout) return {};
  std::error_code ec;
  // Geoplot came from a system where case did not matter: the header may be in either case, or
  // in any mixture of cases.
  const std::string stem = data_file.stem().string();
  const std::string upper_ext(layout->header_extension);
  std::string lower_ext = upper_ext;
  for (char& c : lower_ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::filesystem::path folder = data_file.parent_path();
  // The two usual spellings are tried directly, with the stem as written, which mostly saves
  // listing the folder.
  for (const std::string& ext : {upper_ext, lower_ext}) {
    const std::filesystem::path candidate = folder / (stem + ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  const std::string wanted = Upper(stem + upper_ext);
  // Reached for names such as "Site.Grd" beside "SITE.DAT". A bare file name has an empty folder,
  // which cannot be listed, hence ".". If several names match, the first one listed wins, and an
  // error while listing ends the search with an empty path.
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (Upper(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path();
  }
  return {};
}

bool ReadGeoplotGrid(const std::filesystem::path& file, const CommandArgs& options, const ImportContext& context,
                     ImportOutput& out, ImportFailure& failure) {
  out = {};
  failure = {};
  const HeaderLayout* layout = LayoutOf(file);
  const std::filesystem::path header_file = GeoplotHeaderPath(file);
  // A missing layout also gives an empty header path; the detail text tells the two cases apart.
  if (!layout || header_file.empty()) {
    return Fail(failure, kGeoplotNoHeaderMessage,
                file.string() + (layout ? ": no header file " + file.stem().string() +
                                              std::string(layout->header_extension) + " beside it"
                                        : ": not a .dat or .cmp file"));
  }
  // The file's name in capitals, kept to what a document name may hold.
  std::string name;
  if (!TakeImportName(context.project, options, FilterDocumentName(Upper(file.stem().string())), name, failure))
    return false;

  GeoplotHeader h;
  std::string cause;
  bool opened = false;
  if (!ReadHeader(header_file, *layout, h, cause, opened))
    return Fail(failure, opened ? kGeoplotHeaderMessage : kGeoplotOpenHeaderMessage,
                header_file.string() + ": " + cause);

  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // Checked before the length is asked for, which has a defined meaning only for a regular file.
  if (ec || !std::filesystem::is_regular_file(status))
    return Fail(failure, kGeoplotHeaderMessage, file.string() + ": the data file cannot be opened");
  const uint64_t bytes = std::filesystem::file_size(file, ec);
  if (ec) return Fail(failure, kGeoplotHeaderMessage, file.string() + ": the data file cannot be opened");

  // The sizes are checked against the data file's length before anything is allocated.
  const int64_t columns = int64_t{h.width} * h.per_metre_x;
  // Widened before multiplying, so the products are formed in 64 bits.
  const int64_t rows = int64_t{h.height} * h.per_metre_y;
  const int64_t count = columns * rows;
  // 20 x 20 m at 2 x 1 readings per metre is 40 x 20 = 800 numbers, or 3200 bytes. The remainder
  // is tested too, since 3203 / 4 would also give 800.
  if (bytes % 4 != 0 || bytes / 4 != static_cast<uint64_t>(count)) {
    return Fail(failure, kGeoplotSizeMessage,
                file.string() + ": " + std::to_string(bytes) + " bytes; the header's " + std::to_string(h.width) +
                    " x " + std::to_string(h.height) + " m at " + std::to_string(h.per_metre_x) + " x " +
                    std::to_string(h.per_metre_y) + " readings per metre need " + std::to_string(count) +
                    " numbers of 4 bytes");
  }
  if (!FitsGridLimits(columns, rows))
    return Fail(failure, kGridFailed, file.string() + ": " + std::to_string(count) + " cells are too many");

  ImportedGrid imported;
  imported.name = std::move(name);
  // The order is kept with the grid as well as used to fill it.
  imported.order = h.order;
  if (!imported.grid.Allocate(h.width, h.height, h.per_metre_x, h.per_metre_y, true))
    return Fail(failure, kGridFailed, file.string() + ": no memory for the grid");
  if (!FillFromData(file, imported.grid, h.order, count, context.range, cause))
    return Fail(failure, kGeoplotDataMessage, file.string() + ": " + cause);
  out.grids.push_back(std::move(imported));
  return true;
}

const ImporterInfo& GeoplotImporter() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ImporterInfo info{
      "geoplot",
      "Import Geoplot File",
      "Geoplot grid (.dat with its .grd header) or composite (.cmp with its .cmd header): the header's walking "
      "direction, size in metres and reading intervals; the data, 4-byte little-endian floats, fill the grid in "
      "that walking order, one decimal kept. The document takes the file's name in capitals.",
      kGeoplotFilters,
      "cmp",
      kGeoplotOptions,
      &CanReadGeoplot,
      &ReadGeoplotGrid,
  };
  return info;
}

}  // namespace tervalon
