/*
 * Runs the TerraSurveyor reader over fixtures and short texts written on the spot, and checks the
 * cells, dummies and names it gives or the failure it reports. Grid files (.xgd) place readings by
 * X and Y, while composites (.xcp) list them row by row, and both end as one grid in the reader's
 * output. A test reads a file through the fixture, which first clears the last output and failure,
 * and then looks at the cells or the failure detail. The last tests go through the importer's
 * table entry and the command line, which reach the same reader.
 */
#include "core/imports/terrasurveyor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "import_test_project.h"
#include "support/run_cli.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::WriteBytes;

// Takes the file name on every ReadText call instead of fixing it once, because the extension
// decides how a file is read: the same grid text named grid.txt is refused as neither a grid nor a
// composite.
class TerraSurveyorTest : public ::testing::Test {
 protected:
  // The project is made in a constructor, where a fatal assertion can't be used. Asserting here
  // stops the test before its body runs with a project that failed to open.
  void SetUp() override { ASSERT_TRUE(p.ok); }

  // Both results are cleared first, so in a loop over several files a grid or message left by an
  // earlier one can't satisfy the checks on the next.
  bool Read(const fs::path& file, const CommandArgs& options = {}) {
    out = {};
    failure = {};
    return ReadTerraSurveyorFile(file, options, p.Context(), out, failure);
  }
  // Writes `text` as a file of the test's folder and reads it.
  bool ReadText(const std::string& leaf, const std::string& text) {
    const fs::path file = p.dir / leaf;
    WriteBytes(file, text);
    return Read(file);
  }
  // Looks in the first grid. If a read made none, at(0) throws and the test fails instead of
  // reading past the end.
  CellValue Cell(int x, int y) const { return out.grids.at(0).grid.GetValue(x, y); }

  ImportProject p;
  ImportOutput out;
  ImportFailure failure;
};

// Three cells across and two along at one reading a metre, so X may be 0 to 2 and Y 0 to 1. The
// cases that fall outside the grid depend on these sizes.
const std::string kGridHead =
    "<Grid ver=\"1\">\n"
    "<GridInfo TraverseLen=\"2\" IntervalLen=\"3\" TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"2047.5\"/>\n"
    "<Data mode=\"XYV\">\n";
const std::string kGridTail = "</Data>\n</Grid>\n";
// Three columns by two rows, filled by the order of the Row lines. The refusal cases overrun these
// sizes by one: four readings in a row, or three rows.
const std::string kCompositeHead =
    "<Composite>\n"
    "<GridInfo TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"2047.5\"/>\n"
    "<CompData Cols=\"3\" Rows=\"2\">\n";
const std::string kCompositeTail = "</CompData>\n</Composite>\n";

TEST_F(TerraSurveyorTest, GridFileFillsTheCellsItsXYVLinesName) {
  ASSERT_TRUE(Read(ImportProject::Fixture("terrasurveyor/grid.xgd"))) << failure.message << " " << failure.detail;
  ASSERT_EQ(out.grids.size(), 1u);
  EXPECT_FALSE(out.import.has_value());
  const ImportedGrid& g = out.grids[0];
  EXPECT_EQ(g.name, "grid");
  // IntervalLen 3 m at 1 a metre across, TraverseLen 2 m at 2 a metre (0.5 m) along.
  EXPECT_EQ(g.grid.Width(), 3);
  EXPECT_EQ(g.grid.Height(), 4);
  // Cells hold hundredths: 125 stands for a reading of 1.25.
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 125}));
  EXPECT_EQ(Cell(2, 0), (CellValue{kCellValid, -50}));
  EXPECT_EQ(Cell(1, 3).state, kCellInvalid);  // the file's Dummy
  EXPECT_EQ(Cell(2, 3), (CellValue{kCellValid, 1234}));
  EXPECT_EQ(Cell(1, 0).state, kCellEmpty);  // no reading given
  // Four cells were named by the file, three with valid readings and one with the dummy. A dummy
  // counts as filled, so 8 of the 12 stay empty.
  EXPECT_EQ(g.grid.CountEmpty(), 12 - 4);
}

TEST_F(TerraSurveyorTest, CompositeRowsFillTheirColumnsInOrder) {
  ASSERT_TRUE(Read(ImportProject::Fixture("terrasurveyor/composite.xcp"))) << failure.detail;
  const DataGrid& g = out.grids.at(0).grid;
  // Cols 4 at 0.5 m is 2 m, Rows 2 at 1.00 m is 2 m (the composite's separations).
  EXPECT_EQ(g.Width(), 4);
  EXPECT_EQ(g.Height(), 2);
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 150}));
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, -225}));
  EXPECT_EQ(Cell(2, 0).state, kCellInvalid);  // "D"
  EXPECT_EQ(Cell(3, 0).state, kCellInvalid);  // the Dummy value
  // A zero under a dummy value of its own is kept as the smallest reading, as the conversion does.
  EXPECT_EQ(Cell(0, 1), (CellValue{kCellValid, 1}));
  EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 300}));
  // A column given no reading stays empty, which is a different state from the invalid one a dummy
  // leaves.
  EXPECT_EQ(Cell(2, 1).state, kCellEmpty);
}

TEST_F(TerraSurveyorTest, LineEndsOfEveryKindAndIndentedLinesReadTheSame) {
  // The indented reading line checks that leading blanks are skipped; 7.5 becomes 750.
  const std::string lf = kGridHead + "  <XYV X=\"1\" Y=\"1\" V=\"7.5\"/>\n" + kGridTail;
  // With a bare carriage return the text holds no newline at all, so a reader splitting on
  // newlines alone would see one long line.
  for (const std::string& end : {std::string("\r\n"), std::string("\r"), std::string("\n")}) {
    std::string text;
    for (char c : lf) text += c == '\n' ? end : std::string(1, c);
    ASSERT_TRUE(ReadText("ends.xgd", text)) << failure.detail;
    EXPECT_EQ(Cell(1, 1), (CellValue{kCellValid, 750}));
    EXPECT_EQ(out.grids[0].grid.Width(), 3);
  }
}

// These texts leave out the opening Composite tag and the closing CompData tag, and are still
// read. The range includes both ends: -3000 gives -300000 and 3000 gives 300000, while a hundredth
// beyond either end is a dummy.
TEST_F(TerraSurveyorTest, OneReadingAndTheEdgesOfTheValidRange) {
  ASSERT_TRUE(ReadText("one.xcp",
                       "<GridInfo TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"2047.5\"/>\n"
                       "<CompData Cols=\"1\" Rows=\"1\">\n<Row>-3000</Row>\n</Composite>\n"))
      << failure.detail;
  EXPECT_EQ(out.grids.at(0).grid.Width(), 1);
  EXPECT_EQ(out.grids.at(0).grid.Height(), 1);
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, -300000}));
  // One row; the project's range is -3000 to 3000, so 3000.01 is a dummy.
  ASSERT_TRUE(ReadText("row.xcp",
                       "<GridInfo TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"2047.5\"/>\n"
                       "<CompData Cols=\"3\" Rows=\"1\">\n<Row>3000 3000.01 -3000.01</Row>\n"
                       "</Composite>\n"))
      << failure.detail;
  EXPECT_EQ(Cell(0, 0), (CellValue{kCellValid, 300000}));
  EXPECT_EQ(Cell(1, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(2, 0).state, kCellInvalid);
}

TEST_F(TerraSurveyorTest, DummyTextsMatchInHundredths) {
  struct Case {
    std::string text;
    DummyMode mode;
    int32_t other;
  };
  // -1.005 gives -100, not -101, because the nearest double lies slightly nearer zero than the
  // written value. Any spelling of zero selects the zero mode, and text that is no number leaves
  // non-numeric readings as the dummies.
  const std::vector<Case> cases = {
      {"2047.5", DummyMode::kOther, 204750}, {"32702", DummyMode::kOther, 3270200},
      {"-1.005", DummyMode::kOther, -100},   {"0", DummyMode::kZero, 0},
      {"0.00", DummyMode::kZero, 0},         {"Dummy", DummyMode::kNonNumericOnly, 0},
  };
  for (const Case& c : cases) {
    const DummyRule rule = TerraSurveyorDummyRule(c.text);
    EXPECT_EQ(rule.mode, c.mode) << c.text;
    // The value to match has a meaning in this mode alone, so it isn't compared for the others.
    if (c.mode == DummyMode::kOther) {
      EXPECT_EQ(rule.other, c.other) << c.text;
    }
  }
  // So a numeric dummy with decimals marks the readings written the same way.
  ASSERT_TRUE(ReadText("d.xcp",
                       "<GridInfo TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"9.99\"/>\n"
                       "<CompData Cols=\"2\" Rows=\"1\">\n<Row>9.99 9.98</Row>\n</Composite>\n"));
  // 9.99 is 999 in hundredths and equals the dummy; 9.98 is 998 and stays a reading.
  EXPECT_EQ(Cell(0, 0).state, kCellInvalid);
  EXPECT_EQ(Cell(1, 0), (CellValue{kCellValid, 998}));
}

// Without the option the grid takes the file's stem, here "grid".
TEST_F(TerraSurveyorTest, TheNameOptionNamesTheGrid) {
  ASSERT_TRUE(Read(ImportProject::Fixture("terrasurveyor/grid.xgd"), {{"--name", "Field_7"}}));
  EXPECT_EQ(out.grids.at(0).name, "Field_7");
}

TEST_F(TerraSurveyorTest, ATakenNameIsRefusedWithTheGeneralMessageAfterIt) {
  // Registers the name the fixture's stem would give, so the clash comes from the project and not
  // from anything in the file.
  p.project.AddEntry(kGeoData, "grid", p.dir / "grid.srd", "", 20, 20, 1, 1);
  EXPECT_FALSE(Read(ImportProject::Fixture("terrasurveyor/grid.xgd")));
  EXPECT_EQ(failure.message, kNameTakenMessage);
  // The general message is filled in here because the main one is about the name. When the main
  // message is already the general one, as for the bad files below, this field stays empty.
  EXPECT_EQ(failure.general, kTerraSurveyorErrorMessage);
  EXPECT_TRUE(out.grids.empty());
}

// Every bad file gives the one message with a detail saying why, and makes nothing.
TEST_F(TerraSurveyorTest, BadFilesAreRefusedWithTheirCause) {
  struct Case {
    std::string leaf;  // written to the test's folder; empty: `text` names a fixture
    std::string text;
    std::string detail;
  };
  // Stops short of Dummy and the closing bracket, so a case can add its own or leave it out.
  // TraverseLen must stay the first attribute valued "2": the cases that spoil it replace the
  // first match.
  const std::string info = "<GridInfo TraverseLen=\"2\" IntervalLen=\"3\" TraverseSep=\"1\" IntervalSep=\"1\" ";
  // Most cases break one rule and keep the rest valid, so the detail points to one cause. X 3 is
  // one past the last column, and three rows 0.5 m apart make 1.5 m, which isn't whole metres.
  const std::vector<Case> cases = {
      {"", "terrasurveyor/truncated.xgd", "ends before </Data>"},
      {"", "terrasurveyor/wrong_version.xgd", "another version"},
      {"", "terrasurveyor/wrong_mode.xgd", "mode"},
      {"", "terrasurveyor/bad_separation.xcp", "TraverseSep \"0.3\""},
      {"empty.xgd", "", "ends before <Grid"},
      {"empty.xcp", "", "ends before <GridInfo>"},
      {"grid.txt", kGridHead + kGridTail, "neither a grid"},
      {"a.xgd", "<Grid ver=\"1\">\n" + info + "/>\n", "no Dummy"},
      {"b.xgd", "<Grid ver=\"1\">\n<GridInfo IntervalLen=\"3\" TraverseSep=\"1\" IntervalSep=\"1\" Dummy=\"0\"/>\n",
       "no TraverseLen"},
      {"c.xgd", "<Grid ver=\"1\">\n" + std::string(info).replace(info.find("\"2\""), 3, "\"0\"") + "Dummy=\"0\"/>\n",
       "TraverseLen \"0\""},
      {"d.xgd", "<Grid ver=\"1\">\n" + std::string(info).replace(info.find("\"2\""), 3, "\"2x\"") + "Dummy=\"0\"/>\n",
       "TraverseLen \"2x\""},
      {"e.xgd", "<Grid ver=\"1\">\n" + info + "Dummy=\"123456789012345678\"/>\n", "Dummy longer"},
      // A grid file takes only the plain separations.
      {"f.xgd",
       "<Grid ver=\"1\">\n<GridInfo TraverseLen=\"2\" IntervalLen=\"3\" TraverseSep=\"1.00\" IntervalSep=\"1\" "
       "Dummy=\"0\"/>\n",
       "TraverseSep \"1.00\""},
      {"g.xgd", kGridHead + "<XYV X=\"3\" Y=\"0\" V=\"1\"/>\n" + kGridTail, "X 3, Y 0 outside"},
      {"h.xgd", kGridHead + "<XYV X=\"-1\" Y=\"0\" V=\"1\"/>\n" + kGridTail, "outside"},
      {"i.xgd", kGridHead + "<XYV X=\"0\" Y=\"99999999999\" V=\"1\"/>\n" + kGridTail, "outside"},
      {"j.xgd", kGridHead + "<XYV X=\"0\" Y=\"0\" V=\"12345678901234567\"/>\n" + kGridTail, "V longer"},
      {"k.xgd", kGridHead + "<XYV X=\"0\" V=\"1\"/>\n" + kGridTail, "without X, Y and V"},
      {"l.xgd", "<XYV X=\"0\" Y=\"0\" V=\"1\"/>\n" + kGridHead + kGridTail, "before <GridInfo>"},
      {"m.xcp", kCompositeHead + "<Row>1 2 3 4</Row>\n" + kCompositeTail, "more readings than the 3 columns"},
      {"n.xcp", kCompositeHead + "<Row>1</Row>\n<Row>1</Row>\n<Row>1</Row>\n" + kCompositeTail, "more rows than the 2"},
      {"o.xcp", kCompositeHead + "<Row>1 NaN 3</Row>\n" + kCompositeTail, "\"NaN\" is not a reading"},
      {"p.xcp",
       "<GridInfo TraverseSep=\"0.5\" IntervalSep=\"1\" Dummy=\"0\"/>\n<CompData Cols=\"3\" Rows=\"3\">\n"
       "</Composite>\n",
       "not whole metres"},
      // A short file claiming a huge grid: refused before anything is allocated for it.
      {"", "../hostile/terrasurveyor_huge_claim.xgd", "more than the file's"},
      {"r.xgd",
       "<Grid ver=\"1\">\n<GridInfo TraverseLen=\"40000\" IntervalLen=\"1\" TraverseSep=\"1\" IntervalSep=\"1\" "
       "Dummy=\"0\"/>\n",
       "larger than a grid can be"},
      {"", "../hostile/terrasurveyor_long_line.xgd", "line 4: longer than 9999 characters"},
      {"", "../hostile/terrasurveyor_binary.xgd", "line 4: not text"},
      {"", "terrasurveyor/missing.xgd", "does not exist"},
  };
  for (const Case& c : cases) {
    // Fixture paths are taken from the imports folder, so the hostile ones step up out of it
    // first.
    const bool ok = c.leaf.empty() ? Read(ImportProject::Fixture(c.text)) : ReadText(c.leaf, c.text);
    EXPECT_FALSE(ok) << c.leaf << c.text;
    EXPECT_EQ(failure.message, kTerraSurveyorErrorMessage) << c.leaf << c.text;
    EXPECT_EQ(failure.general, "") << c.leaf;
    // A part of the detail is enough, since the full text can also carry the file's path.
    EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << c.leaf << " " << c.text << ": " << failure.detail;
    // Holds even when the fault comes late: with three rows for a grid of two, the first two are
    // good, yet no part-filled grid is handed back.
    EXPECT_TRUE(out.grids.empty() && !out.import) << c.leaf;
  }
}

// The extension fits, so the refusal has to come from the kind of file. On Linux a folder can be
// opened for reading and fails only once it is read.
TEST_F(TerraSurveyorTest, AFolderNamedLikeAGridIsRefused) {
  fs::create_directories(p.dir / "folder.xgd");
  EXPECT_FALSE(Read(p.dir / "folder.xgd"));
  EXPECT_NE(failure.detail.find("not a regular file"), std::string::npos) << failure.detail;
}

TEST_F(TerraSurveyorTest, TheTableEntryProbesByExtensionAndStart) {
  const ImporterInfo& info = TerraSurveyorImporter();
  EXPECT_EQ(info.cli_name, "terrasurveyor");
  EXPECT_EQ(info.menu_text, "Import Terrasurveyor File");
  EXPECT_EQ(info.default_extension, "xcp");
  ASSERT_EQ(info.filters.size(), 2u);
  EXPECT_EQ(info.filters[0].text, "Grid Files (*.xgd)");
  EXPECT_EQ(info.filters[1].pattern, "*.xcp");
  EXPECT_TRUE(info.can_read(ImportProject::Fixture("terrasurveyor/grid.xgd")));
  EXPECT_TRUE(info.can_read(ImportProject::Fixture("terrasurveyor/composite.xcp")));
  EXPECT_FALSE(info.can_read(ImportProject::Fixture("epe/example.txt")));
  // Ties the table entry to the function the tests above call directly, so what they prove holds
  // for whoever imports through the table.
  EXPECT_EQ(info.read, &ReadTerraSurveyorFile);
}

TEST_F(TerraSurveyorTest, TheCommandLineImportsAndRefusesAsTheMenuDoes) {
  const std::string spr = p.project.Path().string();
  const fs::path bad = ImportProject::Fixture("terrasurveyor/truncated.xgd");
  const test::CliResult refused = test::RunCli({"import", "file", "terrasurveyor", bad.string(), spr});
  EXPECT_NE(refused.code, 0);
  // The whole line is compared: message, file path and cause, in that order.
  EXPECT_EQ(refused.err,
            std::string(kTerraSurveyorErrorMessage) + ": " + bad.string() + ": the file ends before </Data>\n");
  // Uses the same project after the refusal, so a failed import must leave it fit for another.
  const test::CliResult made = test::RunCli(
      {"import", "file", "terrasurveyor", ImportProject::Fixture("terrasurveyor/composite.xcp").string(), spr});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_NE(made.out.find("Made composite"), std::string::npos) << made.out;
  // Four columns 0.5 m apart give 2 readings a metre across, and rows 1 m apart give 1 along.
  EXPECT_NE(made.out.find("4 x 2 cells at 2 x 1 readings per metre"), std::string::npos) << made.out;
  // The new grid's file is expected beside the project file, named after the composite's stem.
  EXPECT_TRUE(fs::exists(p.project.Path().parent_path() / "composite.srd"));
}

}  // namespace
}  // namespace tervalon
