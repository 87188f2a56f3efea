#include "core/imports/surfer_grid.h"

#include <gtest/gtest.h>

#include <cmath>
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

class SurferTest : public test::ReaderTest {
 protected:
  SurferTest() : ReaderTest(&ReadSurferGrid, "grid.grd") {}
};

// Rows were filled from the top: the picture came in upside down.
TEST_F(SurferTest, FirstDataRowIsTheBottomRow) {
  ASSERT_TRUE(Read(ImportProject::Fixture("surfer/bottom_up.grd"))) << failure.message << ": " << failure.detail;
  const ImportedGrid& g = out.grids.at(0);
  EXPECT_EQ(g.name, "bottom_up");
  EXPECT_EQ(g.grid.Width(), 3);
  EXPECT_EQ(g.grid.Height(), 2);
  EXPECT_EQ(g.grid.read_per_h_unit, 1);  // 3 nodes over 3 m
  EXPECT_EQ(g.grid.read_per_v_unit, 2);  // 2 nodes over 1 m: n = m x r is tried first
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, 100}));
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellValid, 300}));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 400}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, 600}));
}

// Each line was taken as one row: Surfer's own files (ten values a line, a blank line between
// rows) came in as rows of ten and two.
TEST_F(SurferTest, RowsBrokenOverLinesReadInOrder) {
  ASSERT_TRUE(Read(ImportProject::Fixture("surfer/ten_a_line.grd"))) << failure.message << ": " << failure.detail;
  const DataGrid& g = out.grids.at(0).grid;
  ASSERT_EQ(g.Width(), 12);
  ASSERT_EQ(g.Height(), 2);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(Cell(x, 1), (CellValue{kCellValid, (300 + x) * 100})) << x;
    EXPECT_EQ(Cell(x, 0), (CellValue{kCellValid, (400 + x) * 100})) << x;
  }
}

// n = m x r + 1 nodes gave a grid of m x r cells: the last column and row were lost.
TEST_F(SurferTest, NodeRegisteredGridKeepsEveryNode) {
  ASSERT_TRUE(Read(ImportProject::Fixture("surfer/node_registered.grd"))) << failure.message << ": " << failure.detail;
  const DataGrid& g = out.grids.at(0).grid;
  EXPECT_EQ(g.Width(), 5);
  EXPECT_EQ(g.Height(), 3);
  EXPECT_EQ(g.read_per_h_unit, 2);
  EXPECT_EQ(g.read_per_v_unit, 2);
  EXPECT_EQ(Cell(4, 2), (CellValue{kCellValid, 500}));  // the first row read, its last node
  EXPECT_EQ(Cell(4, 0), (CellValue{kCellValid, 2500}));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 2100}));
}

// A z maximum below 1 never ended the scaling loop.
TEST_F(SurferTest, SmallMaximumEnds) {
  ASSERT_TRUE(Read(ImportProject::Fixture("surfer/small_z.grd"))) << failure.message << ": " << failure.detail;
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, -50}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 40}));
}

TEST(SurferScale, TableOfMaxima) {
  struct Case {
    double zlo, zhi;
    ImportRange range;
    double scale;
  };
  const ImportRange r{-3000, 3000};
  const std::vector<Case> cases = {
      {0, 15.7, r, 100},      // 1500 -> 15000 -> 150000, below 300000
      {0, 299.9, r, 10},      // 29900 -> 299000
      {0, 300, r, 1},         // 30000 x 10 is not below 300000
      {0, 3000, r, 1},        // at the high end
      {0, 5000, r, 0.1},      // above it: scaled down
      {0, 1e300, r, 1e-297},  // ends however large
      {0, 0.4, r, 1},         // below a whole unit
      {-9, 0, r, 1},          // zero
      {-90, -5, r, 1},        // negative
      {0, std::numeric_limits<double>::quiet_NaN(), r, 1},
      {0, 15.7, ImportRange{-3000, 0}, 1},  // a range that ends at zero
      {0, 15.7, ImportRange{-3000, -5}, 1},
      {-40, 15.7, r, 10},  // x 100 would carry -40 below -3000
      {-400, 15.7, r, 1},
  };
  for (const Case& c : cases) {
    const double s = SurferZScale(c.zlo, c.zhi, c.range);
    EXPECT_NEAR(s, c.scale, c.scale * 1e-9) << c.zlo << " " << c.zhi;
  }
}

TEST(SurferAxis, ExtentsAndNodes) {
  struct Case {
    long long nodes;
    double lo, hi;
    bool ok;
    int cells, per_metre;
  };
  const std::vector<Case> cases = {
      {41, 0, 20, true, 41, 2},        // 41 - 1 = 20 x 2, every node kept
      {41, 0, 20.5, false, 0, 0},      // not whole metres, nor nodes 1 / r apart
      {40, 0, 20, true, 40, 2},        // 40 = 20 x 2
      {20, 0.5, 19.5, true, 20, 1},    // cell centres of a raster at 1 m: 19 m, 19 + 1 nodes
      {40, 0.25, 19.75, true, 40, 2},  // cell centres at 0.5 m: 39 spaces of 0.5 m
      {61, 0, 20, false, 0, 0},        // 3 a metre
      {1, 5, 5, true, 1, 1},           // one node
      {5, 5, 5, false, 0, 0},
      {3, 2, 0, false, 0, 0},    // reversed
      {3, -10, -8, true, 3, 1},  // negative coordinates
      {3, 500000.1, 500002.1, true, 3, 1},
  };
  for (const Case& c : cases) {
    SurferAxis a;
    EXPECT_EQ(SurferAxisOf(c.nodes, c.lo, c.hi, a), c.ok) << c.nodes << " " << c.lo << " " << c.hi;
    if (c.ok) {
      EXPECT_EQ(a.cells, c.cells) << c.nodes << " " << c.lo << " " << c.hi;
      EXPECT_EQ(a.readings_per_metre, c.per_metre) << c.nodes << " " << c.lo << " " << c.hi;
    }
  }
}

TEST_F(SurferTest, ValuesAreScaledAndRounded) {
  // zhi 15.7 scales by 100; 0.125 x 100 is 12.5, written with two decimals as 12.50.
  ASSERT_TRUE(ReadText("DSAA\n4 1\n0 4\n0 0\n0 15.7\n0.125 1.2345E1 -0.03 +1\n")) << failure.message << failure.detail;
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 1250}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 123450}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, -300}));
  EXPECT_EQ(Cell(3, 0), (CellValue{kCellValid, 10000}));
  // Rounded to hundredths the way "%.2f" rounds: 0.005 is held a little above, 0.015 below.
  ASSERT_TRUE(ReadText("DSAA\n3 1\n0 3\n0 0\n300 400\n0.005 0.015 0.125\n"));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 1}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 1}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, 12}));  // exactly half: to even
}

TEST_F(SurferTest, BlankingAndTextAreDummies) {
  ASSERT_TRUE(ReadText("DSAA\n4 1\n0 4\n0 0\n300 400\n1.70141e+38 abc 0 2047.5\n"));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Cell(x, 0).state, kCellInvalid) << x;
  ASSERT_TRUE(ReadText("DSAA\n2 1\n0 2\n0 0\n300 400\n0 2047.5\n", {{"--dummy", "non-numeric"}}));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 1}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 204750}));
}

TEST_F(SurferTest, EveryLineEndReadsAlike) {
  const std::string body = "DSAA\n3 2\n0 2\n0 1\n-5 600\n1 2 3\n4 5 6\n";
  ASSERT_TRUE(ReadText(body));
  const std::vector<DataPoint> want(out.grids[0].grid.Cells().begin(), out.grids[0].grid.Cells().end());
  for (const std::string end : {"\r", "\r\n", " \r\n"}) {
    std::string text;
    for (char c : body) text += c == '\n' ? end : std::string(1, c);
    ASSERT_TRUE(ReadText(text)) << failure.message << failure.detail;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.grids[0].grid.Cells().begin()));
  }
}

TEST_F(SurferTest, BadFilesGiveTheirMessageAndMakeNothing) {
  struct Bad {
    std::string text;
    std::string_view message;
  };
  const std::string_view general = kSurferGeneralMessage;
  const std::vector<Bad> cases = {
      {"", kSurferNotGridMessage},
      {"DSBB\n", kSurferNotGridMessage},
      {"dsaa\n", kSurferNotGridMessage},
      {std::string("DS\0A\n", 5), kSurferNotGridMessage},
      {"DSAA" + std::string(400, ' ') + "\n", kSurferNotGridMessage},
      {"DSAA\n", kSurferSizeMessage},
      {"DSAA\n3\n", kSurferSizeMessage},
      {"DSAA\n3 2 1\n", kSurferSizeMessage},
      {"DSAA\n3 x\n", kSurferSizeMessage},
      {"DSAA\n3.5 2\n", kSurferSizeMessage},
      {"DSAA\n0 2\n", kSurferSizeMessage},
      {"DSAA\n40000 2\n", kSurferSizeMessage},
      {"DSAA\n3 2\n", kSurferXExtentMessage},
      {"DSAA\n3 2\n0 2.5\n", kSurferXExtentMessage},
      {"DSAA\n3 2\n0\n", kSurferXExtentMessage},
      {"DSAA\n3 2\n0 2\n", general},
      {"DSAA\n3 2\n0 2\n0 1.5\n", general},
      {"DSAA\n3 2\n0 2\n0 1\n", general},
      {"DSAA\n3 2\n0 2\n0 1\n-5\n", general},
      {"DSAA\n3 2\n0 2\n0 1\n-5 1e999\n1 2 3\n4 5 6\n", general},
      {"DSAA\n3 2\n0 2\n0 1\n-5 600\n1 2 3\n", kSurferDataSizeMessage},
      {"DSAA\n3 2\n0 2\n0 1\n-5 600\n1 2 3\n4 5 6 7\n", kSurferDataSizeMessage},
      {"DSAA\n3 2\n0 2\n0 1\n-5 600\n1 2 3\n4 5 " + std::string(300, '6') + "\n", kSurferDataSizeMessage},
      {"DSAA\n3 2\n0 2\n0 1\n-5 600\n1 2 3\n4 5\0 6\n", kSurferDataSizeMessage},
      {"DSAA\n30000 8000\n0 29999\n0 7999\n0 600\n1 2 3\n", kSurferDataSizeMessage},
      {"DSAA\n30000 30000\n0 29999\n0 29999\n0 600\n1 2 3\n", "Failed to create new data grid"},
  };
  for (const Bad& c : cases) {
    EXPECT_FALSE(ReadText(c.text)) << c.text.substr(0, 60);
    EXPECT_EQ(failure.message, c.message) << c.text.substr(0, 60);
    EXPECT_EQ(failure.general, general) << c.text.substr(0, 60);
    EXPECT_TRUE(out.grids.empty());
  }
  EXPECT_FALSE(Read(p.dir / "missing.grd"));
  EXPECT_EQ(failure.message, kSurferNotGridMessage);
}

// A header claiming 240 million nodes over a few bytes is refused on the file's length, before
// the grid is made.
TEST_F(SurferTest, LargeClaimIsRefusedBeforeTheGridIsMade) {
  const fs::path file = p.dir / "claim.grd";
  WriteBytes(file, "DSAA\n30000 8000\n0 29999\n0 7999\n0 600\n1 2 3\n");
  const int code = test::RunWithMemoryLimit(size_t{1} << 30, [&] {
    if (Read(file)) return 1;
    return failure.message == kSurferDataSizeMessage ? 0 : 2;
  });
  if (code == -2) GTEST_SKIP() << "no address-space limit under the sanitizers";
  EXPECT_EQ(code, 0);
}

TEST_F(SurferTest, OneNodeAndOneRow) {
  ASSERT_TRUE(ReadText("DSAA\n1 1\n0 0\n0 0\n300 400\n-3000\n")) << failure.message << failure.detail;
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, -300000}));
}

// Large enough to be parsed in parts on several threads: the same cells, bottom row first.
TEST_F(SurferTest, LargeGridReadsAsOneValueAtATime) {
  constexpr int kNx = 1200;
  constexpr int kNy = 1000;
  std::string text = "DSAA\n1200 1000\n0 1199\n0 999\n-3000 3000\n";
  std::vector<std::string> values;
  values.reserve(kNx * kNy);
  for (int64_t i = 0; i < kNx * kNy; ++i) {
    values.push_back(std::to_string((i * 7919) % 6200 - 3100) + "." + std::to_string(i % 100));
    text += values.back() + (i % kNx == kNx - 1 ? "\n\n" : (i % 10 == 9 ? "\n" : " "));
  }
  ASSERT_GT(text.size(), size_t{8} << 20);
  ASSERT_TRUE(ReadText(text)) << failure.message << failure.detail;
  const ImportRange range = p.Context().range;
  DummyRule rule;
  for (int i = 0; i < kNx * kNy; ++i) {
    const DataPoint want = ConvertReading(values[i], &rule, range);  // two decimals at most: no rounding
    ASSERT_EQ(Cell(i % kNx, kNy - 1 - i / kNx), (CellValue{want.state, want.value})) << i << " " << values[i];
  }
}

TEST_F(SurferTest, ProbeLooksForDsaa) {
  EXPECT_TRUE(SurferImporter().can_read(ImportProject::Fixture("surfer/bottom_up.grd")));
  EXPECT_FALSE(SurferImporter().can_read(ImportProject::Fixture("esri/basic.asc")));
}

}  // namespace
}  // namespace tervalon
