/*
 * Turns two clicked cells into display-grid squares A and B and levels B against A; cells of A are
 * read but not written. RunEdgeCorrection settles the square size, refuses pairs that do not share
 * a side, and totals the valid readings of both squares before it changes anything. Those totals
 * choose the path: a negative reading anywhere leads to a shift by whole-square means, otherwise
 * the facing two-line strips give a scale factor. Both paths write through the same lambda, which
 * hands the change to the view. EdgeCommand wraps this for the command line, parsing the cells and
 * turning the result into a message.
 */
#include "core/filters/edge_correction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "core/display/main_view_model.h"
#include "core/display/view_layout.h"
#include "core/model/data_grid.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"

namespace tervalon {

// Results without a refusal text, kNothing among them, give an empty view. The other texts are
// string literals, so the returned view stays valid.
std::string_view EdgeCorrectionMessage(EdgeResult result) {
  switch (result) {
    case EdgeResult::kNoGridSet:
      return "Error: No grid set";
    case EdgeResult::kSameGrid:
      return "You must select different grids";
    case EdgeResult::kNotAdjacent:
      return "Grids must be adjecant";
    case EdgeResult::kNoEdge:
      return "No edge to correct to";
    case EdgeResult::kLocationError:
      return "Grid location error";
    default:
      return {};
  }
}

namespace {

// A display-grid square: its index and its cells, clipped to the grid.
struct Square {
  int gx = 0, gy = 0;
  // An end below its start means no cells, so a default Square is empty.
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// Clipping can leave a start above its end when no cell of the square lies in the grid;
// RunEdgeCorrection tests for that before reading.
Square SquareAt(const DataGrid& grid, const DisplaySettingsFields& s, EdgeCell c) {
  Square q;
  q.gx = SquareOfCell(c.x, s.grid_x_width, s.grid_x_offset);
  q.gy = SquareOfCell(c.y, s.grid_y_width, s.grid_y_offset);
  q.x0 = std::max(0, SquareFirstCell(q.gx, s.grid_x_width, s.grid_x_offset));
  q.x1 = std::min(grid.Width() - 1, SquareLastCell(q.gx, s.grid_x_width, s.grid_x_offset));
  q.y0 = std::max(0, SquareFirstCell(q.gy, s.grid_y_width, s.grid_y_offset));
  q.y1 = std::min(grid.Height() - 1, SquareLastCell(q.gy, s.grid_y_width, s.grid_y_offset));
  return q;
}

struct Sums {
  int64_t sum = 0;  // of readings clamped to the display bounds
  int64_t count = 0;
  bool negative = false;
};

// Both ends are inclusive, and an inverted range visits nothing. The bounds are not checked
// against the grid here, so callers must pass a clipped rectangle. Cells that are not valid are
// skipped without a call to f.
template <class F>
void ForCells(const DataGrid& grid, int x0, int y0, int x1, int y1, F&& f) {
  std::span<const DataPoint> cells = grid.Cells();
  const size_t w = static_cast<size_t>(grid.Width());
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const DataPoint& p = cells[w * static_cast<size_t>(y) + static_cast<size_t>(x)];
      if (p.state == kCellValid) f(p.value);
    }
}

Sums SumsOf(const DataGrid& grid, const Square& q, int32_t low, int32_t high) {
  Sums s;
  ForCells(grid, q.x0, q.y0, q.x1, q.y1, [&](int32_t v) {
    ++s.count;
    // The bounds are put in order first because std::clamp is undefined when the lower one exceeds
    // the upper.
    s.sum += std::clamp(v, std::min(low, high), std::max(low, high));
    // The sign is taken from the raw reading, not the clamped one: with bounds 0 to 100, a reading
    // of -5 adds 0 to the sum yet still selects the shift.
    s.negative = s.negative || v < 0;
  });
  return s;
}

int32_t ToReading(double v) {
  // Only NaN differs from itself; it becomes 0.
  if (!(v == v)) return 0;
  v = std::trunc(v);
  // The limits are tested before the cast, since converting an out-of-range double to an integer
  // is undefined. Infinities end at the limits too.
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The two lines of a square next to the shared edge, as a cell rectangle; false when the square
// is too narrow there (clipped by the grid's edge or the display-grid offset).
struct Strip {
  int x0, y0, x1, y1;
};
bool StripOf(const Square& q, bool along_x, bool low_side, Strip& s) {
  s = {q.x0, q.y0, q.x1, q.y1};
  if (along_x) {  // two columns
    if (q.x1 - q.x0 < 1) return false;
    // For columns 10 to 19 the low side gives 10 and 11, the high side 18 and 19.
    s.x0 = low_side ? q.x0 : q.x1 - 1;
    s.x1 = s.x0 + 1;
  } else {
    if (q.y1 - q.y0 < 1) return false;
    s.y0 = low_side ? q.y0 : q.y1 - 1;
    s.y1 = s.y0 + 1;
  }
  return true;
}

// Uses the readings unclamped, unlike SumsOf. A strip without valid readings gives nullopt, which
// keeps it apart from a true mean of 0.
std::optional<double> StripMean(const DataGrid& grid, const Strip& s) {
  double sum = 0;
  int64_t n = 0;
  ForCells(grid, s.x0, s.y0, s.x1, s.y1, [&](int32_t v) {
    sum += v;
    ++n;
  });
  if (n == 0) return std::nullopt;
  return sum / static_cast<double>(n);
}

bool Inside(const DataGrid& g, EdgeCell c) {
  return c.x >= 0 && c.y >= 0 && c.x < g.Width() && c.y < g.Height();
}

}  // namespace

EdgeResult RunEdgeCorrection(MainViewModel& view, EdgeCell a, EdgeCell b, int default_x, int default_y) {
  DisplaySettings& s = view.Settings();
  // One zero width replaces both. This comes before the cell checks, so the new size stays even
  // when the correction is then refused.
  if (s.grid_x_width == 0 || s.grid_y_width == 0) {
    s.grid_x_width = static_cast<int16_t>(std::clamp(default_x, 0, 32767));
    s.grid_y_width = static_cast<int16_t>(std::clamp(default_y, 0, 32767));
    view.SetModified(true);  // the view keeps the default square
  }
  // A negative width (a damaged file) is no grid either.
  if (s.grid_x_width <= 1 || s.grid_y_width <= 1) return EdgeResult::kNoGridSet;
  const DataGrid& grid = view.Grid();
  if (!Inside(grid, a) || !Inside(grid, b)) return EdgeResult::kNothing;
  const Square qa = SquareAt(grid, s, a), qb = SquareAt(grid, s, b);
  if (qa.gx == qb.gx && qa.gy == qb.gy) return EdgeResult::kSameGrid;
  const int dx = qb.gx - qa.gx, dy = qb.gy - qa.gy;
  // Exactly one of dx and dy must be 1 or -1. Squares (3,2) and (4,2) give dx 1, dy 0 and pass;
  // (3,2) and (4,3) touch only at a corner and are refused.
  if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx != 0) == (dy != 0)) return EdgeResult::kNotAdjacent;
  if (qa.x0 > qa.x1 || qa.y0 > qa.y1 || qb.x0 > qb.x1 || qb.y0 > qb.y1) return EdgeResult::kLocationError;

  const Sums sa = SumsOf(grid, qa, s.low_value, s.high_value), sb = SumsOf(grid, qb, s.low_value, s.high_value);
  // Also guards the divisions by count below.
  if (sa.count == 0 || sb.count == 0) return EdgeResult::kNothing;

  // Rewrites the valid cells of B and leaves their state alone. Everything f depends on must be
  // worked out beforehand, because the grid reference used for the means belongs to the same view.
  auto change_b = [&](auto&& f) {
    view.ApplyImmediate(nullptr,
                        [&](DataGrid& g, DisplaySettings&) {
                          std::span<DataPoint> cells = g.Cells();
                          const size_t w = static_cast<size_t>(g.Width());
                          for (int y = qb.y0; y <= qb.y1; ++y)
                            for (int x = qb.x0; x <= qb.x1; ++x) {
                              DataPoint& p = cells[w * static_cast<size_t>(y) + static_cast<size_t>(x)];
                              if (p.state == kCellValid) p.value = f(p.value);
                            }
                        },
                        {});
  };

  if (sa.negative || sb.negative) {
    // Each mean is truncated before the subtraction: 1001 / 2 - 899 / 2 is 500 - 449 = 51.
    const int64_t diff = sa.sum / sa.count - sb.sum / sb.count;
    change_b([&](int32_t v) {
      // The sum is formed in 64 bits and held at the 32-bit limits, so a large shift cannot wrap
      // around.
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + diff, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    });
    return EdgeResult::kAdditive;
  }

  // B left of A: A's first two columns against B's last two; and so on for the other sides.
  const bool along_x = dx != 0;
  const bool b_before = (along_x ? dx : dy) < 0;
  Strip strip_a, strip_b;
  // The side flags are opposite so that the two strips face each other across the shared edge.
  if (!StripOf(qa, along_x, b_before, strip_a) || !StripOf(qb, along_x, !b_before, strip_b))
    return EdgeResult::kLocationError;
  const std::optional<double> ma = StripMean(grid, strip_a), mb = StripMean(grid, strip_b);
  // A zero edge mean of B gives no factor: refused like an edge without readings.
  if (!ma || !mb || *mb == 0.0) return EdgeResult::kNoEdge;
  // Strip means of 1500 and 1000 give 1.5, which turns a reading of 333 in B into 499 after
  // truncation.
  const double factor = *ma / *mb;
  change_b([&](int32_t v) { return ToReading(factor * v); });
  return EdgeResult::kMultiplicative;
}

const FilterOption kEdgeOptions[2] = {
    {"--from", "X,Y", "a cell of the reference square (the first click; required)"},
    {"--to", "X,Y", "a cell of the square to correct, sharing an edge with the first (the second click; required)"},
};

namespace {

// Gives nullopt for a missing option, a missing comma or a part that does not parse. Whether the
// cell lies in the grid is left to EdgeCommand.
std::optional<EdgeCell> CellArg(const FilterArgs& args, std::string_view name) {
  const std::string* text = FindArg(args, name);
  if (!text) return std::nullopt;
  const size_t comma = text->find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::optional<int32_t> x = ParseIntStrict(std::string_view(*text).substr(0, comma));
  const std::optional<int32_t> y = ParseIntStrict(std::string_view(*text).substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return EdgeCell{*x, *y};
}

}  // namespace

FilterCommandResult EdgeCommand(MainViewModel& view, const FilterArgs& args, const ValueEditRange&, FilterProgress&,
                                std::string& message) {
  const std::optional<EdgeCell> a = CellArg(args, "--from"), b = CellArg(args, "--to");
  const std::string size = std::to_string(view.Grid().Width()) + " x " + std::to_string(view.Grid().Height());
  // Both cells are checked before the run, so the dereferences below have values; a bad --from is
  // reported ahead of a bad --to.
  for (const auto& [name, cell] : {std::pair{"--from", a}, std::pair{"--to", b}}) {
    if (!cell || !Inside(view.Grid(), *cell)) {
      message = std::string(name) + " X,Y is required: a cell inside the grid of " + size + " cells";
      return FilterCommandResult::kBadOption;
    }
  }
  const OptionsBlock defaults;
  const EdgeResult r = RunEdgeCorrection(view, *a, *b, defaults.DefaultGridXCells(), defaults.DefaultGridYCells());
  if (r == EdgeResult::kAdditive || r == EdgeResult::kMultiplicative) {
    message = r == EdgeResult::kAdditive ? "shifted by the difference of the means" : "scaled by the edge ratio";
    return FilterCommandResult::kDone;
  }
  // Both cells are known to be inside the grid here, so kNothing can only mean a square without
  // valid readings.
  message = r == EdgeResult::kNothing ? "a square holds no valid reading: nothing changed"
                                      : std::string(EdgeCorrectionMessage(r));
  return FilterCommandResult::kFailed;
}

}  // namespace tervalon
