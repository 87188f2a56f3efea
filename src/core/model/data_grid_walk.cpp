// NextInOrder: the walk over a grid's cells in the order an instrument delivers its readings.
//
// Directions d: 0 towards smaller y, 1 towards larger x, 2 towards larger y, 3 towards smaller x.
// Traverses run along y (d 0 and 2) or along x (d 1 and 3); the walk progresses across them from
// the start corner to the far side.
//
// With several sensors the walk gives one group of S positions per position along the traverse,
// spread across it by the sensor step (readings per unit x spacing / 100). Groups may reach past
// the edges of the grid; such positions are given as they are and lie outside the grid.
//
// How every walk is made to end:
// - Single sensor: each line change moves one row or column towards the far side, so the walk
//   ends after at most width (or height) traverses.
// - Several sensors, parallel traverses in the four combinations of start corner and direction
//   that the line-change rules leave without a change of position (start top left or bottom
//   right along y, start top right or bottom left along x): the walk carries on like the parallel
//   walk that progresses the same way. It restarts at the traverse's first end and moves across
//   by the same rule as the other parallel walk in that progression (one cell, or the readings per
//   unit plus one after each full unit when the sensors are not wide), so it reaches the far side
//   and ends there.
// - Several sensors, any order: a line change ends the walk when the new traverse has no sensor
//   inside the grid, or when it would begin a traverse (same direction, same first sensor) that
//   the walk has already begun. The line-change rules depend only on those two things, so a
//   repeated traverse would otherwise repeat forever. A traverse with no sensor inside has
//   nothing to give the grid, and in a walk that progresses sensibly every later one lies further
//   out. Together they bound every walk to at most four traverses per first-sensor position.
// - Orders are refused at the start (the first call gives false) when they are not set, when the
//   grid has no cells, when the start point is not 0 to 3, or when a sensor group spans more than
//   32767 cells across (it could not be given in 16-bit cell coordinates).
// - Readings per unit below 1 count as 1.
#include <algorithm>
#include <cstdlib>

#include "core/model/data_grid.h"

namespace tervalon {

namespace {

// True when some position base + j * step, 0 <= j < count, lies in [0, extent).
bool AnyInside(int64_t base, int64_t step, int64_t count, int64_t extent) {
  if (step < 0) {
    base += step * (count - 1);
    step = -step;
  }
  if (step == 0) return base >= 0 && base < extent;
  int64_t first = base >= 0 ? 0 : (-base + step - 1) / step;
  if (first >= count) return false;
  return base + first * step < extent;
}

bool Multiple(int64_t value, int64_t of) {
  return value % of == 0;
}

}  // namespace

int64_t DataGrid::WalkAcrossStep() const {
  switch (walk_direction_) {
    case 0:
      return walk_step_x_;
    case 2:
      return -walk_step_x_;
    case 1:
      return walk_step_y_;
    default:
      return -walk_step_y_;
  }
}

// Records the traverse that begins at the current position; false when it was begun before.
bool DataGrid::BeginTraverse() {
  const bool along_y = walk_direction_ == 0 || walk_direction_ == 2;
  const int64_t base = along_y ? walk_x_ : walk_y_;
  const int64_t span = static_cast<int64_t>(walk_traverses_.size() / 4);
  const int64_t offset = base - walk_traverse_origin_;
  if (offset < 0 || offset >= span) return true;  // wholly outside: never recorded, ends at the next change
  const size_t index = static_cast<size_t>(walk_direction_ * span + offset);
  if (walk_traverses_[index]) return false;
  walk_traverses_[index] = true;
  return true;
}

bool DataGrid::StartWalk(const DataOrder& order) {
  walk_running_ = false;
  if (!order.set || !HasCells() || order.start_point < 0 || order.start_point > 3) return false;
  const int64_t w = width_, h = height_;
  const int64_t rh = std::max<int64_t>(read_per_h_unit, 1), rv = std::max<int64_t>(read_per_v_unit, 1);
  const int64_t sensors = order.sensors;
  const bool along_y = !order.horizontal;
  walk_step_x_ = rh * order.sensor_spacing / 100;
  walk_step_y_ = rv * order.sensor_spacing / 100;
  if (sensors >= 2 && std::llabs(along_y ? walk_step_x_ : walk_step_y_) * (sensors - 1) > kMaxGridSide) return false;

  walk_order_ = order;
  walk_order_.sensor_counter = 0;
  const int sp = order.start_point;
  walk_x_ = (sp == kStartTopLeft || sp == kStartBottomLeft) ? 0 : w - 1;
  walk_y_ = (sp == kStartTopLeft || sp == kStartTopRight) ? 0 : h - 1;
  if (along_y) {
    walk_direction_ = (sp == kStartTopLeft || sp == kStartTopRight) ? 2 : 0;
  } else {
    walk_direction_ = (sp == kStartTopLeft || sp == kStartBottomLeft) ? 1 : 3;
  }
  if (sensors > 1) {
    if (along_y && sp == kStartTopLeft) walk_x_ = sensors - 1;
    if (!along_y && sp == kStartTopRight) walk_y_ = sensors - 1;
    if (!along_y && sp == kStartBottomLeft) walk_y_ = h - sensors;
    if (along_y && sp == kStartBottomRight) walk_x_ = w - sensors;
    walk_order_.sensor_counter = 1;
    const int64_t reach = std::llabs(along_y ? walk_step_x_ : walk_step_y_) * (sensors - 1);
    walk_traverse_origin_ = -reach;
    walk_traverses_.assign(static_cast<size_t>(4 * ((along_y ? w : h) + 2 * reach)), false);
    BeginTraverse();
  } else {
    walk_traverses_.clear();
  }
  walk_running_ = true;
  return true;
}

bool DataGrid::StepSingle() {
  const int64_t w = width_, h = height_;
  const int sp = walk_order_.start_point;
  const bool parallel = !walk_order_.bi_directional;
  switch (walk_direction_) {
    case 0:
    case 2: {
      const int64_t ny = walk_y_ + (walk_direction_ == 0 ? -1 : 1);
      if (ny >= 0 && ny < h) {
        walk_y_ = ny;
        return true;
      }
      walk_x_ += (sp == kStartTopLeft || sp == kStartBottomLeft) ? 1 : -1;
      if (walk_x_ < 0 || walk_x_ >= w) return false;
      if (parallel) {
        walk_y_ = walk_direction_ == 0 ? h - 1 : 0;
      } else {
        walk_direction_ = walk_direction_ == 0 ? 2 : 0;
      }
      return true;
    }
    default: {
      const int64_t nx = walk_x_ + (walk_direction_ == 3 ? -1 : 1);
      if (nx >= 0 && nx < w) {
        walk_x_ = nx;
        return true;
      }
      walk_y_ += (sp == kStartTopLeft || sp == kStartTopRight) ? 1 : -1;
      if (walk_y_ < 0 || walk_y_ >= h) return false;
      if (parallel) {
        walk_x_ = walk_direction_ == 1 ? 0 : w - 1;
      } else {
        walk_direction_ = walk_direction_ == 1 ? 3 : 1;
      }
      return true;
    }
  }
}

bool DataGrid::StepSeveral() {
  const int64_t sensors = walk_order_.sensors;
  const int64_t across = WalkAcrossStep();
  const bool along_y = walk_direction_ == 0 || walk_direction_ == 2;
  int64_t& across_pos = along_y ? walk_x_ : walk_y_;
  if (walk_order_.sensor_counter < sensors) {
    across_pos += across;
    ++walk_order_.sensor_counter;
    return true;
  }
  across_pos -= across * (sensors - 1);
  walk_order_.sensor_counter = 1;
  switch (walk_direction_) {
    case 0:
      if (walk_y_ > 0) {
        --walk_y_;
        return true;
      }
      break;
    case 2:
      if (walk_y_ < height_ - 1) {
        ++walk_y_;
        return true;
      }
      break;
    case 1:
      if (walk_x_ < width_ - 1) {
        ++walk_x_;
        return true;
      }
      break;
    default:
      if (walk_x_ > 0) {
        --walk_x_;
        return true;
      }
      break;
  }
  return ChangeLineSeveral();
}

bool DataGrid::ChangeLineSeveral() {
  const int64_t w = width_, h = height_;
  const int sp = walk_order_.start_point;
  const bool parallel = !walk_order_.bi_directional;
  const int64_t sensors = walk_order_.sensors;
  const int64_t rh = std::max<int64_t>(read_per_h_unit, 1), rv = std::max<int64_t>(read_per_v_unit, 1);
  const bool along_y = walk_direction_ == 0 || walk_direction_ == 2;
  const int64_t r = along_y ? rh : rv;
  const bool wide = 100 / r < walk_order_.sensor_spacing;
  const int64_t jump = wide ? (r == 4 ? 5 : 3) : 2 * sensors - 1;
  int64_t& x = walk_x_;
  int64_t& y = walk_y_;

  switch (walk_direction_) {
    case 0:  // reached y = 0
      if (sp == kStartTopLeft || sp == kStartBottomLeft) {
        if (parallel) {
          y = h - 1;
          x = (Multiple(x + 1, rh) && !wide) ? x + rh + 1 : x + 1;
        } else {
          walk_direction_ = 2;
          x += jump;
        }
        if (x >= w) return false;
      } else {
        if (parallel) {  // carries on like the parallel walk from the top right corner
          y = h - 1;
          x = (Multiple(w - x, rh) && !wide) ? x - rh - 1 : x - 1;
        } else {
          walk_direction_ = 2;
          x = (Multiple(w - x, rh) || !wide) ? x - 1 : x + rh - 1;
        }
        if (x < 0) return false;
      }
      break;
    case 2:  // reached y = H - 1
      if (sp == kStartTopRight || sp == kStartBottomRight) {
        if (parallel) {
          y = 0;
          x = (Multiple(w - x, rh) && !wide) ? x - rh - 1 : x - 1;
        } else {
          walk_direction_ = 0;
          x -= jump;
        }
        if (x < 0) return false;
      } else {
        if (parallel) {  // carries on like the parallel walk from the bottom left corner
          y = 0;
          x = (Multiple(x + 1, rh) && !wide) ? x + rh + 1 : x + 1;
        } else {
          walk_direction_ = 0;
          x = (Multiple(w - x - 1, rh) || wide || rh == 1) ? x + 1 : x - (rh - 1);
        }
        if (x >= w) return false;
      }
      break;
    case 1:  // reached x = W - 1
      if (sp == kStartTopLeft || sp == kStartTopRight) {
        if (parallel) {
          x = 0;
          y = (Multiple(y + 1, rv) && !wide) ? y + rv + 1 : y + 1;
        } else {
          walk_direction_ = 3;
          y += jump;
        }
        if (y >= h) return false;
      } else {
        if (parallel) {  // carries on like the parallel walk from the bottom right corner
          x = 0;
          y = (Multiple(h - y, rv) && !wide) ? y - rv - 1 : y - 1;
        } else {
          walk_direction_ = 3;
          y = (Multiple(h - y, rv) || !wide || rv == 1) ? y - 1 : y + rv - 1;
        }
        if (y < 0) return false;
      }
      break;
    default:  // d = 3, reached x = 0
      if (sp == kStartBottomLeft || sp == kStartBottomRight) {
        if (parallel) {
          x = w - 1;
          y = (Multiple(h - y, rv) && !wide) ? y - rv - 1 : y - 1;
        } else {
          walk_direction_ = 1;
          y -= jump;
        }
        if (y < 0) return false;
      } else {
        if (parallel) {  // carries on like the parallel walk from the top left corner
          x = w - 1;
          y = (Multiple(y + 1, rv) && !wide) ? y + rv + 1 : y + 1;
        } else {
          walk_direction_ = 1;
          y = (!Multiple(y + 1, rv) && !wide) ? y - rv + 1 : y + 1;
        }
        if (y >= h) return false;
      }
      break;
  }
  const bool new_along_y = walk_direction_ == 0 || walk_direction_ == 2;
  if (!AnyInside(new_along_y ? x : y, WalkAcrossStep(), sensors, new_along_y ? w : h)) return false;
  return BeginTraverse();
}

bool DataGrid::NextInOrder(const DataOrder* order, int& x, int& y, bool only_empty, int* remaining) {
  bool ok;
  if (order) {
    ok = StartWalk(*order);
  } else {
    ok = walk_running_ && (walk_order_.sensors < 2 ? StepSingle() : StepSeveral());
  }
  const bool single = walk_order_.sensors < 2;
  while (ok && only_empty && GetValue(static_cast<int>(walk_x_), static_cast<int>(walk_y_)).state != kCellEmpty)
    ok = single ? StepSingle() : StepSeveral();
  if (!ok) {
    walk_running_ = false;
    return false;
  }
  x = static_cast<int>(walk_x_);
  y = static_cast<int>(walk_y_);
  if (remaining && single) {
    switch (walk_direction_) {
      case 0:
        *remaining = y + 1;
        break;
      case 1:
        *remaining = width_ - x;
        break;
      case 2:
        *remaining = height_ - y;
        break;
      default:
        *remaining = x + 1;
        break;
    }
  }
  return true;
}

}  // namespace tervalon
