#include "core/maps/map_series.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/doc_types.h"
#include "core/model/map_grid.h"
#include "core/model/project_file.h"

namespace tervalon {
namespace {

DocList Grid(std::string name, int16_t w = 20, int16_t h = 20, int16_t rx = 1, int16_t ry = 1,
             std::string parent = {}) {
  DocList d;
  d.type = kGeoData;
  d.name = std::move(name);
  d.parent = std::move(parent);
  d.grid_width = w;
  d.grid_height = h;
  d.read_per_h_unit = rx;
  d.read_per_v_unit = ry;
  return d;
}

MapGrid Map(int w, int h) {
  MapGrid m;
  EXPECT_TRUE(m.Allocate(w, h));
  return m;
}

TEST(MapSeries, SplitsTrailingDigitsButNeverTheFirstCharacter) {
  struct Case {
    const char* name;
    const char* prefix;  // null: does not split
    const char* digits;
  };
  for (const Case& c : std::vector<Case>{{"Grid07", "Grid", "07"},
                                         {"A1", "A", "1"},
                                         {"12", "1", "2"},
                                         {"North2a3", "North2a", "3"},
                                         {"5", nullptr, nullptr},
                                         {"Grid", nullptr, nullptr},
                                         {"", nullptr, nullptr}}) {
    const auto split = SplitSeriesName(c.name);
    if (!c.prefix) {
      EXPECT_FALSE(split) << c.name;
      continue;
    }
    ASSERT_TRUE(split) << c.name;
    EXPECT_EQ(split->prefix, c.prefix);
    EXPECT_EQ(split->digits, c.digits);
  }
}

TEST(MapSeries, NumbersCompareAsIntegersOfAnyLength) {
  EXPECT_EQ(CompareSeriesNumbers("007", "7"), 0);
  EXPECT_LT(CompareSeriesNumbers("9", "10"), 0);
  EXPECT_GT(CompareSeriesNumbers("0010", "9"), 0);
  EXPECT_LT(CompareSeriesNumbers("99999999999999999999998", "99999999999999999999999"), 0);
  EXPECT_EQ(CompareSeriesNumbers("0", "000"), 0);
}

TEST(MapSeries, SourceListOffersUnplacedTopLevelGridsOfTheReferenceSize) {
  std::vector<DocList> docs{Grid("Small", 10, 10),
                            Grid("A"),
                            Grid("Dense", 20, 20, 2, 1),
                            Grid("B"),
                            Grid("Child", 20, 20, 1, 1, "A"),
                            Grid("C"),
                            Grid("Tall", 20, 30)};
  DocList view;
  view.type = kMainView;
  view.name = "V";
  docs.push_back(view);
  MapGrid map = Map(3, 2);

  // No grid placed: no reference, every top-level grid is offered.
  MapSourceChoices empty = ChooseMapSources(docs, map, 0, 0);
  EXPECT_EQ(empty.names, (std::vector<std::string>{"- Empty -", "Small", "A", "Dense", "B", "C", "Tall"}));
  EXPECT_EQ(empty.selected, 0);

  // "A" (20 x 20 at 1 x 1) placed: only unplaced grids of that size and density follow.
  map.SetCellName(1, 0, "A");
  MapSourceChoices free = ChooseMapSources(docs, map, 2, 1);
  EXPECT_EQ(free.names, (std::vector<std::string>{"- Empty -", "B", "C"}));
  EXPECT_EQ(free.selected, 0);
  MapSourceChoices own = ChooseMapSources(docs, map, 1, 0);
  EXPECT_EQ(own.names, (std::vector<std::string>{"- Empty -", "A", "B", "C"}));
  EXPECT_EQ(own.selected, 1);

  // The reference is the first placed grid in project order, not the first placed cell.
  MapGrid other = Map(2, 1);
  other.SetCellName(0, 0, "Dense");
  other.SetCellName(1, 0, "Small");
  EXPECT_EQ(MapReferenceGrid(docs, other)->name, "Small");
  EXPECT_EQ(ChooseMapSources(docs, other, 0, 0).names, (std::vector<std::string>{"- Empty -", "Dense"}));
}

TEST(MapSeries, RightClickPlacesTheNextHigherNumberKeepingLeadingZeros) {
  std::vector<DocList> docs{Grid("Grid10"), Grid("Grid3"),          Grid("Grid2"), Grid("Grid07"),
                            Grid("Grid6"),  Grid("Grid11", 10, 10), Grid("Other1")};
  MapGrid map = Map(4, 1);
  map.SetCellName(0, 0, "Grid3");
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid3", 1, 0), "Grid6");
  map.SetCellName(1, 0, "Grid6");
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid6", 2, 0), "Grid07");
  map.SetCellName(2, 0, "Grid07");
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid07", 3, 0), "Grid10");  // Grid11 has another size
  // An occupied cell, a position off the map, or no higher number: no change.
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid07", 0, 0), std::nullopt);
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid07", 4, 0), std::nullopt);
  map.SetCellName(3, 0, "- Empty -");
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid10", 3, 0), std::nullopt);
  // A last name without a number ends the series.
  EXPECT_EQ(NextSeriesGrid(docs, map, "Grid", 3, 0), std::nullopt);
}

TEST(MapSeries, WithNothingPlacedTheSeriesIsTheProjectsOnePrefix) {
  MapGrid map = Map(2, 2);
  // Two prefixes: nothing happens.
  std::vector<DocList> two{Grid("North1"), Grid("North2"), Grid("South1")};
  EXPECT_EQ(NextSeriesGrid(two, map, "", 0, 0), std::nullopt);
  EXPECT_EQ(NextSeriesGrid(two, map, "- Empty -", 0, 0), std::nullopt);
  // One prefix (names without numbers and derived grids do not count): the lowest number above 0.
  std::vector<DocList> one{Grid("North2"), Grid("Notes"), Grid("North1"), Grid("South1", 20, 20, 1, 1, "North1"),
                           Grid("North0")};
  EXPECT_EQ(NextSeriesGrid(one, map, "", 0, 0), "North1");
  // Once a grid of the project is on the map, the series must come from a placed name.
  map.SetCellName(1, 1, "North1");
  EXPECT_EQ(NextSeriesGrid(one, map, "", 0, 0), std::nullopt);
  EXPECT_EQ(NextSeriesGrid(one, map, "North1", 0, 0), "North2");
}

}  // namespace
}  // namespace tervalon
