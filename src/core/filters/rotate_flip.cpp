/*
 * Mirrors or turns the cells of a whole grid or of a selected rectangle. RunGeometry is the way
 * in: it finds the area, declines a quarter turn that would not fit back, lets TransformArea build
 * the result in a grid of its own, and then puts that grid in place of the old one or copies it
 * over the selection. GeometryTarget states the cell mapping, while TransformArea's loops,
 * RemappedStartPoint and RemapCorners each carry it in their own form. A change to one operation
 * therefore has to be made in all four.
 */
#include "core/filters/rotate_flip.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/filter_worker.h"
#include "core/filters/grid_area.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"

namespace tervalon {

namespace {

// Tiles of the quarter turn: both the rows read and the rows written stay in the cache.
constexpr int kTile = 64;

}  // namespace

bool QuarterTurnRefused(const DataGrid& grid, const SelectionRect& selection) {
  if (selection.IsNone()) return false;
  GridArea area;
  // An area without cells is not a refusal. RunGeometry has already answered kNoCells for it
  // before it asks here.
  if (!AreaOf(grid, selection, area)) return false;
  // The turned cells go back into the same rectangle, and a 3 x 5 area would come out 5 x 3.
  // Unequal readings per unit would have to be exchanged, which cannot be done for only a part of
  // the grid.
  return area.Width() != area.Height() || grid.read_per_h_unit_adj != grid.read_per_v_unit_adj;
}

// The quarter turn gives an area h wide and w high. With w = 3 and h = 2, cell (0, 0) goes to (1,
// 0) and cell (2, 1) to (0, 2).
CellPos GeometryTarget(GeometryOp op, int w, int h, int i, int j) {
  switch (op) {
    case GeometryOp::kFlipHorizontal:
      return {w - 1 - i, j};
    case GeometryOp::kFlipVertical:
      return {i, h - 1 - j};
    case GeometryOp::kRotate90:
      return {h - 1 - j, i};
    case GeometryOp::kRotate180:
      return {w - 1 - i, h - 1 - j};
  }
  return {i, j};
}

int16_t RemappedStartPoint(GeometryOp op, int16_t start_point) {
  // Rows are indexed by the value of GeometryOp, so they must keep the order of that enum. An
  // entry is the new corner of the old one: in the quarter turn, bottom-left (2) becomes top-left
  // (0).
  static constexpr int16_t kMap[4][4] = {
      {1, 0, 3, 2},  // flip horizontal
      {2, 3, 0, 1},  // flip vertical
      {1, 3, 0, 2},  // quarter turn clockwise
      {3, 2, 1, 0},  // half turn
  };
  if (start_point < 0 || start_point > 3) return start_point;  // not a corner: nothing to remap
  return kMap[static_cast<int>(op)][start_point];
}

void RemapCorners(GeometryOp op, DisplaySettingsFields& s) {
  switch (op) {
    case GeometryOp::kFlipHorizontal:
      std::swap(s.top_left, s.top_right);
      std::swap(s.bottom_left, s.bottom_right);
      break;
    case GeometryOp::kFlipVertical:
      std::swap(s.top_left, s.bottom_left);
      std::swap(s.top_right, s.bottom_right);
      break;
    case GeometryOp::kRotate90: {
      // The four corners move round in one cycle, so the old values are copied first. Assigning
      // directly would overwrite a corner before it had been passed on.
      const PhysicalCorner tl = s.top_left, tr = s.top_right, bl = s.bottom_left, br = s.bottom_right;
      s.top_left = bl;
      s.top_right = tl;
      s.bottom_right = tr;
      s.bottom_left = br;
      break;
    }
    case GeometryOp::kRotate180:
      std::swap(s.top_left, s.bottom_right);
      std::swap(s.top_right, s.bottom_left);
      break;
  }
}

// The area must lie within `grid`, as nothing here checks it. `out` must be a different grid,
// because cells are written while others are still to be read.
bool TransformArea(const DataGrid& grid, int x0, int y0, int w, int h, GeometryOp op, DataGrid& out) {
  const bool quarter = op == GeometryOp::kRotate90;
  // Every cell of `out` is written below, so cells of the right size are reused as they are.
  const int out_w = quarter ? h : w, out_h = quarter ? w : h;
  if ((out.Width() != out_w || out.Height() != out_h) && !out.Allocate(out_w, out_h)) return false;
  out.read_per_h_unit = quarter ? grid.read_per_v_unit : grid.read_per_h_unit;
  out.read_per_v_unit = quarter ? grid.read_per_h_unit : grid.read_per_v_unit;
  out.read_per_h_unit_adj = quarter ? grid.read_per_v_unit_adj : grid.read_per_h_unit_adj;
  out.read_per_v_unit_adj = quarter ? grid.read_per_h_unit_adj : grid.read_per_v_unit_adj;
  const DataPoint* src = grid.Cells().data();
  DataPoint* dst = out.Cells().data();
  const size_t sw = static_cast<size_t>(grid.Width());
  const size_t ow = static_cast<size_t>(out.Width());
  // Rows are a full grid width apart, not w. In a grid 100 wide with x0 = 10 and y0 = 5, row j = 2
  // starts at cell 710.
  auto in_row = [&](int j) { return src + sw * static_cast<size_t>(y0 + j) + static_cast<size_t>(x0); };
  switch (op) {
    case GeometryOp::kFlipVertical:
      for (int j = 0; j < h; ++j) std::copy_n(in_row(j), w, dst + ow * static_cast<size_t>(h - 1 - j));
      break;
    case GeometryOp::kFlipHorizontal:
    case GeometryOp::kRotate180:
      for (int j = 0; j < h; ++j) {
        // A half turn is the horizontal mirror with the order of the rows reversed as well, so the
        // two share this loop.
        const int target = op == GeometryOp::kFlipHorizontal ? j : h - 1 - j;
        std::reverse_copy(in_row(j), in_row(j) + w, dst + ow * static_cast<size_t>(target));
      }
      break;
    case GeometryOp::kRotate90: {
      // (i, j) -> (h - 1 - j, i): a source row becomes a target column. Bands of target rows go
      // to threads of their own; each writes only its rows, so the result cannot depend on them.
      auto band = [&](int i_begin, int i_end) {
        for (int j0 = 0; j0 < h; j0 += kTile)
          for (int i0 = i_begin; i0 < i_end; i0 += kTile) {
            // The last tile in each direction is cut off at the area's height and at the end of
            // the band, so a band never writes a row of its neighbour.
            const int j1 = std::min(j0 + kTile, h), i1 = std::min(i0 + kTile, i_end);
            for (int i = i0; i < i1; ++i) {
              DataPoint* target_row = dst + ow * static_cast<size_t>(i);
              const DataPoint* source = src + static_cast<size_t>(x0 + i);
              for (int j = j0; j < j1; ++j) target_row[h - 1 - j] = source[sw * static_cast<size_t>(y0 + j)];
            }
          }
      };
      // Below 262144 cells, such as 512 x 512, one thread does it all. The product is taken in 64
      // bits so that it cannot overflow.
      const int threads = int64_t{w} * h < (int64_t{1} << 18) ? 1 : FilterThreads();
      // Rounded up so that the bands cover every target row: w = 10 with 4 threads gives 3, hence
      // rows 0-2, 3-5, 6-8 and 9.
      const int per = (w + threads - 1) / threads;
      {
        // The calling thread does the first band itself. The jthreads join when this block ends,
        // so all cells are written before the function goes on.
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads && t * per < w; ++t)
          workers.emplace_back(band, t * per, std::min(w, (t + 1) * per));
        band(0, std::min(w, per));
      }
      break;
    }
  }
  out.colours_stale = 1;
  return true;
}

GeometryResult RunGeometry(MainViewModel& view, GeometryOp op, const SelectionRect& selection) {
  GridArea area;
  if (!AreaOf(view.Grid(), selection, area)) return GeometryResult::kNoCells;
  if (op == GeometryOp::kRotate90 && QuarterTurnRefused(view.Grid(), selection)) return GeometryResult::kRefused;
  // Built aside from the view, so a failed allocation returns with the view unchanged.
  DataGrid turned;
  if (!TransformArea(view.Grid(), area.x0, area.y0, area.Width(), area.Height(), op, turned))
    return GeometryResult::kNoCells;
  if (selection.IsNone()) {
    view.ReplaceGrid(turned, [op](DisplaySettings& settings, DataOrder& order) {
      if (op == GeometryOp::kRotate90) std::swap(settings.grid_x_width, settings.grid_y_width);
      RemapCorners(op, settings);
      // Leaves early when no data order is set, so the settings have to be remapped above this
      // line.
      if (order.set == 0) return;
      order.start_point = RemappedStartPoint(op, order.start_point);
      // Only the quarter turn exchanges rows and columns; the flips and the half turn keep the
      // traverse direction.
      if (op == GeometryOp::kRotate90) order.horizontal = order.horizontal ? 0 : 1;
    });
    return GeometryResult::kDone;
  }
  view.ApplyImmediate(
      nullptr,
      [&](DataGrid& grid, DisplaySettings&) {
        // The sizes match here, since a quarter turn gets this far only with a square area. The
        // copy therefore covers exactly the selection.
        grid.CopyRect(turned, 0, 0, area.x0, area.y0, turned.Width(), turned.Height(), false);
      },
      {}, false, false);
  return GeometryResult::kDone;
}

}  // namespace tervalon
