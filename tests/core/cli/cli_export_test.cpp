// tervalon-cli export png | world and view set: the files the desktop program writes, the
// dialogs' checks and messages, and the picture placed by a real GIS reader (gdalinfo).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exports/world_file.h"
#include "core/model/doc_types.h"
#include "display/view_test_project.h"
#include "exports/png_reader.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::ReadPng;
using test::RunCli;
using test::TempDir;

class CliExportTest : public ::testing::Test {
 protected:
  CliExportTest() {
    // 20 x 10 readings at 1 per metre.
    p.AddGrid("G", test::GridOf(1, 20, 10, 1, 1));
    const auto r = RunCli({"view", "new", "--from", "G", p.project.Path().string()});
    EXPECT_EQ(r.code, 0) << r.err;
    view = p.project.DocumentPath("GView", kMainView).string();
  }
  std::string Out(const std::string& name) const { return (dir.path() / name).string(); }

  TempDir dir;
  test::ViewTestProject p{dir.path()};
  std::string view;
};

const std::string kCorners = "1000,2010,1020,2010,1000,2000,1020,2000";

TEST_F(CliExportTest, PngAtTheViewsAndAGivenMagnification) {
  ASSERT_EQ(RunCli({"view", "set", view, "--magnification", "3"}).code, 0);
  auto r = RunCli({"export", "png", view, Out("a.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Out("a.png") + "\n");
  auto png = ReadPng(Out("a.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 60);
  EXPECT_EQ(png->height, 30);
  EXPECT_TRUE(png->interlaced);
  r = RunCli({"export", "png", view, Out("b.png"), "--magnification", "5"});
  ASSERT_EQ(r.code, 0) << r.err;
  png = ReadPng(Out("b.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 100);
  EXPECT_EQ(png->height, 50);
}

TEST_F(CliExportTest, PngThatCannotBeCreatedFailsAndLeavesNothing) {
  const auto r = RunCli({"export", "png", view, Out("missing/a.png")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("Failed to output PNG file: ", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(Out("missing")));
}

TEST_F(CliExportTest, WorldFileRefusals) {
  auto r = RunCli({"export", "world", view, Out("a.pgw")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string(kWorldNoLocationMessage) + "\n");
  ASSERT_EQ(RunCli({"view", "set", view, "--physical", kCorners, "--info-on-screen", "yes"}).code, 0);
  r = RunCli({"export", "world", view, Out("a.pgw")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string(kWorldInfoOnScreenMessage) + "\n");
  // Turned 90 degrees: TL east of BL at the same northing.
  ASSERT_EQ(
      RunCli({"view", "set", view, "--info-on-screen", "no", "--physical", "1000,2000,1000,1980,990,2000,990,1980"})
          .code,
      0);
  r = RunCli({"export", "world", view, Out("a.pgw")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string(kWorldOrientationMessage) + "\n");
  EXPECT_FALSE(std::filesystem::exists(Out("a.pgw")));
}

// Refused values change nothing: the view file keeps every byte.
TEST_F(CliExportTest, ViewSetRefusesBadValuesWithTheDialogsMessages) {
  const std::string before = ReadBytes(view);
  const struct {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--physical", "0,2010,1020,2010,1000,2000,1020,2000"}, 1, "All physical grid coordinates must be non-zero\n"},
      {{"--physical", "1000,2010,1000,2010,1000,2000,1020,2000"}, 1, "Error: Zero length for grid edge\n"},
      // Top 100 m, bottom 102.1 m.
      {{"--physical", "1000,2100,1100,2100,1000,2000,1102.1,2000"},
       1,
       "Error: Physical grid baseline lengths do not match\n"},
      {{"--physical", "1e200,2010,1020,2010,1000,2000,1020,2000"},
       1,
       "Error: Physical grid coordinates must be smaller than 1e103 in size\n"},
      {{"--display-grid", "20,20,-1,0"}, 1, "Invalid grid settings\n"},
      {{"--display-grid", "0,20,0,0"}, 1, "Invalid grid settings\n"},
      {{"--display-grid", "40000,20,0,0"}, 1, "Invalid grid settings\n"},
      {{"--north", "360"}, 1, "Invalid north angle\n"},
      {{"--north", "-1"}, 1, "Invalid north angle\n"},
      {{"--bounds", "5,5"}, 1, "Invalid display range\n"},
      {{"--bounds", "6,5"}, 1, "Invalid display range\n"},
      // A good value beside a bad one is not taken either.
      {{"--palette", "3", "--north", "400"}, 1, "Invalid north angle\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"view", "set", view};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(ReadBytes(view), before) << c.args[0] << " " << c.args[1];
  }
  for (const std::vector<std::string>& usage :
       std::vector<std::vector<std::string>>{{"--palette", "7"},
                                             {"--process", "0"},
                                             {"--magnification", "21"},
                                             {"--physical", "1,2,3"},
                                             {"--physical", "1000,2010,1020,2010,1000,2000,1020,x"},
                                             {"--bounds", "1"},
                                             {"--display-grid", "20.5,20,0,0"},
                                             {"--info-on-screen", "maybe"}}) {
    std::vector<std::string> args = {"view", "set", view};
    args.insert(args.end(), usage.begin(), usage.end());
    EXPECT_EQ(RunCli(args).code, 2) << usage[0] << " " << usage[1];
    EXPECT_EQ(ReadBytes(view), before) << usage[0] << " " << usage[1];
  }
}

TEST_F(CliExportTest, ViewSetStoresWhatTheDialogsStore) {
  // Opposite edges of 100 m and 101.9 m are accepted; an offset of 25 in squares of 20 is 5.
  auto r = RunCli({"view", "set", view, "--physical", "1000,2100,1100,2100,1000,2000,1101.9,2000", "--display-grid",
                   "20,10,25,3", "--bounds", "-1.5,2.25", "--palette", "5", "--process", "3", "--north", "90"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli({"view", "show", view});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Display grid: 20 x 10 cells, offset 5 x 3, shown"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Bounds: -1.50 to 2.25"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Auto recalc: no"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Palette: 5"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Process: 3"), std::string::npos) << r.out;
  const std::string file = ReadBytes(view);
  EXPECT_NE(file.find("PHYSICALGRID_ACTIVE"), std::string::npos);
  EXPECT_NE(file.find("1101.9"), std::string::npos);
  // Turning the physical grid off erases the coordinates.
  ASSERT_EQ(RunCli({"view", "set", view, "--physical", "off"}).code, 0);
  EXPECT_EQ(ReadBytes(view).find("1101.9"), std::string::npos);
  r = RunCli({"export", "world", view, Out("a.pgw")});
  EXPECT_EQ(r.err, std::string(kWorldNoLocationMessage) + "\n");
}

// A view whose cells are 20 x 640 pixels (magnification 20 at 32 readings a metre along x and one
// along y) 1600 rows high: a picture of over a million rows is refused before anything is drawn
// or written, and the command holds no more than its grid.
TEST_F(CliExportTest, APictureBeyondThePngLimitIsRefused) {
  const std::filesystem::path tall = p.Dir() / "TallView.svw";
  test::WriteBytes(tall, ReadBytes(std::filesystem::path(TERVALON_TEST_DATA) / "hostile" / "tall_view.svw"));
  const auto r = RunCli({"export", "png", tall.string(), Out("tall.png")}, 60);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Failed to output PNG file: " + Out("tall.png") +
                       ": the picture would be 840 x 1024362 pixels; a PNG file holds at most 1000000 a side\n");
  EXPECT_FALSE(std::filesystem::exists(Out("tall.png")));
}

std::string RunCapture(const std::string& cmd) {
  std::string out;
  FILE* f = ::popen(cmd.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  ::pclose(f);
  return out;
}

// The corner GDAL reports on a line such as "Upper Left  (    1000.000,    2010.000)".
bool Corner(const std::string& info, const std::string& name, double& e, double& n) {
  const size_t at = info.find(name);
  if (at == std::string::npos) return false;
  const size_t open = info.find('(', at);
  if (open == std::string::npos) return false;
  return std::sscanf(info.c_str() + open, "( %lf, %lf)", &e, &n) == 2;
}

// The real reader: a physical grid set on the demonstration survey's view, the PNG and its world
// file exported, and gdalinfo reporting the grid's corners for the picture's corners.
TEST(CliExportGdal, GdalinfoPlacesTheExportOnThePhysicalGrid) {
  if (!std::filesystem::exists("/usr/bin/gdalinfo")) GTEST_SKIP() << "gdalinfo (gdal-bin) is not installed";
  TempDir dir;
  ASSERT_EQ(RunCli({"demo", dir.path().string()}).code, 0);
  const std::string v = (dir.path() / "Demo_Survey" / "MagMapView.svw").string();
  // The demonstration view covers 60 x 40 m.
  const std::string corners = "431000,365040,431060,365040,431000,365000,431060,365000";
  auto r = RunCli({"view", "set", v, "--physical", corners});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string png = (dir.path() / "site.png").string();
  const std::string pgw = (dir.path() / "site.pgw").string();
  r = RunCli({"export", "png", v, png});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli({"export", "world", v, pgw});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string info = RunCapture("/usr/bin/gdalinfo " + test::ShellQuote(png) + " 2>&1");
  ASSERT_NE(info.find("Driver: PNG"), std::string::npos) << info;
  const struct {
    const char* name;
    double e, n;
  } want[] = {{"Upper Left", 431000, 365040},
              {"Upper Right", 431060, 365040},
              {"Lower Left", 431000, 365000},
              {"Lower Right", 431060, 365000}};
  for (const auto& w : want) {
    double e = 0, n = 0;
    ASSERT_TRUE(Corner(info, w.name, e, n)) << info;
    EXPECT_NEAR(e, w.e, 0.001) << w.name;
    EXPECT_NEAR(n, w.n, 0.001) << w.name;
  }
}

}  // namespace
}  // namespace tervalon
