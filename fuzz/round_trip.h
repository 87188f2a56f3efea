#pragma once
// What every file target checks once its input has read: saved again, the record reads back as
// it was. A record that opens but cannot be saved, or changes on the way, would lose the user's
// data at the next save. Records whose name or parent no value can hold are refused by the
// writers (the old file stays) and are left out of the check.
#include <cstdio>
#include <cstdlib>

#include "core/model/data_grid.h"
#include "core/model/data_order.h"
#include "core/model/display_settings.h"
#include "core/model/doc_header.h"
#include "core/model/numbers.h"
#include "core/model/options_block.h"

// Stops the run with the failed condition named, so the finding says which promise broke.
#define FUZZ_REQUIRE(condition)                                                    \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)

namespace tervalon::fuzz {

inline bool HeaderStorable(std::string_view name, std::string_view parent) {
  return IsStorableValue(name) && IsStorableValue(parent);
}

// Size, readings per unit and every cell's value and state (colours are never stored).
inline bool SameGrid(const DataGrid& a, const DataGrid& b) {
  if (a.HasCells() != b.HasCells()) return false;
  if (!a.HasCells()) return true;
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.read_per_h_unit != b.read_per_h_unit ||
      a.read_per_v_unit != b.read_per_v_unit || a.read_per_h_unit_adj != b.read_per_h_unit_adj ||
      a.read_per_v_unit_adj != b.read_per_v_unit_adj)
    return false;
  const auto ca = a.Cells();
  const auto cb = b.Cells();
  if (ca.size() != cb.size()) return false;
  for (size_t i = 0; i < ca.size(); ++i) {
    if (ca[i].state != cb[i].state) return false;
    if (ca[i].state == kCellValid && ca[i].value != cb[i].value) return false;
  }
  return true;
}

// An order that is not set is not written, so only set orders must come back.
inline bool SameOrder(const DataOrder& a, const DataOrder& b) {
  if (!a.set) return !b.set;
  return b.set && a.bi_directional == b.bi_directional && a.horizontal == b.horizontal &&
         a.start_point == b.start_point && a.sensors == b.sensors && a.sensor_spacing == b.sensor_spacing;
}

// The display settings a view or preview file gives back once `read` was saved: zero display-grid
// widths are read as the project's default grid size, and corners are written with six decimals.
inline DisplaySettings SettingsAfterSaving(const DisplaySettings& read, const OptionsBlock& options) {
  DisplaySettings expected = read;
  if (expected.grid_x_width == 0) expected.grid_x_width = static_cast<int16_t>(options.DefaultGridXCells());
  if (expected.grid_y_width == 0) expected.grid_y_width = static_cast<int16_t>(options.DefaultGridYCells());
  for (PhysicalCorner* c : {&expected.top_left, &expected.top_right, &expected.bottom_left, &expected.bottom_right}) {
    c->northing = ParseReal(FormatReal(c->northing));
    c->easting = ParseReal(FormatReal(c->easting));
  }
  return expected;
}

}  // namespace tervalon::fuzz
