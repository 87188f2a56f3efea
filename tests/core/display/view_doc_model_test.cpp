// The main view without a window: defaults, name proposals, the signed-data default, creation
// from each kind of source, and the .svw file.
#include "core/display/view_doc_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "core/model/grid_limits.h"
#include "core/model/tag_file.h"
#include "core/platform/clock.h"
#include "display/view_test_project.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::GridOf;
using test::MakeMap;
using test::ReadBytes;
using test::TempDir;
using test::TestValue;
using test::ViewTestProject;
using test::WithEdit;
using test::WithOrder;
using test::WriteBytes;

// The default display grid of a view is the grid size times the readings per unit: 30 * 4 = 120
// across and 20 * 2 = 40 down. Later tests rely on these two products.
OptionsBlock ProjectOptions() {
  OptionsBlock o;
  o.default_display.cell_size = 7;
  o.invalid_colour = 3;
  o.instruments[kManualEntry].default_grid_width = 30;
  o.instruments[kManualEntry].default_grid_height = 20;
  o.instruments[kManualEntry].read_per_h_unit = 4;
  o.instruments[kManualEntry].read_per_v_unit = 2;
  return o;
}

// Sizes are compared first because the loops run over the size of a and read both grids. States
// and values must match; colours are not compared.
bool SameGrid(const DataGrid& a, const DataGrid& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.read_per_h_unit != b.read_per_h_unit ||
      a.read_per_v_unit != b.read_per_v_unit || a.read_per_h_unit_adj != b.read_per_h_unit_adj ||
      a.read_per_v_unit_adj != b.read_per_v_unit_adj)
    return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetValue(x, y) != b.GetValue(x, y)) return false;
  return true;
}

// The order of the members matters: the project is built inside the temporary directory, so dir
// has to come first and is destroyed after it. Each test gets its own directory, project and
// clock.
class ViewDocModelTest : public ::testing::Test {
 protected:
  TempDir dir;
  ViewTestProject p{dir.path(), ProjectOptions()};
  SettableClock clock{1000};
};

TEST_F(ViewDocModelTest, NewViewDefaultsComeFromTheProject) {
  DisplaySettings s;
  ApplyNewViewDefaults(p.project, s);
  EXPECT_EQ(s.cell_size, 7);
  EXPECT_EQ(s.invalid_colour, 3);
  EXPECT_EQ(s.grid_x_width, 120);
  EXPECT_EQ(s.grid_y_width, 40);
  EXPECT_EQ(s.auto_recalc, 1);
}

TEST_F(ViewDocModelTest, ProposalsCountFromTwoPastTakenNames) {
  p.AddGrid("S", GridOf(1));
  EXPECT_EQ(ProposeViewName(p.project, "S"), "SView");
  MainViewFile v;
  // The four null arguments are the clipboard, an open grid, that grid's order and an open map.
  // With all of them null the source is read from its file.
  ASSERT_EQ(CreateMainViewFromSource(p.project, "S", "SView", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  // Asking for a proposal reserves nothing; it is the view created above that makes the name
  // taken. Numbering starts at 2, so no view is ever proposed with a 1.
  EXPECT_EQ(ProposeViewName(p.project, "S"), "SView2");
  ASSERT_EQ(CreateMainViewFromSource(p.project, "S", "SView2", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  EXPECT_EQ(ProposeViewName(p.project, "S"), "SView3");
  // The source name clip stands for the clipboard and has a fixed base name instead of the source
  // name plus View.
  EXPECT_EQ(ProposeViewName(p.project, "clip"), "ClipboardView");
  // Neither of these two sources is in the project, so a proposal is formed from the name alone
  // and does not need a listed document.
  EXPECT_EQ(ProposeViewName(p.project, "Pro"), "ProView");
  EXPECT_EQ(ProposeViewName(p.project, "P"), "PView");
}

TEST_F(ViewDocModelTest, ProposalAvoidsUnlistedViewFiles) {
  // The file is on disk but has no entry in the project. Its content does not matter: the name has
  // to be avoided so that a new view does not land on an existing file.
  WriteBytes(p.project.DocumentPath("GView", kMainView), "not a view");
  EXPECT_EQ(ProposeViewName(p.project, "G"), "GView2");
}

TEST(ViewProposal, AvoidsTheProjectName) {
  TempDir dir;
  ViewTestProject p(dir.path(), OptionsBlock(), "SView");
  EXPECT_EQ(ProposeViewName(p.project, "S"), "SView2");
  MainViewFile v;
  // Saving applies the same rule as proposing, so a caller that ignores the proposal is still
  // refused the project's name.
  EXPECT_EQ(SaveNewMainView(p.project, "SView", v), ViewResult::NameTaken);
}

TEST_F(ViewDocModelTest, ProposalOfALongSourceKeepsToThirtyCharacters) {
  const std::string source(28, 'a');
  const std::string first = ProposeViewName(p.project, source);
  // 28 characters plus View would be 32, so the source is cut to 26 to reach exactly 30.
  EXPECT_EQ(first, std::string(26, 'a') + "View");
  // Only an entry is added and no file is written, which shows that a listed name counts as taken
  // by itself. The added digit then costs the source one more character: 25 + 5 = 30.
  p.project.AddEntry(kMainView, first, p.project.DocumentPath(first, kMainView), "", 0, 0, 0, 0);
  EXPECT_EQ(ProposeViewName(p.project, source), std::string(25, 'a') + "View2");
}

TEST(SignedDataDefault, OnlyValidNegativeReadingsCount) {
  struct Case {
    int32_t value;
    int32_t state;
    int32_t reverse_before;
    bool applied;
  };
  const Case cases[] = {
      {-1, kCellValid, 0, true}, {-1, kCellValid, 1, true},   {-500, kCellInvalid, 0, false},
      {0, kCellValid, 0, false}, {250, kCellValid, 0, false},
  };
  for (const Case& c : cases) {
    DataGrid g;
    ASSERT_TRUE(g.Allocate(3, 2));
    g.SetValue(0, 0, 40, kCellValid);
    // The value under test goes into the last cell of the 3 x 2 grid, so a scan that stops early
    // would miss it. The 40 in the first cell is an ordinary positive reading.
    g.SetValue(2, 1, c.value, c.state);
    DisplaySettings s;
    s.reverse_display = c.reverse_before;
    s.low_value = 11;
    s.high_value = 99;
    // Kept to show that a refused default leaves every field as it was, including the limits 11
    // and 99.
    const DisplaySettings before = s;
    EXPECT_EQ(ApplySignedDataDefault(g, s), c.applied) << c.value;
    if (c.applied) {
      EXPECT_EQ(s.low_value, -200);
      EXPECT_EQ(s.high_value, 200);
      EXPECT_EQ(s.centre_on_zero, 1);
      EXPECT_EQ(s.auto_recalc, 0);
      // The flag is toggled, not set: a display that was already reversed goes back to normal.
      EXPECT_EQ(s.reverse_display, c.reverse_before ? 0 : 1);
    } else {
      EXPECT_TRUE(s.SameFields(before));
    }
  }
}

TEST_F(ViewDocModelTest, ViewOfAGridFileCopiesGridOrderAndSizeAndIsListed) {
  DataOrder o;
  o.set = 1;
  o.start_point = kStartBottomLeft;
  p.AddGrid("G1", WithOrder(GridOf(1, 6, 5, 2, 1), o));
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "G1", "G1View", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  EXPECT_TRUE(SameGrid(v.grid, ViewTestProject::MakeGrid(GridOf(1, 6, 5, 2, 1))));
  EXPECT_EQ(v.order, o);
  // The display grid takes the size of the source, 6 x 5, in place of the project's 120 x 40,
  // while the cell size of 7 still comes from the project.
  EXPECT_EQ(v.settings.grid_x_width, 6);
  EXPECT_EQ(v.settings.grid_y_width, 5);
  EXPECT_EQ(v.settings.cell_size, 7);
  EXPECT_EQ(v.settings.auto_recalc, 1);  // no negative reading
  const DocList* e = p.project.FindEntry("G1View");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kMainView);
  // A view made from G1 does not name it as parent, and its entry records no grid size or readings
  // per unit.
  EXPECT_EQ(e->parent, "");
  EXPECT_EQ(e->path, p.project.DocumentPath("G1View", kMainView));
  EXPECT_EQ(e->grid_width, 0);
  EXPECT_EQ(e->read_per_h_unit, 0);

  // Reading the file back proves that creation saved the same grid, order and settings that it
  // handed to the caller.
  MainViewFile read;
  ASSERT_EQ(read.Read(e->path, p.project.Options()), MainViewReadResult::Ok);
  EXPECT_EQ(read.name, "G1View");
  EXPECT_TRUE(SameGrid(read.grid, v.grid));
  EXPECT_EQ(read.order, o);
  EXPECT_TRUE(read.settings.SameFields(v.settings));
}

TEST_F(ViewDocModelTest, AnOpenGridIsUsedInsteadOfItsFile) {
  p.AddGrid("G1", GridOf(1));
  // The open grid is 5 x 2 where the file holds 4 x 3, and its negative reading is not in the
  // file, so size and settings both show which one was used.
  DataGrid open = ViewTestProject::MakeGrid(GridOf(2, 5, 2, 1, 1));
  open.SetValue(4, 1, -30, kCellValid);
  DataOrder open_order;
  open_order.set = 1;
  open_order.horizontal = 0;
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "G1", "V", nullptr, &open, &open_order, nullptr, clock, v),
            ViewResult::Ok);
  EXPECT_TRUE(SameGrid(v.grid, open));
  EXPECT_EQ(v.order, open_order);
  EXPECT_EQ(v.settings.grid_x_width, 5);
  // The negative reading gives the signed display.
  EXPECT_EQ(v.settings.low_value, -200);
  EXPECT_EQ(v.settings.high_value, 200);
  EXPECT_EQ(v.settings.reverse_display, 1);
  EXPECT_EQ(v.settings.centre_on_zero, 1);
  EXPECT_EQ(v.settings.auto_recalc, 0);
}

TEST_F(ViewDocModelTest, ViewOfAMapFileIsComposedWithItsOutputs) {
  DataOrder o;
  o.set = 1;
  o.bi_directional = 1;
  p.AddGrid("A", WithOrder(GridOf(1), o));
  p.AddGrid("B", GridOf(2));
  p.AddMap("M", MakeMap(3, 2, {{0, 0, "A"}, {2, 1, "B"}}));
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "M", "MView", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  // Three map columns of 4 cells and two rows of 3 give 12 x 6.
  EXPECT_EQ(v.grid.Width(), 12);
  EXPECT_EQ(v.grid.Height(), 6);
  // Column 9 is the second column of map column 2, and row 4 the second row of map row 1, so the
  // reading is the one at (1, 1) of grid B.
  EXPECT_EQ(v.grid.GetValue(9, 4), (CellValue{kCellValid, TestValue(2, 1, 1)}));
  // Column 5 falls in map cell (1, 0), where no grid is placed.
  EXPECT_EQ(v.grid.GetValue(5, 0).state, kCellEmpty);
  // The display grid is the size of one placed grid, 4 x 3, not of the whole composition.
  EXPECT_EQ(v.settings.grid_x_width, 4);
  EXPECT_EQ(v.settings.grid_y_width, 3);
  // Grid A is the one given an order, and the view takes it over.
  EXPECT_EQ(v.order, o);
}

TEST_F(ViewDocModelTest, AnOpenMapIsComposedInMemoryAndKeepsItsCache) {
  p.AddGrid("A", GridOf(1));
  p.AddMap("M", MakeMap(1, 1, {}));  // the file's map is empty; the open one is not
  MapGrid open = MakeMap(2, 1, {{1, 0, "A"}});
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "M", "MView", nullptr, nullptr, nullptr, &open, clock, v),
            ViewResult::Ok);
  EXPECT_EQ(v.grid.Width(), 4);
  // The composition is kept in the caller's map, which is why the map is passed by pointer and can
  // serve a second view.
  EXPECT_TRUE(open.IsComposed());
  // A second view from the cache still takes the display grid of the composition.
  MainViewFile w;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "M", "MView2", nullptr, nullptr, nullptr, &open, clock, w),
            ViewResult::Ok);
  EXPECT_EQ(w.settings.grid_x_width, 4);
  EXPECT_EQ(w.settings.grid_y_width, 3);
}

TEST_F(ViewDocModelTest, MapWithoutUsableCellsGivesAViewWithoutCells) {
  // No grid called Gone exists, so nothing can be composed. That is not a failure: the view is
  // created without cells and its file can be read again.
  p.AddMap("M", MakeMap(2, 2, {{0, 0, "Gone"}}));
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "M", "MView", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  EXPECT_FALSE(v.grid.HasCells());
  MainViewFile read;
  ASSERT_EQ(read.Read(p.project.DocumentPath("MView", kMainView), p.project.Options()), MainViewReadResult::Ok);
  EXPECT_FALSE(read.grid.HasCells());
}

TEST_F(ViewDocModelTest, ClipboardViewTakesAllThreeRecordsAndNoSignedDefault) {
  ViewClipboard clip;
  clip.grid = ViewTestProject::MakeGrid(GridOf(3, 2, 2, 1, 1));
  // A view of a grid with this reading would get the signed display. From the clipboard the
  // settings must come through untouched, so the limits stay at -50 and 70.
  clip.grid.SetValue(0, 0, -900, kCellValid);
  clip.settings.palette = 5;
  clip.settings.low_value = -50;
  clip.settings.high_value = 70;
  clip.order.set = 1;
  clip.order.sensors = 2;
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "clip", "ClipboardView", &clip, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  EXPECT_TRUE(SameGrid(v.grid, clip.grid));
  EXPECT_TRUE(v.settings.SameFields(clip.settings));
  EXPECT_EQ(v.order, clip.order);
  // The clipboard source without a clipboard is refused with its own result and is not looked up
  // as a document.
  EXPECT_EQ(CreateMainViewFromSource(p.project, "clip", "Other", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::NoClipboard);
}

TEST_F(ViewDocModelTest, FailuresCreateNothing) {
  p.AddGrid("G1", GridOf(1));
  p.AddMap("M", MakeMap(1, 1, {}));
  MainViewFile v;
  ASSERT_EQ(CreateMainViewFromSource(p.project, "G1", "Taken", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::Ok);
  struct Case {
    const char* source;
    const char* name;
    ViewResult result;
  };
  // Names are shared by all kinds of document and by the project itself, so the grid G1 and the
  // project Proj block a view as much as the view Taken does. A view cannot be the source of
  // another view.
  const Case cases[] = {
      {"Nope", "V1", ViewResult::NoSuchDocument}, {"Taken", "V2", ViewResult::WrongSourceType},
      {"G1", "Taken", ViewResult::NameTaken},     {"G1", "Proj", ViewResult::NameTaken},
      {"G1", "G1", ViewResult::NameTaken},        {"G1", "bad name", ViewResult::InvalidName},
      {"G1", "", ViewResult::EmptyName},
  };
  // Counted after the setup, so a failed creation that still added an entry would show up below.
  const size_t docs = p.project.Documents().size();
  for (const Case& c : cases) {
    EXPECT_EQ(CreateMainViewFromSource(p.project, c.source, c.name, nullptr, nullptr, nullptr, nullptr, clock, v),
              c.result)
        << c.source << " " << c.name;
  }
  EXPECT_EQ(p.project.Documents().size(), docs);
  EXPECT_FALSE(std::filesystem::exists(p.project.DocumentPath("V1", kMainView)));
  EXPECT_EQ(ViewResultMessage(ViewResult::NameTaken), "Error: A File By That Name Already Exists");
  // This result has no text of its own, so a caller that shows messages has to expect an empty
  // one.
  EXPECT_EQ(ViewResultMessage(ViewResult::NoSuchDocument), "");

  // A listed grid whose file went bad, and a listed map whose file went bad.
  WriteBytes(p.project.DocumentPath("G1", kGeoData), "<TERVALONRESDATA>\r\nbroken\r\n");
  // The document is still listed, so the failure appears only when its file is read, and it must
  // come before anything is saved.
  EXPECT_EQ(CreateMainViewFromSource(p.project, "G1", "V3", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::GridUnreadable);
  WriteBytes(p.project.DocumentPath("M", kMap), "garbage");
  EXPECT_EQ(CreateMainViewFromSource(p.project, "M", "V4", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::MapUnreadable);
  EXPECT_EQ(ViewResultMessage(ViewResult::MapUnreadable), "Error reading Map Data");
  EXPECT_EQ(p.project.Documents().size(), docs);
}

TEST_F(ViewDocModelTest, EmptyViewHasTheDialogsSize) {
  NewViewSize size;
  size.view_width = 2;
  size.view_height = 1;
  size.grid_width = 20;
  size.grid_height = 10;
  size.read_x = 2;
  size.read_y = 1;
  MainViewFile v;
  ASSERT_EQ(CreateEmptyMainView(p.project, "Blank", size, v), ViewResult::Ok);
  // Each side is the product of views, grid size and readings: 2 * 20 * 2 = 80 across and 1 * 10 *
  // 1 = 10 down, 800 empty cells in all.
  EXPECT_EQ(v.grid.Width(), 80);
  EXPECT_EQ(v.grid.Height(), 10);
  EXPECT_EQ(v.grid.CountEmpty(), 800);
  EXPECT_EQ(v.grid.read_per_h_unit_adj, 2);
  // The display grid is one grid in readings, 20 * 2 = 40, so it does not grow with the number of
  // grids across.
  EXPECT_EQ(v.settings.grid_x_width, 40);
  EXPECT_EQ(v.settings.grid_y_width, 10);
  ASSERT_NE(p.project.FindEntry("Blank"), nullptr);
  size.view_width = 0;
  EXPECT_EQ(CreateEmptyMainView(p.project, "Blank2", size, v), ViewResult::BadSize);
  // 1000 * 20 * 32 = 640000 readings across, far more than a side may have, although each single
  // number is acceptable.
  size.view_width = 1000;
  size.read_x = 32;
  EXPECT_EQ(CreateEmptyMainView(p.project, "Blank3", size, v), ViewResult::BadSize);
  EXPECT_EQ(p.project.FindEntry("Blank3"), nullptr);
}

TEST_F(ViewDocModelTest, EmptyViewsBeyondTheCellLimitAreRefused) {
  // 20000 x 20000 cells: each side fits 16 bits, 4.8 GB of cells are more than a view may hold.
  NewViewSize size;
  size.view_width = 1;
  size.view_height = 1;
  size.grid_width = 20000;
  size.grid_height = 20000;
  MainViewFile v;
  EXPECT_EQ(CreateEmptyMainView(p.project, "Vast", size, v), ViewResult::BadSize);
  EXPECT_EQ(p.project.FindEntry("Vast"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(p.project.DocumentPath("Vast", kMainView)));
  // Two limits apply. 16384 * 16384 is exactly 2^28 cells and still fits, while one more row does
  // not. A side of 32768 fails even with a single row, and so does a side of 0.
  EXPECT_TRUE(FitsGridLimits(16384, 16384));
  EXPECT_FALSE(FitsGridLimits(16384, 16385));
  EXPECT_FALSE(FitsGridLimits(0, 5));
  EXPECT_FALSE(FitsGridLimits(32768, 1));
}

TEST_F(ViewDocModelTest, AMapTooLargeForOneGridMakesNoViewAndNoEntry) {
  p.AddGrid("Small", GridOf(5, 160, 20));
  // Each side alone would fit, 204 * 160 = 32640 and 1638 * 20 = 32760, but together they make
  // over a thousand million cells. The two small grids sit in opposite corners so that the
  // composition spans the whole map.
  p.AddMap("Huge", MakeMap(204, 1638, {{0, 0, "Small"}, {203, 1637, "Small"}}));
  const size_t docs = p.project.Documents().size();
  MainViewFile v;
  EXPECT_EQ(CreateMainViewFromSource(p.project, "Huge", "HugeView", nullptr, nullptr, nullptr, nullptr, clock, v),
            ViewResult::MapTooLarge);
  EXPECT_EQ(ViewResultMessage(ViewResult::MapTooLarge), "The map is too large to make one grid of it");
  EXPECT_EQ(p.project.Documents().size(), docs);
  EXPECT_FALSE(std::filesystem::exists(p.project.DocumentPath("HugeView", kMainView)));
  DataGrid preview;
  // The preview goes through the same size check and must leave the caller's grid without cells.
  EXPECT_EQ(FillGridFromSource(p.project, "Huge", nullptr, nullptr, clock, preview), ViewResult::MapTooLarge);
  EXPECT_FALSE(preview.HasCells());
}

TEST_F(ViewDocModelTest, UnreadableGridsOfAMapAreGivenAndTheViewIsMadeOfTheRest) {
  p.AddGrid("G1", GridOf(1));
  const auto bad = p.AddGrid("Bad", GridOf(2));
  // The file breaks off inside its grid section while the entry stays in the project, so the map
  // still finds the document but cannot read it.
  WriteBytes(bad, "<TERVALONRESDATA>\r\n<GRIDDATA>\r\n");
  const MapGrid placed = MakeMap(2, 1, {{0, 0, "G1"}, {1, 0, "Bad"}});
  p.AddMap("M", placed);
  MainViewFile v;
  std::vector<std::string> unreadable;
  ASSERT_EQ(
      CreateMainViewFromSource(p.project, "M", "MView", nullptr, nullptr, nullptr, nullptr, clock, v, &unreadable),
      ViewResult::Ok);
  EXPECT_EQ(unreadable, (std::vector<std::string>{"Bad"}));
  // The unreadable grid keeps its place: the view is two grids wide, and the right half is empty.
  EXPECT_EQ(v.grid.Width(), 8);
  EXPECT_EQ(v.grid.GetValue(0, 0), (CellValue{kCellValid, TestValue(1, 0, 0)}));
  EXPECT_EQ(v.grid.GetValue(4, 0).state, kCellEmpty);
  // The grid taken from a map read from its file is the only copy of the cells.
  EXPECT_EQ(v.grid.CellMemory(), 8u * 3u * sizeof(DataPoint));
  // The open map's form gives the same names, and so does the preview's.
  MapGrid open = placed;
  MainViewFile w;
  unreadable.clear();
  ASSERT_EQ(CreateMainViewFromSource(p.project, "M", "MView2", nullptr, nullptr, nullptr, &open, clock, w, &unreadable),
            ViewResult::Ok);
  EXPECT_EQ(unreadable, (std::vector<std::string>{"Bad"}));
  DataGrid preview;
  ASSERT_EQ(FillGridFromSource(p.project, "M", nullptr, nullptr, clock, preview, &unreadable), ViewResult::Ok);
  // The list still holds the name from the previous call, so this call must not leave it there
  // twice.
  EXPECT_EQ(unreadable, (std::vector<std::string>{"Bad"}));
  EXPECT_TRUE(SameGrid(preview, v.grid));
}

// ---------------------------------------------------------------- the .svw file

MainViewFile FullView() {
  MainViewFile v;
  v.name = "Survey";
  // Most fields below are given distinct values, so that one lost or swapped when writing or
  // reading shows up. The cells include an empty, an invalid and a negative one, since a file has
  // to tell these apart.
  v.grid = ViewTestProject::MakeGrid(GridOf(4, 3, 2, 8, 1));
  v.grid.SetValue(1, 0, 0, kCellEmpty);
  v.grid.SetValue(2, 1, 0, kCellInvalid);
  v.grid.SetValue(0, 1, -1234, kCellValid);
  v.grid.read_per_h_unit_adj = 16;
  v.settings.palette = 4;
  v.settings.process = 3;
  v.settings.low_value = -150;
  v.settings.high_value = 275;
  v.settings.grid_x_width = 160;
  v.settings.grid_y_width = 20;
  v.settings.grid_x_offset = 3;
  v.settings.reverse_display = 1;
  v.settings.top_left.valid = 1;
  v.settings.top_left.northing = 123456.25;
  v.history.AddLine("Despike: Radius=2", false);
  v.history.AddLine("Manual Destriping", false);
  v.order.set = 1;
  v.order.start_point = kStartTopRight;
  v.order.sensors = 2;
  v.order.sensor_spacing = 50;
  return v;
}

TEST(MainViewFileTest, RoundTripKeepsEveryRecord) {
  TempDir dir;
  const MainViewFile v = FullView();
  // The parent is an argument of Write and is not taken from the record, so it appears only after
  // reading back.
  ASSERT_TRUE(v.Write(dir / "v.svw", "Parent1"));
  MainViewFile r;
  // The two numbers are the display grid to use when the file holds 0. This file holds 160 and 20,
  // so they must not show in the result.
  ASSERT_EQ(r.Read(dir / "v.svw", 1, 1), MainViewReadResult::Ok);
  EXPECT_EQ(r.name, "Survey");
  EXPECT_EQ(r.parent, "Parent1");
  EXPECT_EQ(r.version, kProgramVersion);
  EXPECT_TRUE(SameGrid(r.grid, v.grid));
  EXPECT_TRUE(r.settings.SameFields(v.settings));
  EXPECT_EQ(r.history.Lines(), v.history.Lines());
  EXPECT_EQ(r.order, v.order);

  // Sections in their order, the data order only when set.
  const std::string bytes = ReadBytes(dir / "v.svw");
  // Searching backwards from position 0 can match only at the start, so this checks that the file
  // begins with these lines.
  EXPECT_EQ(bytes.rfind("<TERVALONMAINVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Survey</NAME>\r\n", 0), 0u);
  const size_t ds = bytes.find("<DISPSETTINGS>"), fh = bytes.find("<FILTERHISTORY>"), dord = bytes.find("<DATAORDER>"),
               gd = bytes.find("<GRIDDATA>");
  // This one check covers all four sections: a section not found gives npos, the largest value,
  // which could not come before a later one in the chain below.
  ASSERT_NE(gd, std::string::npos);
  EXPECT_LT(ds, fh);
  EXPECT_LT(fh, dord);
  EXPECT_LT(dord, gd);
  MainViewFile unset = FullView();
  // The other order fields keep their values, so the flag alone decides whether the section is
  // written.
  unset.order.set = 0;
  ASSERT_TRUE(unset.Write(dir / "u.svw", ""));
  EXPECT_EQ(ReadBytes(dir / "u.svw").find("<DATAORDER>"), std::string::npos);
  MainViewFile u;
  ASSERT_EQ(u.Read(dir / "u.svw", 1, 1), MainViewReadResult::Ok);
  EXPECT_FALSE(u.order.set);
}

TEST(MainViewFileTest, FailuresGiveTheirMessagesAndLeaveTheRecord) {
  TempDir dir;
  const std::string head = "<TERVALONMAINVIEW>\r\n<VERSION>1.3</VERSION>\r\n<NAME>V</NAME>\r\n";
  struct Case {
    std::string bytes;
    MainViewReadResult result;
  };
  // A wrong or missing first line gives OpenFailed. Once the heading is accepted, a foreign
  // section, an unknown tag in the history, two readings for a 1 x 1 grid or a missing end gives
  // ReadFailed.
  const Case cases[] = {
      {head + "<MAPGRID>\r\n</MAPGRID>\r\n</TERVALONMAINVIEW>\r\n", MainViewReadResult::ReadFailed},
      {head + "<FILTERHISTORY>\r\n<X>1</X>\r\n</FILTERHISTORY>\r\n</TERVALONMAINVIEW>\r\n",
       MainViewReadResult::ReadFailed},
      {head + "<GRIDDATA>\r\n<GRIDWIDTH>1</GRIDWIDTH>\r\n<GRIDHEIGHT>1</GRIDHEIGHT>\r\n5\r\n6\r\n</GRIDDATA>\r\n"
              "</TERVALONMAINVIEW>\r\n",
       MainViewReadResult::ReadFailed},
      {head, MainViewReadResult::ReadFailed},  // no end
      {"<TERVALONRESDATA>\r\n</TERVALONRESDATA>\r\n", MainViewReadResult::OpenFailed},
      {"", MainViewReadResult::OpenFailed},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "v.svw", c.bytes);
    // A filled record shows that a failed read changes nothing. Several of the files carry the
    // name V before the bad part, so Read may not store into the record until the whole file is
    // accepted.
    MainViewFile v = FullView();
    EXPECT_EQ(v.Read(dir / "v.svw", 1, 1), c.result) << c.bytes;
    EXPECT_EQ(v.name, "Survey");
    EXPECT_EQ(v.history.Size(), 2u);
  }
  MainViewFile v;
  EXPECT_EQ(v.Read(dir / "missing.svw", 1, 1), MainViewReadResult::OpenFailed);
  EXPECT_EQ(MainViewReadMessage(MainViewReadResult::ReadFailed), "Error reading View File");
  EXPECT_EQ(MainViewReadMessage(MainViewReadResult::OpenFailed), "Error Opening Geophysics Data File");
  // Lines the reader passes over.
  WriteBytes(dir / "v.svw", head + "<OTHER>x</OTHER>\r\nloose line\r\n</STRAY>\r\n</TERVALONMAINVIEW>\r\n");
  // Between sections, unknown tags, loose text and stray closing tags are skipped, whereas an
  // unknown tag inside the filter history above fails the read.
  EXPECT_EQ(v.Read(dir / "v.svw", 1, 1), MainViewReadResult::Ok);
  EXPECT_EQ(v.name, "V");
}

TEST(MainViewFileTest, SettingsAreReadWithTheFilesVersionAndTheProjectsGridDefaults) {
  TempDir dir;
  WriteBytes(dir / "v.svw",
             "<TERVALONMAINVIEW>\r\n<VERSION>0.3</VERSION>\r\n<DISPSETTINGS>\r\n<OUTPUT>3</OUTPUT>\r\n"
             "<GRIDXWIDTH>0</GRIDXWIDTH>\r\n<GRIDYWIDTH>0</GRIDYWIDTH>\r\n</DISPSETTINGS>\r\n</TERVALONMAINVIEW>\r\n");
  MainViewFile v;
  ASSERT_EQ(v.Read(dir / "v.svw", ProjectOptions()), MainViewReadResult::Ok);
  EXPECT_EQ(v.version, (FileVersion{0, 3}));
  // In a file of version 0.3 the single OUTPUT number gives both fields: 3 is read as palette 1
  // with process 2. This depends on the version being known before the settings are read.
  EXPECT_EQ(v.settings.palette, 1);
  EXPECT_EQ(v.settings.process, 2);
  // A stored width of 0 means not given, so the project's 30 * 4 and 20 * 2 are used.
  EXPECT_EQ(v.settings.grid_x_width, 120);
  EXPECT_EQ(v.settings.grid_y_width, 40);
}

TEST(MainViewFileTest, OpeningOpensTheFilesProject) {
  TempDir dir;
  std::filesystem::path path;
  {
    // The first project lives only inside this block, so the open below has to find it again from
    // the path of the view.
    ViewTestProject p(dir.path(), ProjectOptions());
    MainViewFile v;
    v.settings.grid_x_width = 0;  // written as 0, read as the project's default
    ASSERT_EQ(SaveNewMainView(p.project, "V", v), ViewResult::Ok);
    path = p.project.DocumentPath("V", kMainView);
  }
  RecordingPrompter prompter;
  ProjectFile project(prompter);
  MainViewFile v;
  ASSERT_EQ(OpenMainViewFile(project, path, v), MainViewReadResult::Ok);
  EXPECT_TRUE(project.IsOpen());
  EXPECT_EQ(project.Name(), "Proj");
  // The default can come only from the project's options, so the project has to be opened before
  // the view's settings are read.
  EXPECT_EQ(v.settings.grid_x_width, 120);

  WriteBytes(dir / "alone.svw", "<TERVALONMAINVIEW>\r\n</TERVALONMAINVIEW>\r\n");
  ProjectFile none(prompter);
  // The file is a complete view, so the result is about the project alone, and the user is told
  // through the prompter.
  EXPECT_EQ(OpenMainViewFile(none, dir / "alone.svw", v), MainViewReadResult::NoProject);
  EXPECT_EQ(prompter.Last(), "Cannot find project for this file");
}

}  // namespace
}  // namespace tervalon
