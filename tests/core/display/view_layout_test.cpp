#include "core/display/view_layout.h"

#include <gtest/gtest.h>

namespace tervalon {
namespace {

TEST(ViewLayout, AspectMultipliersGiveEqualGroundPerPixel) {
  struct Case {
    int rx, ry, mx, my;
  };
  for (const Case& c : {Case{1, 1, 1, 1}, Case{8, 1, 1, 8}, Case{1, 4, 4, 1}, Case{8, 2, 1, 4}, Case{3, 6, 2, 1},
                        Case{4, 3, 1, 1}, Case{0, 2, 2, 1}, Case{-5, -5, 1, 1}}) {
    const AspectMultipliers m = AspectOf(c.rx, c.ry);
    EXPECT_EQ(m.mx, c.mx) << c.rx << "x" << c.ry;
    EXPECT_EQ(m.my, c.my) << c.rx << "x" << c.ry;
  }
}

}  // namespace
}  // namespace tervalon
