// tervalon-cli filter clip, modify, flip, rotate, cut and paste on the demo survey: the saved view
// is what the core functions give in-process; refusals leave the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/display/view_doc_model.h"
#include "core/filters/clip_modify.h"
#include "core/filters/cut_paste.h"
#include "core/filters/rotate_flip.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "filters/filter_test_grids.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::CellsOf;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;

// Runs editing filters through the command line on a freshly made demo survey and compares the
// saved view with the same operation done in memory by the core functions. The fixture builds a
// project per test, and Open loads the view file into a model for either side of the comparison.
// The expected model has to be opened before the command runs, because the command overwrites the
// file both start from. The last test turns this round and checks that refused commands leave the
// file's bytes alone.
class CliEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::CliResult r = RunCli({"demo", dir.path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    project = dir.path() / "Demo_Survey";
  }
  std::string Mag() const { return (project / "MagMapView.svw").string(); }
  // A failed ASSERT here returns from this helper only; the calling test is marked failed but
  // carries on.
  void Open(MainViewModel& view) {
    SilentPrompter prompter;
    ProjectFile p(prompter);
    ASSERT_EQ(view.Open(p, Mag()), MainViewReadResult::Ok);
  }
  TempDir dir;
  std::filesystem::path project;
};

TEST_F(CliEditTest, EachCommandSavesWhatTheCoreGives) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(MainViewModel&)> run;
  };
  // The cases share one file, so each starts from the result of the one before. After the 90
  // degree turn the 480 x 40 view is 40 x 480, and later selections must fit that shape.
  const std::vector<Case> cases = {
      {{"clip", "--low", "-2", "--high", "2.5", "--invalid"},
       [](MainViewModel& v) {
         // Limits are held in hundredths: -2 becomes -200 and 2.5 becomes 250.
         RunClip(v, {false, {}, -200, 250, ClipEffect::kInvalid}, 2);
       }},
      {{"modify", "--select", "1,2,9,20", "--add", "-2.50"},
       [](MainViewModel& v) { RunModify(v, SpanOf(1, 2, 9, 20), ModifyChoice::kSubtract, 250); }},
      {{"modify", "--select", "0,0,5,5", "--multiply", "1.5"},
       [](MainViewModel& v) { RunModify(v, SpanOf(0, 0, 5, 5), ModifyChoice::kMultiply, 150); }},
      {{"rotate", "90"}, [](MainViewModel& v) { RunGeometry(v, GeometryOp::kRotate90, kNoSelection); }},
      {{"rotate", "180", "--select", "0,0,3,7"},
       [](MainViewModel& v) { RunGeometry(v, GeometryOp::kRotate180, SpanOf(0, 0, 3, 7)); }},
      {{"flip", "vertical"}, [](MainViewModel& v) { RunGeometry(v, GeometryOp::kFlipVertical, kNoSelection); }},
      {{"cut", "--select", "2,2,4,30"},
       [](MainViewModel& v) {
         // The in-process cut needs a clipboard to fill, but only the view left behind is
         // compared.
         ViewClipboard c;
         RunCut(v, SpanOf(2, 2, 4, 30), c);
       }},
  };
  for (const Case& c : cases) {
    MainViewModel expected;
    Open(expected);
    c.run(expected);
    std::vector<std::string> args = {"filter", Mag()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::CliResult r = RunCli(args);
    ASSERT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
    MainViewModel saved;
    Open(saved);
    EXPECT_EQ(CellsOf(saved.Grid()), CellsOf(expected.Grid())) << c.args[0];
    // A quarter turn exchanges width and height, so the shape is checked besides the cells.
    EXPECT_EQ(saved.Grid().Width(), expected.Grid().Width());
    EXPECT_EQ(saved.History().Lines(), expected.History().Lines()) << c.args[0];
    EXPECT_EQ(saved.Order(), expected.Order()) << c.args[0];
    EXPECT_EQ(saved.Settings().grid_x_width, expected.Settings().grid_x_width) << c.args[0];
  }
}

TEST_F(CliEditTest, PasteFromADataGridAtTheRightEdge) {
  const std::filesystem::path grid_path = project / "Mag01.srd";
  GeoDataFile grid;
  ASSERT_EQ(grid.Read(grid_path), GeoDataReadResult::Ok);
  MainViewModel expected;
  Open(expected);
  // Three columns from the right edge: in a view 480 cells wide x is 477, leaving columns 477 to
  // 479 for the paste.
  const int x = expected.Grid().Width() - 3;
  RunPaste(expected, grid.grid, x, 0, true);
  const test::CliResult r = RunCli(
      {"filter", Mag(), "paste", "--from", grid_path.string(), "--at", std::to_string(x) + ",0", "--transparent"});
  ASSERT_EQ(r.code, 0) << r.err;
  MainViewModel saved;
  Open(saved);
  EXPECT_EQ(CellsOf(saved.Grid()), CellsOf(expected.Grid()));
}

TEST_F(CliEditTest, RefusalsLeaveTheFile) {
  const std::string before = ReadBytes(Mag());
  // Selections include both corners, so 0,0,2,3 is 3 x 4 cells and cannot take a quarter turn,
  // while the test above gives 180 degrees a 4 x 8 one.
  const std::vector<std::vector<std::string>> refused = {
      {"clip", "--low", "3", "--high", "3"},
      {"clip", "--low", "-99999"},
      {"clip", "--low", "1.234"},
      {"clip", "--decimals", "3"},
      {"clip", "--low", "-30000", "--high", "30000"},  // nothing outside: nothing to save
      {"modify", "--add", "1"},
      {"modify", "--select", "0,0,1,1"},
      {"modify", "--select", "0,0,1,1", "--add", "1", "--multiply", "2"},
      {"modify", "--select", "0,0,99999,1", "--add", "1"},
      {"rotate", "90", "--select", "0,0,2,3"},
      {"rotate"},
      {"rotate", "90", "180"},
      {"flip", "sideways"},
      {"cut"},
      {"paste", "--at", "0,0"},
      {"paste", "--from", Mag(), "--at", "0,-1"},
      {"paste", "--from", (project / "Demo_Survey.spr").string(), "--at", "0,0"},
      {"paste", "--from", (dir.path() / "missing.svw").string(), "--at", "0,0"},
      {"paste", "--from", Mag(), "--from-select", "0,0,5", "--at", "0,0"},
  };
  for (const auto& args : refused) {
    std::vector<std::string> a = {"filter", Mag()};
    a.insert(a.end(), args.begin(), args.end());
    const test::CliResult r = RunCli(a);
    // Some cases hold a single word, such as "cut", so the second is printed only if present.
    EXPECT_NE(r.code, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(ReadBytes(Mag()), before) << args[0];
  }
}

}  // namespace
}  // namespace tervalon
