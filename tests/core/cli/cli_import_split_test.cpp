// tervalon-cli import split
#include <gtest/gtest.h>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempDir;

// A plain struct and not a googletest fixture, so a test can make a new project for each row of
// its table.
struct CliSplitProject {
  CliSplitProject() : project(prompter) {
    OptionsBlock app;
    // Makes the project in its own folder below the temporary directory. The check is an EXPECT
    // because a fatal assertion cannot be used in a constructor.
    EXPECT_TRUE(project.NewProject("Site", kProgramVersion, app, dir.path()));
  }
  // An import of `count` readings (value = index) with headers of width x height each.
  fs::path WriteImport(int32_t count, int headers, int32_t width, int32_t height, int32_t mode = 0) {
    ImportData d;
    EXPECT_TRUE(d.AllocateReadings(count));
    // With the index as value, the number found in a cell tells which reading of the import landed
    // there.
    for (int32_t i = 0; i < count; ++i) d.SetReading(i, i, kCellValid);
    for (int i = 0; i < headers; ++i) {
      IDHeader h;
      h.width = width;
      h.height = height;
      h.read_per_h_unit = h.read_per_v_unit = h.sensors = 1;
      // Start of the header's block in the list of readings. With 3 x 2 headers the second one
      // starts at 6. From mode 6 on, each cell has mode - 4 readings, so a 10 x 10 header in mode
      // 8 takes 400.
      h.start_pos = i * width * height * (mode >= 6 ? mode - 4 : 1);
      d.AddHeader(h);
    }
    d.SetMultiplexerMode(mode);
    // Written beside the project folder and not into it, so the import itself does not show up
    // when a test lists the project's files.
    const fs::path p = dir / "source.sim";
    EXPECT_TRUE(WriteImportFile(p, d, "source", ""));
    return p;
  }
  // Members are built in this order and destroyed in reverse. The prompter must come before the
  // project that is constructed with it, and the directory must outlive both.
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project;
};

TEST(CliImportSplit, SplitsIntoNamedGridsInTheGivenOrder) {
  CliSplitProject p;
  // Two headers of 3 x 2 cells use up the 12 readings exactly: 0 to 5 go to G1 and 6 to 11 to G2.
  const fs::path sim = p.WriteImport(12, 2, 3, 2);
  const auto r =
      RunCli({"import", "split", sim.string(), p.project.Path().string(), "--prefix", "G", "--order", "br,y,parallel"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "2 Grids Created\nG1\nG2\n");
  GeoDataFile g2;
  ASSERT_EQ(g2.Read(p.project.Directory() / "G2.srd"), GeoDataReadResult::Ok);
  // Along y the 3 x 2 header is turned to 2 columns by 3 rows; the walk starts bottom right.
  EXPECT_EQ(g2.grid.Width(), 2);
  EXPECT_EQ(g2.grid.Height(), 3);
  // G2's first reading, 6, lies in the bottom right corner, and the next one, 7, is one row up
  // because the walk goes along y.
  EXPECT_EQ(g2.grid.GetValue(1, 2).value, 6);
  EXPECT_EQ(g2.grid.GetValue(1, 1).value, 7);
  EXPECT_EQ(g2.order.horizontal, 0);
  // A second project object reads the saved file afresh, so this finds the grid as the command
  // left it on disk and not through the state of `p`.
  ProjectFile reopened(p.prompter);
  ASSERT_TRUE(reopened.OpenProject(p.project.Path()));
  EXPECT_NE(reopened.FindEntry("G1"), nullptr);
}

TEST(CliImportSplit, BadInputMakesNothing) {
  struct Case {
    const char* what;
    std::string contents;  // of the import file; empty: a good one
    std::vector<std::string> extra;
    int code;
    std::string err;
  };
  // The contents "multi" are a marker for a good import with four readings per cell, not text to
  // be written. The last row chooses the same readings as the successful test below but gives no
  // --size.
  const std::vector<Case> cases = {
      {"not an import", "hello\r\n", {}, 1, "Error reading Import Data"},
      {"empty file", "\x01", {}, 1, "Error reading Import Data"},
      {"unknown order word", "", {"--order", "tl,sideways"}, 2, "--order"},
      {"prefix breaking the name rule", "", {"--prefix", "A-B"}, 2, "--prefix"},
      {"MultiDepth without its choices", "multi", {}, 2, "--readings"},
      {"MultiDepth reading beyond the depths", "multi", {"--name", "L", "--readings", "5"}, 2, "readings 1 to 4"},
      {"MultiDepth wrong size",
       "multi",
       {"--name", "L", "--readings", "1,3"},
       1,
       "Incorrect number of readings per grid selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each row keeps files left by one failure from showing up in the next row's
    // listing.
    CliSplitProject p;
    fs::path sim = c.contents == "multi" ? p.WriteImport(400, 1, 10, 10, 8) : p.WriteImport(4, 1, 2, 2);
    if (!c.contents.empty() && c.contents != "multi") test::WriteBytes(sim, c.contents);
    std::vector<std::string> args = {"import", "split", sim.string(), p.project.Path().string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(p.project.Directory())) files.push_back(e.path().filename().string());
    // The project file must be alone in the folder: no grid, no new import and no half-written
    // file.
    EXPECT_EQ(files, std::vector<std::string>{"Site.spr"});
  }
}

TEST(CliImportSplit, MultiDepthImportsMakeANewImport) {
  CliSplitProject p;
  const fs::path sim = p.WriteImport(400, 1, 10, 10, 8);
  // Readings 1 and 3 are taken from each group of four, so 100 cells give 200 readings, matching
  // the size 10 x 10 x 2 x 1.
  const auto r = RunCli({"import", "split", sim.string(), p.project.Path().string(), "--name", "Layer", "--readings",
                         "1,3", "--size", "10,10,2,1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Import created: Layer\n");
  ImportData layer;
  ASSERT_TRUE(ReadImportFile(p.project.Directory() / "Layer.sim", layer, p.prompter));
  EXPECT_EQ(layer.ReadingCount(), 200);
  // The first cell holds source readings 0 to 3; its first and third are 0 and 2, so 2 comes
  // second in the new import.
  EXPECT_EQ(layer.Reading(1)->value, 2);
}

}  // namespace
}  // namespace tervalon
