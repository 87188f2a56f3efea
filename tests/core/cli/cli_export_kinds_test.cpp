// tervalon-cli export text | xyz | vrml | res2dinv | layout: the dialogs' choices as options, the
// files the desktop program writes, refusals and unwritable files reported with exit code 1, and
// wrong command lines with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::TextLines;

// Exports small hand-made documents through the command line and compares the files written with
// text worked out from known cell values. The fixture puts one 3 x 2 grid into a test project, and
// tests add a view, section or map where an export needs one. Exit code 1 stands for a well-formed
// command that fails on its document or target, and 2 for a wrong command line. Refused exports
// are also checked to have left no output file.
class CliExportKindsTest : public ::testing::Test {
 protected:
  // The top row holds 100.00, an invalid cell and 100.02, the bottom row 101.00 to 101.02. The
  // zigzag order makes the second row run backwards, so exports that follow the order differ
  // visibly from parallel ones.
  CliExportKindsTest() {
    DataOrder zigzag;
    zigzag.set = 1;
    zigzag.bi_directional = 1;
    grid = p.AddGrid("G", test::WithOrder(test::WithEdit(test::GridOf(1, 3, 2, 1, 1),
                                                         [](DataGrid& g) { g.SetValue(1, 0, 0, kCellInvalid); }),
                                          zigzag))
               .string();
  }
  std::string Out(const std::string& name) const { return (dir.path() / name).string(); }

  // Members are built in the order declared, and p takes its path from dir, so dir has to stay
  // first.
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  std::string grid;
};

TEST_F(CliExportKindsTest, TextInTheFilesOrderOrTheOneGiven) {
  auto r = RunCli({"export", "text", grid, Out("a.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Out("a.txt") + "\n");
  EXPECT_EQ(r.err, "");
  // The second row comes out from right to left, 101.02 down to 101.00, and the invalid cell is
  // written as X.
  EXPECT_EQ(ReadBytes(Out("a.txt")), "100.00\nX\n100.02\n101.02\n101.01\n101.00\n");
  r = RunCli({"export", "text", grid, Out("b.txt"), "--order", "parallel"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(Out("b.txt")), "100.00\nX\n100.02\n101.00\n101.01\n101.02\n");
}

TEST_F(CliExportKindsTest, XyzWithOriginAndDummy) {
  auto r = RunCli({"export", "xyz", grid, Out("a.txt"), "--dummy", "zero", "--origin", "bottom-left"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Points go column by column. With the origin at the bottom left the top row gets y = 1, so the
  // first cell is "0 1 100.00", and the invalid cell gets 0 for its dummy.
  EXPECT_EQ(TextLines(ReadBytes(Out("a.txt"))),
            (std::vector<std::string>{"0 1 100.00", "0 0 101.00", "1 1 0", "1 0 101.01", "2 1 100.02", "2 0 101.02"}));
  r = RunCli({"export", "xyz", grid, Out("b.txt"), "--dummy", "-9999"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Without --origin the top row is y = 0, so the invalid cell, third in the list, reads "1 0"
  // before its dummy.
  EXPECT_EQ(TextLines(ReadBytes(Out("b.txt")))[2], "1 0 -9999");
  r = RunCli({"export", "xyz", grid, Out("c.txt"), "--dummy", "1234567890123456"});
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(std::filesystem::exists(Out("c.txt")));
}

TEST_F(CliExportKindsTest, VrmlOfAViewWithItsChoices) {
  // The view has to be created before its path is looked up; made from G, it is named GView.
  ASSERT_EQ(RunCli({"view", "new", "--from", "G", p.project.Path().string()}).code, 0);
  const std::string view = p.project.DocumentPath("GView", kMainView).string();
  auto r = RunCli({"export", "vrml", view, Out("a.wrl"), "--readings", "2,4", "--max-elevation", "3", "--ground", "red",
                   "--sky", "purple", "--view-from", "tr"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string file = ReadBytes(Out("a.wrl"));
  EXPECT_EQ(file.rfind("#VRML V2.0 utf8\n\n", 0), 0u);
  EXPECT_NE(file.find("skyColor [1 0 1, 0,0,0]"), std::string::npos);
  EXPECT_NE(file.find("diffuseColor 1 0 0\n"), std::string::npos);
  EXPECT_NE(file.find("position 0 6.0 0\n"), std::string::npos);
  // The grid's 2 rows run along x and its 3 columns along z. Readings of 2,4 per metre give 1/4 =
  // 0.25 between rows and 1/2 = 0.50 between columns.
  EXPECT_NE(file.find("xDimension 2\n\t\tzDimension 3\n\t\txSpacing 0.25\n\t\tzSpacing 0.50\n"), std::string::npos);
  EXPECT_EQ(RunCli({"export", "vrml", grid, Out("b.wrl")}).code, 1) << "VRML is for main views";
  EXPECT_FALSE(std::filesystem::exists(Out("b.wrl")));
  EXPECT_EQ(RunCli({"export", "vrml", view, Out("c.wrl"), "--sky", "pink"}).code, 2);
}

TEST_F(CliExportKindsTest, Res2dinvChecksAndWrites) {
  DataGrid section;
  ASSERT_TRUE(section.Allocate(20, 2, 1, 1));
  // Row 0 has 17 valid cells and row 1 has 14, and their sum, 31, is the count expected on the
  // fourth line of the file.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 20; ++x) section.SetValue(x, y, 1000, x < 17 - 3 * y ? kCellValid : kCellInvalid);
  const std::string ok =
      p.AddGrid("S", test::WithEdit(test::GridOf(2, 20, 2, 1, 1), [&](DataGrid& g) { g.CopyFrom(section); })).string();
  auto r = RunCli({"export", "res2dinv", ok, Out("a.dat")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(TextLines(ReadBytes(Out("a.dat")))[3], "31");
  // The fixture's grid is only 3 columns wide, so it falls short of the 20 probes.
  r = RunCli({"export", "res2dinv", grid, Out("b.dat")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "You must be using at least 20 probes\n");
  EXPECT_FALSE(std::filesystem::exists(Out("b.dat")));
}

TEST_F(CliExportKindsTest, LayoutOfAMap) {
  // The map has two places side by side with G in the first, so the other must be drawn as empty.
  const std::string map = p.AddMap("M", test::MakeMap(2, 1, {{0, 0, "G"}})).string();
  auto r = RunCli({"export", "layout", map, Out("m.txt")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(Out("m.txt")),
            "+-----------+-----------+\n| G         | - Empty - |\n+-----------+-----------+\n");
  EXPECT_EQ(RunCli({"export", "layout", grid, Out("n.txt")}).code, 1);
}

// The mend: a file that cannot be created is an error with its cause, never "Data Exported To".
TEST_F(CliExportKindsTest, UnwritableFilesFailWithTheirCause) {
  std::filesystem::create_directories(dir.path() / "taken");
  // One target lies in a folder that does not exist, the other is itself a folder, so neither can
  // be created as a file.
  for (const std::string& target : {Out("missing/a.txt"), Out("taken")}) {
    const auto r = RunCli({"export", "text", grid, target});
    EXPECT_EQ(r.code, 1) << target;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Error writing the export file: " + target + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Data Exported To"), std::string::npos);
  }
  // The failed export must neither replace the folder nor create the missing parent.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(CliExportKindsTest, WrongCommandLines) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"export", "text", grid},
                                             {"export", "text", grid, Out("a"), "--order", "sideways"},
                                             {"export", "xyz", grid, Out("a"), "--origin", "middle"},
                                             {"export", "text", grid, Out("a"), "--dummy", "zero"},
                                             {"export", "vrml", grid, Out("a"), "--readings", "0,1"},
                                             {"export", "vrml", grid, Out("a"), "--max-elevation", "-1"}}) {
    // The shortest command has three words, so the remainder keeps the index in range: 3 % 3
    // prints the first word. The vrml cases name a grid, which alone would give 1, so a 2 shows
    // that options are checked before the document.
    EXPECT_EQ(RunCli(args).code, 2) << args[3 % args.size()];
  }
  EXPECT_EQ(RunCli({"export", "text", Out("none.srd"), Out("a")}).code, 1);
  // The commands above share this one target, so a single check covers them.
  EXPECT_FALSE(std::filesystem::exists(Out("a")));
}

}  // namespace
}  // namespace tervalon
