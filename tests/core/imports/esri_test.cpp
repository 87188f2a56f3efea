/*
 * Feeds Esri ASCII grids to ReadEsriGrid and checks the cells, readings per metre and messages
 * that come back. Tests read a fixture file through Read or give the text itself to ReadText; the
 * results land in out and failure, and Cell looks into the grid just read. Cell values are in
 * hundredths, so 2.5 is 250, and a cell without a usable value has the state kCellInvalid. The
 * header lines are expected in a fixed order, and the values after them are counted against
 * columns times rows, not line by line.
 */
#include "core/imports/esri_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_test_project.h"
#include "reader_test_fixture.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

// Ties the shared reader fixture to this reader and to "grid.asc", the file that ReadText writes.
// An import from text therefore gets the name "grid" unless an option gives another.
class EsriTest : public test::ReaderTest {
 protected:
  EsriTest() : ReaderTest(&ReadEsriGrid, "grid.asc") {}
};

// A complete header for 3 columns and 2 rows of 1 m cells; tests that use it add just the six
// values.
const std::string kHeader = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";

TEST_F(EsriTest, ReadsRowsFromTheTop) {
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/basic.asc"))) << failure.message << ": " << failure.detail;
  ASSERT_EQ(out.grids.size(), 1u);
  const ImportedGrid& g = out.grids[0];
  EXPECT_EQ(g.name, "basic");
  EXPECT_EQ(g.order.set, 0);
  EXPECT_EQ(g.grid.Width(), 3);
  EXPECT_EQ(g.grid.Height(), 2);
  EXPECT_EQ(g.grid.read_per_h_unit, 1);
  EXPECT_EQ(g.grid.read_per_v_unit, 1);
  // The first line of values is row 0, so y counts down from the top of the file.
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 100}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 250}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, -300}));
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, 425}));
  EXPECT_EQ(Cell(1, 1).state, kCellInvalid);  // zero is a dummy by default
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellValid, 700}));
}

TEST_F(EsriTest, DummyOptionKeepsZero) {
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/basic.asc"), {{"--dummy", "non-numeric"}}));
  // With this option a zero is kept, but it is stored as one hundredth and not as 0.
  EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 1}));
}

TEST_F(EsriTest, EveryLineEndAndTrailingBlanksReadAlike) {
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/basic.asc")));
  // Copied, because the next Read replaces the grid that these cells belong to.
  const std::vector<DataPoint> want(out.grids[0].grid.Cells().begin(), out.grids[0].grid.Cells().end());
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/crlf_trailing_blank.asc"))) << failure.message << failure.detail;
  EXPECT_TRUE(std::equal(want.begin(), want.end(), out.grids[0].grid.Cells().begin()));
  const std::string body = kHeader + "1 2.5 -3\n4.25 0 7\n";
  for (const std::string end : {"\r", "\r\n", "\n", " \n", "\t\r\n"}) {
    std::string text;
    // Puts the line end under test in place of every line feed, in the header as well as in the
    // values.
    for (char c : body) text += c == '\n' ? end : std::string(1, c);
    ASSERT_TRUE(ReadText(text)) << failure.message << failure.detail;
    // Only the wanted length is walked, and both grids are 3 x 2, so the comparison covers every
    // cell.
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.grids[0].grid.Cells().begin()));
  }
  // No line end after the last value.
  ASSERT_TRUE(ReadText(kHeader + "1 2.5 -3\n4.25 0 7"));
  EXPECT_TRUE(std::equal(want.begin(), want.end(), out.grids[0].grid.Cells().begin()));
}

// The no-data value was read but never used: a no-data value inside the import range came in
// as a reading.
TEST_F(EsriTest, CellsEqualToNodataAreDummies) {
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/nodata_in_range.asc"))) << failure.message << failure.detail;
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);  // -99.0 is the same number
  // The comparison is with the exact number: -99.5 lies next to the no-data value and stays a
  // reading.
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, -9950}));
  EXPECT_EQ(Cell(3, 0), (CellValue{kCellValid, 1200}));
}

// The cell size was ignored: every grid came in at 1 reading per metre.
TEST_F(EsriTest, CellSizeGivesReadingsPerMetre) {
  ASSERT_TRUE(Read(ImportProject::Fixture("esri/half_metre_cells.asc"))) << failure.message << failure.detail;
  const DataGrid& g = out.grids[0].grid;
  EXPECT_EQ(g.Width(), 4);
  EXPECT_EQ(g.Height(), 2);
  // Readings per metre are one divided by the cell size, so cells of 0.5 m give 2.
  EXPECT_EQ(g.read_per_h_unit, 2);
  EXPECT_EQ(g.read_per_v_unit, 2);
  EXPECT_EQ(g.read_per_h_unit_adj, 2);
  EXPECT_EQ(Cell(3, 1), (CellValue{kCellValid, 800}));

  ASSERT_TRUE(Read(ImportProject::Fixture("esri/dx_dy.asc"))) << failure.message << failure.detail;
  // Separate dx and dy sizes set the two directions independently, here 1 reading across and 4
  // down.
  EXPECT_EQ(out.grids[0].grid.read_per_h_unit, 1);
  EXPECT_EQ(out.grids[0].grid.read_per_v_unit, 4);
  EXPECT_EQ(Cell(1, 3), (CellValue{kCellValid, 800}));
}

// After the cell size the reader finds a number where the no-data keyword could stand and takes it
// as the first value of the grid.
TEST_F(EsriTest, NodataLineMayBeLeftOut) {
  ASSERT_TRUE(ReadText("ncols 2\nnrows 1\nxllcenter 0\nyllcenter 0\ncellsize 1\n-9999 5\n"))
      << failure.message << failure.detail;
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);  // outside the import range, so a dummy all the same
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 500}));
}

// Values fill the grid by count. With three columns, 1 2 2.5 make the first row and -3 4.25 7 the
// second, wherever the lines break.
TEST_F(EsriTest, ValuesInOrderWhateverTheLineBreaks) {
  ASSERT_TRUE(ReadText(kHeader + "1 2\n2.5 -3 4.25\n7\n")) << failure.message << failure.detail;
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, 250}));
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, -300}));
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellValid, 700}));
}

TEST_F(EsriTest, NonNumericCellsAreDummiesAndKeepTheirPlace) {
  // Exponents are read with either case of the letter: 1e2 is 100 and is stored as 10000, 2.5E-1
  // is 0.25 and is stored as 25. The words take up a cell each, so the values after them do not
  // move.
  ASSERT_TRUE(ReadText(kHeader + "1 nan 3\n1e2 2.5E-1 x\n")) << failure.message << failure.detail;
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, 300}));
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, 10000}));
  EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 25}));
  EXPECT_EQ(Cell(2, 1).state, kCellInvalid);
  // Damaged numbers are dummies, not the number their digits would make.
  ASSERT_TRUE(ReadText(kHeader + "1,5 12abc --5\n-.5 +7 1.5.1\n")) << failure.message << failure.detail;
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(2, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, -50}));
  EXPECT_EQ(Cell(1, 1).state, kCellInvalid);  // a sign the conversion does not take
  EXPECT_EQ(Cell(2, 1).state, kCellInvalid);
}

TEST_F(EsriTest, OneReadingAndOneRow) {
  // Keywords are matched whatever their case, and the text below also uses the short forms xll and
  // yll.
  ASSERT_TRUE(ReadText("NCOLS 1\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 1\nNODATA_VALUE -9999\n3000\n"));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 300000}));  // the edge of the range is inside it
  ASSERT_TRUE(ReadText("ncols 4\nnrows 1\nxll 0\nyll 0\ncellsize 1\nnodata_value -9999\n-3000 3000.01 -3000.01 2\n"));
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, -300000}));
  // One hundredth beyond 3000 on either side is already outside the import range and makes a
  // dummy.
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(2, 0).state, kCellInvalid);
}

// Most rows stop or go wrong one header line later than those before, so each message shows how
// far the reader came. Whatever the cause, the general message and a detail must be set and no
// grid may be left in out.
TEST_F(EsriTest, BadFilesGiveTheirMessageAndMakeNothing) {
  struct Bad {
    std::string text;
    std::string_view message;
  };
  // The part of the header before the cell size, shared by the rows that test what follows it.
  const std::string head = "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\n";
  // Texts with zero bytes are built with an explicit length, since a plain literal would end at
  // the first one. Of the last two rows, 32000 x 8000 fails on the data size, while 32000 x 32000
  // is already too large for a grid to be created.
  const std::vector<Bad> cases = {
      {"", kEsriNotGridMessage},
      {"nrows 2\n", kEsriNotGridMessage},
      {std::string("\0\0\0\0ncols", 9), kEsriNotGridMessage},
      {"ncols " + std::string(400, '1') + "\n", kEsriNotGridMessage},  // over-long line
      {"ncols\n", kEsriColumnsMessage},
      {"ncols 0\n", kEsriColumnsMessage},
      {"ncols 32001\n", kEsriColumnsMessage},
      {"ncols 3x\n", kEsriColumnsMessage},
      {"ncols 3\n", kEsriRowsExpectedMessage},
      {"ncols 3\nncols 3\n", kEsriRowsExpectedMessage},
      {"ncols 3\nnrows -2\n", kEsriRowsMessage},
      {"ncols 3\nnrows 2\nyllcorner 0\n", kEsriXllMessage},
      {"ncols 3\nnrows 2\nxllcorner 0\nxllcorner 0\n", kEsriYllMessage},
      {head, kEsriCellsizeMessage},
      {head + "cellsiz 1\n", kEsriCellsizeMessage},
      {head + "cellsize one\n", kEsriCellsizeMessage},
      {head + "dx 1\ncellsize 1\n", kEsriCellsizeMessage},
      {head + "cellsize 2\n", kEsriCellSizeValueMessage},
      {head + "cellsize 0.3\n", kEsriCellSizeValueMessage},
      {head + "cellsize 0\n", kEsriCellSizeValueMessage},
      {head + "cellsize 1\nnodata -9999\n1 2 3\n4 5 6\n", kEsriNodataMessage},
      {head + "cellsize 1\nNODATA_value none\n1 2 3\n4 5 6\n", kEsriNodataMessage},
      {head + "cellsize 1\nNODATA_value -9999\n1 2 3\n", kEsriDataSizeMessage},  // truncated
      {head + "cellsize 1\nNODATA_value -9999\n1 2 3\n4 5 6\n7\n", kEsriDataSizeMessage},
      {head + "cellsize 1\nNODATA_value -9999\n1 2 3\n4 5", kEsriDataSizeMessage},
      {head + "cellsize 1\nNODATA_value -9999\n1 2 3\n4 5 " + std::string(200, '6') + "\n", kEsriDataSizeMessage},
      {head + "cellsize 1\nNODATA_value -9999\n1 2 3\n4 5 6" + std::string("\0", 1) + "\n", kEsriDataSizeMessage},
      // A header claiming a large grid over a few bytes of data: refused before any allocation.
      {"ncols 32000\nnrows 8000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2 3\n",
       kEsriDataSizeMessage},
      {"ncols 32000\nnrows 32000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2 3\n",
       "Failed to create new data grid"},
  };
  for (const Bad& c : cases) {
    EXPECT_FALSE(ReadText(c.text)) << c.text.substr(0, 80);
    EXPECT_EQ(failure.message, c.message) << c.text.substr(0, 80);
    EXPECT_EQ(failure.general, kEsriGeneralMessage) << c.text.substr(0, 80);
    EXPECT_FALSE(failure.detail.empty()) << c.text.substr(0, 80);
    EXPECT_TRUE(out.grids.empty());
    EXPECT_FALSE(out.import.has_value());
  }
  EXPECT_FALSE(Read(ImportProject::Fixture("esri/row_missing.asc")));
  EXPECT_EQ(failure.message, kEsriDataSizeMessage);
  // A file that does not exist and a folder both end with the message for a file that is no grid.
  EXPECT_FALSE(Read(p.dir / "missing.asc"));
  EXPECT_EQ(failure.message, kEsriNotGridMessage);
  EXPECT_FALSE(Read(p.dir.path()));  // a folder
  EXPECT_EQ(failure.message, kEsriNotGridMessage);
}

// A header claiming 256 million cells over a few bytes is refused on the file's length: the grid
// (3 GB of cells) is never made, so the refusal is the data size, not a failed creation.
TEST_F(EsriTest, LargeClaimIsRefusedBeforeTheGridIsMade) {
  const fs::path file = p.dir / "claim.asc";
  WriteBytes(file, "ncols 32000\nnrows 8000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2 3\n");
  // With 1 GB of address space, the 3 GB of cells could not be had. The returned number tells the
  // outcomes apart: 0 for the expected refusal, 1 if the file was taken, 2 if it was refused with
  // another message.
  const int code = test::RunWithMemoryLimit(size_t{1} << 30, [&] {
    if (Read(file)) return 1;
    return failure.message == kEsriDataSizeMessage ? 0 : 2;
  });
  // Here -2 means that the limit could not be applied, so the test is skipped and not failed.
  if (code == -2) GTEST_SKIP() << "no address-space limit under the sanitizers";
  EXPECT_EQ(code, 0);
}

TEST_F(EsriTest, DetailNamesTheFileAndLine) {
  EXPECT_FALSE(
      ReadText("ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 2 3\n4 5 6\n7 8\n"));
  EXPECT_NE(failure.detail.find((p.dir / "grid.asc").string()), std::string::npos) << failure.detail;
  EXPECT_NE(failure.detail.find("line 9"), std::string::npos) << failure.detail;
}

TEST_F(EsriTest, NameIsCheckedFirst) {
  // "grid" is the name that the text's file would give, so the import is refused until --name
  // supplies another.
  p.project.AddEntry(130, "grid", p.dir / "Site" / "grid.srd", "", 3, 2, 1, 1);
  EXPECT_FALSE(ReadText(kHeader + "1 2 3\n4 5 6\n"));
  EXPECT_EQ(failure.message, kNameTakenMessage);
  EXPECT_EQ(failure.general, kEsriGeneralMessage);
  ASSERT_TRUE(ReadText(kHeader + "1 2 3\n4 5 6\n", {{"--name", "Other"}}));
  EXPECT_EQ(out.grids[0].name, "Other");
}

// Large enough to be parsed in parts on several threads: every cell as the conversion gives it.
TEST_F(EsriTest, LargeGridReadsAsOneValueAtATime) {
  constexpr int kSide = 1000;
  std::string text = "ncols 1000\nnrows 1000\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";
  std::vector<std::string> values;
  values.reserve(kSide * kSide);
  // The index is 64 bits wide because i * 7919 reaches nearly eight thousand million.
  for (int64_t i = 0; i < kSide * kSide; ++i) {
    // Every 977th value is the no-data number. The others spread from -300000 to 299999 with one
    // decimal, so many fall outside the import range and become dummies, and both outcomes turn up
    // throughout the file.
    values.push_back(i % 977 == 0 ? "-9999"
                                  : std::to_string((i * 7919) % 600000 - 300000) + "." + std::to_string(i % 10));
    // Blanks and a tab with a blank are mixed as separators, so a part may begin at either.
    text += values.back() + (i % kSide == kSide - 1 ? "\n" : (i % 3 ? " " : "\t "));
  }
  // Makes sure that the text stays above 8 MB; a smaller one might not be divided, and the test
  // would then prove little.
  ASSERT_GT(text.size(), size_t{8} << 20);
  ASSERT_TRUE(ReadText(text)) << failure.message << failure.detail;
  const ImportRange range = p.Context().range;
  DummyRule rule;
  const auto cells = out.grids.at(0).grid.Cells();
  for (int i = 0; i < kSide * kSide; ++i) {
    // The wanted cell comes from converting that single value with the same range and a default
    // dummy rule, independently of how the file was divided.
    const DataPoint want =
        values[i] == "-9999" ? DataPoint{0, kCellInvalid, 0} : ConvertReading(values[i], &rule, range);
    ASSERT_EQ(cells[i], want) << i << " " << values[i];
  }
  // One value too many far into the file: the cause names its line.
  const size_t row_600 = text.find('\n', text.size() * 6 / 10);
  // The value goes in before a line end about 60 % into the text and moves all later ones along by
  // one. The count is passed only at the very last value, so the line named is the last: 6 header
  // lines + 1000 rows = 1006.
  text.insert(row_600, " 5");
  ASSERT_FALSE(ReadText(text));
  EXPECT_EQ(failure.message, kEsriDataSizeMessage);
  EXPECT_NE(failure.detail.find("line 1006: more values than 1000 x 1000"), std::string::npos) << failure.detail;
}

// The probe answers false, without an error to handle, for another grid format and for a file that
// is not there.
TEST_F(EsriTest, ProbeLooksAtTheFirstLine) {
  EXPECT_TRUE(EsriImporter().can_read(ImportProject::Fixture("esri/basic.asc")));
  EXPECT_FALSE(EsriImporter().can_read(ImportProject::Fixture("surfer/bottom_up.grd")));
  EXPECT_FALSE(EsriImporter().can_read(p.dir / "missing.asc"));
}

}  // namespace
}  // namespace tervalon
