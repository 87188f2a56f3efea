// tervalon-cli bscan import, show, set and export png of a B-scan, as a user runs them.
#include <gtest/gtest.h>

#include <string>

#include "core/gpr/bscan_file.h"
#include "exports/png_reader.h"
#include "gpr/segy_builder.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::RunCli;
using test::SegyBuilder;

// Each test gets its own temporary folder holding a new project, Survey, because gtest builds a
// fresh fixture for every test. The tests run one command through RunCli and check its exit code,
// its exact text and the files it leaves.
class BScanCli : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a project that was
  // not made.
  void SetUp() override {
    ASSERT_EQ(RunCli({"project", "new", dir.path().string(), "Survey"}).code, 0);
    project = (dir / "Survey" / "Survey.spr").string();
    sbs = (dir / "Survey" / "line07.sbs").string();
  }
  // The B-scan takes its name from the SEG-Y file, so importing line07.sgy creates the very file
  // that sbs names.
  void Import() {
    test::WriteBytes(dir / "line07.sgy", SegyBuilder::Int16(5, 16).Build());
    const auto r = RunCli({"bscan", "import", (dir / "line07.sgy").string(), project});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  test::TempDir dir;
  std::string project, sbs;
};

TEST_F(BScanCli, ImportShowsTheProfileAndRefusesASecondOne) {
  test::WriteBytes(dir / "line07.sgy", SegyBuilder::Int16(5, 16).Build());
  const auto r = RunCli({"bscan", "import", (dir / "line07.sgy").string(), project});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Created line07 (line07.sbs): 5 traces of 16 samples, format code 3, sample interval 100\n" + sbs + "\n");
  // The same file again: the name line07 is taken in the project, so the import ends with code 1.
  const auto again = RunCli({"bscan", "import", (dir / "line07.sgy").string(), project});
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.err, "Error: A File By That Name Already Exists: line07\n");
  const auto show = RunCli({"bscan", "show", sbs});
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_NE(show.out.find("Traces: 5\nSamples per trace: 16\nSamples: 0.00 to 55.00\n"), std::string::npos) << show.out;
  // An import stores no display defaults: the channel is still inactive with bounds 0 to 0.
  EXPECT_NE(show.out.find("Channel NORMAL: not active, Wiggle, Linear, White to Black, bounds 0 to 0\n"),
            std::string::npos);
}

TEST_F(BScanCli, RefusedSegyNamesTheFileAndTheCause) {
  SegyBuilder s = SegyBuilder::Int16(2, 4);
  // Only the format code is changed, and the message must name that code and the file without its
  // folder.
  s.format = 4;
  test::WriteBytes(dir / "fixed.sgy", s.Build());
  const auto r = RunCli({"bscan", "import", (dir / "fixed.sgy").string(), project});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Not a SEG-Y file this program reads: fixed.sgy: data sample format code 4\n");
  // A refused import must leave nothing behind in the project folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "Survey" / "fixed.sbs"));
}

TEST_F(BScanCli, SetFollowsTheDialogsRules) {
  Import();
  const auto red = RunCli({"bscan", "set", sbs, "--channel", "red", "--process", "agc", "--active", "y"});
  ASSERT_EQ(red.code, 0) << red.err;
  BScanFile doc;
  ASSERT_EQ(doc.Read(sbs), BScanReadResult::Ok);
  EXPECT_EQ(doc.display.channel_active, (std::array<int16_t, 4>{0, 1, 0, 0}));  // RED cleared NORMAL
  EXPECT_EQ(doc.display.process_type[kChannelRed], kProcessAgc);
  EXPECT_EQ(doc.display.palette_usage[kChannelRed], kUsageNonLinear);
  // The default AGC bounds lie evenly about zero, so this holds whatever range the samples give.
  EXPECT_EQ(doc.display.low_bound[kChannelRed], -doc.display.high_bound[kChannelRed]);
  // The bytes are kept so that a refused set can be shown to leave the file as it was.
  const std::string before = test::ReadBytes(sbs);
  const auto equal = RunCli({"bscan", "set", sbs, "--channel", "green", "--low", "7", "--high", "7"});
  EXPECT_EQ(equal.code, 1);
  EXPECT_EQ(equal.err, "Channel data incorrect: GREEN: low bound 7, high bound 7\n");
  EXPECT_EQ(test::ReadBytes(sbs), before);
  // An unknown channel, or a process type with no channel to apply it to, is a usage error with
  // code 2; bounds that cannot be accepted gave code 1.
  EXPECT_EQ(RunCli({"bscan", "set", sbs, "--channel", "yellow"}).code, 2);
  EXPECT_EQ(RunCli({"bscan", "set", sbs, "--process", "agc"}).code, 2);
}

TEST_F(BScanCli, ExportPngOfABScan) {
  Import();
  const auto out = (dir / "line07.png").string();
  const auto r = RunCli({"export", "png", sbs, out});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto png = test::ReadPng(out);
  ASSERT_TRUE(png);
  // One pixel per sample: the 5 traces are the columns and the 16 samples the rows.
  EXPECT_EQ(png->width, 5);
  EXPECT_EQ(png->height, 16);
  EXPECT_TRUE(png->interlaced);
}

TEST_F(BScanCli, DamagedFilesAreNamedWithTheCause) {
  test::WriteBytes(dir / "Survey" / "bad.sbs",
                   "<TERVALONGPRBSCAN>\r\n<BSCANDATA>\r\n<ASCANCOUNT>2</ASCANCOUNT>\r\n</BSCANDATA>\r\n"
                   "</TERVALONGPRBSCAN>\r\n");
  const auto r = RunCli({"bscan", "show", (dir / "Survey" / "bad.sbs").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error reading GPRBScan File: bad.sbs: line 4: ASCANCOUNT 2 but 0 traces\n");
  // A file with another root fails on its first line and gets the opening message, not the reading
  // one.
  test::WriteBytes(dir / "Survey" / "other.sbs", "<TERVALONMAP>\r\n</TERVALONMAP>\r\n");
  const auto o = RunCli({"bscan", "show", (dir / "Survey" / "other.sbs").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "Error Opening GPR BSCAN File: other.sbs: line 1: the first line is not <TERVALONGPRBSCAN>\n");
}

}  // namespace
}  // namespace tervalon
