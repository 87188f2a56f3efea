#pragma once
// What the grid-fill targets share: a small grid made from the input's first bytes, and the
// checks on what a load did to it.

#include <cstdint>
#include <vector>

#include "core/gridedit/grid_fill.h"
#include "round_trip.h"

namespace tervalon::fuzz {

struct FillCase {
  DataGrid grid;
  DataOrder order;
  std::vector<DataPoint> before;
};

// Takes four bytes: width and height (1 to 16), the order (start corner, along x or y, zig-zag)
// and a seed for the cells that hold a reading already. False when the input is too short.
inline bool MakeFillCase(const uint8_t*& data, size_t& size, FillCase& c) {
  if (size < 4) return false;
  const int w = 1 + (data[0] & 15);
  const int h = 1 + (data[1] & 15);
  c.order.set = 1;
  c.order.start_point = static_cast<int16_t>(data[2] & 3);
  c.order.horizontal = (data[2] >> 2) & 1;
  c.order.bi_directional = (data[2] >> 3) & 1;
  if (!c.grid.Allocate(w, h)) return false;
  uint32_t bits = data[3] * 2654435761u;
  for (int i = 0; i < w * h; ++i, bits = bits * 1103515245u + 12345u)
    if ((bits >> 28) == 0) c.grid.SetValue(i % w, i / w, i, (bits >> 27) & 1 ? kCellValid : kCellInvalid);
  c.before.assign(c.grid.Cells().begin(), c.grid.Cells().end());
  data += 4;
  size -= 4;
  return true;
}

// A refused load has a message and keeps no readings; an accepted one has one reading for each
// empty cell, and laying them in `order` fills exactly the empty cells.
inline void CheckFill(FillCase& c, bool ok, const StreamReadings& readings, const ImportFailure& failure,
                      const DataOrder& order) {
  const int64_t space = c.grid.CountEmpty();
  if (!ok) {
    FUZZ_REQUIRE(!failure.message.empty() && readings.readings.empty());
    return;
  }
  FUZZ_REQUIRE(readings.items == space && static_cast<int64_t>(readings.readings.size()) == space);
  FUZZ_REQUIRE(LayReadings(c.grid, order, readings.readings) == space);
  FUZZ_REQUIRE(c.grid.CountEmpty() == 0);
  const auto cells = c.grid.Cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (c.before[i].state != kCellEmpty) FUZZ_REQUIRE(cells[i] == c.before[i]);
    FUZZ_REQUIRE(cells[i].state == kCellValid || cells[i].state == kCellInvalid);
  }
}

inline void CheckFill(FillCase& c, bool ok, const StreamReadings& readings, const ImportFailure& failure) {
  CheckFill(c, ok, readings, failure, c.order);
}

}  // namespace tervalon::fuzz
