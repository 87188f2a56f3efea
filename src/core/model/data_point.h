#pragma once
// One cell of a data grid: a reading in hundredths, its state, and the colour the display gave it.

#include <cstdint>

namespace tervalon {

// Cell states. Only valid cells take part in any calculation.
inline constexpr int32_t kCellValid = 0;    // holds a reading
inline constexpr int32_t kCellEmpty = 1;    // no reading yet
inline constexpr int32_t kCellInvalid = 2;  // a position marked as having no usable reading ("X")

struct DataPoint {
  int32_t value = 0;  // the reading x 100 (12.34 is 1234); meaningful only in state kCellValid
  int32_t state = kCellEmpty;
  uint32_t colour = 0;  // display colour, computed by the display processes; never stored in files

  friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

static_assert(sizeof(DataPoint) == 12, "a grid costs 12 bytes per cell");

}  // namespace tervalon
