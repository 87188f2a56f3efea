// The data preview without a window: its file (name, parent and display settings only), making a
// preview of a grid or map, and rebuilding its grid from the source.
#include "core/display/preview_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "core/model/read_error.h"
#include "core/platform/clock.h"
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
using test::TestValue;
using test::ViewTestProject;
using test::WriteBytes;

// A folder of malformed sample files. The tests also pass the folder's own path to Read, as a path
// that exists but is no regular file.
const std::filesystem::path kHostile = std::filesystem::path(TERVALON_TEST_DATA) / "hostile";

// The order of the members matters: p is built from dir.path(), so dir must be declared first. It
// is then also destroyed last, after the project that keeps its files there.
class PreviewTest : public ::testing::Test {
 protected:
  TempDir dir;
  ViewTestProject p{dir.path()};
  // The starting time. The map test later uses file time 1005 and current time 1010, which only
  // work because both lie after this value.
  SettableClock clock{1000};
};

TEST(PreviewFileTest, RoundTripKeepsNameParentAndSettings) {
  TempDir dir;
  PreviewFile f;
  f.name = "Mag01Prev";
  f.settings.palette = 4;
  // A negative bound makes the round trip cover the sign as well as the digits.
  f.settings.low_value = -350;
  f.settings.high_value = 1250;
  f.settings.reverse_display = 1;
  f.settings.grid_x_width = 20;
  f.settings.grid_y_width = 40;
  // The parent goes to Write as an argument. f.parent is not set here, yet the file read back
  // below must name Mag01.
  ASSERT_TRUE(f.Write(dir / "p.spv", "Mag01"));
  const std::string bytes = ReadBytes(dir / "p.spv");
  // rfind with position 0 can match only at the very start, so this is a prefix test and pins the
  // exact order of the header lines and their CRLF endings.
  EXPECT_EQ(
      bytes.rfind("<TERVALONPREVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Mag01Prev</NAME>\r\n<PARENT>Mag01</PARENT>\r\n"
                  "<DISPSETTINGS>\r\n",
                  0),
      0u)
      << bytes;
  EXPECT_EQ(bytes.find("GRIDDATA"), std::string::npos);  // the readings are never stored
  EXPECT_TRUE(bytes.ends_with("</DISPSETTINGS>\r\n</TERVALONPREVIEW>\r\n")) << bytes;
  PreviewFile back;
  ASSERT_EQ(back.Read(dir / "p.spv", 1, 1), PreviewReadResult::Ok);
  EXPECT_EQ(back.name, "Mag01Prev");
  EXPECT_EQ(back.parent, "Mag01");
  EXPECT_TRUE(back.settings.SameFields(f.settings));
}

// Sections of other names are passed over line by line, however long, and so are stray elements
// and data lines; only the display settings are read.
TEST(PreviewFileTest, OtherSectionsElementsAndDataLinesArePassedOver) {
  TempDir dir;
  std::string bytes = "<TERVALONPREVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>P</NAME>\r\n<GRIDDATA>\r\n";
  // 5000 lines of 7 bytes make a section of 35,000 bytes, which Read must get through without
  // treating its length as an error.
  for (int i = 0; i < 5000; ++i) bytes += "123 0\r\n";
  bytes +=
      "</GRIDDATA>\r\n<MAPGRID>\r\n<WIDTH>4</WIDTH>\r\n</MAPGRID>\r\nloose\r\n<OTHER>x</OTHER>\r\n"
      "<DISPSETTINGS>\r\n<OUTPUT>3</OUTPUT>\r\n</DISPSETTINGS>\r\n</TERVALONPREVIEW>\r\n";
  WriteBytes(dir / "p.spv", bytes);
  PreviewFile f;
  ASSERT_EQ(f.Read(dir / "p.spv", 1, 1), PreviewReadResult::Ok);
  EXPECT_EQ(f.name, "P");
  // The OUTPUT element is the one that fills palette. The WIDTH inside MAPGRID and the loose line
  // before it must not disturb that.
  EXPECT_EQ(f.settings.palette, 3);
}

TEST(PreviewFileTest, FailuresGiveTheirMessageAndLeaveTheRecord) {
  TempDir dir;
  const std::string head = "<TERVALONPREVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>P</NAME>\r\n";
  struct Case {
    std::string bytes;
    PreviewReadResult result;
    std::string detail;
  };
  // A wrong first line counts as OpenFailed, while a fault after a good first line is ReadFailed.
  // The 300-character line fails although the closing tag follows it, and a loose line that would
  // be passed over elsewhere is an error inside DISPSETTINGS.
  const Case cases[] = {
      {head, PreviewReadResult::ReadFailed,
       "p.spv: line 4: a malformed or over-long line, or the file ends before </TERVALONPREVIEW>"},
      {head + std::string(300, 'x') + "\r\n</TERVALONPREVIEW>\r\n", PreviewReadResult::ReadFailed,
       "p.spv: line 4: a malformed or over-long line, or the file ends before </TERVALONPREVIEW>"},
      {head + "<DISPSETTINGS>\r\nloose\r\n</DISPSETTINGS>\r\n</TERVALONPREVIEW>\r\n", PreviewReadResult::ReadFailed,
       "p.spv: line 5: a data line inside the DISPSETTINGS section"},
      {"<TERVALONMAINVIEW>\r\n</TERVALONMAINVIEW>\r\n", PreviewReadResult::OpenFailed,
       "p.spv: line 1: the first line is not <TERVALONPREVIEW>"},
      {"", PreviewReadResult::OpenFailed, ""},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "p.spv", c.bytes);
    PreviewFile f;
    // The failing files built on head hold a valid NAME of P before their fault. Finding "Kept"
    // afterwards shows that Read changes the record only once the whole file has been accepted,
    // not as it goes along.
    f.name = "Kept";
    f.settings.palette = 5;
    ReadError error;
    EXPECT_EQ(f.Read(dir / "p.spv", 1, 1, &error), c.result) << c.bytes;
    // A case without a detail text checks the result alone.
    if (!c.detail.empty()) {
      EXPECT_EQ(ReadErrorDetail(dir / "p.spv", error), c.detail) << c.bytes;
    }
    EXPECT_EQ(f.name, "Kept");
    EXPECT_EQ(f.settings.palette, 5);
  }
  EXPECT_EQ(PreviewReadMessage(PreviewReadResult::ReadFailed), "Error reading Data Preview File");
  EXPECT_EQ(PreviewReadMessage(PreviewReadResult::OpenFailed), "Error Opening Geophysics Data File");
}

TEST(PreviewFileTest, HostileFilesAreRefused) {
  // Either kind of failure is accepted for these files; only Ok would be wrong.
  for (const char* name : {"preview_unclosed_settings.spv", "preview_binary.spv"}) {
    PreviewFile f;
    EXPECT_NE(f.Read(kHostile / name, 1, 1), PreviewReadResult::Ok) << name;
  }
  // A directory, a missing file or a FIFO (which would block a plain open) is no preview file.
  PreviewFile f;
  EXPECT_EQ(f.Read(kHostile, 1, 1), PreviewReadResult::OpenFailed);
  EXPECT_EQ(f.Read(kHostile / "no_such.spv", 1, 1), PreviewReadResult::OpenFailed);
  TempDir dir;
  // Nothing ever writes to this FIFO, so if Read opened it in the ordinary blocking way the test
  // would hang rather than report a failed expectation.
  ASSERT_EQ(::mkfifo((dir / "fifo.spv").c_str(), 0600), 0);
  EXPECT_EQ(f.Read(dir / "fifo.spv", 1, 1), PreviewReadResult::OpenFailed);
}

// "Prev" takes 4 of the 30 characters, so a source name is cut to its first 26. Two sources that
// share those 26 characters therefore get the same preview name, and such a clash has to be caught
// when the preview is created.
TEST(PreviewNameTest, SourceAndPrevWithinThirtyCharacters) {
  EXPECT_EQ(PreviewName("Mag01"), "Mag01Prev");
  EXPECT_EQ(PreviewName(std::string(26, 'a')), std::string(26, 'a') + "Prev");
  EXPECT_EQ(PreviewName(std::string(30, 'a')), std::string(26, 'a') + "Prev");
}

TEST_F(PreviewTest, CreateWritesTheFileAndAddsTheEntryUnderTheSource) {
  p.AddGrid("G", GridOf(1));
  PreviewFile f;
  ASSERT_EQ(CreatePreview(p.project, "G", f), PreviewResult::Ok);
  const DocList* e = p.project.FindEntry("GPrev");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kPreview);
  EXPECT_EQ(e->parent, "G");
  EXPECT_EQ(e->path, p.project.DocumentPath("GPrev", kPreview));
  // Pointers are compared, so FindPreviewOf must return the project's own entry and not a copy of
  // it.
  EXPECT_EQ(FindPreviewOf(p.project, "G"), e);
  // The file is read back from disk into a fresh record, because f alone would not prove that
  // anything was written.
  PreviewFile back;
  ASSERT_EQ(OpenPreviewFile(p.project, e->path, back), PreviewReadResult::Ok);
  EXPECT_EQ(back.name, "GPrev");
  EXPECT_EQ(back.parent, "G");
  // The new view defaults of the project.
  EXPECT_EQ(back.settings.cell_size, p.project.Options().default_display.cell_size);
  EXPECT_EQ(back.settings.grid_x_width, p.project.Options().DefaultGridXCells());
}

TEST_F(PreviewTest, OnlyTopLevelGridsAndMapsWithoutAPreviewAreOffered) {
  p.AddGrid("A", GridOf(1));
  p.AddGrid("B", GridOf(2));
  p.AddMap("M", MakeMap(2, 1, {{0, 0, "A"}}));
  p.project.AddEntry(kMainView, "V", p.project.DocumentPath("V", kMainView), "", 0, 0, 0, 0);
  // Child has the type of a grid, but its parent A puts it below the top level, so it is not
  // offered. V is left out for its type.
  p.project.AddEntry(kGeoData, "Child", p.project.DocumentPath("Child", kGeoData), "A", 0, 0, 0, 0);
  EXPECT_EQ(PreviewSources(p.project), (std::vector<std::string>{"A", "B", "M"}));
  PreviewFile f;
  ASSERT_EQ(CreatePreview(p.project, "B", f), PreviewResult::Ok);
  EXPECT_EQ(PreviewSources(p.project), (std::vector<std::string>{"A", "M"}));
  // A second preview of one source is not made: the first is the one to open.
  EXPECT_EQ(CreatePreview(p.project, "B", f), PreviewResult::HasPreview);
  // V exists but cannot be a source, which is told apart from a name with no entry at all.
  EXPECT_EQ(CreatePreview(p.project, "V", f), PreviewResult::WrongType);
  EXPECT_EQ(CreatePreview(p.project, "Nothing", f), PreviewResult::NoSuchSource);
}

// Two entries of one name would make one of them unreachable; the preview is refused instead.
TEST_F(PreviewTest, ANameTakenByAnotherDocumentIsRefused) {
  p.AddGrid("G", GridOf(1));
  // The clash is with a grid, not a preview: a name is taken whatever the type of the document
  // that holds it.
  p.AddGrid("GPrev", GridOf(2));
  const size_t count = p.project.Documents().size();
  PreviewFile f;
  EXPECT_EQ(CreatePreview(p.project, "G", f), PreviewResult::NameTaken);
  EXPECT_EQ(PreviewResultMessage(PreviewResult::NameTaken), "Error: A File By That Name Already Exists");
  EXPECT_EQ(p.project.Documents().size(), count);
  // The refusal must leave no preview file behind either, or a stray file would remain that no
  // entry refers to.
  EXPECT_FALSE(std::filesystem::exists(p.project.DocumentPath("GPrev", kPreview)));
}

TEST_F(PreviewTest, AFileThatCannotBeWrittenAddsNoEntry) {
  p.AddGrid("G", GridOf(1));
  std::filesystem::create_directory(p.project.DocumentPath("GPrev", kPreview));  // nothing can replace it
  PreviewFile f;
  EXPECT_EQ(CreatePreview(p.project, "G", f), PreviewResult::WriteFailed);
  EXPECT_EQ(PreviewResultMessage(PreviewResult::WriteFailed), "Error Writing To Data Preview File");
  // A failed write must not leave an entry pointing at a file that was never made.
  EXPECT_EQ(p.project.FindEntry("GPrev"), nullptr);
}

TEST_F(PreviewTest, RebuildReadsTheGridOnlyWhenLoadingIsAllowed) {
  p.AddGrid("G", GridOf(1, 4, 3));
  DataGrid grid;
  DisplaySettings s;
  // The empty braces pass no open grid or map, and false forbids loading from disk, so there is
  // nothing to rebuild from. The same call with true succeeds below.
  EXPECT_EQ(RebuildPreviewGrid(p.project, "G", {}, false, clock, grid, s), RebuildResult::NotOpen);
  EXPECT_FALSE(grid.HasCells());
  ASSERT_EQ(RebuildPreviewGrid(p.project, "G", {}, true, clock, grid, s), RebuildResult::Filled);
  ASSERT_EQ(grid.Width(), 4);
  // Columns and rows count from 0, so (3, 2) is the last cell of a grid of 4 x 3.
  EXPECT_EQ(grid.GetValue(3, 2).value, TestValue(1, 3, 2));
  EXPECT_EQ(grid.colours_stale, 1);
  // The bounds follow the readings (automatic recalculation is on by default).
  EXPECT_GE(s.low_value, TestValue(1, 0, 0));
  EXPECT_LE(s.high_value, TestValue(1, 3, 2));
  EXPECT_LT(s.low_value, s.high_value);
}

TEST_F(PreviewTest, AnOpenGridIsCopiedAsItIsInMemory) {
  p.AddGrid("G", GridOf(1, 4, 3));
  DataGrid open = ViewTestProject::MakeGrid(GridOf(1, 4, 3));
  // This edit exists only in memory; the saved file keeps the old reading. Finding -777 in the
  // result proves the open grid was used, and it needs no permission to load.
  open.SetValue(1, 1, -777, kCellValid);
  DataGrid grid;
  DisplaySettings s;
  s.auto_recalc = 0;
  s.low_value = 5;
  s.high_value = 6;
  ASSERT_EQ(RebuildPreviewGrid(p.project, "G", {&open, nullptr}, false, clock, grid, s), RebuildResult::Filled);
  EXPECT_EQ(grid.GetValue(1, 1).value, -777);
  EXPECT_EQ(s.low_value, 5);  // automatic recalculation off: the chosen bounds stay
  EXPECT_EQ(s.high_value, 6);
}

TEST_F(PreviewTest, AMissingOrUnreadableSourceLeavesTheGrid) {
  p.AddGrid("G", GridOf(1));
  // The entry stays in the project but its file now breaks off inside a section. The source is
  // therefore found and only reading it fails, unlike "Gone", which has no entry.
  WriteBytes(p.project.DocumentPath("G", kGeoData), "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n");
  DataGrid grid;
  DisplaySettings s;
  EXPECT_EQ(RebuildPreviewGrid(p.project, "G", {}, true, clock, grid, s), RebuildResult::GridUnreadable);
  EXPECT_EQ(RebuildPreviewGrid(p.project, "Gone", {}, true, clock, grid, s), RebuildResult::NoSource);
  EXPECT_EQ(RebuildPreviewGrid(p.project, "", {}, true, clock, grid, s), RebuildResult::NoSource);
  EXPECT_FALSE(grid.HasCells());
  EXPECT_EQ(RebuildResultMessage(RebuildResult::GridUnreadable), "Error reading Grid Data");
  EXPECT_EQ(RebuildResultMessage(RebuildResult::NotOpen), "");
}

// A map is composed each time; grids edited and saved since its last composition show their new
// readings.
TEST_F(PreviewTest, AMapIsComposedWithItsGridsAsSaved) {
  p.AddGrid("A", GridOf(1, 2, 2, 1, 1));
  p.AddGrid("B", GridOf(2, 2, 2, 1, 1));
  // Three map cells across, with nothing in the middle one. Each grid is 2 x 2, so the composed
  // grid is 3 * 2 = 6 readings wide.
  MapGrid map = MakeMap(3, 1, {{0, 0, "A"}, {2, 0, "B"}});
  p.AddMap("M", map);
  DataGrid grid;
  DisplaySettings s;
  ASSERT_EQ(RebuildPreviewGrid(p.project, "M", {}, true, clock, grid, s), RebuildResult::Filled);
  ASSERT_EQ(grid.Width(), 6);
  // B sits in map column 2, so its readings start at column 2 * 2 = 4, and (4, 1) is B's own (0,
  // 1).
  EXPECT_EQ(grid.GetValue(4, 1).value, TestValue(2, 0, 1));
  EXPECT_EQ(grid.GetValue(2, 0).state, kCellEmpty);  // the empty cell between them

  // The open map keeps its cache; a grid saved later is newer than the composition.
  ASSERT_EQ(RebuildPreviewGrid(p.project, "M", {nullptr, &map}, false, clock, grid, s), RebuildResult::Filled);
  p.AddGrid("B", test::WithEdit(GridOf(2, 2, 2, 1, 1), [](DataGrid& g) { g.SetValue(0, 1, 4242, kCellValid); }));
  // The file's time is set by hand because the real one has no relation to the test clock. The map
  // was composed at 1000, so 1005 makes B newer and forces a new composition; without it the
  // cached reading could stay.
  clock.SetFileTime(p.project.DocumentPath("B", kGeoData), 1005);
  clock.SetNow(1010);
  ASSERT_EQ(RebuildPreviewGrid(p.project, "M", {nullptr, &map}, false, clock, grid, s), RebuildResult::Filled);
  EXPECT_EQ(grid.GetValue(4, 1).value, 4242);
}

TEST_F(PreviewTest, TheCommandLineMakesAndShowsPreviews) {
  p.AddGrid("G", GridOf(1, 4, 3));
  // The commands get only the path of the project file, so the grid's entry must be saved before
  // they run.
  ASSERT_TRUE(p.project.SaveProject());
  const std::string spr = p.project.Path().string();
  test::CliResult r = RunCli({"preview", "new", "--from", "G", spr});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, p.project.DocumentPath("GPrev", kPreview).string() + "\n");
  // This second run starts again from the project file, so its refusal also shows that the first
  // run saved the new entry.
  r = RunCli({"preview", "new", "--from", "G", spr});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("'G' has a preview already"), std::string::npos) << r.err;

  // Only the preview's path is given. That file holds no readings, so the size and values printed
  // must come from the source grid, found from this path.
  r = RunCli({"preview", "show", p.project.DocumentPath("GPrev", kPreview).string(), "--cells"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Source: G\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Size: 4 x 3 cells"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Valid cells: 12\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("102.03"), std::string::npos) << r.out;  // the reading at (3, 2)

  // The file ends without its closing tag. The command must fail with the general message first
  // and the detail after the colon.
  WriteBytes(p.Dir() / "Bad.spv", "<TERVALONPREVIEW>\r\n<NAME>Bad</NAME>\r\n");
  r = RunCli({"preview", "show", (p.Dir() / "Bad.spv").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("Error reading Data Preview File: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace tervalon
