// Building the false-colour picture of a channel file from the project's main views.
#include "core/gpr/channel_composite.h"

#include <gtest/gtest.h>

#include <string>

#include "core/gpr/channel_file.h"
#include "core/model/data_grid.h"
#include "gpr/channel_test_views.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::AddView;
using test::DefaultIndex;
using test::GreyOf;
using test::TempDir;
using test::ViewParams;
using test::ViewTestProject;

// Puts a grey level into bits 16 to 23 of a colour laid out as 0xRRGGBB, so a grey of 0x80 becomes
// 0x800000. As long as a grey fits in 8 bits, the results of R, G and B occupy separate bytes and
// the tests can join them with |.
constexpr uint32_t R(uint32_t g) {
  return g << 16;
}
constexpr uint32_t G(uint32_t g) {
  return g << 8;
}
constexpr uint32_t B(uint32_t g) {
  return g;
}

// Makes an active channel from a view name and the horizontal positions in metres. The vertical
// fields keep their defaults, so a test that needs them sets them on the result. A width of 0 sets
// no limit: the first test gets all 20 columns of its view that way.
ChannelData Channel(const std::string& view, int data_x = 0, int display_x = 0, int width_x = 0) {
  ChannelData c;
  c.filename = view;
  c.active = true;
  c.data_start_x = data_x;
  c.display_start_x = display_x;
  c.data_width_x = width_x;
  return c;
}

class ChannelCompositeTest : public ::testing::Test {
 protected:
  // Rebuilds into the fixture's own grid, which lives on between calls, so a test can check that
  // an unsuccessful rebuild left the earlier picture standing. The builder also writes its
  // findings (valid, sizes, ends, a cleared name) back into channels.
  CompositeResult Build(int invalid_index = 0) {
    return RebuildChannelComposite(p.project, channels, invalid_index, composite, p.prompter);
  }
  // Dereferences what PointAt returns without a check, so x and y have to lie inside the picture
  // last built.
  uint32_t Colour(int x, int y) const { return composite.PointAt(x, y)->colour; }
  int State(int x, int y) const { return composite.PointAt(x, y)->state; }

  // Has to stay above p: members are initialised in the order of declaration and p is built from
  // dir.path(). Destruction runs the other way, so the project goes before its directory.
  TempDir dir;
  ViewTestProject p{dir.path()};
  ChannelSet channels;
  DataGrid composite;
};

TEST_F(ChannelCompositeTest, RedChannelOfAGreyViewFillsTheRedComponentOnly) {
  AddView(p, "Mag");
  channels[kRedChannel] = Channel("Mag");
  // ASSERT rather than EXPECT, because the cell loops below dereference points that exist only if
  // the picture was built at this size.
  ASSERT_EQ(Build(), CompositeResult::Built);
  ASSERT_EQ(composite.Width(), 20);
  ASSERT_EQ(composite.Height(), 20);
  EXPECT_EQ(composite.read_per_h_unit_adj, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(State(x, y), kCellValid) << x << "," << y;
      ASSERT_EQ(Colour(x, y), R(GreyOf(DefaultIndex(x, y)))) << x << "," << y;
    }
  // The builder fills these fields in the caller's set. With no start offset and no width limit
  // the whole view is taken, hence used_width equals source_width and the ends equal the picture's
  // size.
  const ChannelData& c = channels[kRedChannel];
  EXPECT_TRUE(c.valid);
  EXPECT_EQ(c.source_width, 20);
  EXPECT_EQ(c.used_width, 20);
  EXPECT_EQ(c.end_x, 20);
  EXPECT_EQ(c.end_y, 20);
  EXPECT_TRUE(p.prompter.Entries().empty());
}

TEST_F(ChannelCompositeTest, GreenPlacedFurtherRightWidensThePicture) {
  AddView(p, "Mag");
  channels[kRedChannel] = Channel("Mag");
  // Starting at metre 5 leaves 20 - 5 = 15 columns of the view, and they are placed from column
  // 10.
  channels[kGreenChannel] = Channel("Mag", 5, 10);
  ASSERT_EQ(Build(), CompositeResult::Built);
  ASSERT_EQ(composite.Width(), 25);  // green ends at 10 + 15
  EXPECT_EQ(channels[kGreenChannel].end_x, 25);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 25; ++x) {
      // A cell is valid as soon as one channel covers it; a channel without a reading there adds 0
      // to its component.
      ASSERT_EQ(State(x, y), kCellValid) << x << "," << y;
      const uint32_t red = x < 20 ? R(GreyOf(DefaultIndex(x, y))) : 0;
      // Undoes the placement: subtract the display start, then add the data start. Column 12 shows
      // red from view column 12 and green from view column 12 - 10 + 5 = 7.
      const uint32_t green = x >= 10 ? G(GreyOf(DefaultIndex(x - 10 + 5, y))) : 0;
      ASSERT_EQ(Colour(x, y), red | green) << x << "," << y;
    }
  }
}

TEST_F(ChannelCompositeTest, LargestWidthTakesOnlyThatManyMetres) {
  AddView(p, "Mag");
  // From metre 5 there are 15 metres left, and the largest width of 4 cuts them short.
  channels[kBlueChannel] = Channel("Mag", 5, 0, 4);
  ASSERT_EQ(Build(), CompositeResult::Built);
  ASSERT_EQ(composite.Width(), 4);  // metres 5 to 8
  EXPECT_EQ(channels[kBlueChannel].used_width, 4);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Colour(x, 0), B(GreyOf(DefaultIndex(x + 5, 0))));
}

TEST_F(ChannelCompositeTest, ThreeViewsLandInTheirComponentsAndTheRestIsNoData) {
  AddView(p, "Res");
  // Readings go up in steps of 100 with one palette step each, so view column 7 has index 7. Index
  // depends on x alone here and on y alone in Gpr, which makes a mix-up of rows and columns
  // visible.
  AddView(p, "Mag", {.reading = [](int x, int) { return 100 * (x % 16); }});
  AddView(p, "Gpr", {.width = 10, .height = 10, .reading = [](int, int y) { return 100 * (15 - y); }});
  channels[kRedChannel] = Channel("Res", 0, 0, 10);
  channels[kGreenChannel] = Channel("Mag", 0, 5, 10);
  channels[kBlueChannel] = Channel("Gpr", 0, 20);
  ASSERT_EQ(Build(kNoDataBlack + 3), CompositeResult::Built);  // blue: red, green and blue are in use
  ASSERT_EQ(composite.Width(), 30);
  ASSERT_EQ(composite.Height(), 20);
  // Red covers x 0..9, green 5..14 (both all rows), blue 20..29 in rows 0..9.
  EXPECT_EQ(Colour(2, 3), R(GreyOf(DefaultIndex(2, 3))));
  // The overlap of red and green: green is placed from column 5, so picture column 7 is its column
  // 2, with index 2.
  EXPECT_EQ(Colour(7, 3), R(GreyOf(DefaultIndex(7, 3))) | G(GreyOf(2)));
  EXPECT_EQ(Colour(12, 19), G(GreyOf(7)));
  // Row 4 of Gpr reads 100 * (15 - 4) = 1100, which is index 11.
  EXPECT_EQ(Colour(25, 4), B(GreyOf(11)));
  // The gap between green and blue, the first column right of green in the last row, the first row
  // below blue, and the far corner. The state is checked as well as the colour, because a blue
  // reading of grey 255 would have the same colour as the no-data cells.
  for (const auto& [x, y] : {std::pair{17, 0}, {15, 19}, {25, 10}, {29, 19}}) {
    EXPECT_EQ(State(x, y), kCellInvalid) << x << "," << y;
    EXPECT_EQ(Colour(x, y), 0x0000FFu) << x << "," << y;
  }
}

TEST_F(ChannelCompositeTest, NoDataColours) {
  AddView(p, "Mag");
  channels[kRedChannel] = Channel("Mag", 0, 0, 5);
  channels[kGreenChannel] = Channel("Mag", 0, 10, 5);
  // Indices 0 to 4 are white, black, red, green and blue; 7 and -1 lie outside that range and come
  // out white. Index 2 builds although the red channel is active, so the builder does not refuse a
  // colour whose channel is in use; the command line does.
  for (const auto& [index, colour] : {std::pair{0, 0xFFFFFFu},
                                      {1, 0x000000u},
                                      {2, 0xFF0000u},
                                      {3, 0x00FF00u},
                                      {4, 0x0000FFu},
                                      {7, 0xFFFFFFu},
                                      {-1, 0xFFFFFFu}}) {
    ASSERT_EQ(Build(index), CompositeResult::Built);
    // Red covers columns 0 to 4 and green 10 to 14, so column 7 belongs to neither.
    EXPECT_EQ(Colour(7, 0), colour) << index;  // between the two channels
    EXPECT_EQ(State(7, 0), kCellInvalid);
  }
}

TEST_F(ChannelCompositeTest, InvalidAndEmptySourceCellsLeaveTheirCellsWithoutData) {
  AddView(p, "Mag", {.edit = [](DataGrid& g) {
            g.SetValue(3, 0, 0, kCellInvalid);
            g.SetValue(4, 0, 0, kCellEmpty);
          }});
  channels[kRedChannel] = Channel("Mag");
  ASSERT_EQ(Build(kNoDataBlack), CompositeResult::Built);
  EXPECT_EQ(State(3, 0), kCellInvalid);
  // An empty source cell is not carried over as kCellEmpty: in the composite it becomes invalid,
  // just like an invalid one.
  EXPECT_EQ(State(4, 0), kCellInvalid);
  EXPECT_EQ(Colour(3, 0), 0u);
  EXPECT_EQ(State(5, 0), kCellValid);
}

TEST_F(ChannelCompositeTest, ChannelsThatDoNotCountLeaveThePictureAsItWas) {
  AddView(p, "Mag");
  AddView(p, "Rgb", {.palette = 3});
  // A damaged view without a sampling (0 readings per metre) has no whole metre to give.
  AddView(p, "Unsampled", {.edit = [](DataGrid& g) { g.read_per_h_unit_adj = 0; }});
  channels[kRedChannel] = Channel("Mag");
  // A good picture has to exist first, so that the cases below can show it is still there after a
  // rebuild that finds nothing.
  ASSERT_EQ(Build(), CompositeResult::Built);
  const uint32_t before = Colour(2, 2);
  struct Case {
    const char* what;
    ChannelData channel;
  };
  ChannelData inactive = Channel("Mag");
  inactive.active = false;
  // The start of 20 is the boundary case: the view has columns 0 to 19, so exactly none remain.
  const Case cases[] = {
      {"palette 3", Channel("Rgb")},
      {"not in the project", Channel("Nothing")},
      {"start beyond the view", Channel("Mag", 20)},
      {"negative largest width", Channel("Mag", 0, 0, -3)},
      {"not active", inactive},
      {"no source", Channel("")},
      {"no sampling", Channel("Unsampled")},
  };
  for (const Case& c : cases) {
    // Clears the red channel of the first build too; if it stayed, the rebuild would succeed and
    // the case would prove nothing.
    channels = {};
    channels[kGreenChannel] = c.channel;
    EXPECT_EQ(Build(), CompositeResult::NothingValid) << c.what;
    EXPECT_FALSE(channels[kGreenChannel].valid) << c.what;
    EXPECT_EQ(composite.Width(), 20) << c.what;
    EXPECT_EQ(Colour(2, 2), before) << c.what;
    EXPECT_EQ(channels[kGreenChannel].filename, c.channel.filename) << c.what;  // kept: skipped, not failed
  }
  EXPECT_TRUE(p.prompter.Entries().empty());
  // A document just opened with nothing to show has no picture at all.
  DataGrid fresh;
  // Calls BuildChannelComposite on a separate grid that has never held a picture, so HasCells
  // tells whether the builder created cells before finding nothing to draw.
  channels = {};
  channels[kRedChannel] = Channel("Rgb");
  EXPECT_EQ(BuildChannelComposite(p.project, channels, 0, fresh, p.prompter), CompositeResult::NothingValid);
  EXPECT_FALSE(fresh.HasCells());
}

TEST_F(ChannelCompositeTest, ExtendedGreyscalesCount) {
  // Palettes 2 and 6 are accepted as sources like the default one. Each pass adds a view under its
  // own name, since both views go into the same project.
  for (int palette : {2, 6}) {
    AddView(p, "V" + std::to_string(palette), {.palette = palette});
    channels[kRedChannel] = Channel("V" + std::to_string(palette));
    EXPECT_EQ(Build(), CompositeResult::Built) << palette;
  }
  EXPECT_FALSE(IsGreyscalePalette(3));
  EXPECT_FALSE(IsGreyscalePalette(5));
}

TEST_F(ChannelCompositeTest, ASourceThatDoesNotOpenLosesItsName) {
  const auto path = AddView(p, "Mag");
  AddView(p, "Good");
  // Cuts the file off inside its grid section after the project has listed it. The view is
  // therefore still found by name, and the failure comes from reading it.
  test::WriteBytes(path, "<TERVALONMAINVIEW>\r\n<GRIDDATA>\r\n<GRIDWIDTH>2</GRIDWIDTH>\r\n");
  channels[kRedChannel] = Channel("Mag");
  channels[kGreenChannel] = Channel("Good");
  ASSERT_EQ(Build(), CompositeResult::Built);
  // Unlike a channel that is merely skipped, one whose view fails to open loses its file name. The
  // other channel is still drawn, so the result is Built even though the prompter has an error.
  EXPECT_EQ(channels[kRedChannel].filename, "");
  EXPECT_FALSE(channels[kRedChannel].valid);
  EXPECT_TRUE(channels[kGreenChannel].valid);
  ASSERT_EQ(p.prompter.Entries().size(), 1u);
  EXPECT_EQ(p.prompter.Last(), "Error reading View File");
  EXPECT_NE(p.prompter.LastDetail().find("Mag.svw"), std::string::npos) << p.prompter.LastDetail();
  // Looks at the red byte alone, because green has data in this cell.
  EXPECT_EQ(Colour(0, 0) & 0xFF0000u, 0u);  // no red
}

TEST_F(ChannelCompositeTest, CoarserSourceFillsSeveralCellsWithEachReading) {
  AddView(p, "Fine", {.width = 40, .height = 20, .rx = 2, .ry = 1});  // 20 x 20 m at 2 x 1 per metre
  AddView(p, "Coarse", {.width = 10, .height = 10, .rx = 1, .ry = 1});
  channels[kRedChannel] = Channel("Fine");
  // The finest source sets the sampling, here 2 readings per metre. Coarse has 8 metres left from
  // metre 2, so it spans 8 * 2 = 16 columns starting at 3 * 2 = 6, which makes 21 its last column.
  channels[kGreenChannel] = Channel("Coarse", 2, 3);  // metres 2..9 of Coarse placed from metre 3
  ASSERT_EQ(Build(), CompositeResult::Built);
  ASSERT_EQ(composite.Width(), 40);  // 20 m at d = 2
  ASSERT_EQ(composite.Height(), 20);
  EXPECT_EQ(composite.read_per_h_unit_adj, 2);
  // Composite column 6 + i (i = 0 .. 15) takes Coarse column 2 + i / 2.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Colour(6 + i, 4) & 0x00FF00u, G(GreyOf(DefaultIndex(2 + i / 2, 4)))) << i;
  EXPECT_EQ(Colour(22, 4) & 0x00FF00u, 0u);  // beyond its 8 metres
  EXPECT_EQ(Colour(5, 4) & 0x00FF00u, 0u);
  EXPECT_EQ(Colour(6, 10) & 0x00FF00u, 0u);  // below its 10 rows
}

TEST_F(ChannelCompositeTest, HostilePositionsAreRefusedOrClippedNeverAllocated) {
  AddView(p, "Mag");
  struct Case {
    const char* what;
    ChannelData channel;
    CompositeResult result;
  };
  ChannelData far_down = Channel("Mag");
  far_down.display_start_y = 2000000000;
  // The width is 32760 + 20; ChannelCompositeFits already refuses 32768 columns, however few rows
  // there are.
  ChannelData wide_apart = Channel("Mag", 0, 32760);  // 32780 cells across
  ChannelData spread = Channel("Mag", 0, 5000);
  // 5020 * 5020 is 25,200,400 cells, beyond the 4096 * 4096 = 16,777,216 that pass with no data at
  // all, and 400 cells of data do not raise the allowance far enough.
  spread.display_start_y = 5000;  // 5020 x 5020 cells for 400 of data
  // A negative data start asks for cells before the view's first column, so the span from the
  // start to the view's end is over two thousand million cells wide.
  ChannelData before_view = Channel("Mag", -2000000000);
  // Found by the fuzz target: cells before the view hold no data and count for nothing.
  ChannelData before_view_both_ways = Channel("Mag", -5000);
  before_view_both_ways.data_start_y = -5000;  // 5020 x 5020 cells for 400 of data
  ChannelData left_of_picture = Channel("Mag", 0, -10);
  // Written as a subtraction because 2147483648 does not fit in an int. The view ends 20 columns
  // further on, still far left of column 0, so nothing of it is visible and the result is
  // NothingValid rather than TooLarge.
  ChannelData huge_left = Channel("Mag", 0, -2147483647 - 1);
  const Case cases[] = {
      {"far down", far_down, CompositeResult::TooLarge},
      {"wide apart", wide_apart, CompositeResult::TooLarge},
      {"spread out", spread, CompositeResult::TooLarge},
      {"start long before the view", before_view, CompositeResult::TooLarge},
      {"start before the view across and down", before_view_both_ways, CompositeResult::TooLarge},
      {"partly left of the picture", left_of_picture, CompositeResult::Built},
      {"far left of the picture", huge_left, CompositeResult::NothingValid},
  };
  for (const Case& c : cases) {
    p.prompter.Clear();
    // Emptied for each case, so that a picture left by a case that built cannot be mistaken for
    // one made by a refused case. Clearing the prompter does the same for the message.
    composite.Clear();
    channels = {};
    channels[kRedChannel] = c.channel;
    EXPECT_EQ(Build(), c.result) << c.what;
    if (c.result == CompositeResult::TooLarge) {
      EXPECT_FALSE(composite.HasCells()) << c.what;
      EXPECT_EQ(p.prompter.Last(), kChannelTooLargeMessage) << c.what;
      EXPECT_NE(p.prompter.LastDetail().find(" cells"), std::string::npos) << c.what;
    }
  }
  // Ten metres left of the picture: the rest of the view, columns 10..19, is the picture.
  channels = {};
  channels[kRedChannel] = Channel("Mag", 0, -10);
  ASSERT_EQ(Build(), CompositeResult::Built);
  ASSERT_EQ(composite.Width(), 10);
  EXPECT_EQ(Colour(0, 0), R(GreyOf(DefaultIndex(10, 0))));
  // A view placed apart from another but within reach of their data is drawn.
  channels[kGreenChannel] = Channel("Mag", 0, 40);
  channels[kRedChannel] = Channel("Mag");
  EXPECT_EQ(Build(), CompositeResult::Built);
  EXPECT_EQ(composite.Width(), 60);
}

// Width, height and a third argument that raises the allowance. With 0 there, 4096 * 4096 passes
// and one more column fails; 8192 * 8192 = 67,108,864 passes with a quarter of that number. The
// last three show that a large third argument does not lift the width limit, that an empty size is
// refused, and that 400,000,000 cells are too many even below 1 << 30.
TEST(ChannelCompositeFitsTest, Limits) {
  EXPECT_TRUE(ChannelCompositeFits(4096, 4096, 0));
  EXPECT_FALSE(ChannelCompositeFits(4097, 4096, 0));
  EXPECT_TRUE(ChannelCompositeFits(8192, 8192, 16 << 20));
  EXPECT_FALSE(ChannelCompositeFits(32768, 10, 1 << 30));
  EXPECT_FALSE(ChannelCompositeFits(0, 10, 100));
  EXPECT_FALSE(ChannelCompositeFits(20000, 20000, 1 << 30));  // beyond the grid limits
}

}  // namespace
}  // namespace tervalon
