/*
 * Reads small survey files, some written on the spot and some kept as fixtures, through
 * ReadTraverseFile and checks the grid, the traverse order and the failure text that come back.
 * Read clears the shared out and failure first, so Grid, Order and Cell show the latest read and
 * need it to have succeeded. Expected values are integers in hundredths. Row 0 is the top of the
 * grid, so with the default origin the smallest y lies in the last row. The large-file test and
 * the real-survey test work out their own cell means and compare them with the reader's.
 */
#include "core/imports/traverse_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import_test_project.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

const fs::path kRealSurvey = fs::path(TERVALON_REAL_DATA) / "caesium-gradient-traverses.csv";

// GoogleTest builds a new object for each test, so no project, output or failure carries over from
// one test to the next. Within one test they are shared by all reads.
class TraverseTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a project that
  // could not be made.
  void SetUp() override { ASSERT_TRUE(p.ok); }

  // Both results are reset before the call. Without that, a failed read after a good one would
  // still show the old grid, and a stale message could satisfy a later check.
  bool Read(const fs::path& file, const CommandArgs& options = {}) {
    out = {};
    failure = {};
    return ReadTraverseFile(file, options, p.Context(), out, failure);
  }
  // Each call overwrites the same file in the project's directory, which lets a test loop over
  // many texts without cleaning up.
  bool ReadText(const std::string& text, const CommandArgs& options = {}) {
    const fs::path file = p.dir / "traverses.csv";
    WriteBytes(file, text);
    return Read(file, options);
  }
  // at(0) throws when the read made no grid, which GoogleTest reports as a failure of that test.
  // The reference is good until the next Read replaces out.
  const DataGrid& Grid() const { return out.grids.at(0).grid; }
  const DataOrder& Order() const { return out.grids.at(0).order; }
  CellValue Cell(int x, int y) const { return Grid().GetValue(x, y); }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;
};

// Empty means that no reading fell in the cell. A cell that got nothing but dummies is
// kCellInvalid instead.
constexpr CellValue kEmpty{kCellEmpty, 0};
// Takes hundredths: a reading of 4.00 is V(400).
CellValue V(int32_t v) {
  return {kCellValid, v};
}

// The mean is taken in hundredths and cut, not rounded: 2.00 and 3.01 give (200 + 301) / 2 = 250.
TEST_F(TraverseTest, ReadingsAreBinnedIntoTheMeanOfTheirCell) {
  ASSERT_TRUE(Read(ImportProject::Fixture("traverse/zigzag.csv"), {{"--readings-per-metre", "1,2"}}))
      << failure.message << " " << failure.detail;
  ASSERT_EQ(Grid().Width(), 3);
  // The extent is rounded up to whole metres before it is multiplied: 1.7 m becomes 2 m, times 2
  // readings gives 4 rows.
  ASSERT_EQ(Grid().Height(), 4);  // y 0.1 to 1.8 at 2 a metre: 4 cells, 2 m
  EXPECT_EQ(Grid().read_per_h_unit, 1);
  EXPECT_EQ(Grid().read_per_v_unit, 2);
  // Survey y grows upwards: the smallest y is the bottom row. (0,2) holds 2.00 and 3.01.
  const CellValue expected[4][3] = {
      {V(400), V(500), kEmpty},
      {kEmpty, V(600), V(900)},
      {V(250), kEmpty, kEmpty},
      {V(100), V(700), V(800)},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Cell(x, y), expected[y][x]) << x << "," << y;
  // Traverses along y, alternating, the first from the bottom left.
  EXPECT_EQ(Order().set, 1);
  EXPECT_EQ(Order().horizontal, 0);
  EXPECT_EQ(Order().bi_directional, 1);
  EXPECT_EQ(Order().start_point, kStartBottomLeft);
  EXPECT_EQ(out.grids[0].name, "zigzag");
}

TEST_F(TraverseTest, TopLeftOriginTurnsTheRowsAndTheStartCorner) {
  ASSERT_TRUE(
      Read(ImportProject::Fixture("traverse/zigzag.csv"), {{"--readings-per-metre", "1,2"}, {"--origin", "top-left"}}));
  // The same readings as in the default-origin test, with the rows reversed: V(100) was in row 3
  // there and is in row 0 here.
  EXPECT_EQ(Cell(0, 0), V(100));
  EXPECT_EQ(Cell(0, 1), V(250));
  EXPECT_EQ(Order().start_point, kStartTopLeft);
}

TEST_F(TraverseTest, DataOrderIsWorkedOutFromThePositions) {
  struct Case {
    const char* text;
    int horizontal, zigzag, start;
  };
  const Case cases[] = {
      // along x, every traverse the same way, from the top left (y grows upwards)
      {"0,1,1\n1,1,1\n2,1,1\n0,0,1\n1,0,1\n2,0,1\n", 1, 0, kStartTopLeft},
      // along x, zig-zag, from the bottom right
      {"2,0,1\n1,0,1\n0,0,1\n0,1,1\n1,1,1\n2,1,1\n", 1, 1, kStartBottomRight},
      // along y, parallel, from the top right
      {"2,2,1\n2,1,1\n2,0,1\n1,2,1\n1,1,1\n1,0,1\n", 0, 0, kStartTopRight},
  };
  for (const Case& c : cases) {
    // No order is passed in, so the three flags can come only from the sequence of the lines. In
    // the first text x runs 0, 1, 2 at y 1 and again 0, 1, 2 at y 0: along x, same direction,
    // starting at the smallest x and largest y.
    ASSERT_TRUE(ReadText(c.text)) << c.text;
    EXPECT_EQ(Order().horizontal, c.horizontal) << c.text;
    EXPECT_EQ(Order().bi_directional, c.zigzag) << c.text;
    EXPECT_EQ(Order().start_point, c.start) << c.text;
  }
}

TEST_F(TraverseTest, DelimitersHeadersAndLineEndsReadTheSame) {
  // The same four readings each time. The variants also cover a last line without a line end,
  // repeated blanks, a trailing empty line, quoted fields and a file without a header.
  const std::vector<std::string> texts = {
      "X,Y,V\n0,0,10\n0,1,11\n1,0,12\n1,1,13\n",
      "X,Y,V\r\n0,0,10\r\n0,1,11\r\n1,0,12\r\n1,1,13\r\n",
      "X,Y,V\r0,0,10\r0,1,11\r1,0,12\r1,1,13",
      "X\tY\tV\n0\t0\t10\n0\t1\t11\n1\t0\t12\n1\t1\t13\n",
      "X;Y;V\n0;0;10\n0;1;11\n1;0;12\n1;1;13\n",
      "  X   Y  V\n0 0 10\n 0  1 11\n1 0   12\n1 1 13   \n\n",
      "\"X\",\"Y\",\"V\"\n0, 0, 10\n0, 1, 11\n1, 0, \"12\"\n1, 1, 13\n",
      "0,0,10\n0,1,11\n1,0,12\n1,1,13\n",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(ReadText(text)) << text << failure.detail;
    ASSERT_EQ(Grid().Width(), 2) << text;
    ASSERT_EQ(Grid().Height(), 2) << text;
    // The reading at y 0 is expected in row 1, because the bottom row holds the smallest y.
    EXPECT_EQ(Cell(0, 1), V(1000)) << text;
    EXPECT_EQ(Cell(0, 0), V(1100)) << text;
    EXPECT_EQ(Cell(1, 1), V(1200)) << text;
    EXPECT_EQ(Cell(1, 0), V(1300)) << text;
  }
  ASSERT_TRUE(Read(ImportProject::Fixture("traverse/no_header_blanks.txt")));
  EXPECT_EQ(Cell(1, 0), V(1300));
  // Semicolons between the columns: a comma is a decimal point.
  ASSERT_TRUE(Read(ImportProject::Fixture("traverse/semicolon_decimal_comma.csv")));
  EXPECT_EQ(Cell(0, 0), V(-150));
}

TEST_F(TraverseTest, ColumnsByNameOrNumber) {
  // The columns are deliberately out of order and one is surplus, so a reader that ignored the
  // option would take Y for X. Both lines have x 0, hence the width of 1.
  const std::string text = "Y,Value,X,Other\n0,1.5,0,9\n1,2.5,0,9\n";
  // Numbers count from 1 and may be mixed with names: "3,1,2" takes X from the third column, Y
  // from the first and the value from the second.
  for (const char* columns : {"X,Y,Value", "3,1,2", "X,1,Value"}) {
    ASSERT_TRUE(ReadText(text, {{"--columns", columns}})) << columns << " " << failure.detail;
    EXPECT_EQ(Grid().Width(), 1) << columns;
    EXPECT_EQ(Cell(0, 1), V(150)) << columns;
    EXPECT_EQ(Cell(0, 0), V(250)) << columns;
  }
  // Refused for the option itself: too few or too many entries, an unknown name, a number below 1
  // and one beyond the accepted maximum.
  for (const char* columns : {"X,Y", "X,Y,Nope", "0,1,2", "X,Y,V,W", "1,2,300"}) {
    EXPECT_FALSE(ReadText(text, {{"--columns", columns}})) << columns;
    EXPECT_EQ(failure.message, "Invalid columns") << columns;
  }
  // A column beyond what the lines hold.
  EXPECT_FALSE(ReadText(text, {{"--columns", "1,2,5"}}));
  EXPECT_NE(failure.detail.find("line 2"), std::string::npos) << failure.detail;
}

TEST_F(TraverseTest, DummiesOnlyWhenAskedFor) {
  const std::string text = "X,Y,V\n0,0,0\n0,1,*\n1,0,2047.5\n1,1,3000.01\n";
  ASSERT_TRUE(ReadText(text));
  EXPECT_EQ(Cell(0, 1), V(0));                // a zero is a reading
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);  // text is a dummy
  EXPECT_EQ(Cell(1, 1).state, kCellInvalid);  // 2047.5 without a rule
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);  // beyond the valid range
  // Naming a rule replaces the default treatment: zero becomes a dummy, while 2047.5 is now kept
  // as an ordinary reading.
  ASSERT_TRUE(ReadText(text, {{"--dummy", "zero"}}));
  EXPECT_EQ(Cell(0, 1).state, kCellInvalid);
  EXPECT_EQ(Cell(1, 1), V(204750));
  // A dummy among readings of the same cell does not count; alone it makes the cell invalid.
  ASSERT_TRUE(ReadText("X,Y,V\n0,0.2,4\n0,0.4,*\n0,0.6,6\n"));
  // The dummy is left out of the count as well as the sum: (400 + 600) / 2 = 500, where dividing
  // by three would give 333.
  EXPECT_EQ(Cell(0, 0), V(500));
}

TEST_F(TraverseTest, ReadingsPerMetreAndOriginOptionsAreChecked) {
  const std::string text = "0,0,1\n1,1,1\n";
  // Exactly two whole numbers are needed. The list covers a zero, a negative, letters, a wrong
  // number of entries and 65, which is above the limit.
  for (const char* r : {"0,1", "1", "1,2,3", "a,b", "65,1", "1,-1"}) {
    EXPECT_FALSE(ReadText(text, {{"--readings-per-metre", r}})) << r;
    EXPECT_EQ(failure.message, "Invalid readings per metre") << r;
  }
  EXPECT_FALSE(ReadText(text, {{"--origin", "centre"}}));
}

TEST_F(TraverseTest, OneReadingMakesOneMetre) {
  // A single position has no extent, yet the grid still covers one metre each way, so the size
  // equals the readings per metre. The value -3000 is the lowest one accepted.
  ASSERT_TRUE(ReadText("X,Y,V\n5.3,7.1,-3000\n", {{"--readings-per-metre", "2,4"}}));
  EXPECT_EQ(Grid().Width(), 2);
  EXPECT_EQ(Grid().Height(), 4);
  // The reading goes in the bottom left cell because its own position is the smallest x and y.
  EXPECT_EQ(Cell(0, 3), V(-300000));
}

TEST_F(TraverseTest, BadFilesGiveTheMessageAndMakeNothing) {
  struct Case {
    fs::path file;
    const char* message;
    const char* cause;
  };
  const fs::path hostile = fs::path(TERVALON_TEST_DATA) / "hostile";
  WriteBytes(p.dir / "empty.csv", "");
  WriteBytes(p.dir / "header_only.csv", "X,Y,V\r\n\r\n");
  WriteBytes(p.dir / "words.csv", "X,Y,V\n0,0,1\nnorth,0,2\n");
  // A general number parser may accept "inf", so this makes sure that positions must be finite.
  WriteBytes(p.dir / "infinite.csv", "X,Y,V\n0,0,1\ninf,0,2\n");
  // A number followed by other text must be refused as a whole, not read as 1.
  WriteBytes(p.dir / "trailing.csv", "X,Y,V\n0,0,1\n1m,0,2\n");
  // The message tells the kind of failure: the file cannot be read, its content is wrong, or the
  // grid would be too large. The cause is only searched for within the detail, so the rest of that
  // text may change.
  const Case cases[] = {
      {p.dir / "empty.csv", "Not a valid traverse data file", "no readings"},
      {p.dir / "header_only.csv", "Not a valid traverse data file", "no readings"},
      {p.dir / "words.csv", "Not a valid traverse data file", "line 3"},
      {p.dir / "infinite.csv", "Not a valid traverse data file", "line 3"},
      {p.dir / "trailing.csv", "Not a valid traverse data file", "line 3"},
      {p.dir / "missing.csv", "Error Reading Data File", "cannot be opened"},
      {p.dir.path(), "Error Reading Data File", "not a regular file"},
      {hostile / "traverse_binary.csv", "Not a valid traverse data file", "NUL"},
      {hostile / "traverse_long_line.csv", "Not a valid traverse data file", "line 3: longer than 4095"},
      {hostile / "traverse_truncated.csv", "Not a valid traverse data file", "line 3"},
      {hostile / "traverse_huge_coordinate.csv", "Failed to create new data grid", "more than a grid can hold"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.file)) << c.file;
    EXPECT_EQ(failure.message, c.message) << c.file;
    EXPECT_NE(failure.detail.find(c.cause), std::string::npos) << c.file << ": " << failure.detail;
    EXPECT_TRUE(out.grids.empty());
  }
}

// A few far-flung positions may not make a grid of millions of empty cells.
TEST_F(TraverseTest, SparsePositionsCannotMakeAHugeGrid) {
  EXPECT_FALSE(ReadText("0,0,1\n3000,3000,1\n", {{"--readings-per-metre", "4,4"}}));
  EXPECT_EQ(failure.message, "Failed to create new data grid");
  // Positions 0 to 3000 span 3001 metres, times 4 readings gives 12004 each way, about 144 million
  // cells for two readings.
  EXPECT_NE(failure.detail.find("12004 x 12004"), std::string::npos) << failure.detail;
}

TEST_F(TraverseTest, LargeFilesAreReadInPartsWithTheSameResult) {
  // Enough lines for several parts: each cell of a 100 x 400 grid gets readings from lines far apart.
  std::string text = "X,Y,V\n";
  // Sum in hundredths and number of readings for each cell, keyed by x and by y counted from the
  // bottom.
  std::map<std::pair<int, int>, std::pair<int64_t, int>> sums;
  // 200000 lines over 40000 cells visit each cell five times, 40000 lines apart, so a cell's sum
  // has to be carried across the parts.
  for (int i = 0; i < 200000; ++i) {
    const int x = i % 100, y = (i / 100) % 400;
    const int v = (i * 37) % 2001 - 1000;
    char line[64];
    // y is written in quarter metres with an offset of 0.05: y 7 becomes 1.80, and (1.80 - 0.05) *
    // 4 is 7 again.
    std::snprintf(line, sizeof line, "%d,%d.%02d,%d.5\n", x, y / 4, (y % 4) * 25 + 5, v);
    text += line;
    auto& s = sums[{x, y}];
    // The text puts ".5" after a signed whole number, so the half moves away from zero: v -3 is
    // written "-3.5" and counts as -350, not -250.
    s.first += v * 100 + (v < 0 ? -50 : 50);
    ++s.second;
  }
  text += "99,oops,1\n";  // a bad line at the very end
  WriteBytes(p.dir / "big.csv", text);
  EXPECT_FALSE(Read(p.dir / "big.csv", {{"--readings-per-metre", "1,4"}}));
  // One header, 200000 readings and then the bad line. The number comes out right only if lines
  // are counted through all the parts.
  EXPECT_NE(failure.detail.find("line 200002"), std::string::npos) << failure.detail;
  // Takes the bad line off again, leaving the good lines untouched for the successful read.
  text.resize(text.size() - std::string("99,oops,1\n").size());
  ASSERT_TRUE(ReadText(text, {{"--readings-per-metre", "1,4"}})) << failure.detail;
  ASSERT_EQ(Grid().Width(), 100);
  ASSERT_EQ(Grid().Height(), 400);
  for (const auto& [cell, s] : sums) {
    const int row = 399 - cell.second;
    // Integer division cuts towards zero, and the reader's mean must do the same for negative
    // sums.
    ASSERT_EQ(Cell(cell.first, row), V(static_cast<int32_t>(s.first / s.second))) << cell.first << "," << cell.second;
  }
  // Bare CR line ends, in parts just as large, read the same.
  for (char& c : text)
    if (c == '\n') c = '\r';
  ASSERT_TRUE(ReadText(text, {{"--readings-per-metre", "1,4"}})) << failure.detail;
  for (const auto& [cell, s] : sums) {
    const int row = 399 - cell.second;
    ASSERT_EQ(Cell(cell.first, row), V(static_cast<int32_t>(s.first / s.second))) << cell.first << "," << cell.second;
  }
}

// The value's text in hundredths, two decimals kept, as the reading conversion takes it.
int64_t Hundredths(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t dot = text.find('.');
  // The length leaves out the sign: in "-12.345" the dot is at 3, so two characters from position
  // 1 give "12". The sign is applied at the end, which keeps "-0.25" at -25.
  const std::string whole =
      text.substr(negative ? 1 : 0, dot == std::string::npos ? std::string::npos : dot - negative);
  // Further decimals are cut, not rounded, and a single one is padded: "12.345" gives "34", "0.5"
  // gives "50".
  std::string decimals = dot == std::string::npos ? "" : text.substr(dot + 1, 2);
  while (decimals.size() < 2) decimals += '0';
  const int64_t v = std::stoll(whole.empty() ? "0" : whole) * 100 + std::stoll(decimals);
  return negative ? -v : v;
}

TEST_F(TraverseTest, RealCaesiumSurveyMakesAFiftyNineByFiftyMetreGrid) {
  // The survey file is optional, so its absence skips the test instead of failing it.
  if (!fs::exists(kRealSurvey)) GTEST_SKIP() << kRealSurvey << " is not here";
  ASSERT_TRUE(Read(kRealSurvey, {{"--columns", "X,Y,VRT_GRAD"}, {"--readings-per-metre", "1,4"}}))
      << failure.message << " " << failure.detail;
  EXPECT_EQ(Grid().Width(), 59);
  EXPECT_EQ(Grid().Height(), 200);
  EXPECT_EQ(Grid().read_per_h_unit, 1);
  EXPECT_EQ(Grid().read_per_v_unit, 4);
  // 59 zig-zag traverses along y, the first at x 58 walking down from the top.
  EXPECT_EQ(Order().horizontal, 0);
  EXPECT_EQ(Order().bi_directional, 1);
  EXPECT_EQ(Order().start_point, kStartTopRight);

  // The means worked out here from the file's text, independently of the reader.
  std::ifstream in(kRealSurvey);
  std::string line;
  // Drops the header line, which would make std::stod throw.
  std::getline(in, line);
  struct Reading {
    double x, y;
    int64_t v;
  };
  std::vector<Reading> readings;
  double min_y = 1e9;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, ',');) f.push_back(field);
    // The fields are used by fixed position below, so a line of another shape must stop the test
    // before f[4] is read.
    ASSERT_EQ(f.size(), 5u) << line;
    readings.push_back({std::stod(f[0]), std::stod(f[1]), Hundredths(f[4])});
    min_y = std::min(min_y, readings.back().y);
  }
  ASSERT_EQ(readings.size(), 12450u);
  std::map<std::pair<int, int>, std::pair<int64_t, int64_t>> cells;
  for (const Reading& r : readings) {
    // The small addition keeps a decimal position that is stored just below a whole number from
    // falling into the cell before. The smallest x is taken to be 0, whereas y is measured from
    // min_y.
    const int column = static_cast<int>(std::floor(r.x + 1e-6));
    // Four rows a metre counted from the bottom: 0.75 m above min_y gives 3, so row 196.
    const int row = 199 - static_cast<int>(std::floor((r.y - min_y) * 4 + 1e-6));
    auto& c = cells[{column, row}];
    c.first += r.v;
    ++c.second;
  }
  int64_t filled = 0;
  // The number of valid cells must match too, since the loop below looks only at cells expected to
  // be filled and would miss extra ones.
  for (const DataPoint& d : Grid().Cells()) filled += d.state == kCellValid;
  EXPECT_EQ(filled, static_cast<int64_t>(cells.size()));
  for (const auto& [at, c] : cells)
    EXPECT_EQ(Cell(at.first, at.second), V(static_cast<int32_t>(c.first / c.second))) << at.first << "," << at.second;
}

}  // namespace
}  // namespace tervalon
