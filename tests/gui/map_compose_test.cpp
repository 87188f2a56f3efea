// A view spawned from a map one of whose placed grids cannot be read: the user is told which grid,
// once for the composition, and the rest of the map is composed.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/demo/demo_survey.h"
#include "core/model/data_grid.h"
#include "core/model/doc_types.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

class MapComposeTest : public GuiTest {
 protected:
  void SetUp() override {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    dir = DataDir() / "Demo";
  }
  // Cuts the file to half its length, as an interrupted copy leaves it.
  void Truncate(const fs::path& p) {
    std::string bytes;
    {
      std::ifstream in(p, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 100u);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  }
  // "Spawn Main View" of the map, accepting the proposed name; the new view or null.
  CMainViewDoc* Spawn(const char* map) {
    test::OnNextDialog([](QDialog* dlg) { dlg->accept(); });
    const size_t before = app->TemplateOf(kMainView)->Documents().size();
    Frame().SpawnMainView(map);
    if (app->TemplateOf(kMainView)->Documents().size() == before) return nullptr;
    return static_cast<CMainViewDoc*>(app->TemplateOf(kMainView)->Documents().back().get());
  }
  // Cells of the block at map cell (bx, by) that hold a valid reading.
  static int ValidIn(const DataGrid& g, int bx, int by, int gw, int gh) {
    int n = 0;
    for (int y = by * gh; y < (by + 1) * gh; ++y)
      for (int x = bx * gw; x < (bx + 1) * gw; ++x) n += g.PointAt(x, y)->state == kCellValid;
    return n;
  }
  fs::path dir;
};

TEST_F(MapComposeTest, ADamagedGridIsNamedOnceAndTheRestIsComposed) {
  Truncate(dir / "Mag03.srd");
  Start({QString::fromStdString((dir / "Demo.spr").string())});
  prompter.ExpectDetail(std::string(kGridReadMessage), "Mag03");
  CMainViewDoc* view = Spawn("MagMap");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(prompter.Done());
  const int gw = view->Settings().grid_x_width, gh = view->Settings().grid_y_width;
  ASSERT_GT(gw, 0);
  ASSERT_GT(gh, 0);
  ASSERT_EQ(view->Grid().Width(), 3 * gw);
  ASSERT_EQ(view->Grid().Height(), 2 * gh);
  // Mag03 is the third grid of the first row; its block has no data, the others have theirs.
  EXPECT_EQ(ValidIn(view->Grid(), 2, 0, gw, gh), 0);
  for (auto [bx, by] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}})
    EXPECT_GT(ValidIn(view->Grid(), bx, by, gw, gh), 0) << bx << "," << by;

  // Showing and repainting the view composes nothing again: no further message (the fixture
  // fails on any).
  ASSERT_NE(view->Frame(), nullptr);
  view->Frame()->widget()->repaint();
  view->Frame()->resize(300, 200);
  QCoreApplication::processEvents();
  EXPECT_TRUE(prompter.Done());

  // A second composition the user asks for tells again.
  prompter.ExpectDetail(std::string(kGridReadMessage), "Mag03.srd");
  EXPECT_NE(Spawn("MagMap"), nullptr);
}

TEST_F(MapComposeTest, AnOpenMapTellsToo) {
  Truncate(dir / "Mag05.srd");
  Start({QString::fromStdString((dir / "Demo.spr").string())});
  Frame().OpenItem("MagMap");  // the view is composed from the map in memory
  ASSERT_NE(app->FindOpenDocument("MagMap"), nullptr);
  prompter.ExpectDetail(std::string(kGridReadMessage), "Mag05");
  CMainViewDoc* view = Spawn("MagMap");
  ASSERT_NE(view, nullptr);
  const int gw = view->Settings().grid_x_width, gh = view->Settings().grid_y_width;
  EXPECT_EQ(ValidIn(view->Grid(), 1, 1, gw, gh), 0);
  EXPECT_GT(ValidIn(view->Grid(), 0, 1, gw, gh), 0);
}

TEST_F(MapComposeTest, TheDetailNamesTheGridItsFileAndTheCause) {
  Truncate(dir / "Res02.srd");
  Start({QString::fromStdString((dir / "Demo.spr").string())});
  prompter.ExpectDetail(std::string(kGridReadMessage), "Res02 (Res02.srd: ");
  CMainViewDoc* view = Spawn("ResMap");
  ASSERT_NE(view, nullptr);
  const int gw = view->Settings().grid_x_width, gh = view->Settings().grid_y_width;
  ASSERT_EQ(view->Grid().Width(), 2 * gw);
  EXPECT_EQ(ValidIn(view->Grid(), 1, 0, gw, gh), 0);
  EXPECT_GT(ValidIn(view->Grid(), 0, 0, gw, gh), 0);
}

}  // namespace
}  // namespace tervalon::gui
