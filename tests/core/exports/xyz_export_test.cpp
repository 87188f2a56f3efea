// XYZ export: column by column, cell numbers or metres, the two origins, the four dummy choices,
// and a table that GDAL's XYZ driver reads back with the same values.
#include "core/exports/xyz_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/exports/export_document.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::TextLines;

// Writes the grid into a fresh temporary directory and returns the raw bytes, so a test compares
// separators and line ends along with the numbers. rx and ry are the readings per unit across and
// down, handed over apart from the grid. A failed write is only recorded by EXPECT_TRUE, so the
// comparison after it still runs.
std::string Export(const DataGrid& g, int rx, int ry, const XyzOptions& o) {
  TempDir dir;
  EXPECT_TRUE(WriteXyzExport(g, rx, ry, o, dir.path() / "a.xyz"));
  return ReadBytes(dir.path() / "a.xyz");
}

TEST(XyzExport, TwoByOneAtOneAMetreWithZeroDummy) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 1, 1, 1));
  // Only the first cell is set; the second keeps the state Allocate left and therefore takes the
  // dummy. The reading 150 is in hundredths and prints as 1.50, while the zero dummy is the bare
  // text 0.
  g.SetValue(0, 0, 150, kCellValid);
  XyzOptions o;
  o.dummy = kXyzDummyZero;
  EXPECT_EQ(Export(g, 1, 1, o), "0 0 1.50\n1 0 0\n");
}

TEST(XyzExport, CoordinatesInMetresCutToHundredths) {
  struct Case {
    int c, r;
    const char* text;
  };
  // The step is cut to hundredths before it is multiplied, and whole metres stay exact. At 8
  // readings a metre the step 0.125 becomes 0.12, so cell 7 is 7 * 0.12 = 0.840 and cell 9 is 1 +
  // 0.12 = 1.120. Zero readings a metre gives the same text as one.
  for (const Case& k :
       {Case{0, 3, "0.000"}, Case{1, 3, "0.330"}, Case{2, 3, "0.660"}, Case{3, 3, "1.000"}, Case{5, 2, "2.500"},
        Case{7, 8, "0.840"}, Case{9, 8, "1.120"}, Case{4, 1, "4.000"}, Case{4, 0, "4.000"}}) {
    EXPECT_EQ(XyzCoordinate(k.c, k.r), k.text) << k.c << " at " << k.r;
  }
}

TEST(XyzExport, ColumnByColumnInMetresWhenEitherDirectionHasSeveralReadings) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 3, 1, 3));
  // The value names its cell: column 1, row 2 holds 202 and prints as 2.02, so swapped axes or a
  // row-by-row walk would show.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) g.SetValue(x, y, 100 * (x + 1) + y, kCellValid);
  XyzOptions o;
  EXPECT_EQ(TextLines(Export(g, 1, 3, o)),
            (std::vector<std::string>{"0.000 0.000 1.00", "0.000 0.330 1.01", "0.000 0.660 1.02", "1.000 0.000 2.00",
                                      "1.000 0.330 2.01", "1.000 0.660 2.02"}));
  // The origin changes the printed y but not the order of the lines: row 0 of three now lies two
  // steps of 0.33 above the bottom, hence 0.660.
  o.origin = kXyzBottomLeft;
  EXPECT_EQ(TextLines(Export(g, 1, 3, o))[0], "0.000 0.660 1.00") << "the first row is printed as the top";
}

TEST(XyzExport, DummyChoicesForEmptyAndInvalidCells) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(1, 3, 1, 1));
  // Cell 0 is invalid with a stored 0 and cell 1 is never set; both must print the dummy, not
  // their value. The valid -250 in cell 2 must stay -2.50 under each choice.
  g.SetValue(0, 0, 0, kCellInvalid);
  g.SetValue(0, 2, -250, kCellValid);
  struct Case {
    int dummy;
    const char* other;
    const char* text;
  };
  for (const Case& k :
       {Case{kXyzDummyX, "", "0 0 X\n0 1 X\n0 2 -2.50\n"}, Case{kXyzDummyZero, "", "0 0 0\n0 1 0\n0 2 -2.50\n"},
        Case{kXyzDummyGeoplot, "", "0 0 2047.5\n0 1 2047.5\n0 2 -2.50\n"},
        Case{kXyzDummyOther, "-9999", "0 0 -9999\n0 1 -9999\n0 2 -2.50\n"}}) {
    XyzOptions o;
    o.dummy = k.dummy;
    o.other = k.other;
    EXPECT_EQ(Export(g, 1, 1, o), k.text) << k.dummy;
  }
}

TEST(XyzExport, OtherDummyValueNeedsOneShortLineOfText) {
  XyzOptions o;
  o.dummy = kXyzDummyOther;
  EXPECT_EQ(CheckXyzOptions(o), "You must enter a dummy value");
  o.other = "123456789012345";
  EXPECT_EQ(CheckXyzOptions(o), "");
  // Fifteen characters are the longest text accepted, and this makes sixteen.
  o.other += "6";
  EXPECT_NE(CheckXyzOptions(o), "");
  // A line break inside the dummy would split one row of the table into two.
  o.other = "1\n2";
  EXPECT_NE(CheckXyzOptions(o), "");
  o.dummy = kXyzDummyX;
  o.other.clear();
  EXPECT_EQ(CheckXyzOptions(o), "") << "the text matters only for Other Dummy Value";
}

// GDAL's XYZ driver turns the table into a raster with the same values: with the bottom-left
// origin, y grows upwards as in the GIS, so raster row 0 is grid row 0.
TEST(XyzExport, ReadsBackThroughGdal) {
  if (test::RunTool("gdal_translate --version") != 0) GTEST_SKIP() << "gdal_translate is not installed";
  TempDir dir;
  DataGrid g;
  ASSERT_TRUE(g.Allocate(4, 3, 2, 2));
  // Readings run from -3.00 to 20.75, so the sign and both decimals are tested on the way through
  // GDAL.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) g.SetValue(x, y, -300 + 125 * x + 1000 * y, kCellValid);
  g.SetValue(2, 1, 0, kCellInvalid);
  XyzOptions o;
  o.origin = kXyzBottomLeft;
  o.dummy = kXyzDummyOther;
  o.other = "-9999";
  ASSERT_TRUE(WriteXyzExport(g, 2, 2, o, dir.path() / "a.xyz"));
  std::string log;
  ASSERT_EQ(test::RunTool("gdal_translate -q -of AAIGrid '" + (dir.path() / "a.xyz").string() + "' '" +
                              (dir.path() / "a.asc").string() + "'",
                          &log),
            0)
      << log;
  std::ifstream in(dir.path() / "a.asc");
  std::string key;
  // The header of an ASCII grid is pairs of key and number. The two corner values go into skip
  // only to bring the stream to the cell size, and after that to the first reading.
  double ncols = 0, nrows = 0, cellsize = 0, skip = 0;
  in >> key >> ncols >> key >> nrows >> key >> skip >> key >> skip >> key >> cellsize;
  ASSERT_EQ(ncols, 4);
  ASSERT_EQ(nrows, 3);
  // Two readings a metre put the cells 0.5 apart, and GDAL derives this from the coordinates
  // alone.
  EXPECT_DOUBLE_EQ(cellsize, 0.5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      double v = 0;
      ASSERT_TRUE(in >> v);
      const CellValue c = g.GetValue(x, y);
      EXPECT_DOUBLE_EQ(v, c.state == kCellValid ? c.value / 100.0 : -9999) << x << "," << y;
    }
}

}  // namespace
}  // namespace tervalon

namespace tervalon {
namespace {

// Files are bad input: a grid file that says 0 readings per unit is exported as at 1 a unit (no
// division by 0), and a file that is no grid file stops the export with its message and writes
// nothing.
TEST(XyzExport, FilesWithZeroReadingsPerUnitOrNoGrid) {
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  // Both directions are set to 0 before the grid is stored, so the export meets the zeros when it
  // reads the document back.
  p.AddGrid("Zero", test::WithEdit(test::GridOf(1, 2, 2, 1, 1), [](DataGrid& g) {
              g.read_per_h_unit = 0;
              g.read_per_v_unit = 0;
            }));
  RecordingPrompter prompter;
  test::ScriptedChoices choices;
  choices.xyz = XyzOptions{};
  choices.path = dir.path() / "zero.txt";
  ASSERT_EQ(ExportDocument(p.project, "Zero", ExportKind::kXyz, choices, prompter).outcome, ExportOutcome::kExported);
  // Whole cell numbers in the second line show that the zeros were taken as one reading per unit.
  EXPECT_EQ(TextLines(ReadBytes(choices.path))[1], "0 1 101.00");

  const auto garbage = p.project.DocumentPath("Junk", kGeoData);
  test::WriteBytes(garbage, std::string("<TERVALONGRID>\r\n<GRIDDATA>\r\n<GRIDWIDTH>99999</GRIDWIDTH>\r\nno\r\n"));
  // The project entry claims a 4 x 3 grid, so the fault is found only when the file itself is
  // read.
  p.project.AddEntry(kGeoData, "Junk", garbage, "", 4, 3, 1, 1);
  prompter.Clear();
  choices.path = dir.path() / "junk.txt";
  EXPECT_NE(ExportDocument(p.project, "Junk", ExportKind::kXyz, choices, prompter).outcome, ExportOutcome::kExported);
  EXPECT_FALSE(std::filesystem::exists(choices.path));
  // With the file gone the outcome must be exactly kFailed; for the unreadable one above, anything
  // but kExported will do.
  std::filesystem::remove(garbage);
  EXPECT_EQ(ExportDocument(p.project, "Junk", ExportKind::kXyz, choices, prompter).outcome, ExportOutcome::kFailed);
  EXPECT_EQ(prompter.Last(), "Error reading Grid Data") << "a file that does not open";
  EXPECT_FALSE(std::filesystem::exists(choices.path));
}

}  // namespace
}  // namespace tervalon
