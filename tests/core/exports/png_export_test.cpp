// PNG export of a view: size, pixels, interlacing and transparency read back with libpng; the
// rows streamed pass by pass give the same picture as the raster; failures leave nothing behind.
#include "core/exports/png_export.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/display/palette.h"
#include "core/model/data_grid.h"
#include "core/model/display_settings.h"
#include "core/model/safe_file_writer.h"
#include "exports/png_reader.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::PngImage;
using test::ReadPng;
using test::TempDir;

// A grid whose cell (x, y) has the colour 0x00XXYY10 (valid) unless listed as invalid; the colours
// are set as the display leaves them.
DataGrid ColouredGrid(int w, int h, int rx = 1, int ry = 1) {
  DataGrid g;
  EXPECT_TRUE(g.Allocate(w, h, rx, ry));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      g.SetValue(x, y, 100, kCellValid);
      g.PointAt(x, y)->colour = uint32_t(x * 20 + 5) << 16 | uint32_t(y * 20 + 5) << 8 | 0x10u;
    }
  g.colours_stale = 0;
  return g;
}

DisplaySettings Magnified(int cell_size) {
  DisplaySettings s;
  s.cell_size = static_cast<int16_t>(cell_size);
  return s;
}

size_t FilesIn(const std::filesystem::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

class PngExportTest : public ::testing::Test {
 protected:
  std::filesystem::path Out(const std::string& name = "view.png") const { return dir.path() / name; }
  std::optional<PngImage> Export(const DataGrid& g, const DisplaySettings& s, PngPicture picture = {},
                                 int units_per_mm = 4) {
    const ViewLayout layout(ShapeOf(g), s, ViewOptions{}, ScreenSurface(units_per_mm));
    std::string cause;
    EXPECT_TRUE(ExportViewPng(Out(), g, layout, picture, &cause)) << cause;
    return ReadPng(Out());
  }
  TempDir dir;
};

TEST_F(PngExportTest, CellsAtTheMagnificationInterlacedWithoutTransparency) {
  const DataGrid g = ColouredGrid(3, 2);
  const auto png = Export(g, Magnified(4));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 12);
  EXPECT_EQ(png->height, 8);
  EXPECT_TRUE(png->interlaced);
  EXPECT_FALSE(png->transparent);
  EXPECT_EQ(png->At(0, 0), g.PointAt(0, 0)->colour);
  EXPECT_EQ(png->At(3, 3), g.PointAt(0, 0)->colour);
  EXPECT_EQ(png->At(4, 0), g.PointAt(1, 0)->colour);
  EXPECT_EQ(png->At(5, 6), g.PointAt(1, 1)->colour);
  EXPECT_EQ(png->At(11, 7), g.PointAt(2, 1)->colour);
}

// 2 readings per metre along x and 1 along y at magnification 3: cells 3 wide and 6 high.
TEST_F(PngExportTest, CellAspectFollowsTheReadingsPerMetre) {
  const DataGrid g = ColouredGrid(4, 2, 2, 1);
  const auto png = Export(g, Magnified(3));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 12);
  EXPECT_EQ(png->height, 12);
  EXPECT_EQ(png->At(2, 5), g.PointAt(0, 0)->colour);
  EXPECT_EQ(png->At(3, 6), g.PointAt(1, 1)->colour);
}

TEST_F(PngExportTest, TransparentInvalidColourIsNotInterlaced) {
  DataGrid g = ColouredGrid(3, 3);
  DisplaySettings s = Magnified(2);
  s.invalid_colour = 3;  // blue (0, 0, 170)
  g.PointAt(1, 1)->state = kCellInvalid;
  g.PointAt(1, 1)->colour = InvalidColour(s);
  PngPicture picture;
  picture.invalid_transparent = true;
  picture.invalid_colour = InvalidColour(s);
  const auto png = Export(g, s, picture);
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->interlaced);
  ASSERT_TRUE(png->transparent);
  EXPECT_EQ(*png->transparent, 0x0000AAu);
  EXPECT_EQ(png->At(2, 2), 0x0000AAu);
  EXPECT_EQ(png->At(3, 3), 0x0000AAu);
  EXPECT_NE(png->At(0, 0), 0x0000AAu);
}

// Odd sizes, a display grid with gaps and a highlighted selection: the decoded interlaced picture,
// the decoded plain one and the raster's own rows are the same pixels.
TEST_F(PngExportTest, InterlacedPassesGiveTheRastersRows) {
  DataGrid g = ColouredGrid(11, 7, 1, 2);
  DisplaySettings s = Magnified(3);
  s.grid_active = 1;
  s.grid_x_width = 4;
  s.grid_y_width = 3;
  s.grid_x_offset = 1;
  const ViewLayout layout(ShapeOf(g), s, ViewOptions{}, ScreenSurface(4));
  PngPicture picture;
  picture.highlight = {2, 1, 5, 3};
  ASSERT_TRUE(ExportViewPng(Out("a.png"), g, layout, picture));
  picture.invalid_transparent = true;
  picture.invalid_colour = 0xFEFEFEu;  // no pixel has it
  ASSERT_TRUE(ExportViewPng(Out("b.png"), g, layout, picture));
  const auto a = ReadPng(Out("a.png"));
  const auto b = ReadPng(Out("b.png"));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->interlaced);
  EXPECT_FALSE(b->interlaced);
  const ViewRaster raster(g, layout, "", picture.highlight);
  ASSERT_EQ(a->width, raster.Width());
  ASSERT_EQ(a->height, raster.Height());
  std::vector<uint8_t> row(static_cast<size_t>(raster.Width()) * 3);
  for (int y = 0; y < raster.Height(); ++y) {
    raster.Row(y, row.data());
    for (int x = 0; x < raster.Width(); ++x) {
      const uint32_t want = uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
      ASSERT_EQ(a->At(x, y), want) << x << "," << y;
      ASSERT_EQ(b->At(x, y), want) << x << "," << y;
    }
  }
  // The leading gap of the display grid is white; the selected cells show their red only.
  EXPECT_EQ(a->At(0, 0), 0xFFFFFFu);
  const Rect lit = layout.CellBounds(3, 2);
  EXPECT_EQ(a->At(lit.left, lit.top), g.PointAt(3, 2)->colour & 0xFF0000u);
  const Rect plain = layout.CellBounds(7, 2);
  EXPECT_EQ(a->At(plain.left, plain.top), g.PointAt(7, 2)->colour);
}

TEST_F(PngExportTest, InformationOnScreenDrawsTheBlockBelowTheCells) {
  DataGrid g = ColouredGrid(20, 10);
  DisplaySettings s = Magnified(5);
  s.info_on_screen = 1;
  s.grid_x_width = 10;
  const int u = 4;
  PngPicture picture;
  picture.document_name = "Site";
  const auto png = Export(g, s, picture, u);
  ASSERT_TRUE(png);
  EXPECT_GE(png->width, 192 * u);  // at least 192 mm
  EXPECT_EQ(png->height, 10 * 5 + 50 * u);
  const int separator = png->height - 40 * u;
  EXPECT_EQ(png->At(0, separator), 0x000000u);
  EXPECT_EQ(png->At(png->width - 1, separator), 0x000000u);
  EXPECT_EQ(png->At(0, separator - 1), 0xFFFFFFu);
  // Swatch 0 of the colour bar, (110, 5) to (115, 10) mm: palette colour 0 of greyscale, black;
  // the last swatch white... and swatch 8 grey 136.
  EXPECT_EQ(png->At(112 * u, separator + 7 * u), 0x000000u);
  EXPECT_EQ(png->At(152 * u + 2, separator + 7 * u), 0x888888u);
  // Some text is drawn at the document line (x = 1 mm, y = 2 mm).
  bool inked = false;
  for (int y = separator + 2 * u; y < separator + 8 * u; ++y)
    for (int x = u; x < 40 * u; ++x) inked = inked || png->At(x, y) == 0x000000u;
  EXPECT_TRUE(inked);
}

TEST_F(PngExportTest, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
  const DataGrid g = ColouredGrid(3, 2);
  const ViewLayout layout(ShapeOf(g), Magnified(2), ViewOptions{}, ScreenSurface(4));
  std::string cause;
  EXPECT_FALSE(ExportViewPng(dir.path() / "no-such-folder" / "v.png", g, layout, {}, &cause));
  EXPECT_FALSE(cause.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));

  const std::filesystem::path locked = dir.path() / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  cause.clear();
  const bool written = ExportViewPng(locked / "v.png", g, layout, {}, &cause);
  ::chmod(locked.c_str(), 0700);
  if (::geteuid() != 0) {
    EXPECT_FALSE(written);
    EXPECT_FALSE(cause.empty());
    EXPECT_EQ(FilesIn(locked), 0u);
  }
}

// A disk that fills in the middle of the picture: the earlier file stays as it was and no
// temporary file is left.
TEST_F(PngExportTest, AWriteThatFailsHalfWayKeepsTheEarlierFile) {
  const std::filesystem::path out = Out();
  { std::ofstream(out) << "earlier picture"; }
  const int code = test::RunWithFileSizeLimit(64 * 1024, [&] {
    DataGrid g;
    if (!g.Allocate(400, 400, 1, 1)) return 3;
    uint32_t seed = 1;
    for (DataPoint& p : g.Cells()) {
      seed = seed * 1103515245u + 12345u;  // noise that does not compress
      p.state = kCellValid;
      p.colour = seed >> 8;
    }
    g.colours_stale = 0;
    const ViewLayout layout(ShapeOf(g), Magnified(1), ViewOptions{}, ScreenSurface(4));
    std::string cause;
    if (ExportViewPng(out, g, layout, {}, &cause)) return 1;
    return cause.empty() ? 2 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(test::ReadBytes(out), "earlier picture");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST_F(PngExportTest, PicturesBeyondThePngLimitOrWithoutPixelsAreRefused) {
  const std::filesystem::path out = Out();
  { std::ofstream(out) << "earlier picture"; }
  std::string cause;
  EXPECT_FALSE(WritePng(
      out, kMaxPngSide + 1, 1, [](int, uint8_t*) {}, {}, &cause));
  EXPECT_NE(cause.find("1000000"), std::string::npos) << cause;
  EXPECT_FALSE(WritePng(
      out, 0, 5, [](int, uint8_t*) {}, {}, &cause));
  const DataGrid empty;
  const ViewLayout layout(ShapeOf(empty), Magnified(2), ViewOptions{}, ScreenSurface(4));
  EXPECT_FALSE(ExportViewPng(out, empty, layout, {}, &cause));
  EXPECT_EQ(test::ReadBytes(out), "earlier picture");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// The document export recolours a grid whose colours are stale and takes the view's invalid colour.
TEST_F(PngExportTest, DocumentExportRecoloursAndMarksTheViewsInvalidColour) {
  DataGrid g;
  ASSERT_TRUE(g.Allocate(2, 1, 1, 1));
  g.SetValue(0, 0, 0, kCellValid);
  g.SetValue(1, 0, 0, kCellInvalid);
  DisplaySettings s = Magnified(1);
  s.low_value = 0;
  s.high_value = 1600;
  s.invalid_colour = 2;  // green (0, 170, 0)
  PngPicture picture;
  picture.invalid_transparent = true;
  std::string cause;
  ASSERT_TRUE(ExportViewPng(Out(), g, s, ViewOptions{}, 4, picture, &cause)) << cause;
  const auto png = ReadPng(Out());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->At(0, 0), 0x000000u);  // reading 0 on greyscale: black
  EXPECT_EQ(png->At(1, 0), 0x00AA00u);
  ASSERT_TRUE(png->transparent);
  EXPECT_EQ(*png->transparent, 0x00AA00u);
}

}  // namespace
}  // namespace tervalon
