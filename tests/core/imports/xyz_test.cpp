/*
 * Checks the XYZ import in its two stages: SurveyXyzFile works out extent, readings per metre and
 * a proposed dummy rule, and ReadXyzFile makes the grid or gives a failure. Unlike the traverse
 * tests, these pass no readings per metre, because the density comes from the distinct fractions
 * of the positions. Without an origin option the smallest y is in row 0. Values are in hundredths.
 * The fixture's Read clears the shared results before each call, and Grid and Cell need a read
 * that succeeded. Separate tests cover the position parser and the dummy options without a
 * project.
 */
#include "core/imports/xyz_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "import_test_project.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

// Keeps one project, output, failure and survey for each test. A test may read or survey several
// files in turn, but sees only the latest result.
class XyzTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(p.ok); }

  // Clearing first makes an empty out.grids after a failure mean that this very call made nothing.
  bool Read(const fs::path& file, const CommandArgs& options = {}) {
    out = {};
    failure = {};
    return ReadXyzFile(file, options, p.Context(), out, failure);
  }
  // The leaf name matters when a test looks at the grid's name, which is taken from the file's
  // name.
  bool ReadText(const std::string& text, const CommandArgs& options = {}, const std::string& leaf = "points.xyz") {
    const fs::path file = p.dir / leaf;
    WriteBytes(file, text);
    return Read(file, options);
  }
  // Runs the first stage alone, so a test can look at the findings even where the import would
  // refuse them. The survey is not cleared here; tests that survey several files in turn count on
  // the call to replace it.
  bool Survey(const std::string& text) {
    const fs::path file = p.dir / "survey.xyz";
    WriteBytes(file, text);
    failure = {};
    return SurveyXyzFile(file, survey, failure);
  }
  // Throws when there is no grid, so a wrongly failed read ends the test instead of reading past
  // the vector.
  const DataGrid& Grid() const { return out.grids.at(0).grid; }
  CellValue Cell(int x, int y) const { return Grid().GetValue(x, y); }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;
  XyzSurvey survey;
};

// The whole part is rounded down and the fraction counts upwards from it, so it stays within 0 to
// 99 on both sides of zero: -0.25 is -1 plus 75 hundredths. This keeps -0.25 and 0.25 in different
// metres.
TEST(XyzPositionTest, WholeMetreAndHundredthsKeepTheSign) {
  struct Case {
    const char* text;
    int64_t whole;
    int fraction;
  };
  // Decimals past the second are cut before the split: -0.333 becomes -33 hundredths, hence -1 and
  // 67. Text in front of the number, as in "x=4.75", is passed over.
  const Case cases[] = {
      {"3.5", 3, 50},    {"12.345", 12, 34}, {".5", 0, 50},      {"7", 7, 0},       {"1.", 1, 0},    {"-2", -2, 0},
      {"-0.25", -1, 75}, {"-1.5", -2, 50},   {"-0.333", -1, 67}, {"x=4.75", 4, 75}, {"-0.00", 0, 0}, {"0.05", 0, 5},
  };
  for (const Case& c : cases) {
    // The position is passed by reference along with the result, so each case starts again at the
    // beginning of its text.
    size_t pos = 0;
    XyzPosition got;
    ASSERT_TRUE(ReadXyzPosition(c.text, pos, got)) << c.text;
    EXPECT_EQ(got.whole, c.whole) << c.text;
    EXPECT_EQ(got.fraction, c.fraction) << c.text;
  }
  size_t pos = 0;
  XyzPosition got;
  // Text without a number must be reported as a failure, not as position 0.
  EXPECT_FALSE(ReadXyzPosition("abc", pos, got));
}

TEST_F(XyzTest, QuarterMetrePositionsGiveTwentyMetresAtFourAMetre) {
  std::string text;
  for (int i = 0; i < 80; ++i) {
    char line[40];
    // Walks along x in quarter metres, from 0.00 with value 1 to 19.75 with value 80, giving the
    // fractions 00, 25, 50 and 75.
    std::snprintf(line, sizeof line, "%d.%02d 0 %d\n", i / 4, (i % 4) * 25, i + 1);
    text += line;
  }
  ASSERT_TRUE(Survey(text)) << failure.detail;
  EXPECT_EQ(survey.x.Extent(), 20);
  EXPECT_EQ(survey.x.ReadingsPerMetre(), 4);
  // All y are 0, and a single fraction counts as one reading per metre.
  EXPECT_EQ(survey.y.ReadingsPerMetre(), 1);
  ASSERT_TRUE(ReadText(text)) << failure.message << " " << failure.detail;
  EXPECT_EQ(Grid().Width(), 80);
  EXPECT_EQ(Grid().Height(), 1);
  EXPECT_EQ(Grid().read_per_h_unit, 4);
  // x = 3.50 is the 15th reading (value 15) and lies in column 14.
  EXPECT_EQ(Cell(14, 0), (CellValue{kCellValid, 1500}));
}

TEST_F(XyzTest, ThreeFractionsAreNoReadingsPerMetre) {
  // The survey itself succeeds and records -1 for the density. It is the import that turns this
  // into a failure.
  ASSERT_TRUE(Survey("0.00 0 1\n0.33 0 2\n0.66 0 3\n"));
  EXPECT_EQ(survey.x.ReadingsPerMetre(), -1);
  EXPECT_FALSE(Read(ImportProject::Fixture("xyz/thirds.xyz")));
  EXPECT_EQ(failure.message, "Cannot import, invalid readings/metre");
  EXPECT_TRUE(out.grids.empty());
}

TEST_F(XyzTest, ProposedDummyModeFollowsTheValues) {
  struct Case {
    const char* fixture;
    DummyMode mode;
  };
  const Case cases[] = {
      {"xyz/geoplot_dummy.xyz", DummyMode::kGeoplot},
      {"xyz/zeros.xyz", DummyMode::kZero},
      {"xyz/mark.xyz", DummyMode::kNonNumericOnly},
      {"xyz/negative_positions.xyz", DummyMode::kAllOfTheBelow},
  };
  for (const Case& c : cases) {
    // The same survey object is used for all four files, so findings left from one would show up
    // as a wrong mode for the next.
    ASSERT_TRUE(SurveyXyzFile(ImportProject::Fixture(c.fixture), survey, failure)) << c.fixture;
    EXPECT_EQ(survey.ProposedMode(), c.mode) << c.fixture;
  }
  // Zeros with negative values: every rule applies.
  ASSERT_TRUE(Survey("0 0 0\n1 0 -1\n"));
  EXPECT_EQ(survey.ProposedMode(), DummyMode::kAllOfTheBelow);
}

TEST_F(XyzTest, TheProposedModeIsTheDefaultAndDummyOverridesIt) {
  // Zeros proposed as dummies: the zero readings become invalid cells.
  ASSERT_TRUE(Read(ImportProject::Fixture("xyz/zeros.xyz")));
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 250}));
  // Non-numeric only: a zero is kept as 0.01.
  ASSERT_TRUE(Read(ImportProject::Fixture("xyz/zeros.xyz"), {{"--dummy", "non-numeric"}}));
  // The stored value is 1 hundredth, which keeps the cell valid but no longer exactly zero.
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 1}));
  // 2047.5 proposed as the Geoplot dummy.
  ASSERT_TRUE(Read(ImportProject::Fixture("xyz/geoplot_dummy.xyz")));
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 150}));
}

// Positions below zero keep their sign, so readings either side of 0 land in cells of their own.
TEST_F(XyzTest, NegativeCoordinatesLandOnTheirOwnCells) {
  ASSERT_TRUE(Read(ImportProject::Fixture("xyz/negative_positions.xyz"))) << failure.message << " " << failure.detail;
  ASSERT_EQ(Grid().Width(), 3);
  ASSERT_EQ(Grid().Height(), 2);
  // In hundredths, with the row of the smallest y first, as no origin is given.
  const int expected[2][3] = {{1000, 2000, 3000}, {4000, 5000, 6000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Cell(x, y), (CellValue{kCellValid, expected[y][x]})) << x << "," << y;
}

TEST_F(XyzTest, BottomLeftOriginPutsTheSmallestYInTheBottomRow) {
  // Three rows of two, so that reversing the rows cannot be mistaken for swapping the axes.
  const std::string text = "0 0 1\n1 0 2\n0 1 3\n1 1 4\n0 2 5\n1 2 6\n";
  ASSERT_TRUE(ReadText(text, {{"--origin", "bottom-left"}}));
  // The reading at (0,0) is in the last of the three rows, and the one at (1,2) in the first.
  EXPECT_EQ(Cell(0, 2), (CellValue{kCellValid, 100}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 600}));
  ASSERT_TRUE(ReadText(text, {{"--origin", "top-left"}}));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 100}));
  EXPECT_EQ(Cell(1, 2), (CellValue{kCellValid, 600}));
  EXPECT_FALSE(ReadText(text, {{"--origin", "middle"}}));
}

TEST_F(XyzTest, MarksAndMissingValuesAreDummiesAndWordsLeaveTheCell) {
  // (1,0) marked "X"; (0,1) has no value; (1,1) holds a word. The survey counts the first line only
  // for the extent, so the other positions must lie within it.
  ASSERT_TRUE(ReadText("0 0 5\n1 0 X\n0 1\n1 1 none\n2 1 7\n"));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 500}));
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(0, 1).state, kCellInvalid);
  // A word drops the line, so the cell stays as if nothing had been measured there. A mark or a
  // missing value says that the place was visited and makes it invalid.
  EXPECT_EQ(Cell(1, 1).state, kCellEmpty);
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellValid, 700}));
}

TEST_F(XyzTest, LineEndsAndSeparatorsReadTheSame) {
  const std::vector<std::string> texts = {
      "0 0 1.25\n1 0 2.5\n0 1 -3\n1 1 12.345\n", "0 0 1.25\r\n1 0 2.5\r\n0 1 -3\r\n1 1 12.345\r\n",
      "0 0 1.25\r1 0 2.5\r0 1 -3\r1 1 12.345",   "0\t0\t1.25\n1\t0\t2.5\n0\t1\t-3\n1\t1\t12.345\n",
      "0;0;1.25\n1;0;2.5\n0;1;-3\n1;1;12.345\n",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(ReadText(text)) << text;
    EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 125})) << text;
    EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 250})) << text;
    EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, -300})) << text;
    // 12.345 is cut to 1234 hundredths, not rounded to 1235.
    EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 1234})) << text;
  }
  ASSERT_TRUE(Read(ImportProject::Fixture("xyz/comma_crlf.xyz")));
  EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 1234}));
  EXPECT_EQ(out.grids[0].name, "comma_crlf");
}

TEST_F(XyzTest, OneReadingMakesAOneCellGrid) {
  ASSERT_TRUE(ReadText("5.5 7.5 3000\n"));
  // The position 5.5 has a fraction, but one distinct fraction still means one reading per metre,
  // so one metre makes one cell.
  EXPECT_EQ(Grid().Width(), 1);
  EXPECT_EQ(Grid().Height(), 1);
  // The upper limit of 3000 itself is still a reading.
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 300000}));
  // Just beyond the import valid range: a dummy.
  ASSERT_TRUE(ReadText("5.5 7.5 3000.01\n"));
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);
}

TEST_F(XyzTest, BadFilesGiveTheMessageAndMakeNothing) {
  struct Case {
    fs::path file;
    const char* message;
    const char* cause;  // in the detail
  };
  const fs::path hostile = fs::path(TERVALON_TEST_DATA) / "hostile";
  WriteBytes(p.dir / "empty.xyz", "");
  WriteBytes(p.dir / "words.xyz", "no numbers here\nnone\n");
  // Lines without any usable reading fail just as an empty file does. Failures to get at the file
  // have another message than bad content, and a size problem has a third.
  const Case cases[] = {
      {p.dir / "empty.xyz", "Not a valid XYZ file", "no line"},
      {p.dir / "words.xyz", "Not a valid XYZ file", "no line"},
      {p.dir / "missing.xyz", "Error Reading Data File", "does not exist"},
      {p.dir.path(), "Error Reading Data File", "not a regular file"},
      {hostile / "xyz_long_line.xyz", "Not a valid XYZ file", "longer than 99"},
      {hostile / "xyz_binary.xyz", "Not a valid XYZ file", "NUL"},
      {hostile / "xyz_huge_coordinate.xyz", "Failed to create new data grid", "more than a grid can hold"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.file)) << c.file;
    EXPECT_EQ(failure.message, c.message) << c.file;
    EXPECT_NE(failure.detail.find(c.cause), std::string::npos) << c.file << ": " << failure.detail;
    // No partly filled grid may be left behind, whichever stage refused the file.
    EXPECT_TRUE(out.grids.empty());
  }
}

// Two readings 3 km apart may not make a grid of nine million empty cells.
TEST_F(XyzTest, SparsePositionsCannotMakeAHugeGrid) {
  EXPECT_FALSE(ReadText("0 0 1\n3000 3000 2\n"));
  EXPECT_EQ(failure.message, "Failed to create new data grid");
  EXPECT_NE(failure.detail.find("3001 x 3001 cells for 2 readings"), std::string::npos) << failure.detail;
  EXPECT_TRUE(out.grids.empty());
  // As many cells, with readings enough for them, make the grid.
  std::string text;
  // x and y both run from 0 to 1999, so the grid has 4 million cells for 40000 readings, 100 cells
  // each. The refused file above has about 4.5 million cells for each reading.
  for (int i = 0; i < 40000; ++i) text += std::to_string(i % 2000) + " " + std::to_string(i / 20) + " 1\n";
  EXPECT_TRUE(ReadText(text)) << failure.detail;
}

TEST_F(XyzTest, TakenNameIsRefused) {
  // The file itself is fine, so only the name can be refused. The test adds no "Site" itself and
  // relies on the project already having one.
  ASSERT_FALSE(ReadText("0 0 1\n", {{"--name", "Site"}}));
  EXPECT_EQ(failure.message, "Error: A File By That Name Already Exists");
}

TEST(XyzOptionsTest, DummyRuleGoesBackAsTheOptionItCameFrom) {
  // The other values are in hundredths. 5 checks that 0.05 keeps its inner zero and does not come
  // back as 0.5, -1205 checks the sign, and 300000 is the upper end of the range.
  const DummyRule rules[] = {
      {0, DummyMode::kAllOfTheBelow}, {0, DummyMode::kNonNumericOnly}, {0, DummyMode::kZero},
      {0, DummyMode::kGeoplot},       {-1205, DummyMode::kOther},      {5, DummyMode::kOther},
      {300000, DummyMode::kOther},
  };
  for (const DummyRule& rule : rules) {
    CommandArgs args;
    PutDummyRule(rule, args);
    // 77 is not the value of any rule, so a kOther rule matches only if the call has really
    // written it.
    DummyRule back{77, DummyMode::kZero};
    ImportFailure failure;
    ASSERT_TRUE(TakeDummyRule(args, back, failure)) << args[0].second;
    EXPECT_EQ(back.mode, rule.mode) << args[0].second;
    // The other modes do not use the number, so it need not survive the round trip.
    if (rule.mode == DummyMode::kOther) {
      EXPECT_EQ(back.other, rule.other) << args[0].second;
    }
  }
}

// A raster written by GDAL as XYZ (pixel centres, the top row first) comes back cell for cell and
// the right way up.
TEST_F(XyzTest, GdalXyzOfAKnownRasterImportsCellForCell) {
  // The comparison needs an outside program, so the test is skipped where it is not installed.
  if (!fs::exists("/usr/bin/gdal_translate")) GTEST_SKIP() << "gdal_translate is not installed";
  // 4 x 2 cells of 0.5 m: 2 m by 1 m at 2 readings per metre; rows from the top as ESRI writes them.
  const int values[2][4] = {{125, 250, -375, 1000}, {400, -9999, 650, 5}};
  std::string asc = "ncols 4\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 0.5\nNODATA_value -9999\n";
  for (const auto& row : values) {
    // -9999 is written as it is to match NODATA_value in the header. Dividing it by 100 like the
    // rest would make it an ordinary -99.99.
    for (int v : row) asc += (v == -9999 ? std::string("-9999") : std::to_string(v / 100.0)) + " ";
    asc += "\n";
  }
  const fs::path source = p.dir / "raster.asc";
  const fs::path xyz = p.dir / "raster.xyz";
  WriteBytes(source, asc);
  // The quotes keep the shell from splitting a path that has blanks in it.
  const std::string command = "/usr/bin/gdal_translate -q -of XYZ '" + source.string() + "' '" + xyz.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Bottom-left is needed here: the raster's top row has the larger y, and the default origin
  // would turn the grid upside down.
  ASSERT_TRUE(Read(xyz, {{"--origin", "bottom-left"}, {"--dummy", "all"}})) << failure.message << " " << failure.detail;
  ASSERT_EQ(Grid().Width(), 4);
  ASSERT_EQ(Grid().Height(), 2);
  // Pixel centres lie at 10.25, 10.75, 11.25 and 11.75. The two fractions 25 and 75 give 2
  // readings per metre, though neither is zero.
  EXPECT_EQ(Grid().read_per_h_unit, 2);
  EXPECT_EQ(Grid().read_per_v_unit, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const CellValue expected =
          values[y][x] == -9999 ? CellValue{kCellInvalid, 0} : CellValue{kCellValid, values[y][x]};
      EXPECT_EQ(Cell(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

TEST(XyzOptionsTest, OtherDummyValueIsBroughtIntoTheValidRange) {
  // The range is in whole units, whereas the results are in hundredths, so its upper end
  // corresponds to 300000.
  const ImportRange range{-3000, 3000};
  struct Case {
    const char* text;
    // No value means that the text is refused.
    std::optional<int32_t> hundredths;
  };
  // A number outside the range loses its last digit until it fits: 3001 is 300100 hundredths and
  // becomes 30010, and 50000 is 5000000 and needs two steps to reach 50000. The sign is kept.
  // Exponents, a third decimal and a minus inside the number are refused.
  const Case cases[] = {
      {"0", 0},
      {"12", 1200},
      {"-12.5", -1250},
      {"2047.5", 204750},
      {"3000", 300000},
      {"3001", 30010},
      {"50000", 50000},
      {"-99999", -99999},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1.234", std::nullopt},
      {"1e3", std::nullopt},
      {"1-2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(OtherDummyValue(c.text, range), c.hundredths) << c.text;
}

}  // namespace
}  // namespace tervalon
