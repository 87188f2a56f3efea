// The default grid size in cells is made of two stored numbers: it must never overflow, and one
// outside a grid side's 1 to 32767 gives the built-in default grid of 20 cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/model/instrument.h"
#include "core/model/options_block.h"

namespace tervalon {
namespace {

TEST(OptionsBlockLimits, DefaultGridCellsStayWithinAGridSide) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t metres;
    int32_t per_metre;
    int cells;
  };
  const Case cases[] = {
      {20, 1, 20},   {30, 4, 120},     {32767, 1, 32767}, {1, 32767, 32767}, {16384, 2, 20},
      {kMax, 2, 20}, {kMax, kMax, 20}, {kMin, -1, 20},    {kMin, kMin, 20},  {40000, 1, 20},
      {0, 5, 20},    {-3, 4, 20},      {-3, -4, 12},      {5, 0, 20},        {65536, 65536, 20},
  };
  for (const Case& c : cases) {
    OptionsBlock o;
    o.instruments[kManualEntry].default_grid_width = c.metres;
    o.instruments[kManualEntry].read_per_h_unit = c.per_metre;
    o.instruments[kManualEntry].default_grid_height = c.metres;
    o.instruments[kManualEntry].read_per_v_unit = c.per_metre;
    EXPECT_EQ(o.DefaultGridXCells(), c.cells) << c.metres << " x " << c.per_metre;
    EXPECT_EQ(o.DefaultGridYCells(), c.cells) << c.metres << " x " << c.per_metre;
  }
  // Each direction on its own.
  OptionsBlock o;
  o.instruments[kManualEntry].default_grid_width = kMax;
  o.instruments[kManualEntry].read_per_h_unit = 2;
  o.instruments[kManualEntry].default_grid_height = 30;
  o.instruments[kManualEntry].read_per_v_unit = 2;
  EXPECT_EQ(o.DefaultGridXCells(), 20);
  EXPECT_EQ(o.DefaultGridYCells(), 60);
}

}  // namespace
}  // namespace tervalon
