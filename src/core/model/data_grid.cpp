/*
 * Stores a grid's readings in one block and provides the ways to create, copy, move, average and
 * resample them. The block and the two side lengths must change together, because every index is
 * computed from the width and the bounds tests use only the sides. Allocate and CopyFrom build the
 * new block before they replace the old one, and then stop a running walk. The means add up in 64
 * bits and truncate toward zero. For resampling, a corrected grid is built from a source, worked
 * on, and then averaged back into that source with MapBack.
 */
#include "core/model/data_grid.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/model/numbers.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {

bool ValidRatePerUnit(int r) {
  // -1 stands for "leave the field as it is"; the upper limit is that of the 16-bit fields.
  return r == -1 || (r >= 1 && r <= std::numeric_limits<int16_t>::max());
}

}  // namespace

DataGrid::DataGrid() = default;
DataGrid::~DataGrid() = default;

DataGrid::DataGrid(DataGrid&& other) noexcept {
  *this = std::move(other);
}

// Unlike TakeOver, this carries a running walk along with its position and leaves the source's
// readings per unit as they were.
DataGrid& DataGrid::operator=(DataGrid&& other) noexcept {
  if (this == &other) return *this;
  read_per_v_unit = other.read_per_v_unit;
  read_per_h_unit = other.read_per_h_unit;
  read_per_v_unit_adj = other.read_per_v_unit_adj;
  read_per_h_unit_adj = other.read_per_h_unit_adj;
  colours_stale = other.colours_stale;
  vrml = other.vrml;
  walk_order_ = other.walk_order_;
  walk_direction_ = other.walk_direction_;
  walk_running_ = other.walk_running_;
  walk_x_ = other.walk_x_;
  walk_y_ = other.walk_y_;
  walk_step_x_ = other.walk_step_x_;
  walk_step_y_ = other.walk_step_y_;
  walk_traverses_ = std::move(other.walk_traverses_);
  walk_traverse_origin_ = other.walk_traverse_origin_;
  cells_ = std::move(other.cells_);
  width_ = other.width_;
  height_ = other.height_;
  // A moved-from container is not promised to be empty, so it is cleared to agree with the zero
  // sides set next.
  other.cells_.clear();
  other.width_ = 0;
  other.height_ = 0;
  other.walk_running_ = false;
  return *this;
}

// ---------------------------------------------------------------- cells

namespace {

// Writes an empty cell into every slot of a store just sized by count. Large stores are written
// by several threads, each touching its own pages first.
void FillEmpty(CellStore& cells) {
  constexpr size_t kCellsPerThread = size_t{1} << 20;
  const size_t n = cells.size();
  DataPoint* const first = cells.data();
  // One thread for each full 2^20 cells, at least 1 and at most 8 or the hardware's count, which
  // may be reported as 0. For example, 1000 x 1000 cells stay on the calling thread, while 3000 x
  // 3000 may use 8.
  const size_t threads =
      std::clamp<size_t>(n / kCellsPerThread, 1, std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
  if (threads == 1) {
    std::uninitialized_fill_n(first, n, DataPoint{});
    return;
  }
  // A jthread joins when destroyed, so the function does not return, or leave by an exception when
  // a thread cannot start, while a worker still writes to the store.
  std::vector<std::jthread> workers;
  workers.reserve(threads - 1);
  // Rounded up so that no cell is left over: 10 cells on 4 threads give shares of 3, 3, 3 and 1.
  // The min calls below keep the last ranges inside the store.
  const size_t share = (n + threads - 1) / threads;
  for (size_t t = 1; t < threads; ++t) {
    const size_t begin = std::min(n, t * share), end = std::min(n, begin + share);
    workers.emplace_back([=] { std::uninitialized_fill(first + begin, first + end, DataPoint{}); });
  }
  // The calling thread fills the first share itself.
  std::uninitialized_fill_n(first, std::min(n, share), DataPoint{});
}

}  // namespace

bool DataGrid::Allocate(int width, int height, int read_per_h, int read_per_v, bool multiply) {
  if (width <= 0 || height <= 0 || !ValidRatePerUnit(read_per_h) || !ValidRatePerUnit(read_per_v)) return false;
  // In 64 bits the products below cannot overflow before they are checked. With multiply, 20 x 30
  // units at 4 and 2 readings per unit become 80 x 60 cells.
  int64_t w = width;
  int64_t h = height;
  if (multiply) {
    if (read_per_h == -1 || read_per_v == -1) return false;
    w *= read_per_h;
    h *= read_per_v;
  }
  // This limit also makes the casts to int16_t below lossless.
  if (w > kMaxGridSide || h > kMaxGridSide) return false;
  try {
    // The new block is complete before the swap, so a failure in here leaves the old cells and
    // sides in place.
    CellStore cells(static_cast<size_t>(w * h));
    FillEmpty(cells);
    cells_.swap(cells);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::system_error&) {
    // Thrown when a filling thread cannot be started.
    return false;
  }
  width_ = static_cast<int16_t>(w);
  height_ = static_cast<int16_t>(h);
  if (read_per_h != -1) read_per_h_unit = read_per_h_unit_adj = static_cast<int16_t>(read_per_h);
  if (read_per_v != -1) read_per_v_unit = read_per_v_unit_adj = static_cast<int16_t>(read_per_v);
  colours_stale = 1;
  walk_running_ = false;
  return true;
}

void DataGrid::Clear() {
  // Swapping with an empty store gives the memory back, whereas clear() would keep the capacity.
  CellStore().swap(cells_);
  width_ = 0;
  height_ = 0;
  walk_running_ = false;
}

CellValue DataGrid::GetValue(int x, int y) const {
  const DataPoint* p = PointAt(x, y);
  if (!p) return {};
  // The stored value of a cell that is not valid can differ from 0, since SetValue keeps whatever
  // it is given; PointAt shows it unmasked.
  return {p->state, p->state == kCellValid ? p->value : 0};
}

bool DataGrid::SetValue(int x, int y, int32_t value, int32_t state) {
  DataPoint* p = PointAt(x, y);
  // The range test takes kCellValid as the lowest state code and kCellInvalid as the highest.
  if (!p || state < kCellValid || state > kCellInvalid) return false;
  p->value = value;
  p->state = state;
  colours_stale = 1;
  return true;
}

DataPoint* DataGrid::PointAt(int x, int y) {
  if (!Contains(x, y) || cells_.empty()) return nullptr;
  return &cells_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)];
}

const DataPoint* DataGrid::PointAt(int x, int y) const {
  if (!Contains(x, y) || cells_.empty()) return nullptr;
  return &cells_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)];
}

void DataGrid::CopyFrom(const DataGrid& source) {
  // Copying a grid onto itself only asks for a recolouring; a running walk goes on.
  if (&source == this) {
    colours_stale = 1;
    return;
  }
  if (!source.HasCells()) {
    Clear();
  } else {
    // The copy is made before the swap, so if memory runs out the exception leaves this grid
    // unchanged.
    CellStore(source.cells_).swap(cells_);  // a fresh block of exactly the source's size
    width_ = source.width_;
    height_ = source.height_;
  }
  read_per_v_unit = source.read_per_v_unit;
  read_per_h_unit = source.read_per_h_unit;
  read_per_v_unit_adj = source.read_per_v_unit_adj;
  read_per_h_unit_adj = source.read_per_h_unit_adj;
  colours_stale = 1;
  walk_running_ = false;
}

void DataGrid::CopyRect(const DataGrid& source, int source_x, int source_y, int target_x, int target_y, int columns,
                        int rows, bool valid_only) {
  if (columns <= 0 || rows <= 0 || !source.HasCells() || !HasCells()) return;
  // Clip the column and row offsets to the part inside both grids.
  auto clip = [](int64_t s, int64_t t, int64_t count, int64_t s_size, int64_t t_size, int64_t& first, int64_t& last) {
    // Offsets count from the rectangle's corner and must be inside both grids. With s = -2, t = 1,
    // count 5 and sizes 10 and 4, first is 2 and last is 3, so only offset 2 is copied, from
    // source 0 to target 3.
    first = std::max<int64_t>({0, -s, -t});
    last = std::min<int64_t>({count, s_size - s, t_size - t});  // exclusive
  };
  int64_t i0, i1, j0, j1;
  clip(source_x, target_x, columns, source.width_, width_, i0, i1);
  clip(source_y, target_y, rows, source.height_, height_, j0, j1);
  if (i0 >= i1 || j0 >= j1) return;
  // Copying a grid onto itself with overlap reads from a snapshot of the source rectangle.
  std::vector<DataPoint> snapshot;
  const DataPoint* src = source.cells_.data();
  int64_t src_width = source.width_;
  int64_t sx0 = source_x, sy0 = source_y;
  // Without the snapshot, cells written early in the loop could be read again later as source
  // cells.
  if (&source == this) {
    snapshot.reserve(static_cast<size_t>((i1 - i0) * (j1 - j0)));
    for (int64_t j = j0; j < j1; ++j)
      for (int64_t i = i0; i < i1; ++i)
        snapshot.push_back(cells_[static_cast<size_t>(sx0 + i + src_width * (sy0 + j))]);
    src = snapshot.data();
    src_width = i1 - i0;
    // The snapshot holds just the clipped part, so the origin is shifted to make offset (i0, j0)
    // land on its first element.
    sx0 = -i0;
    sy0 = -j0;
  }
  for (int64_t j = j0; j < j1; ++j) {
    for (int64_t i = i0; i < i1; ++i) {
      const DataPoint& s = src[static_cast<size_t>(sx0 + i + src_width * (sy0 + j))];
      // The target cell keeps its old value and state here.
      if (valid_only && s.state != kCellValid) continue;
      DataPoint& t = cells_[static_cast<size_t>(target_x + i + int64_t{width_} * (target_y + j))];
      t.value = s.value;
      t.state = s.state;
    }
  }
  colours_stale = 1;
}

// The walk order and direction come along, but the walk does not: it must be started again with an
// order. The VRML parameters stay behind.
void DataGrid::TakeOver(DataGrid& source) {
  if (&source == this) return;
  cells_ = std::move(source.cells_);
  source.cells_.clear();
  width_ = source.width_;
  height_ = source.height_;
  read_per_v_unit = source.read_per_v_unit;
  read_per_h_unit = source.read_per_h_unit;
  read_per_v_unit_adj = source.read_per_v_unit_adj;
  read_per_h_unit_adj = source.read_per_h_unit_adj;
  walk_order_ = source.walk_order_;
  walk_direction_ = source.walk_direction_;
  walk_running_ = false;
  colours_stale = source.colours_stale;
  source.width_ = source.height_ = 0;
  source.read_per_v_unit = source.read_per_h_unit = source.read_per_v_unit_adj = source.read_per_h_unit_adj = 0;
  source.walk_running_ = false;
}

// ---------------------------------------------------------------- statistics

int64_t DataGrid::CountEmpty() const {
  // A grid without cells counts 0, so IsComplete is true for it.
  return std::count_if(cells_.begin(), cells_.end(), [](const DataPoint& p) { return p.state == kCellEmpty; });
}

ValidMean DataGrid::MeanOfValid() const {
  int64_t sum = 0, count = 0;
  for (const DataPoint& p : cells_) {
    if (p.state == kCellValid) {
      sum += p.value;
      ++count;
    }
  }
  if (count == 0) return {};
  // Integer division truncates toward zero: readings -3 and -4 sum to -7 and give -3.
  return {count, static_cast<int32_t>(sum / count)};
}

int32_t DataGrid::MeanOfRect(int x1, int y1, int x2, int y2) const {
  if (!HasCells()) return 0;
  // The corners must be in order before clipping. A rectangle wholly outside then ends up with its
  // start above its end, for example columns 12 to 15 of a grid 10 wide become 12 to 9, and the
  // loops do not run.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  int64_t sum = 0, count = 0;
  for (int y = y1; y <= y2; ++y) {
    const DataPoint* row = &cells_[static_cast<size_t>(width_) * static_cast<size_t>(y)];
    for (int x = x1; x <= x2; ++x) {
      if (row[x].state == kCellValid) {
        sum += row[x].value;
        ++count;
      }
    }
  }
  return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

namespace {
// Row half-widths of the disc masks, radius 1 to 10, for |dy| = 0 .. radius.
constexpr std::array<std::array<int8_t, 11>, 11> kDiscMasks = {{
    {},
    {1, 0},
    {2, 2, 1},
    {3, 3, 2, 1},
    {4, 4, 3, 3, 1},
    {5, 5, 4, 4, 3, 1},
    {6, 6, 5, 5, 4, 3, 1},
    {7, 7, 7, 6, 6, 5, 4, 2},
    {8, 8, 8, 7, 7, 6, 5, 4, 2},
    {9, 9, 9, 8, 8, 7, 7, 6, 4, 2},
    {10, 10, 10, 9, 9, 8, 8, 7, 6, 4, 2},
}};
}  // namespace

std::span<const int8_t> DiscMaskWidths(int radius) {
  if (radius < 1 || radius > 10) return {};
  // The rows of the table have a fixed length, so the span is cut to the radius + 1 entries that
  // apply.
  return std::span<const int8_t>(kDiscMasks[static_cast<size_t>(radius)].data(), static_cast<size_t>(radius) + 1);
}

int32_t DataGrid::KernelMean(int x, int y, int radius) const {
  std::span<const int8_t> widths = DiscMaskWidths(radius);
  if (widths.empty() || !HasCells()) return 0;
  int64_t sum = 0, count = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    // 64-bit sums keep a centre near the limits of int from overflowing.
    int64_t yy = int64_t{y} + dy;
    if (yy < 0 || yy >= height_) continue;
    // The mask is symmetric, so rows above and below the centre share a width.
    int w = widths[static_cast<size_t>(dy < 0 ? -dy : dy)];
    // Near an edge the mask is cut off and the mean covers what remains: radius 1 at (0, 0) uses
    // only (1, 0) and (0, 1). A centre far outside gives an empty range.
    int64_t xa = std::max<int64_t>(int64_t{x} - w, 0);
    int64_t xb = std::min<int64_t>(int64_t{x} + w, width_ - 1);
    const DataPoint* row = &cells_[static_cast<size_t>(width_ * yy)];
    for (int64_t xx = xa; xx <= xb; ++xx) {
      // The centre's own reading must not influence the result.
      if (dy == 0 && xx == x) continue;
      if (row[xx].state == kCellValid) {
        sum += row[xx].value;
        ++count;
      }
    }
  }
  return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

// out is written only on success, so a caller keeps its earlier contents when no cell is valid.
bool DataGrid::ValueRange(int data_decimal_places, ValueRangeResult& out) const {
  bool any = false;
  int32_t lo = 0, hi = 0;
  for (const DataPoint& p : cells_) {
    if (p.state != kCellValid) continue;
    if (!any) {
      lo = hi = p.value;
      any = true;
    } else {
      lo = std::min(lo, p.value);
      hi = std::max(hi, p.value);
    }
  }
  if (!any) return false;
  const int64_t divisor = data_decimal_places <= 0 ? 100 : data_decimal_places == 1 ? 10 : 1;
  // The difference of two 32-bit readings may need more than 32 bits. It is never negative, so
  // adding divisor - 1 rounds up: 0 to 250 at 0 decimal places gives (250 + 99) / 100 = 3 steps.
  const int64_t diff = int64_t{hi} - lo;
  out = {hi, lo, (diff + divisor - 1) / divisor};
  return true;
}

// ---------------------------------------------------------------- resampling

AspectFactors CorrectedAspectFactors(const DataGrid& source) {
  const int a = std::max<int>(source.read_per_h_unit_adj, 1);
  const int b = std::max<int>(source.read_per_v_unit_adj, 1);
  // The direction with fewer readings is repeated, so at least one factor is 1. Readings of 1
  // across and 4 down give across 4 and down 1; the division drops a remainder, so 2 and 5 give 2.
  return {a < b ? b / a : 1, b < a ? a / b : 1};
}

CorrectedAspectDataGrid::CorrectedAspectDataGrid(const DataGrid& source) {
  // Set before the early returns, so a grid left without cells has these values too. Allocate is
  // called below without readings per unit and does not alter them.
  read_per_v_unit = read_per_h_unit = read_per_v_unit_adj = read_per_h_unit_adj = 1;
  if (!source.HasCells()) return;
  const AspectFactors f = CorrectedAspectFactors(source);
  const int64_t w = int64_t{f.across} * source.Width();
  const int64_t h = int64_t{f.down} * source.Height();
  if (w > kMaxGridSide || h > kMaxGridSide || !Allocate(static_cast<int>(w), static_cast<int>(h))) return;
  std::span<const DataPoint> src = source.Cells();
  std::span<DataPoint> dst = Cells();
  for (int64_t y = 0; y < h; ++y) {
    // The division repeats rows: with down = 3, rows 0 to 2 all read source row 0.
    const DataPoint* src_row = &src[static_cast<size_t>(source.Width() * (y / f.down))];
    DataPoint* dst_row = &dst[static_cast<size_t>(w * y)];
    for (int64_t x = 0; x < w; ++x) {
      dst_row[x].value = src_row[x / f.across].value;
      dst_row[x].state = src_row[x / f.across].state;
    }
  }
}

CorrectedAspectDataGrid::~CorrectedAspectDataGrid() = default;

bool DataGrid::MapBack(DataGrid& source) const {
  if (!source.HasCells() || !HasCells()) return false;
  const AspectFactors f = CorrectedAspectFactors(source);
  // The factors are worked out again from the source, so its size and adjusted readings per unit
  // must still be those this grid was made with.
  if (int64_t{f.across} * source.Width() != width_ || int64_t{f.down} * source.Height() != height_) return false;
  std::span<DataPoint> src = source.Cells();
  const int sw = source.Width();
  for (int sy = 0; sy < source.Height(); ++sy) {
    for (int sx = 0; sx < sw; ++sx) {
      DataPoint& cell = src[static_cast<size_t>(sx + sw * sy)];
      if (cell.state != kCellValid) continue;
      int64_t sum = 0, count = 0;
      for (int dy = 0; dy < f.down; ++dy) {
        // The block of source cell (sx, sy) starts at (sx * across, sy * down); with across = 4,
        // source column 2 covers columns 8 to 11.
        const DataPoint* row = &cells_[static_cast<size_t>(width_) * static_cast<size_t>(sy * f.down + dy)];
        for (int dx = 0; dx < f.across; ++dx) {
          const DataPoint& p = row[sx * f.across + dx];
          if (p.state == kCellValid) {
            sum += p.value;
            ++count;
          }
        }
      }
      if (count > 0) {
        // Truncated like the other means: a block of 5, 5, 6 and 6 gives 22 / 4 = 5.
        cell.value = static_cast<int32_t>(sum / count);
      } else {
        cell.value = 0;
        cell.state = kCellEmpty;
      }
    }
  }
  // The cells were written through the span from Cells(), which does not set this flag itself.
  source.colours_stale = 1;
  return true;
}

}  // namespace tervalon
