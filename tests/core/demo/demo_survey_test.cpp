#include "core/demo/demo_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/display/view_doc_model.h"
#include "core/gpr/bscan_demo.h"
#include "core/gpr/bscan_file.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;

TEST(DemoSurvey, WritesTheSameReadableProjectEveryTime) {
  test::TempDir dir;
  RecordingPrompter prompter;
  std::string error;
  ASSERT_TRUE(WriteDemoSurvey(dir / "a", "Demo", prompter, error)) << error;
  ASSERT_TRUE(WriteDemoSurvey(dir / "b", "Demo", prompter, error)) << error;
  EXPECT_FALSE(WriteDemoSurvey(dir / "a", "Demo", prompter, error));
  EXPECT_EQ(error, "Error: A Project With That Name Already Exists");

  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir / "a" / "Demo")) {
    ++files;
    EXPECT_EQ(test::ReadBytes(e.path()), test::ReadBytes(dir / "b" / "Demo" / e.path().filename())) << e.path();
  }
  ProjectFile project(prompter);
  ASSERT_TRUE(project.OpenProject(dir / "a" / "Demo" / "Demo.spr"));
  EXPECT_EQ(project.Documents().size() + 1, files);
  ASSERT_NE(project.FindEntry("Mag01"), nullptr);
  EXPECT_EQ(project.FindEntry("Mag01")->grid_width, 160);
  EXPECT_EQ(project.FindEntry("Mag01")->read_per_h_unit, 8);
  EXPECT_EQ(project.FindEntry("Res04")->grid_width, 20);
  EXPECT_EQ(project.FindEntry("MagMap")->type, kMap);
  ASSERT_NE(project.FindEntry("MagMapView"), nullptr);
  EXPECT_EQ(project.FindEntry("ResMapView")->type, kMainView);
  MainViewFile view;
  ASSERT_EQ(OpenMainViewFile(project, project.FindEntry("MagMapView")->path, view), MainViewReadResult::Ok);
  EXPECT_EQ(view.grid.Width(), 3 * 160);
  EXPECT_EQ(view.grid.Height(), 2 * 20);
  EXPECT_EQ(view.settings.grid_x_width, 160);  // the display grid shows the survey grids
  EXPECT_TRUE(prompter.Entries().empty());

  // The radar profile: a B-scan listed in the project, which its view shows at once.
  const DocList* radar = project.FindEntry("Radar01");
  ASSERT_NE(radar, nullptr);
  EXPECT_EQ(radar->type, kBScan);
  BScanFile bscan;
  ASSERT_EQ(bscan.Read(radar->path), BScanReadResult::Ok);
  EXPECT_EQ(bscan.bscan.ascan_count, kDemoBScanTraces);
  EXPECT_EQ(bscan.bscan.SamplesPerTrace(), kDemoBScanSamples);
  EXPECT_EQ(bscan.bscan.traces[7].samples, MakeDemoBScan().traces[7].samples);

  GeoDataFile mag;
  ASSERT_EQ(mag.Read(dir / "a" / "Demo" / "Mag01.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(mag.order.bi_directional, 1);
  EXPECT_EQ(mag.order.set, 1);
}

// The radar profile shows what it is there to show: the pipes' hyperbolas peak above their sides
// (the apex is the shallowest point of each), and the layer lies below the pipes.
TEST(DemoSurvey, RadarProfileHasHyperbolasOverThePipes) {
  const GPRBScan b = MakeDemoBScan();
  // The depth of the strongest |sample| below the direct wave, in a trace.
  const auto strongest = [&](int trace, int from, int to) {
    int best = from;
    for (int j = from; j < to; ++j)
      if (std::abs(b.traces[trace].samples[j]) > std::abs(b.traces[trace].samples[best])) best = j;
    return best;
  };
  const int apex = strongest(90, 40, 100);  // over the first pipe
  const int side = strongest(60, 40, 140);  // 30 traces from it the echo comes later
  EXPECT_NEAR(apex, 70, 4);
  EXPECT_GT(side, apex + 20);
  for (const GPRAScan& t : b.traces)
    for (double v : t.samples) ASSERT_EQ(v, std::round(v));  // whole numbers, as SEG-Y integers
}

// The faults and features the demo exists to show are really in the readings.
TEST(DemoSurvey, ReadingsCarryTheFeaturesAndTheFaults) {
  DataGrid g;
  ASSERT_TRUE(MakeDemoGrid("Mag02", g));
  // Stripes: traverses walked back read about 1 nT higher than those walked out.
  int64_t out_sum = 0, back_sum = 0, n_out = 0, n_back = 0;
  int32_t highest = INT32_MIN, lowest = INT32_MAX;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != 0) continue;
      (y % 2 ? back_sum : out_sum) += c.value;
      ++(y % 2 ? n_back : n_out);
      highest = std::max(highest, c.value);
      lowest = std::min(lowest, c.value);
    }
  const double offset = double(back_sum) / n_back - double(out_sum) / n_out;
  EXPECT_GT(offset, 60);  // hundredths of nT
  EXPECT_LT(offset, 140);
  EXPECT_GT(highest, 3000);  // iron
  EXPECT_LT(lowest, -800);   // its negative lobe
  // Glitches: single readings at least 20 nT off every neighbour, while the neighbours agree
  // with each other within 5 nT (which iron, spread over several readings, never gives).
  int glitches = 0;
  for (int y = 1; y + 1 < g.Height(); ++y)
    for (int x = 1; x + 1 < g.Width(); ++x) {
      const CellValue c = g.GetValue(x, y);
      if (c.state != 0) continue;
      int32_t near_lo = INT32_MAX, near_hi = INT32_MIN;
      bool apart = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const CellValue n = g.GetValue(x + dx, y + dy);
          if ((dx == 0 && dy == 0) || n.state != 0) continue;
          near_lo = std::min(near_lo, n.value);
          near_hi = std::max(near_hi, n.value);
          apart = apart && std::abs(n.value - c.value) >= 2000;
        }
      if (apart && near_hi - near_lo <= 500) ++glitches;
    }
  EXPECT_GE(glitches, 3);
  DataGrid last;
  ASSERT_TRUE(MakeDemoGrid("Mag06", last));
  EXPECT_EQ(last.CountEmpty(), 3 * 160);  // left unfinished
  DataGrid res;
  ASSERT_TRUE(MakeDemoGrid("Res01", res));
  EXPECT_EQ(res.Width(), 20);
  EXPECT_GT(res.GetValue(10, 14).value, 3500);  // on the wall
  EXPECT_FALSE(MakeDemoGrid("Nope", res));
}

}  // namespace
}  // namespace tervalon
