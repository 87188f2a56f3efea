// The rules of the "Channel Settings" dialog.
#include "core/gpr/channel_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpr/channel_test_views.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::TempDir;
using test::ViewTestProject;

// "<NONE>" takes row 0, so the first main view is row 1. Grid1 is added between Zeta and Alpha to
// show that a document of another type is left out without leaving a gap, which makes Alpha row 2.
// A name that is empty or not in the list falls back to row 0.
TEST(ChannelSettingsTest, SourceListHoldsTheMainViewsInProjectOrder) {
  TempDir dir;
  ViewTestProject p(dir.path());
  test::AddView(p, "Zeta");
  p.AddGrid("Grid1", test::GridOf(1));
  test::AddView(p, "Alpha");
  const std::vector<std::string> choices = ChannelSourceChoices(p.project);
  EXPECT_EQ(choices, (std::vector<std::string>{"<NONE>", "Zeta", "Alpha"}));
  ChannelData c;
  EXPECT_EQ(InitialSourceChoice(choices, c), 0);
  c.filename = "Alpha";
  EXPECT_EQ(InitialSourceChoice(choices, c), 2);
  c.filename = "Grid1";  // not a main view
  EXPECT_EQ(InitialSourceChoice(choices, c), 0);
  // Row 0 is "<NONE>", so choosing it leaves the channel inactive, while a row that names a view
  // makes it active.
  EXPECT_FALSE(ActiveAfterChoice(0));
  EXPECT_TRUE(ActiveAfterChoice(1));
}

TEST(ChannelSettingsTest, NoDataListLeavesOutTheColoursOfActiveChannels) {
  using Texts = std::vector<std::string_view>;
  struct Case {
    std::array<bool, kChannelCount> active;
    int stored;
    Texts texts;
    // The index in the full list of five colours (White 0 to Blue 4), which differs from the row
    // once a colour is left out: with green taken, Blue keeps index 4 but stands in row 3.
    int kept;
    int row;
  };
  const Case cases[] = {
      {{false, false, false}, 3, {"White", "Black", "Red", "Green", "Blue"}, 3, 3},
      {{false, true, false}, 3, {"White", "Black", "Red", "Blue"}, 0, 0},  // green taken: White
      {{false, true, false}, 4, {"White", "Black", "Red", "Blue"}, 4, 3},
      {{true, true, true}, 1, {"White", "Black"}, 1, 1},
      {{true, false, true}, 2, {"White", "Black", "Green"}, 0, 0},
      {{false, false, false}, 7, {"White", "Black", "Red", "Green", "Blue"}, 0, 0},
      {{false, false, false}, -1, {"White", "Black", "Red", "Green", "Blue"}, 0, 0},
  };
  for (const Case& c : cases) {
    const NoDataList list = NoDataColourList(c.active, c.stored);
    EXPECT_EQ(list.texts, c.texts) << c.stored;
    EXPECT_EQ(list.stored, c.kept) << c.stored;
    EXPECT_EQ(list.selected, c.row) << c.stored;
  }
  // The text leads back to the index in the full list, whatever the shortened list shows; an
  // unknown text gives 0, White.
  EXPECT_EQ(NoDataIndexOfText("Blue"), 4);
  EXPECT_EQ(NoDataIndexOfText("Black"), 1);
  EXPECT_EQ(NoDataIndexOfText("Purple"), 0);
}

TEST(ChannelSettingsTest, NegativeNumbersAreRefused) {
  ChannelSet channels;
  EXPECT_EQ(CheckChannelNumbers(channels), "");
  int32_t ChannelData::*fields[] = {&ChannelData::data_start_x,    &ChannelData::data_start_y,
                                    &ChannelData::display_start_x, &ChannelData::display_start_y,
                                    &ChannelData::data_width_x,    &ChannelData::data_width_y};
  for (int c = 0; c < kChannelCount; ++c)
    for (auto field : fields) {
      // A new set for each pass keeps exactly one number negative, so no field can hide behind
      // another that was refused first.
      ChannelSet s;
      s[c].*field = -1;
      EXPECT_EQ(CheckChannelNumbers(s), "Invalid negative value") << c;
    }
}

}  // namespace
}  // namespace tervalon
