#include "core/imports/geoplot_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "import_test_project.h"
#include "reader_test_fixture.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

std::string Floats(const std::vector<float>& values) {
  std::string bytes;
  for (float f : values) {
    const auto bits = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xff);
  }
  return bytes;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// A ".grd" header: direction line 5, sizes 7 and 8, intervals 10 and 11.
std::string GridHeader(const std::string& direction, const std::string& size1, const std::string& size2,
                       const std::string& interval1, const std::string& interval2) {
  return Lines({"h0", "h1", "h2", "h3", "h4", direction, "h6", size1, size2, "h9", interval1, interval2});
}

class GeoplotTest : public test::ReaderTest {
 protected:
  GeoplotTest() : ReaderTest(&ReadGeoplotGrid, "grid.dat") {}
  // Writes leaf.dat (or .cmp) and its header and reads them.
  bool ReadPair(const std::string& data_leaf, const std::string& header_leaf, const std::string& header,
                const std::string& data) {
    WriteBytes(p.dir / header_leaf, header);
    WriteBytes(p.dir / data_leaf, data);
    return Read(p.dir / data_leaf);
  }
};

TEST_F(GeoplotTest, NorthWalksFromTheBottomLeftAlongY) {
  ASSERT_TRUE(Read(ImportProject::Fixture("geoplot/walk_north.dat"))) << failure.message << ": " << failure.detail;
  const ImportedGrid& g = out.grids.at(0);
  EXPECT_EQ(g.name, "WALK_NORTH");
  EXPECT_EQ(g.grid.Width(), 3);   // 3 m at 1 a metre
  EXPECT_EQ(g.grid.Height(), 4);  // 2 m at 2 a metre
  EXPECT_EQ(g.grid.read_per_h_unit, 1);
  EXPECT_EQ(g.grid.read_per_v_unit, 2);
  EXPECT_EQ(g.order.set, 1);
  EXPECT_EQ(g.order.start_point, kStartBottomLeft);
  EXPECT_EQ(g.order.horizontal, 0);
  EXPECT_EQ(g.order.bi_directional, 0);
  EXPECT_EQ(g.order.sensors, 1);
  // Parallel traverses up the columns: 0 at the bottom of column 0, 3 at its top, 4 at the bottom
  // of column 1.
  EXPECT_EQ(Cell(0, 3), (CellValue{kCellValid, 0}));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 300}));
  EXPECT_EQ(Cell(1, 3), (CellValue{kCellValid, 400}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, 1100}));
}

TEST_F(GeoplotTest, DirectionsAndTheExchangeOfSizes) {
  struct Case {
    std::string direction;
    int16_t start;
    int32_t horizontal;
    int width, height;  // cells
  };
  // Sizes 3 then 2 metres, intervals 1 m then 0.5 m. For E and W (walked along x) the first size
  // and interval are the height's, the second the width's: 2 m at 2 a metre by 3 m at 1.
  const std::vector<Case> cases = {
      {"\"E\"", kStartTopLeft, 1, 4, 3},  {"\"W\"", kStartBottomRight, 1, 4, 3}, {"\"N\"", kStartBottomLeft, 0, 3, 4},
      {"\"S\"", kStartTopRight, 0, 3, 4}, {"\"Q\"", kStartTopLeft, 1, 4, 3},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ReadPair("g.dat", "g.grd", GridHeader(c.direction, " 3", " 2", "1 m", "0.5 m"),
                         Floats(std::vector<float>(12, 1.0f))))
        << c.direction << ": " << failure.message << ": " << failure.detail;
    const ImportedGrid& g = out.grids.at(0);
    EXPECT_EQ(g.order.start_point, c.start) << c.direction;
    EXPECT_EQ(g.order.horizontal, c.horizontal) << c.direction;
    EXPECT_EQ(g.grid.Width(), c.width) << c.direction;
    EXPECT_EQ(g.grid.Height(), c.height) << c.direction;
  }
}

TEST_F(GeoplotTest, CompositeTakesWidthFirst) {
  const std::string header = Lines({"c0", "c1", "c2", "c3", "\"E\"", "\"2\"", "\"1\"", ".25 m", "1.0 m"});
  ASSERT_TRUE(ReadPair("c.cmp", "c.cmd", header, Floats({1, 2, 3, 4, 5, 6, 7, 8})))
      << failure.message << failure.detail;
  const DataGrid& g = out.grids.at(0).grid;
  EXPECT_EQ(g.Width(), 8);
  EXPECT_EQ(g.Height(), 1);
  EXPECT_EQ(g.read_per_h_unit, 4);
  EXPECT_EQ(g.read_per_v_unit, 1);
  EXPECT_EQ(Cell(7, 0), (CellValue{kCellValid, 800}));
  EXPECT_EQ(out.grids[0].name, "C");
}

TEST_F(GeoplotTest, ValuesKeepOneDecimalAndGeoplotDummies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(ReadPair("v.dat", "v.grd", GridHeader("\"E\"", "\"1\"", "\"10\"", "1 m", "1 m"),
                       Floats({12.36f, -0.05f, 2047.5f, 0.0f, nan, -inf, -nan, 3000.04f, -3.7e19f, 3e38f})));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 1240}));  // "12.4"
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, -10}));   // "-0.1": -0.05f lies a little below -0.05
  EXPECT_EQ(Cell(2, 0).state, kCellInvalid);             // the Geoplot dummy
  EXPECT_EQ(Cell(3, 0), (CellValue{kCellValid, 0}));     // no dummy rule: zero is a reading
  EXPECT_EQ(Cell(4, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(5, 0).state, kCellInvalid);  // "-inf" would have read as a valid 0
  EXPECT_EQ(Cell(6, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(7, 0), (CellValue{kCellValid, 300000}));
  EXPECT_EQ(Cell(8, 0).state, kCellInvalid);  // far beyond the range, and beyond 64 bits in tenths
  EXPECT_EQ(Cell(9, 0).state, kCellInvalid);
}

TEST_F(GeoplotTest, HeaderFoundInEitherCase) {
  const std::string header = GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "1 m");
  for (const auto& [data, head] : std::vector<std::pair<std::string, std::string>>{
           {"a.dat", "a.grd"}, {"B.DAT", "B.GRD"}, {"c.DAT", "c.grd"}, {"d.dat", "D.Grd"}}) {
    ASSERT_TRUE(ReadPair(data, head, header, Floats({5}))) << data << ": " << failure.message << failure.detail;
    EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 500}));
  }
}

TEST_F(GeoplotTest, BadFilesGiveTheirMessageAndMakeNothing) {
  struct Bad {
    std::string header;
    std::string data;
    std::string_view message;
  };
  const std::string one = Floats({1});
  const std::vector<Bad> cases = {
      {GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "1 m"), Floats({1, 2}), kGeoplotSizeMessage},
      {GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "1 m"), "", kGeoplotSizeMessage},
      {GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "1 m"), one + "x", kGeoplotSizeMessage},
      {GridHeader("E", "\"1\"", "\"1\"", "1 m", "1 m"), one, kGeoplotHeaderMessage},  // two characters or fewer
      {GridHeader("\"E\"", "\"0\"", "\"1\"", "1 m", "1 m"), one, kGeoplotHeaderMessage},
      {GridHeader("\"E\"", "1", "\"1\"", "1 m", "1 m"), one, kGeoplotHeaderMessage},
      {GridHeader("\"E\"", "\"1.5\"", "\"1\"", "1 m", "1 m"), one, kGeoplotHeaderMessage},
      {GridHeader("\"E\"", "\"99999\"", "\"1\"", "1 m", "1 m"), one, kGeoplotHeaderMessage},
      {GridHeader("\"E\"", "\"1\"", "\"1\"", "2 m", "1 m"), one, kGeoplotHeaderMessage},
      {GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "\"1 m\""), one, kGeoplotHeaderMessage},
      {Lines({"h0", "h1", "h2", "h3", "h4", "\"E\"", "h6", "\"1\"", "\"1\"", "h9", "1 m"}), one, kGeoplotHeaderMessage},
      {"", one, kGeoplotHeaderMessage},
      {std::string(500, 'x') + "\n", one, kGeoplotHeaderMessage},
      {std::string("h0\0\n", 4), one, kGeoplotHeaderMessage},
  };
  for (const Bad& c : cases) {
    EXPECT_FALSE(ReadPair("bad.dat", "bad.grd", c.header, c.data)) << c.header.substr(0, 60);
    EXPECT_EQ(failure.message, c.message) << c.header.substr(0, 60);
    EXPECT_TRUE(out.grids.empty());
  }
  // No header beside the data, or an ending that has none.
  WriteBytes(p.dir / "lonely.dat", one);
  EXPECT_FALSE(Read(p.dir / "lonely.dat"));
  EXPECT_EQ(failure.message, kGeoplotNoHeaderMessage);
  WriteBytes(p.dir / "other.txt", one);
  EXPECT_FALSE(Read(p.dir / "other.txt"));
  EXPECT_EQ(failure.message, kGeoplotNoHeaderMessage);
  // A header that is a folder cannot be opened.
  fs::create_directories(p.dir / "folder.grd");
  WriteBytes(p.dir / "folder.dat", one);
  EXPECT_FALSE(Read(p.dir / "folder.dat"));
  EXPECT_EQ(failure.message, kGeoplotNoHeaderMessage);
}

// A header declaring more cells than the data holds is refused on the data file's length, before
// a grid of that size is made.
TEST_F(GeoplotTest, HugeDeclaredSizeIsCheckedAgainstTheDataLength) {
  EXPECT_FALSE(Read(ImportProject::Fixture("geoplot/claims_huge.cmp")));
  EXPECT_EQ(failure.message, kGeoplotSizeMessage);
  EXPECT_NE(failure.detail.find("16 bytes"), std::string::npos) << failure.detail;
}

TEST_F(GeoplotTest, NameInCapitalsMustBeFree) {
  p.project.AddEntry(130, "WALK_NORTH", p.dir / "Site" / "WALK_NORTH.srd", "", 3, 4, 1, 2);
  EXPECT_FALSE(Read(ImportProject::Fixture("geoplot/walk_north.dat")));
  EXPECT_EQ(failure.message, kNameTakenMessage);
  // A name that is not a document name is reduced to one.
  ASSERT_TRUE(
      ReadPair("my grid-1.dat", "my grid-1.grd", GridHeader("\"E\"", "\"1\"", "\"1\"", "1 m", "1 m"), Floats({1})));
  EXPECT_EQ(out.grids[0].name, "MYGRID1");
}

}  // namespace
}  // namespace tervalon
