#include "core/display/display_process.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/display/colour_mapping.h"
#include "core/display/palette.h"
#include "core/display/recolour_support.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

using recolour::ColourTable;

namespace {

ColourTable MakeColourTable(const DisplaySettings& s, bool reversed) {
  ColourTable t;
  t.n = PaletteSize(s.palette);
  t.colours_valid = PaletteHasColours(s.palette);
  for (int k = 0; k < t.n; ++k) t.colour[static_cast<size_t>(k)] = PaletteColour(s.palette, k, reversed);
  t.colour[static_cast<size_t>(t.n)] = InvalidColour(s);
  return t;
}

// Reading spans up to this size get a table of colours, one entry per hundredth between the
// bounds, so that each cell needs one look-up.
constexpr int64_t kMaxReadingTable = int64_t{1} << 20;

// Colours every cell: valid cells with reading v get n - 1 for v >= high, 0 for v < low and
// index_of(v) in between; the others the invalid colour.
template <class IndexOf>
void ColourByReading(DataGrid& grid, const ColourTable& table, int threads, int32_t low, int32_t high,
                     const IndexOf& index_of) {
  const std::span<DataPoint> cells = grid.Cells();
  const size_t width = static_cast<size_t>(grid.Width());
  const uint32_t* colour = table.colour.data();
  const uint32_t invalid = colour[table.n], bottom = colour[0], top = colour[table.n - 1];
  const int64_t span = int64_t{high} - low;
  std::vector<uint32_t> by_reading;
  if (table.colours_valid && span > 0 && span <= kMaxReadingTable && span <= static_cast<int64_t>(cells.size())) {
    by_reading.resize(static_cast<size_t>(span));
    for (int64_t i = 0; i < span; ++i)
      by_reading[static_cast<size_t>(i)] = colour[index_of(static_cast<int32_t>(low + i))];
  }
  recolour::ForEachRowBlock(grid.Height(), grid.Width(), threads, [&](int y0, int y1) {
    const std::span<DataPoint> rows =
        cells.subspan(width * static_cast<size_t>(y0), width * static_cast<size_t>(y1 - y0));
    if (!table.colours_valid) {
      for (DataPoint& c : rows)
        if (c.state != kCellValid) c.colour = invalid;
    } else if (!by_reading.empty()) {
      const uint32_t* lut = by_reading.data();
      const uint64_t size = by_reading.size();
      for (DataPoint& c : rows) {
        const uint64_t offset = static_cast<uint64_t>(int64_t{c.value} - low);  // below low wraps above size
        const uint32_t outside = c.value < low ? bottom : top;
        c.colour = c.state != kCellValid ? invalid : offset < size ? lut[offset] : outside;
      }
    } else {
      for (DataPoint& c : rows) {
        if (c.state != kCellValid) {
          c.colour = invalid;
        } else {
          c.colour = c.value >= high ? top : c.value < low ? bottom : colour[index_of(c.value)];
        }
      }
    }
  });
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The values of the given ranks (ascending, duplicates allowed) of `values`, which is reordered.
void ValuesAtRanks(std::span<int32_t> values, std::span<const int64_t> ranks, std::span<int32_t> out) {
  std::vector<int64_t> unique(ranks.begin(), ranks.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  std::vector<int32_t> picked(unique.size());
  recolour::SelectRanks(values, unique, picked);
  size_t u = 0;
  for (size_t r = 0; r < ranks.size(); ++r) {
    while (unique[u] != ranks[r]) ++u;
    out[r] = picked[u];
  }
}

enum class Distribution { kBuilt, kNoValidCell, kNoneInRange };

// Equation 0: bands holding about equal numbers of the valid readings between the bounds.
Distribution DistributionBands(const DataGrid& grid, DisplaySettings& s, int n, int threads) {
  const int32_t low = s.low_value, high = s.high_value;
  const std::span<const DataPoint> cells = grid.Cells();
  std::vector<int64_t> ranks(static_cast<size_t>(n) + 1);
  std::vector<int32_t> a(ranks.size());  // a[j x step] for j = 0 .. n - 1, then a[count - 1]
  auto set_ranks = [&](int64_t count) {
    const int64_t step = count / n;
    for (int j = 0; j < n; ++j) ranks[static_cast<size_t>(j)] = j * step;
    ranks[static_cast<size_t>(n)] = count - 1;
  };

  bool any_valid = false;
  int64_t count = 0;
  if (low <= high && recolour::HistogramFits(low, high, static_cast<int64_t>(cells.size()))) {
    recolour::Histogram histogram(low, high);
    const size_t width = static_cast<size_t>(grid.Width());
    auto count_rows = [&](int y0, int y1, recolour::Histogram& into) {
      bool valid = false;
      for (size_t i = width * static_cast<size_t>(y0); i < width * static_cast<size_t>(y1); ++i) {
        const DataPoint& c = cells[i];
        if (c.state != kCellValid) continue;
        valid = true;
        if (c.value >= low && c.value <= high) into.Add(c.value);
      }
      return valid;
    };
    any_valid =
        recolour::CountOverRows(histogram, int64_t{high} - low + 1, grid.Height(), grid.Width(), threads, count_rows);
    count = histogram.Total();
    if (count > 0) {
      set_ranks(count);
      histogram.ValuesAtRanks(ranks, a);
    }
  } else {
    std::vector<int32_t> in_range;
    for (const DataPoint& c : cells) {
      if (c.state != kCellValid) continue;
      any_valid = true;
      if (c.value >= low && c.value <= high) in_range.push_back(c.value);
    }
    count = static_cast<int64_t>(in_range.size());
    if (count > 0) {
      set_ranks(count);
      ValuesAtRanks(in_range, ranks, a);
    }
  }
  if (!any_valid) return Distribution::kNoValidCell;
  if (count == 0) return Distribution::kNoneInRange;
  for (int j = 0; j < n; ++j) s.bands[static_cast<size_t>(j)] = Saturate(int64_t{a[static_cast<size_t>(j)]} - 1);
  s.bands[static_cast<size_t>(n)] = Saturate(int64_t{a[static_cast<size_t>(n)]} + 1);
  return Distribution::kBuilt;
}

// The emphasis h(j) of equations 1 (middle), 2 (low) and 3 (high); 1 for any other equation.
double Emphasis(int equation, int j, int n) {
  switch (equation) {
    case 1:
      if (2 * j == n) return 1.0;
      return 2 * j < n ? static_cast<double>(2 * j) / n : static_cast<double>(2 * (n - j)) / n;
    case 2:
      return static_cast<double>(n - j) / n;
    case 3:
      return static_cast<double>(j) / n;
    default:
      return 1.0;
  }
}

}  // namespace

int BandIndex(int32_t v, std::span<const int32_t> bands, int n) {
  for (int i = 0; i < n; ++i)
    if (bands[static_cast<size_t>(i)] <= v && v <= bands[static_cast<size_t>(i + 1)]) return i;
  return v < bands[0] ? 0 : n - 1;
}

int NonLinearIndex(int32_t v, int32_t low, int32_t high, std::span<const int32_t> bands, int n) {
  if (v >= high) return n - 1;
  if (v < low) return 0;
  return BandIndex(v, bands, n);
}

void WeightedBands(int equation, int severity, int32_t low, int32_t high, int n, std::span<int32_t> bands) {
  // Outside 1 to 10 the weights could reach 0 or below and the table would not be defined.
  const double severity_share = std::clamp(severity, 1, 10) / 10.0;
  auto weight = [&](int j) { return severity_share * (1.0 - Emphasis(equation, j, n)) + 0.1; };
  std::array<double, DisplaySettings::kBandCount> width{};  // b(1 .. n)
  double total = 0.0;
  for (int j = 1; j <= n; ++j) {
    width[static_cast<size_t>(j)] = (weight(j - 1) + weight(j)) / 2.0;
    total += width[static_cast<size_t>(j)];
  }
  const double range = static_cast<double>(int64_t{high} - low);
  bands[0] = low;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    sum += width[static_cast<size_t>(i)];
    bands[static_cast<size_t>(i)] = Saturate(static_cast<int64_t>(std::floor(sum / total * range)) + low);
  }
  bands[static_cast<size_t>(n)] = high;
}

// Left open by the process itself: with valid readings of which none lies between the bounds, the
// data-distribution table falls back to equal bands between the bounds (the table of equation
// "any other"), so the table always belongs to the present grid and bounds and never keeps bands of
// an earlier one. With no valid reading at all the table is left as it is.
void BuildBandTable(const DataGrid& grid, DisplaySettings& settings, int threads) {
  const int n = PaletteSize(settings.palette);
  if (settings.nonlinear_equation == 0) {
    switch (DistributionBands(grid, settings, n, threads)) {
      case Distribution::kBuilt:
      case Distribution::kNoValidCell:
        return;
      case Distribution::kNoneInRange:
        WeightedBands(-1, settings.nonlinear_severity, settings.low_value, settings.high_value, n, settings.bands);
        return;
    }
  }
  WeightedBands(settings.nonlinear_equation, settings.nonlinear_severity, settings.low_value, settings.high_value, n,
                settings.bands);
}

void ColourLinear(DataGrid& grid, const DisplaySettings& settings, int threads) {
  const ColourTable table = MakeColourTable(settings, settings.reverse_display != 0);
  const LinearScale scale(settings.low_value, settings.high_value, table.n);
  ColourByReading(grid, table, threads, settings.low_value, settings.high_value,
                  [&scale](int32_t v) { return scale.Index(v); });
}

void ColourNonLinear(DataGrid& grid, DisplaySettings& settings, int threads) {
  BuildBandTable(grid, settings, threads);
  const ColourTable table = MakeColourTable(settings, settings.reverse_display != 0);
  const int n = table.n;
  const int32_t low = settings.low_value, high = settings.high_value;
  const std::span<const int32_t> bands = settings.bands;
  if (recolour::IsNondecreasing(bands, n)) {
    // A table built here is always in order; the six-step search then gives what BandIndex gives.
    const recolour::SortedBands sorted(bands, n);
    ColourByReading(grid, table, threads, low, high, [&](int32_t v) { return sorted.Index(v); });
  } else {
    ColourByReading(grid, table, threads, low, high, [&](int32_t v) { return BandIndex(v, bands, n); });
  }
}

}  // namespace tervalon
