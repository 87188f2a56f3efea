// The channel picture written out: its PNG at the magnification with the aspect of its sampling,
// the transparency rule with the no-data colour, its print plan; and the command line's channel
// commands over the same files.
#include "core/gpr/channel_picture.h"

#include <gtest/gtest.h>

#include "../exports/png_reader.h"
#include "core/gpr/channel_composite.h"
#include "core/gpr/channel_file.h"
#include "core/model/data_grid.h"
#include "gpr/channel_test_views.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::AddView;
using test::GreyOf;
using test::ReadPng;
using test::RunCli;
using test::TempDir;
using test::ViewTestProject;

class ChannelPictureTest : public ::testing::Test {
 protected:
  // Red: view "Fine" of 4 x 2 m at 2 x 1 readings per metre; green: "Coarse", 2 x 2 m, from metre 6.
  void SetUp() override {
    // At 2 x 1 readings per metre these 8 x 2 readings cover 4 x 2 metres, and the composite takes
    // over this finer sampling.
    AddView(p, "Fine", {.width = 8, .height = 2, .rx = 2, .ry = 1});
    AddView(p, "Coarse", {.width = 2, .height = 2});
    channels[kRedChannel].filename = "Fine";
    channels[kRedChannel].active = true;
    channels[kGreenChannel].filename = "Coarse";
    channels[kGreenChannel].active = true;
    // Metre 6 is column 12 at 2 readings per metre. Fine fills columns 0 to 7, Coarse 12 to 15,
    // and columns 8 to 11 between them show the no-data colour.
    channels[kGreenChannel].display_start_x = 6;
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
    // finished picture 16 cells wide.
    ASSERT_EQ(BuildChannelComposite(p.project, channels, kNoDataBlue, composite, p.prompter), CompositeResult::Built);
    ASSERT_EQ(composite.Width(), 16);  // 8 m at 2 readings per metre
  }
  TempDir dir;
  ViewTestProject p{dir.path()};
  ChannelSet channels;
  DataGrid composite;
};

TEST_F(ChannelPictureTest, PngAtTheMagnificationWithTheAspectOfTheSampling) {
  const auto out = dir / "c.png";
  std::string cause;
  // The magnification of 3 is the width of a cell in pixels. A cell spans half a metre across but
  // a whole metre down, so its height is doubled to 6 to keep the proportions on the ground.
  ASSERT_TRUE(ExportChannelPng(out, composite, 3, kNoDataBlue, false, "Chan", &cause)) << cause;
  const auto png = ReadPng(out);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 16 * 3);  // 2 x 1 readings per metre: cells 3 wide and 6 high
  EXPECT_EQ(png->height, 2 * 6);
  EXPECT_TRUE(png->interlaced);
  EXPECT_FALSE(png->transparent);
  // Pixel (15, 6) divided by the cell size of 3 x 6 is cell (5, 1), which is also reading (5, 1)
  // of Fine.
  EXPECT_EQ(png->At(3 * 5, 6), GreyOf(test::DefaultIndex(5, 1)) << 16);
  EXPECT_EQ(png->At(3 * 9, 0), 0x0000FFu);                                   // between the channels: blue
  // Pixel 3 * 12 + 2 = 38 is the last one of column 12 and 39 the first of column 13; both columns
  // show the same Coarse reading.
  EXPECT_EQ(png->At(3 * 12 + 2, 0), GreyOf(test::DefaultIndex(0, 0)) << 8);  // Coarse cell 0 fills two columns
  EXPECT_EQ(png->At(3 * 13, 0), GreyOf(test::DefaultIndex(0, 0)) << 8);

  // Writes over the same path, now with transparency. The no-data blue becomes the transparent
  // colour, and the image is no longer interlaced.
  ASSERT_TRUE(ExportChannelPng(out, composite, 1, kNoDataBlue, true, "Chan", &cause)) << cause;
  const auto transparent = ReadPng(out);
  ASSERT_TRUE(transparent);
  EXPECT_FALSE(transparent->interlaced);
  ASSERT_TRUE(transparent->transparent);
  EXPECT_EQ(*transparent->transparent, 0x0000FFu);

  DataGrid none;
  // A grid without cells is refused, and no empty or partial file may remain.
  EXPECT_FALSE(ExportChannelPng(dir / "none.png", none, 3, 0, false, "Chan", &cause));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST_F(ChannelPictureTest, PrintPlanIgnoresTheInformationBlockAndTicks) {
  // The page in printer dots, then in millimetres, then the resolution. An inch is 25.4 mm, so
  // whole-number arithmetic gives 210 * 600 * 10 / 254 = 4960 dots across.
  const PrinterPage a4{210 * 600 * 10 / 254, 297 * 600 * 10 / 254, 210, 297, 600, 600};
  PrintSettings s;
  s.scale = PrintScale::kMm;
  // The picture leaves just 2 mm of the 210 mm page width. If the information block or the ticks
  // switched on below took any noticeable room across, the scale could no longer be kept.
  s.mm = 13;  // 16 cells of 13 mm: 208 mm
  s.print_info = true;
  s.distance_ticks = true;
  PrintPlan plan = PlanChannelPrint(composite, 3, s, a4);
  EXPECT_FALSE(plan.fitted);
  // 13 mm comes out as 130, so the plan counts in tenths of a millimetre.
  EXPECT_EQ(plan.cell_size, 130);
  s.mm = 14;  // 224 mm
  plan = PlanChannelPrint(composite, 3, s, a4);
  // 224 mm does not fit on 210 mm, so the plan gives up the requested scale and falls back to the
  // largest that fits.
  EXPECT_TRUE(plan.fitted);
  EXPECT_EQ(plan.scale, PrintScale::kMax);
}

TEST(ChannelCliTest, NewShowAndExport) {
  TempDir dir;
  ViewTestProject p(dir.path());
  AddView(p, "Res");
  // Palette 4 gives no grey levels to use, so the blue channel is stored with its name but
  // contributes nothing; the show command reports that further down.
  AddView(p, "Rgb", {.palette = 4});
  const std::string spr = p.project.Path().string();
  // The six numbers after the view are data start, display start and largest size, each as x,y.
  // Green takes 20 - 5 = 15 columns placed from 10, which gives the picture its width of 25.
  auto r = RunCli({"channel", "new", spr, "Chan", "--red", "Res", "--green", "Res,5,0,10,0,0,0", "--blue", "Rgb",
                   "--invalid", "black", "--cell-size", "5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, (p.Dir() / "Chan.sch").string() + "\nPicture: 25 x 20 cells at 1 x 1 readings per metre\n");
  // Reads the file from disk rather than trusting the command's output, to see that the options
  // reached the right fields.
  ChannelFile f;
  ASSERT_EQ(f.Read(p.Dir() / "Chan.sch"), ChannelReadResult::Ok);
  EXPECT_EQ(f.cell_size, 5);
  EXPECT_EQ(f.invalid_index, kNoDataBlack);
  EXPECT_EQ(f.channels[kGreenChannel].data_start_x, 5);
  EXPECT_EQ(f.channels[kGreenChannel].display_start_x, 10);

  r = RunCli({"channel", "show", (p.Dir() / "Chan.sch").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Green: Res, from 5,0 m of the view to 10,0 m, largest 0 x 0 m; view 20 x 20 m, taken 15 x "
                       "20 m\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Blue: Rgb, from 0,0 m of the view to 0,0 m, largest 0 x 0 m; gives nothing\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("No data: Black\n"), std::string::npos) << r.out;

  const auto png = dir / "chan.png";
  // At equal sampling both ways a cell is 2 x 2 pixels, so 25 x 20 cells make 50 x 40.
  r = RunCli({"export", "png", "--magnification", "2", (p.Dir() / "Chan.sch").string(), png.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto image = ReadPng(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 50);
  EXPECT_EQ(image->height, 40);

  struct Refusal {
    std::vector<std::string> args;
    int code;
    std::string err;  // part of standard error
  };
  // Arguments the command cannot accept, such as a list of the wrong length or a value out of
  // range, end with code 2. A negative position and a view the project does not have end with 1.
  const Refusal refusals[] = {
      {{"--red", "Res", "--invalid", "red"}, 2, "the red channel is in use"},
      {{"--red", "Res,1,2,3"}, 2, "--red takes VIEW or VIEW,SX,SY,DX,DY,W,H"},
      {{"--red", "Res,0,0,-1,0,0,0"}, 1, "Invalid negative value"},
      {{"--red", "Nothing"}, 1, "Nothing is no main view of the project"},
      {{"--invalid", "purple"}, 2, "--invalid takes white"},
      {{"--cell-size", "21"}, 2, "--cell-size takes 1 to 20"},
  };
  for (const Refusal& c : refusals) {
    std::vector<std::string> args = {"channel", "new", spr, "Other"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = RunCli(args);
    EXPECT_EQ(r.code, c.code) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // The name Other is used for each refusal, so a file left behind by one of them would be
    // noticed here.
    EXPECT_FALSE(std::filesystem::exists(p.Dir() / "Other.sch")) << c.err;
  }
  r = RunCli({"channel", "new", spr, "Chan"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error: A File By That Name Already Exists\n");

  test::WriteBytes(p.Dir() / "Bad.sch", "<TERVALONCHANNEL>\r\n</CHANNELDATAR>\r\n");
  r = RunCli({"channel", "show", (p.Dir() / "Bad.sch").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error reading Channel File: Bad.sch: line 2: </CHANNELDATAR> outside its section\n");
}

}  // namespace
}  // namespace tervalon
