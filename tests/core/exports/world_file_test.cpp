// The world file of a view: the checks in their order, the orientation rules, twenty-decimal
// lines, and lines that put the picture's corners on the physical grid's corners.
#include "core/exports/world_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/display/view_grid_rules.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::TempDir;

struct EN {
  double e, n;
};

DisplaySettingsFields WithCorners(EN tl, EN tr, EN bl, EN br) {
  DisplaySettingsFields s;
  s.physical_grid_active = 1;
  s.top_left = {1, tl.n, tl.e};
  s.top_right = {1, tr.n, tr.e};
  s.bottom_left = {1, bl.n, bl.e};
  s.bottom_right = {1, br.n, br.e};
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// A number line: "0", or an optional "-", digits, "." and exactly twenty decimals.
bool HasTwentyDecimals(const std::string& line) {
  if (line == "0") return true;
  const size_t point = line.find('.');
  return point != std::string::npos && line.size() - point - 1 == 20 &&
         line.find_first_not_of("-0123456789.") == std::string::npos;
}

const DisplaySettingsFields kSquare = WithCorners({1000, 2000}, {1020, 2000}, {1000, 1980}, {1020, 1980});

// The 20 m square on a 200 x 200 picture: pixels of 0.1 m. The last two lines are the centre of
// the top-left pixel, half a pixel east and half a pixel south of the TL corner.
TEST(WorldFile, UprightSquareGivesTenthMetrePixels) {
  const std::vector<std::string> lines = Lines(WorldFileText(kSquare, {200, 200}));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "0.10000000000000000000");
  EXPECT_EQ(lines[1], "0");
  EXPECT_EQ(lines[2], "0");
  EXPECT_EQ(lines[3], "-0.10000000000000000000");
  const double want[] = {0.1, 0, 0, -0.1, 1000.05, 1999.95};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_TRUE(HasTwentyDecimals(lines[k])) << lines[k];
    EXPECT_NEAR(std::strtod(lines[k].c_str(), nullptr), want[k], 1e-9) << k;
  }
}

// Under a locale with a decimal comma the lines keep their points.
TEST(WorldFile, LinesIgnoreTheLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  if (!german.HasDecimalComma()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::string text = WorldFileText(kSquare, {200, 200});
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_EQ(Lines(text)[0], "0.10000000000000000000");
}

// Where the picture's corner pixels' outer corners land: the affine map of the six lines.
EN Place(const std::vector<std::string>& lines, double col, double row) {
  std::vector<double> v;
  for (const std::string& l : lines) v.push_back(std::strtod(l.c_str(), nullptr));
  // Pixel centre (0, 0) is at (C, F); a position in pixels from the top-left corner.
  return {v[4] + v[0] * (col - 0.5) + v[2] * (row - 0.5), v[5] + v[1] * (col - 0.5) + v[3] * (row - 0.5)};
}

// A grid turned 30 degrees clockwise and a picture that is not square: every corner of the picture
// lands on its corner of the physical grid.
TEST(WorldFile, SkewedGridPutsEveryPictureCornerOnItsGridCorner) {
  const double pi = std::acos(-1.0), t = 30 * pi / 180;
  const double w = 60, h = 40;  // metres
  const EN tl{5000, 9000};
  const EN tr{tl.e + w * std::cos(t), tl.n - w * std::sin(t)};
  const EN bl{tl.e - h * std::sin(t), tl.n - h * std::cos(t)};
  const EN br{tr.e - h * std::sin(t), tr.n - h * std::cos(t)};
  const DisplaySettingsFields s = WithCorners(tl, tr, bl, br);
  ASSERT_EQ(OrientationOf(s), GridOrientation::kSkewed);
  const Extent image{600, 400};
  const std::vector<std::string> lines = Lines(WorldFileText(s, image));
  ASSERT_EQ(lines.size(), 6u);
  const struct {
    double col, row;
    EN want;
  } corners[] = {{0, 0, tl}, {600, 0, tr}, {0, 400, bl}, {600, 400, br}};
  for (const auto& c : corners) {
    const EN got = Place(lines, c.col, c.row);
    EXPECT_NEAR(got.e, c.want.e, 1e-9) << c.col << "," << c.row;
    EXPECT_NEAR(got.n, c.want.n, 1e-9) << c.col << "," << c.row;
  }
  for (const std::string& l : lines) EXPECT_TRUE(HasTwentyDecimals(l)) << l;
}

TEST(WorldFile, OrientationRules) {
  const struct {
    const char* what;
    DisplaySettingsFields s;
    GridOrientation want;
  } cases[] = {
      {"upright", kSquare, GridOrientation::kUpright},
      {"turned 10 degrees clockwise", WithCorners({100, 200}, {119.7, 196.5}, {96.5, 180.3}, {116.2, 176.8}),
       GridOrientation::kSkewed},
      {"turned exactly 90 degrees", WithCorners({1000, 2000}, {1000, 1980}, {980, 2000}, {980, 1980}),
       GridOrientation::kOther},
      {"turned anticlockwise", WithCorners({100, 200}, {119.7, 203.5}, {103.5, 180.3}, {123.2, 183.8}),
       GridOrientation::kOther},
      {"upside down", WithCorners({1000, 1980}, {1020, 1980}, {1000, 2000}, {1020, 2000}), GridOrientation::kOther},
      {"mirrored", WithCorners({1020, 2000}, {1000, 2000}, {1020, 1980}, {1000, 1980}), GridOrientation::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(OrientationOf(c.s), c.want) << c.what;
}

TEST(WorldFile, ChecksInTheirOrder) {
  DisplaySettingsFields inactive = kSquare;
  inactive.physical_grid_active = 0;
  DisplaySettingsFields one_corner_unset = kSquare;
  one_corner_unset.bottom_right.valid = 0;
  DisplaySettingsFields info = kSquare;
  info.info_on_screen = 1;
  DisplaySettingsFields info_and_no_location = info;
  info_and_no_location.physical_grid_active = 0;
  DisplaySettingsFields turned = WithCorners({1000, 2000}, {1000, 1980}, {980, 2000}, {980, 1980});
  DisplaySettingsFields turned_with_info = turned;
  turned_with_info.info_on_screen = 1;
  const struct {
    const char* what;
    DisplaySettingsFields s;
    std::string_view message;
  } cases[] = {
      {"upright", kSquare, ""},
      {"inactive", inactive, kWorldNoLocationMessage},
      {"a corner without its valid flag", one_corner_unset, kWorldNoLocationMessage},
      {"info on screen", info, kWorldInfoOnScreenMessage},
      {"no location comes first", info_and_no_location, kWorldNoLocationMessage},
      {"turned 90 degrees", turned, kWorldOrientationMessage},
      {"info comes before the orientation", turned_with_info, kWorldInfoOnScreenMessage},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckWorldFile(c.s), c.message) << c.what;
}

TEST(WorldFile, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
  TempDir dir;
  std::string cause;
  EXPECT_FALSE(WriteWorldFile(dir.path() / "missing" / "v.pgw", kSquare, {200, 200}, &cause));
  EXPECT_FALSE(cause.empty());
  const std::filesystem::path out = dir.path() / "v.pgw";
  { std::ofstream(out) << "earlier"; }
  EXPECT_FALSE(WriteWorldFile(out, kSquare, {0, 200}, &cause));
  EXPECT_EQ(test::ReadBytes(out), "earlier");
  ASSERT_TRUE(WriteWorldFile(out, kSquare, {200, 200}, &cause)) << cause;
  EXPECT_EQ(test::ReadBytes(out), WorldFileText(kSquare, {200, 200}));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

// The dialog's field text: twenty decimals without trailing zeros.
TEST(WorldFile, CoordinateFieldTexts) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1000, "1000"}, {1000.5, "1000.5"}, {-20.25, "-20.25"}, {0.125, "0.125"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatCoordinateField(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tervalon
