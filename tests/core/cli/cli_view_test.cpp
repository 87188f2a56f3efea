// tervalon-cli view new / view show
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "core/model/doc_types.h"
#include "display/view_test_project.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::GridOf;
using test::MakeMap;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::ViewTestProject;
using test::WithEdit;
using test::WriteBytes;

// Drives "view new" and "view show" through the command line and compares exit codes, output and
// the files left on disk. The fixture sets up a temporary project with two small grids and a map,
// and most tests first make a view with "view new" and then read it back with "view show". Failure
// cases use files damaged or written by hand, and check that the message is exact and that
// standard output stays empty. The overflow test does without the fixture and works on a copy of a
// stored project.
class CliViewTest : public ::testing::Test {
 protected:
  CliViewTest() {
    // Row 0 gets one negative, one empty and one invalid cell, so a 4 x 3 grid counts 10 valid, 1
    // empty and 1 invalid. The stored -150 is printed as -1.50.
    p.AddGrid("G1", WithEdit(GridOf(1, 4, 3, 2, 1), [](DataGrid& g) {
                g.SetValue(0, 0, -150, kCellValid);
                g.SetValue(1, 0, 0, kCellEmpty);
                g.SetValue(2, 0, 0, kCellInvalid);
              }));
    p.AddGrid("G2", GridOf(2, 4, 3, 2, 1));
    // Map cell 1 is left without a grid. The composed view is therefore 3 x 4 = 12 cells wide,
    // with 2 x 12 = 24 valid cells and 12 empty ones from the gap.
    p.AddMap("M", MakeMap(3, 1, {{0, 0, "G2"}, {2, 0, "G2"}}));
  }
  std::string Spr() const { return p.project.Path().string(); }
  std::string ViewPath(const std::string& name) const { return p.project.DocumentPath(name, kMainView).string(); }

  TempDir dir;
  // Needs dir.path() when it is constructed, so dir has to be declared first.
  ViewTestProject p{dir.path()};
};

TEST_F(CliViewTest, NewWritesTheProposedViewAndCountsOn) {
  auto r = RunCli({"view", "new", "--from", "G1", Spr()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, ViewPath("G1View") + "\n");
  EXPECT_EQ(ReadBytes(ViewPath("G1View")).rfind("<TERVALONMAINVIEW>\r\n", 0), 0u);
  // The same command again must not fail or overwrite: with G1View taken, the proposed name counts
  // on to G1View2. A name given with --name gets no such number and is refused when taken, as
  // FailuresGiveTheirMessages checks.
  r = RunCli({"view", "new", "--from", "G1", Spr()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, ViewPath("G1View2") + "\n");
  r = RunCli({"view", "new", "--from", "M", "--name", "Whole", Spr()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, ViewPath("Whole") + "\n");
}

// The cells of a view made from a grid are the grid's, printed the same way by both commands.
TEST_F(CliViewTest, ShowCellsGivesTheCellsOfTheSourceGrid) {
  ASSERT_EQ(RunCli({"view", "new", "--from", "G1", Spr()}).code, 0);
  const auto view = RunCli({"view", "show", ViewPath("G1View"), "--cells"});
  ASSERT_EQ(view.code, 0) << view.err;
  const auto grid = RunCli({"grid", "show", (p.Dir() / "G1.srd").string(), "--cells"});
  ASSERT_EQ(grid.code, 0) << grid.err;
  // What precedes the heading differs between a view and a grid, so both outputs are cut at
  // "Cells:" and compared from there to the end.
  const size_t at = view.out.find("Cells:\n"), grid_at = grid.out.find("Cells:\n");
  ASSERT_NE(at, std::string::npos) << view.out;
  ASSERT_NE(grid_at, std::string::npos) << grid.out;
  const std::string cells = view.out.substr(at);
  EXPECT_EQ(cells, grid.out.substr(grid_at));
  EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 1 + 3) << cells;  // the heading and three rows
  // Row 0 of G1 starts -1.50, empty, invalid.
  EXPECT_EQ(cells.rfind("Cells:\n-1.50\t\tX\t", 0), 0u) << cells;
  // --cells may only append: everything before the heading must equal the output without the
  // option.
  EXPECT_EQ(view.out.substr(0, at), RunCli({"view", "show", ViewPath("G1View")}).out);
}

TEST_F(CliViewTest, ShowPrintsTheViewOfASignedGrid) {
  ASSERT_EQ(RunCli({"view", "new", "--from", "G1", Spr()}).code, 0);
  const auto r = RunCli({"view", "show", ViewPath("G1View")});
  ASSERT_EQ(r.code, 0) << r.err;
  // The whole text is compared, so a new, renamed or reordered line in "view show" has to be
  // changed here too.
  EXPECT_EQ(r.out,
            "Name: G1View\n"
            "Parent: \n"
            "Version: 1.3\n"
            "Size: 4 x 3 cells (width x height)\n"
            "Readings per unit: 2 x 1 (x by y, surveyed)\n"
            "Adjusted readings per unit: 2 x 1\n"
            "Valid cells: 10\n"
            "Empty cells: 1\n"
            "Invalid cells: 1\n"
            "Display settings:\n"
            "  Palette: 1\n"
            "  Process: 1 (linear)\n"
            "  Bounds: -2.00 to 2.00\n"
            "  Display percentage: 95\n"
            "  Cell size: 10\n"
            "  Display grid: 4 x 3 cells, offset 0 x 0, hidden\n"
            "  Reverse: yes\n"
            "  Centre on zero: yes\n"
            "  Auto recalc: no\n"
            "  Invalid colour: 0\n"
            "Data order: not set\n"
            "Filter history: 0 lines\n");
}

TEST_F(CliViewTest, ShowOfAComposedMapAndAHistory) {
  ASSERT_EQ(RunCli({"view", "new", "--from", "M", Spr()}).code, 0);
  // Add history lines and a data order by hand, as a filter and an import would have.
  std::string bytes = ReadBytes(ViewPath("MView"));
  const std::string close = "</FILTERHISTORY>";
  // Inserting just before the closing tag puts the two lines at the end of the history section. If
  // the tag were not found, insert would throw at position npos.
  bytes.insert(bytes.find(close), "Despike: Radius=2\r\nManual Destriping\r\n");
  // This position is searched for after the first insertion, so it is right for the lengthened
  // text.
  bytes.insert(bytes.find("<GRIDDATA>"),
               "<DATAORDER>\r\n<STARTPOINT>2</STARTPOINT>\r\n<DBACK>1</DBACK>\r\n<HORVERT>0</HORVERT>\r\n"
               "</DATAORDER>\r\n");
  WriteBytes(ViewPath("MView"), bytes);
  const auto r = RunCli({"view", "show", ViewPath("MView")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Size: 12 x 3 cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Valid cells: 24\nEmpty cells: 12\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Auto recalc: yes\n"), std::string::npos) << r.out;
  // The inserted section gives neither sensors nor spacing, so the 1 and 0 shown here are the
  // values used when those fields are absent.
  EXPECT_NE(r.out.find("Data order: start bottom left, along y, zig-zag, sensors 1, spacing 0\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Filter history: 2 lines\n  Despike: Radius=2\n  Manual Destriping\n"), std::string::npos)
      << r.out;
}

TEST_F(CliViewTest, FailuresGiveTheirMessages) {
  // Two cases below depend on this view: one asks for its name again, the other tries to use it as
  // a source.
  ASSERT_EQ(RunCli({"view", "new", "--from", "G1", Spr()}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // The faulty tag stands on the second line, which is the line number the message must give.
  WriteBytes(p.Dir() / "Bad.svw", "<TERVALONMAINVIEW>\r\n<IMPORTDATA>\r\n</IMPORTDATA>\r\n</TERVALONMAINVIEW>\r\n");
  WriteBytes(p.Dir() / "Foreign.svw", "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  // Written to dir and not to p.Dir(), where the project's documents lie, so no project is found
  // for it.
  WriteBytes(dir / "Alone.svw", "<TERVALONMAINVIEW>\r\n</TERVALONMAINVIEW>\r\n");
  const auto cut = p.AddGrid("Cut", GridOf(3, 4, 3, 2, 1));
  const std::string cut_bytes = ReadBytes(cut);
  // Drops the last 8 bytes before the closing tag and all that follows. The header stays whole, so
  // Cut is still found as a document and the failure comes only when its readings are read.
  WriteBytes(cut, cut_bytes.substr(0, cut_bytes.find("</GRIDDATA>") - 8));
  const Case cases[] = {
      {{"view", "new", "--from", "Cut", Spr()},
       1,
       "Error reading Grid Data: Cut (Cut.srd: line 23: the GRIDDATA section is damaged)\n"},
      {{"view", "new", "--from", "G1", "--name", "G1View", Spr()}, 1, "Error: A File By That Name Already Exists\n"},
      {{"view", "new", "--from", "G2", "--name", "Proj", Spr()}, 1, "Error: A File By That Name Already Exists\n"},
      {{"view", "new", "--from", "G2", "--name", "", Spr()}, 1, "Error: You must enter a filename\n"},
      {{"view", "new", "--from", "Nope", Spr()}, 1, "tervalon-cli view: 'Nope' is no document of the project\n"},
      {{"view", "new", "--from", "G1View", Spr()},
       1,
       "tervalon-cli view: 'G1View' is neither a geophysics data document nor a map\n"},
      {{"view", "new", "--from", "G1", (dir / "none.spr").string()},
       1,
       "Error opening project file: none.spr: no such file\n"},
      {{"view", "show", (p.Dir() / "Bad.svw").string()},
       1,
       "Error reading View File: Bad.svw: line 2: <IMPORTDATA> is no section of a view file\n"},
      {{"view", "show", (p.Dir() / "Foreign.svw").string()},
       1,
       "Error Opening Geophysics Data File: Foreign.svw: line 1: the first line is not <TERVALONMAINVIEW>\n"},
      {{"view", "show", (dir / "Alone.svw").string()}, 1, "Cannot find project for this file\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
    EXPECT_EQ(r.out, "");
  }
  // A refused source must not leave a view behind under the name that would have been proposed for
  // it.
  EXPECT_FALSE(std::filesystem::exists(ViewPath("NopeView")));
}

TEST_F(CliViewTest, AMapTooLargeForOneGridIsRefusedAndNothingIsWritten) {
  // 204 x 1638 map cells of 160 x 20 readings: each side fits 16 bits, the 12.8 GB of cells do not.
  p.AddGrid("Small", GridOf(5, 160, 20));
  // The sides come to 204 x 160 = 32640 and 1638 x 20 = 32760, both below 32767, so checking each
  // side alone would let the map through. Together they make 1,069,286,400 cells. Two grids in
  // opposite corners are enough to span it.
  p.AddMap("Huge", MakeMap(204, 1638, {{0, 0, "Small"}, {203, 1637, "Small"}}));
  const std::string spr_before = ReadBytes(p.project.Path());
  const auto r = RunCli({"view", "new", "--from", "Huge", Spr()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "The map is too large to make one grid of it\n");
  EXPECT_EQ(r.out, "");
  for (const auto& entry : std::filesystem::directory_iterator(p.Dir()))
    EXPECT_NE(entry.path().extension(), ".svw") << entry.path();
  EXPECT_EQ(ReadBytes(p.project.Path()), spr_before);
  // The project listing is checked as well as the directory, since a view could be listed without
  // its file having been written.
  const auto listed = RunCli({"project", "show", Spr()});
  EXPECT_EQ(listed.out.find("HugeView"), std::string::npos) << listed.out;
}

TEST_F(CliViewTest, UnreadablePlacedGridsAreNamedAndTheViewIsMadeOfTheRest) {
  // "Broken" keeps its header, so it is still listed, but its readings end early; "Gone" is
  // deleted and so no document any more.
  const auto broken = p.AddGrid("Broken", GridOf(3, 4, 3, 2, 1));
  const std::string bytes = ReadBytes(broken);
  WriteBytes(broken, bytes.substr(0, bytes.find("</GRIDDATA>") - 8));
  const auto gone = p.AddGrid("Gone", GridOf(4, 4, 3, 2, 1));
  // Gone is placed twice but must be reported once, and the messages follow the order of first
  // placement: Gone, then Broken.
  p.AddMap("Patchy", MakeMap(4, 1, {{0, 0, "G2"}, {1, 0, "Gone"}, {2, 0, "Broken"}, {3, 0, "Gone"}}));
  std::filesystem::remove(gone);
  const auto r = RunCli({"view", "new", "--from", "Patchy", Spr()});
  // Unreadable grids are reported on standard error, but the command still succeeds.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "Error reading Grid Data: Gone (no document of the project)\n"
            "Error reading Grid Data: Broken (Broken.srd: line 23: the GRIDDATA section is damaged)\n");
  EXPECT_EQ(r.out, ViewPath("PatchyView") + "\n");
  const auto shown = RunCli({"view", "show", ViewPath("PatchyView")});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("Size: 16 x 3 cells"), std::string::npos) << shown.out;
  // The map keeps its full extent of 4 x 12 = 48 cells. Only G2 supplies readings, 12 of them, and
  // the places of the unreadable grids count as 36 empty cells.
  EXPECT_NE(shown.out.find("Valid cells: 12\nEmpty cells: 36\n"), std::string::npos) << shown.out;
}

// A project whose grid defaults (the manual-entry record) overflow 32 bits (2147483647 m at 2
// readings per metre) and exceed a grid side (40000 m at 1): the view that takes them and the view
// made from a map without usable cells both get the built-in 20 x 20 cells.
TEST(CliViewHostile, OverflowingGridDefaultsGiveTheBuiltInDefaultGrid) {
  TempDir dir;
  // The test creates views beside the project, so it works on a copy and leaves the stored test
  // data unchanged.
  std::filesystem::copy(std::filesystem::path(TERVALON_TEST_DATA) / "hostile" / "overflowing_grid_defaults",
                        dir.path());
  const std::string spr = (dir / "Overflow.spr").string();
  auto r = RunCli({"view", "show", (dir / "Old.svw").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  Display grid: 20 x 20 cells, offset 0 x 0, hidden\n"), std::string::npos) << r.out;
  r = RunCli({"view", "new", "--from", "Nothing", spr});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli({"view", "show", (dir / "NothingView.svw").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  Display grid: 20 x 20 cells"), std::string::npos) << r.out;
  // A map or grid with usable cells does not fall back on the defaults: the display grid here is 3
  // x 2 in spite of the project's overflowing values.
  r = RunCli({"view", "new", "--from", "Survey", spr});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli({"view", "show", (dir / "SurveyView.svw").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  Display grid: 3 x 2 cells"), std::string::npos) << r.out;
}

TEST_F(CliViewTest, HelpAndUsage) {
  for (const char* sub : {"new", "show"}) {
    const auto r = RunCli({"view", sub, "--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind(std::string("Usage:\n  tervalon-cli view ") + sub, 0), 0u) << r.out;
  }
  // Usage errors give code 2, here a missing --from, a missing file and an unknown subcommand.
  // Requests that are understood but cannot be carried out give 1.
  EXPECT_EQ(RunCli({"view", "new", Spr()}).code, 2);
  EXPECT_EQ(RunCli({"view", "show"}).code, 2);
  EXPECT_EQ(RunCli({"view", "frobnicate"}).code, 2);
}

}  // namespace
}  // namespace tervalon
