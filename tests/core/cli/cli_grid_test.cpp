// tervalon-cli grid show / grid walk
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::RunCli;
using test::TempDir;
using test::WriteBytes;

// Puts the words `grid walk` before the options, so the tables below list just what differs
// between cases.
std::vector<std::string> Args(std::initializer_list<const char*> rest) {
  std::vector<std::string> a = {"grid", "walk"};
  a.insert(a.end(), rest.begin(), rest.end());
  return a;
}

TEST(CliGrid, WalkPrintsTheExamplesExactly) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // Zig-zag turns round at the end of each line: column 0 goes down, column 1 up, column 2 down.
  // Parallel starts each column at the top again. Without --start the walk begins at the top left.
  // In the two-sensor row the pair covers columns 0 and 1 going up, then columns 3 and 2 coming
  // down. --remaining counts the current cell too, so three cells give 3, 2, 1. In the last row
  // the second sensor stands beyond a grid one cell wide, and its position is printed as outside
  // instead of being dropped.
  const Case cases[] = {
      {Args({"--width", "3", "--height", "2", "--along", "y", "--zigzag"}),
       "(0,0)\n(0,1)\n(1,1)\n(1,0)\n(2,0)\n(2,1)\n"},
      {Args({"--width", "3", "--height", "2", "--along", "y", "--parallel"}),
       "(0,0)\n(0,1)\n(1,0)\n(1,1)\n(2,0)\n(2,1)\n"},
      {Args({"--width", "2", "--height", "2", "--start", "br", "--along", "x", "--parallel"}),
       "(1,1)\n(0,1)\n(1,0)\n(0,0)\n"},
      {Args({"--width", "4", "--height", "2", "--start", "bl", "--along", "y", "--zigzag", "--rph", "1", "--rpv", "1",
             "--sensors", "2", "--spacing", "100"}),
       "(0,1)\n(1,1)\n(0,0)\n(1,0)\n(3,0)\n(2,0)\n(3,1)\n(2,1)\n"},
      {Args({"--width", "3", "--height", "1", "--remaining"}), "(0,0) 3\n(1,0) 2\n(2,0) 1\n"},
      {Args({"--width", "1", "--height", "1", "--along", "y", "--sensors", "2", "--spacing", "100"}),
       "(1,0) outside\n(0,0)\n"},
  };
  for (const Case& c : cases) {
    auto r = RunCli(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// The parallel several-sensor orders without a line-change rule of their own end, covering the
// grid, like every other order.
TEST(CliGrid, WalkEndsForOrdersWithoutALineChangeRule) {
  // Start corner and walking direction of the four orders under test; the loops run each with four
  // spacings and three reading densities, 48 walks in all.
  const char* combos[][2] = {{"tl", "y"}, {"br", "y"}, {"bl", "x"}, {"tr", "x"}};
  for (auto& combo : combos) {
    for (const char* spacing : {"0", "50", "100", "300"}) {
      for (const char* rpu : {"1", "2", "4"}) {
        auto r = RunCli(Args({"--width", "6", "--height", "5", "--start", combo[0], "--along", combo[1], "--parallel",
                              "--sensors", "3", "--spacing", spacing, "--rph", rpu, "--rpv", rpu}));
        ASSERT_EQ(r.code, 0) << r.err;
        // The walk prints one position per line, so the number of newlines is the number of
        // positions visited.
        const size_t lines = static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
        EXPECT_GT(lines, 0u);
        // The grid has 30 cells and there are three sensors, so the limit is 4 x 3 x 30 = 360
        // positions. It leaves room for positions outside the grid and repeated cells, yet fails a
        // walk that goes round and round before it ends.
        EXPECT_LE(lines, 4u * 3 * 6 * 5) << combo[0] << " " << combo[1];
      }
    }
  }
  // One such order in full: the pair goes down columns 1 and 0, returns to the top and goes down
  // columns 3 and 2. Each of the 16 cells appears once.
  auto r = RunCli(Args({"--width", "4", "--height", "4", "--start", "tl", "--along", "y", "--parallel", "--sensors",
                        "2", "--spacing", "100"}));
  EXPECT_EQ(r.out,
            "(1,0)\n(0,0)\n(1,1)\n(0,1)\n(1,2)\n(0,2)\n(1,3)\n(0,3)\n(3,0)\n(2,0)\n(3,1)\n(2,1)\n(3,2)\n(2,2)\n"
            "(3,3)\n(2,3)\n");
}

// A 3 x 2 grid whose six cell lines run row by row from the top left: 1.50, empty, invalid, then
// -0.20, 10.00, empty. Lower-case x is an empty cell and upper-case X an invalid one, so the case
// of the letter matters. The tests below depend on these values and on the order block, so a
// change here changes their expected text.
const char* kFile =
    "<TERVALONRESDATA>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Grid_7</NAME>\r\n<PARENT>Imp</PARENT>\r\n"
    "<DATAORDER>\r\n<STARTPOINT>1</STARTPOINT>\r\n<DBACK>1</DBACK>\r\n<HORVERT>0</HORVERT>\r\n<SENSORS>1</SENSORS>\r\n"
    "<SENSORSPACING>0</SENSORSPACING>\r\n</DATAORDER>\r\n"
    "<GRIDDATA>\r\n<GRIDWIDTH>3</GRIDWIDTH>\r\n<GRIDHEIGHT>2</GRIDHEIGHT>\r\n<READPERHUNIT>2</READPERHUNIT>\r\n"
    "<READPERVUNIT>1</READPERVUNIT>\r\n<READPERHUNITADJ>4</READPERHUNITADJ>\r\n<READPERVUNITADJ>1</READPERVUNITADJ>\r\n"
    "150\r\nx\r\nX\r\n-20\r\n1000\r\nx\r\n</GRIDDATA>\r\n</TERVALONRESDATA>\r\n";

TEST(CliGrid, ShowPrintsTheRecord) {
  TempDir dir;
  WriteBytes(dir / "g.srd", kFile);
  auto r = RunCli({"grid", "show", (dir / "g.srd").string(), "--decimals", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The mean covers the three valid cells: 150 - 20 + 1000 = 1130 hundredths, and 1130 / 3 =
  // 376.67 is shown as 3.76, cut off and not rounded. The range is 10.20 wide, which makes 102
  // steps of 0.1 at one decimal place.
  EXPECT_EQ(r.out,
            "Name: Grid_7\nParent: Imp\nVersion: 1.3\nSize: 3 x 2 cells (width x height)\n"
            "Readings per unit: 2 x 1 (x by y, surveyed)\nAdjusted readings per unit: 4 x 1\n"
            "Data order: start top right, along y, zig-zag, sensors 1, spacing 0\n"
            "Valid cells: 3\nEmpty cells: 2\nInvalid cells: 1\nMean: 3.76\n"
            "Range: -0.20 to 10.00 (102 steps at 1 decimal places)\n");
  // The file's grid and order (top right, along y, zig-zag) drive the walk over the empty cells.
  auto w = RunCli({"grid", "walk", "--grid", (dir / "g.srd").string(), "--only-empty"});
  ASSERT_EQ(w.code, 0) << w.err;
  // Column 2 is walked downwards, where (2,0) is invalid and (2,1) empty; column 1 comes back up,
  // where (1,1) is valid and (1,0) empty; column 0 has no empty cell. Invalid cells do not count
  // as empty.
  EXPECT_EQ(w.out, "(2,1)\n(1,0)\n");
}

// Every cell, row by row from the top: readings with two decimals, X invalid, empty left blank.
TEST(CliGrid, ShowCellsPrintsEveryCellAfterTheRecord) {
  TempDir dir;
  WriteBytes(dir / "g.srd", kFile);
  auto r = RunCli({"grid", "show", "--cells", (dir / "g.srd").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // Tabs separate the cells and an empty cell leaves nothing between them, so the second row ends
  // in a tab.
  const std::string cells = "Cells:\n1.50\t\tX\n-0.20\t10.00\t\n";
  // Without this check a shorter output would make the unsigned subtraction below wrap round, and
  // substr would throw instead of reporting a failure.
  ASSERT_GE(r.out.size(), cells.size());
  EXPECT_EQ(r.out.substr(r.out.size() - cells.size()), cells) << r.out;
  // What stands before the cells must equal the output without --cells, so the option adds to the
  // record and alters none of it.
  EXPECT_EQ(r.out.substr(0, r.out.size() - cells.size()), RunCli({"grid", "show", (dir / "g.srd").string()}).out);
  // A shortened option name is refused, not taken for --cells.
  EXPECT_EQ(RunCli({"grid", "show", (dir / "g.srd").string(), "--cell"}).code, 2);
}

// A start point that is no corner is shown by its number, once.
TEST(CliGrid, ShowNamesAStartPointThatIsNoCorner) {
  TempDir dir;
  std::string bytes = kFile;
  // 26 is the length of the element being replaced: 12 characters of opening tag, one digit and 13
  // of closing tag.
  bytes.replace(bytes.find("<STARTPOINT>1</STARTPOINT>"), 26, "<STARTPOINT>7</STARTPOINT>");
  WriteBytes(dir / "g.srd", bytes);
  auto r = RunCli({"grid", "show", (dir / "g.srd").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The newlines at both ends pin the complete line, so a number printed twice or a corner name
  // beside it would fail.
  EXPECT_NE(r.out.find("\nData order: start point 7, along y, zig-zag, sensors 1, spacing 0\n"), std::string::npos)
      << r.out;
}

TEST(CliGrid, Failures) {
  TempDir dir;
  // Three damaged inputs: grid data with a reading but no size, a document of another type, and a
  // section name that a grid file does not have.
  WriteBytes(dir / "bad.srd", "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n1\r\n</GRIDDATA>\r\n</TERVALONRESDATA>\r\n");
  WriteBytes(dir / "map.smp", "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  WriteBytes(dir / "stray.srd", "<TERVALONRESDATA>\r\n<NOTES>\r\n</NOTES>\r\n</TERVALONRESDATA>\r\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // start of standard error
  };
  // A file's message is followed by the file and the cause, so a user knows which file is damaged.
  const Case cases[] = {
      {{"grid", "show", (dir / "none.srd").string()},
       1,
       "Error Opening Geophysics Data File: none.srd: no such file\n"},
      {{"grid", "show", (dir / "map.smp").string()},
       1,
       "Error Opening Geophysics Data File: map.smp: line 1: the first line is not <TERVALONRESDATA>\n"},
      {{"grid", "show", (dir / "bad.srd").string()},
       1,
       "Error reading Geophysics data File: bad.srd: line 3: the GRIDDATA section is damaged\n"},
      {{"grid", "walk", "--grid", (dir / "bad.srd").string()},
       1,
       "Error reading Geophysics data File: bad.srd: line 3: the GRIDDATA section is damaged\n"},
      {{"grid", "show", (dir / "stray.srd").string()},
       1,
       "Error reading Geophysics data File: stray.srd: line 2: <NOTES> is no section of a geophysics data file\n"},
      {{"grid", "show"}, 2, "Usage:"},
      {{"grid", "walk", "--width", "3"}, 2, "tervalon-cli grid: walk needs"},
      {{"grid", "walk", "--width", "0", "--height", "3"}, 2, "tervalon-cli grid: --width must be"},
      {{"grid", "walk", "--width", "2", "--height", "2", "--start", "middle"}, 2, "tervalon-cli grid: --start"},
      {{"grid", "walk", "--width", "2", "--height", "2", "--along", "z"}, 2, "tervalon-cli grid: --along"},
      {{"grid", "walk", "--width", "2", "--height", "2", "--frobnicate"}, 2, "tervalon-cli grid: unknown option"},
      {{"grid", "walk", "--width", "2", "--height", "2", "--along", "y", "--sensors", "3", "--spacing", "32767",
        "--rph", "32767"},
       1,
       "tervalon-cli grid: the order gives no cells"},
      {{"grid", "dance"}, 2, "tervalon-cli grid: unknown subcommand"},
  };
  for (const Case& c : cases) {
    auto r = RunCli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back();
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // A failed command leaves standard output empty, so a script reading it never takes part of a
    // result for a whole one.
    EXPECT_EQ(r.out, "");
  }
  // Help that was asked for goes to standard output with code 0, whereas the missing file name
  // above puts the usage text on standard error with code 2.
  for (const char* sub : {"show", "walk"}) {
    auto h = RunCli({"grid", sub, "--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.out.rfind("Usage:", 0), 0u);
  }
  EXPECT_EQ(RunCli({"grid", "--help"}).code, 0);
}

}  // namespace
}  // namespace tervalon
