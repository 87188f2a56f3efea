// tervalon-cli grid set / invalid / empty / shift on a grid of the demo survey: cells counted from
// 1, readings in the project's valid range, the spreadsheet's refusals; a refused edit leaves the
// file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/geo_data_file.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Each test works on its own freshly made demo survey, so an edit in one test cannot reach
// another. `grid` is the path of the grid file under edit and `before` is its content as read
// ahead of the first edit, against which the tests compare cells that must not have moved.
class CliGridEditTest : public ::testing::Test {
 protected:
  // The ASSERTs are fatal here, and googletest skips the test body after a fatal failure in SetUp,
  // so no test runs on a survey that was not made or a grid that was not read.
  void SetUp() override {
    const test::CliResult r = RunCli({"demo", dir.path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    grid = (dir.path() / "Demo_Survey" / "Res01.srd").string();
    ASSERT_EQ(before.Read(grid), GeoDataReadResult::Ok);
  }
  // Reads the grid again from disk, so the checks see what the command saved. The check inside is
  // an EXPECT because a fatal assertion cannot be used in a function that returns a value.
  GeoDataFile Now() {
    GeoDataFile f;
    EXPECT_EQ(f.Read(grid), GeoDataReadResult::Ok);
    return f;
  }
  test::CliResult Grid(std::vector<std::string> args) {
    args.insert(args.begin(), {"grid"});
    args.insert(args.begin() + 2, grid);
    return RunCli(args);
  }
  TempDir dir;
  std::string grid;
  GeoDataFile before;
};

TEST_F(CliGridEditTest, SetWritesAReadingAnInvalidMarkOrAnEmptyCellCountedFromOne) {
  struct Case {
    std::vector<std::string> args;
    CellValue at_x0_y1;  // cell (0, 1) counted from 0
  };
  // Readings are stored in hundredths, so 12.34 becomes 1234 and -0.5 becomes -50. Invalid and
  // empty cells are told apart by their state and hold the value 0.
  const Case cases[] = {
      {{"set", "--cell", "1,2", "12.34"}, {kCellValid, 1234}},
      {{"set", "--cell", "1,2", "-0.5"}, {kCellValid, -50}},
      {{"set", "--cell", "1,2", "X"}, {kCellInvalid, 0}},
      {{"set", "--cell", "1,2", "empty"}, {kCellEmpty, 0}},
  };
  // The rows run on the same file one after another, so each one also shows that a cell can be
  // overwritten from the state the row before left it in.
  for (const Case& c : cases) {
    const test::CliResult r = Grid(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Cell 1,2 set\n");
    const GeoDataFile f = Now();
    EXPECT_EQ(f.grid.GetValue(0, 1), c.at_x0_y1) << c.args.back();
    // The right-hand neighbour and the grid's name must survive each rewrite of the file.
    EXPECT_EQ(f.grid.GetValue(1, 1), before.grid.GetValue(1, 1));
    EXPECT_EQ(f.name, before.name);
  }
}

TEST_F(CliGridEditTest, RefusalsSayWhyAndLeaveTheFile) {
  // One copy taken before the loop serves all rows, because no row may change the file.
  const std::string bytes = ReadBytes(grid);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  // Code 2 goes with an argument that cannot be accepted as written, code 1 with a well-formed
  // shift that cannot be carried out. The four edge rows try one side each: columns 19 to 20 moved
  // by 1 would need column 21 of 20.
  const Case cases[] = {
      {{"set", "--cell", "0,1", "1"},
       2,
       "tervalon-cli grid set: --cell '0,1' is not X,Y (from 1) inside the grid of 20 x 20 cells\n"},
      {{"set", "--cell", "21,1", "1"},
       2,
       "tervalon-cli grid set: --cell '21,1' is not X,Y (from 1) inside the grid of 20 x 20 cells\n"},
      {{"set", "--cell", "1,1", "3000.01"},
       2,
       "tervalon-cli grid set: VALUE '3000.01' is not a reading with at most two decimals from -3000.00 to 3000.00, "
       "X or empty\n"},
      {{"set", "--cell", "1,1", "1.234"},
       2,
       "tervalon-cli grid set: VALUE '1.234' is not a reading with at most two decimals from -3000.00 to 3000.00, "
       "X or empty\n"},
      {{"shift", "--select", "1,1,2,2", "--by", "0,0"}, 1, "No shift Set\n"},
      {{"shift", "--select", "19,1,20,2", "--by", "1,0"}, 1, "ERROR: Shift goes over edge of grid\n"},
      {{"shift", "--select", "1,1,2,2", "--by", "-1,0"}, 1, "ERROR: Shift goes over edge of grid\n"},
      {{"shift", "--select", "1,1,2,2", "--by", "0,-1"}, 1, "ERROR: Shift goes over edge of grid\n"},
      {{"shift", "--select", "1,19,2,20", "--by", "0,1"}, 1, "ERROR: Shift goes over edge of grid\n"},
      {{"shift", "--select", "1,1,2,2", "--by", "1"}, 2, "tervalon-cli grid shift: --by '1' is not DX,DY\n"},
      {{"invalid", "--select", "1,1,2,21"},
       2,
       "tervalon-cli grid: --select '1,1,2,21' is not X0,Y0,X1,Y1 (from 1) inside the grid of 20 x 20 cells\n"},
      {{"empty", "--select", "1,1,2"},
       2,
       "tervalon-cli grid: --select '1,1,2' is not X0,Y0,X1,Y1 (from 1) inside the grid of 20 x 20 cells\n"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = Grid(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args.back();
    // The whole of standard error is compared, so extra output fails the test as well as a changed
    // message.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadBytes(grid), bytes);
  }
  // A file that is not a data grid: the program's message, the file and the cause.
  const test::CliResult r =
      RunCli({"grid", "empty", (dir.path() / "Demo_Survey" / "ResMap.smp").string(), "--select", "1,1,1,1"});
  EXPECT_EQ(r.code, 1);
  // rfind with position 0 matches at the start or not at all, which makes this a prefix test; the
  // file and cause after the prefix are left open.
  EXPECT_EQ(r.err.rfind("Error Opening Geophysics Data File: ", 0), 0u) << r.err;
}

// A project whose valid range reaches beyond what a cell holds: the cell's limit refuses the rest.
TEST_F(CliGridEditTest, AReadingBeyondWhatACellHoldsIsRefusedWhateverTheProjectsRange) {
  const std::filesystem::path spr = dir.path() / "Demo_Survey" / "Demo_Survey.spr";
  std::string text = ReadBytes(spr);
  // Raises the upper limit wherever the tag occurs. `end` is the bracket of the closing tag, so
  // the opening tag and its number are replaced together. The search goes on from at + 1, past the
  // tag just written, or the loop would find the same one again for ever.
  for (size_t at = text.find("<IMPRANGEHIGH>"); at != std::string::npos; at = text.find("<IMPRANGEHIGH>", at + 1)) {
    const size_t end = text.find('<', at + 1);
    text.replace(at, end - at, "<IMPRANGEHIGH>2147483647");
  }
  test::WriteBytes(spr, text);
  const std::string bytes = ReadBytes(grid);
  // In hundredths 30000000 is 3000000000, more than the 2147483647 a cell can hold, although the
  // project's own limit is now far higher. The range in the message therefore ends at 21474836.47.
  test::CliResult r = Grid({"set", "--cell", "1,1", "30000000"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("from -3000.00 to 21474836.47"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(grid), bytes);
  // The largest reading that fits: 21474836.47 is exactly 2147483647 hundredths. The exact
  // comparison below would also show a last digit lost in conversion.
  r = Grid({"set", "--cell", "1,1", "21474836.47"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Now().grid.GetValue(0, 0).value, 2147483647);
}

TEST_F(CliGridEditTest, ShiftInvalidAndEmptyWorkOnTheSpanCountedFromOne) {
  // The span is 3 columns by 2 rows, hence 6 cells. A move of 3 columns equals its width, so
  // source and destination do not overlap and each source cell can end up empty.
  test::CliResult r = Grid({"shift", "--select", "1,1,3,2", "--by", "3,1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "6 cells shifted by 3,1\n");
  GeoDataFile f = Now();
  // The block now covers columns 3..5 and rows 1..2 (from 0); the cells it left are empty.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(f.grid.GetValue(x + 3, y + 1), before.grid.GetValue(x, y)) << x << "," << y;
  }
  for (int x = 0; x < 3; ++x) EXPECT_EQ(f.grid.GetValue(x, 0).state, kCellEmpty) << x;
  EXPECT_EQ(f.grid.GetValue(0, 1).state, kCellEmpty);
  // The first column to the right of the moved block must keep its reading.
  EXPECT_EQ(f.grid.GetValue(6, 1), before.grid.GetValue(6, 1));

  // The two corners span columns and rows 19 to 20, which is 2 x 2 = 4 cells, or 18 to 19 counted
  // from 0.
  r = Grid({"invalid", "--select", "20,20,19,19"});  // corners in any order
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "4 cells set invalid\n");
  r = Grid({"empty", "--select", "10,10,10,10"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1 cell emptied\n");
  // One read after both edits, which also shows that emptying a cell did not undo the invalid
  // marks.
  f = Now();
  EXPECT_EQ(f.grid.GetValue(18, 18).state, kCellInvalid);
  EXPECT_EQ(f.grid.GetValue(19, 19).state, kCellInvalid);
  // The cell just left of the invalid span shows that the span does not reach one column too far.
  EXPECT_EQ(f.grid.GetValue(17, 19), before.grid.GetValue(17, 19));
  EXPECT_EQ(f.grid.GetValue(9, 9).state, kCellEmpty);
}

}  // namespace
}  // namespace tervalon
