// tervalon-cli grid fill
#include <gtest/gtest.h>

#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "grid_fill_cells.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::RunCliShell;
using test::ShellQuote;
using test::TempDir;
using test::WriteBytes;

// Each test starts from a saved 3 x 2 grid whose top middle cell holds 999, which leaves five
// cells to fill. The commands work on the file, and Cells reads it again, so the tests see what
// was saved.
class GridFillCli : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsBlock app;
    ASSERT_TRUE(project.NewProject("Site", kProgramVersion, app, dir.path()));
    GeoDataFile file;
    file.name = "Grid1";
    ASSERT_TRUE(file.grid.Allocate(3, 2));
    file.grid.SetValue(1, 0, 999, kCellValid);
    ASSERT_TRUE(file.Write(Grid(), ""));
  }
  fs::path Grid() const { return project.Directory() / "Grid1.srd"; }
  GeoDataFile Read() const {
    GeoDataFile file;
    EXPECT_EQ(file.Read(Grid()), GeoDataReadResult::Ok);
    return file;
  }
  std::string Cells() const { return test::CellRows(Read().grid); }

  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project{prompter};
};

TEST_F(GridFillCli, TextInZigZagOrder) {
  // The 999 is passed over, so 1.5 and 2 take the ends of the top row. The zig-zag then runs the
  // lower row from the right: x, -0.25, 7.
  WriteBytes(dir / "r.txt", "1.5 2 x\n-0.25 7\n");
  const auto r =
      RunCli({"grid", "fill", Grid().string(), "--from", "text", (dir / "r.txt").string(), "--order", "tl,x,zigzag"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Filled 5 cells of Grid1; 0 empty cells remain\n");
  EXPECT_EQ(Cells(), "150 999 200|700 -25 X");
}

TEST_F(GridFillCli, TextThatDoesNotFitChangesNothing) {
  WriteBytes(dir / "r.txt", "1 2 3");
  const auto r = RunCli({"grid", "fill", Grid().string(), "--from", "text", (dir / "r.txt").string()});
  EXPECT_EQ(r.code, 1);
  // Only the text before the first colon is compared, which leaves the wording after it free.
  EXPECT_EQ(r.err.substr(0, r.err.find(':')), "Items in file (3) does not match space in grid (5)");
  EXPECT_EQ(Cells(), ". 999 .|. . .");
}

TEST_F(GridFillCli, ImportFromAReading) {
  ImportData data;
  for (int i = 0; i < 8; ++i) data.SetReading(i, (i + 1) * 100, kCellValid);
  data.SetReading(3, 0, kCellInvalid);
  ASSERT_TRUE(WriteImportFile(project.Directory() / "Imp.sim", data, "Imp", ""));
  // Readings are numbered from 1 here, so the third, 300, goes to the bottom left cell. The walk
  // goes up each column: the invalid fourth reading lands above it, then 500, then 600 and 700 in
  // the last column, with 999 passed over.
  const auto r = RunCli({"grid", "fill", Grid().string(), "--from", "import",
                         (project.Directory() / "Imp.sim").string(), "--reading", "3", "--order", "bl,y,parallel"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Cells(), "X 999 700|300 500 600");

  // A second grid of six cells would need readings 7 to 12, and the file has eight.
  const auto refused = RunCli(
      {"grid", "fill", Grid().string(), "--from", "import", (project.Directory() / "Imp.sim").string(), "--grid", "2"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Data requested not available in import file"), std::string::npos) << refused.err;

  WriteBytes(dir / "bad.sim", "not an import");
  const auto bad = RunCli({"grid", "fill", Grid().string(), "--from", "import", (dir / "bad.sim").string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err.substr(0, bad.err.find(':')), "Error reading import file");
}

TEST_F(GridFillCli, KeyboardStoresItsOrder) {
  // The empty line fills nothing. Down the first column go 1 and 2.5; the zig-zag comes up the
  // second, where X*2 marks the lower cell, passes over 999 and marks the top of the third column.
  WriteBytes(dir / "typed.txt", "1\n\n2.5\nX*2\n");
  const auto r = RunCliShell("grid fill " + ShellQuote(Grid().string()) + " --from keyboard --order tl,y,zigzag <" +
                             ShellQuote((dir / "typed.txt").string()));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Cells(), "100 999 X|250 X .");
  // The keyboard fill saves the chosen order in the document along with the cells.
  EXPECT_EQ(Read().order.horizontal, 0);
  EXPECT_EQ(Read().order.bi_directional, 1);

  // One empty cell is left, so the 5 would fit and the 6 does not. The command fails as a whole
  // and the 5 is not saved either.
  WriteBytes(dir / "more.txt", "5\n6\n");
  const auto over = RunCliShell("grid fill " + ShellQuote(Grid().string()) + " --from keyboard <" +
                                ShellQuote((dir / "more.txt").string()));
  EXPECT_EQ(over.code, 1);
  EXPECT_NE(over.err.find("line 2: no empty cell is left"), std::string::npos) << over.err;
  EXPECT_EQ(Cells(), "100 999 X|250 X .");
}

// A wrong command line exits with 2, a fill that fails with 1. The four cases are an unknown
// source, a missing file name, an order given for a Geoplot file and a grid number given for a
// text file.
TEST_F(GridFillCli, WrongCommandLines) {
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"grid", "fill", Grid().string(), "--from", "paper", "x"},
           {"grid", "fill", Grid().string(), "--from", "text"},
           {"grid", "fill", Grid().string(), "--from", "geoplot", "g.dat", "--order", "tl"},
           {"grid", "fill", Grid().string(), "--from", "text", "r.txt", "--grid", "1"},
       }) {
    EXPECT_EQ(RunCli(args).code, 2) << args[4];
  }
}

}  // namespace
}  // namespace tervalon
