// RES2DINV export: the probe count, the pseudosection layout check, the data point count (31 for
// 20 probes and 2 layers), the lines written, and zig-zag layers recorded from the other end.
#include "core/exports/res2dinv_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/exports/export_document.h"
#include "display/view_test_project.h"
#include "exports/export_test_support.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::TextLines;

// An order that counts as set, with x as the direction of the probes. The layout test below
// switches horizontal to 0 to exchange the axes.
DataOrder Along(bool zigzag = false) {
  DataOrder o;
  o.set = 1;
  o.bi_directional = zigzag ? 1 : 0;
  return o;
}

// `probes` x `layers` with layer L holding `valid(L)` readings at its start in the walk of `order`
// (from the right on odd layers of a zig-zag walk) and invalid cells after them.
DataGrid Pseudosection(int probes, int layers, const std::function<int(int)>& valid, bool zigzag = false) {
  // A value is 1000 + 10 * layer + x in hundredths, so an exported number tells which cell it came
  // from: x = 6 on layer 1 is 1016, read as 10.16.
  DataGrid g;
  EXPECT_TRUE(g.Allocate(probes, layers, 1, 1));
  for (int y = 0; y < layers; ++y)
    for (int h = 0; h < probes; ++h) {
      // h counts steps along the walk and x is the column. With 20 probes, h = 0 on layer 1 of a
      // zig-zag is x = 19, so its 14 readings fill x = 19 down to 6.
      const int x = zigzag && y % 2 == 1 ? probes - 1 - h : h;
      if (h < valid(y))
        g.SetValue(x, y, 1000 + 10 * y + x, kCellValid);
      else
        g.SetValue(x, y, 0, kCellInvalid);
    }
  return g;
}

// Each layer loses three readings: 17, 14, 11 and so on. Two layers make 31 points, layer 5 still
// holds 2, and layer 6 would come to -1.
const auto kWenner = [](int layer) { return 20 - 3 * (layer + 1); };

TEST(Res2dinvExport, ProbesAndLayoutChecks) {
  struct Case {
    int probes, layers;
    std::function<int(int)> valid;
    bool zigzag;
    std::string_view message;
  };
  // The 19-probe section has the right triangle for its width, so the probe count alone refuses
  // it. The next two rows keep 20 probes but have one reading too many on layer 0 (18 for 17) or
  // one too few on layer 1 (13 for 14).
  const std::vector<Case> cases = {
      {20, 2, kWenner, false, ""},
      {20, 2, kWenner, true, ""},
      {19, 2, [](int l) { return 19 - 3 * (l + 1); }, false, kRes2dinvProbesMessage},
      {20, 2, [](int l) { return l == 0 ? 18 : 14; }, false, kRes2dinvLayoutMessage},
      {20, 2, [](int l) { return l == 0 ? 17 : 13; }, false, kRes2dinvLayoutMessage},
      {20, 7, kWenner, false, kRes2dinvLayoutMessage},  // layer 6 would hold no reading
      {20, 6, kWenner, false, ""},
  };
  for (const Case& k : cases) {
    // The same flag builds the grid and the order; if they differed, layer 1's readings would
    // start at the wrong end of the walk.
    DataGrid g = Pseudosection(k.probes, k.layers, k.valid, k.zigzag);
    EXPECT_EQ(CheckRes2dinv(g, Along(k.zigzag)), k.message) << k.probes << " x " << k.layers;
  }
  // An empty cell where an invalid one belongs is no pseudosection either.
  DataGrid g = Pseudosection(20, 2, kWenner);
  // Layer 1 has readings at x = 0 .. 13, so x = 19 belongs to the invalid tail.
  g.SetValue(19, 1, 0, kCellEmpty);
  EXPECT_EQ(CheckRes2dinv(g, Along()), kRes2dinvLayoutMessage);
  // Traverses along y: the probes are the height.
  DataGrid down;
  ASSERT_TRUE(down.Allocate(2, 20));
  DataOrder vertical = Along();
  vertical.horizontal = 0;
  EXPECT_EQ(Res2dinvLayoutOf(down, vertical).probes, 20);
  EXPECT_EQ(Res2dinvLayoutOf(down, vertical).layers, 2);
}

TEST(Res2dinvExport, TwentyProbesTwoLayersGiveThirtyOnePoints) {
  TempDir dir;
  DataGrid g = Pseudosection(20, 2, kWenner);
  ASSERT_EQ(Res2dinvLayoutOf(g, Along()).data_points, 31);
  ASSERT_TRUE(WriteRes2dinvExport(g, Along(), 1, dir.path() / "a.dat"));
  const std::vector<std::string> lines = TextLines(ReadBytes(dir.path() / "a.dat"));
  // Six header lines, one line per data point, and four closing zeros.
  ASSERT_EQ(lines.size(), 6u + 31u + 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"Tervalon export", "1.00", "1", "31", "1", "0"}));
  EXPECT_EQ(lines[6], "1.50 1.00 62.8319") << "10.00 x 2 pi x 1 x 1";
  // Index 16 is h = 16: position 1.5 + 16 = 17.50, and value 1016 gives 10.16 x 2 pi = 63.8372.
  EXPECT_EQ(lines[6 + 16], "17.50 1.00 63.8372") << "the 17th reading of layer 0, 10.16";
  // The tiny factor shows in the last digit: 10.10 x 4 pi is 126.92034, which would print as
  // 126.9203, and the factor lifts it just over the rounding edge to 126.9204.
  EXPECT_EQ(lines[6 + 17], "3.00 2.00 126.9204") << "layer 1 begins: 10.10 x 2 pi x 2 x 1.0000001";
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), (std::vector<std::string>(4, "0")));
}

TEST(Res2dinvExport, ElectrodeSpacingFromTheReadingsAlongATraverse) {
  TempDir dir;
  DataGrid g = Pseudosection(20, 1, kWenner);
  // The third argument is a number of readings, and the spacing is its reciprocal: 2 gives the
  // 0.50 expected in the second line, where 1 gave 1.00.
  ASSERT_TRUE(WriteRes2dinvExport(g, Along(), 2, dir.path() / "a.dat"));
  const std::vector<std::string> lines = TextLines(ReadBytes(dir.path() / "a.dat"));
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[1], "0.50");
  EXPECT_EQ(lines[3], "17");
  const double expected = 10.0 * 2 * std::numbers::pi * 0.5000001;
  // The prefix is exactly ten characters long, so substr(10) below starts at the third field. That
  // field is compared within half a unit of its fourth decimal.
  EXPECT_EQ(lines[6].substr(0, 10), "1.50 0.50 ");
  EXPECT_NEAR(std::stod(lines[6].substr(10)), expected, 0.00005);
}

// A zig-zag survey walks layer 1 from the right: its readings are written from its start
// electrode all the same.
TEST(Res2dinvExport, ZigZagLayersRecordedBackwardsAreShiftedBack) {
  TempDir dir;
  DataGrid g = Pseudosection(20, 2, kWenner, true);
  ASSERT_EQ(CheckRes2dinv(g, Along(true)), "");
  ASSERT_TRUE(WriteRes2dinvExport(g, Along(true), 1, dir.path() / "a.dat"));
  const std::vector<std::string> lines = TextLines(ReadBytes(dir.path() / "a.dat"));
  ASSERT_EQ(lines.size(), 41u);
  // Layer 1's readings lie at x = 6 .. 19; x = 6 is written at h = 0, 1.5 x 2 + 0.
  EXPECT_EQ(lines[6 + 17].substr(0, 10), "3.00 2.00 ");
  // 10.16 is the reading at x = 6, the last one recorded on this layer. Had the lines followed the
  // walk, the first would be x = 19 with 10.29.
  EXPECT_NEAR(std::stod(lines[6 + 17].substr(10)), 10.16 * 2 * std::numbers::pi * 2 * 1.0000001, 0.00005);
  // The last of the 31 points is h = 13 on layer 1: 3.00 + 13 = 16.00.
  EXPECT_EQ(lines[6 + 30].substr(0, 10), "16.00 2.00");
}

TEST(Res2dinvExport, ThroughTheProcedureTheOrderIsAskedOnlyWhenNotSet) {
  TempDir dir;
  test::ViewTestProject p{dir.path()};
  const DataGrid section = Pseudosection(20, 2, kWenner);
  // The edit replaces the cells that GridOf made with the triangular section, so "Set" and "Unset"
  // hold the same readings and differ in their stored order.
  auto copy = [&](DataGrid& g) { g.CopyFrom(section); };
  p.AddGrid("Set", test::WithEdit(test::WithOrder(test::GridOf(1, 20, 2, 1, 1), Along()), copy));
  p.AddGrid("Unset", test::WithEdit(test::GridOf(1, 20, 2, 1, 1), copy));
  p.AddGrid("Narrow", test::GridOf(1, 19, 2, 1, 1));
  RecordingPrompter prompter;
  test::ScriptedChoices choices;
  choices.path = dir.path() / "a.dat";
  EXPECT_EQ(ExportDocument(p.project, "Set", ExportKind::kRes2dinv, choices, prompter).outcome,
            ExportOutcome::kExported);
  EXPECT_EQ(choices.asked, std::vector<std::string>{"path"});
  EXPECT_EQ(choices.request.filters[0].first, "Dat Files (*.dat)");
  EXPECT_EQ(choices.request.proposed, p.Dir() / "Set.dat");
  EXPECT_EQ(TextLines(ReadBytes(choices.path))[3], "31");

  // The list of questions is emptied so that the next check sees this export's alone. No order has
  // been scripted yet, which stands for a cancelled selector, and the path is then not asked.
  choices.asked.clear();
  EXPECT_EQ(ExportDocument(p.project, "Unset", ExportKind::kRes2dinv, choices, prompter).outcome,
            ExportOutcome::kStopped);
  EXPECT_EQ(choices.asked, std::vector<std::string>{"order"}) << "cancelled selector";

  prompter.Clear();
  // With an order supplied, the export gets past the selector and reaches the check of the grid
  // itself.
  choices.order = Along();
  EXPECT_EQ(ExportDocument(p.project, "Narrow", ExportKind::kRes2dinv, choices, prompter).outcome,
            ExportOutcome::kRefused);
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"You must be using at least 20 probes"});
  // The first export left a file at this path. It has to go, or the final check that a refused
  // export writes nothing would find the old one.
  std::filesystem::remove(choices.path);
  prompter.Clear();
  // This grid keeps the cells from GridOf and has no triangular edit. It is wide enough to pass
  // the probe check, so the layout message is the one expected.
  p.AddGrid("Full", test::GridOf(1, 20, 2, 1, 1));
  EXPECT_EQ(ExportDocument(p.project, "Full", ExportKind::kRes2dinv, choices, prompter).outcome,
            ExportOutcome::kRefused);
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"The grid is not in the right format for RES2DINV export"});
  EXPECT_FALSE(std::filesystem::exists(choices.path));
}

}  // namespace
}  // namespace tervalon
