// Main view documents: spawned from a data grid or a map, made empty through "New View", made from
// the internal clipboard, saved and reopened; and the window that shows their colours.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <fstream>
#include <set>

#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "gui/maps/map_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// Each test builds its files on disk first and starts the application afterwards: StartWithProject
// creates the project, WriteGrid adds grid files to its folder, and Open launches the program on
// it. Spawn then drives the real pop-up menu and dialog, and the tests compare the resulting
// document, its settings and its file with values worked out from the grid formula. Dialogs are
// answered by callbacks queued before the command that opens them, and messages are announced to
// the prompter before the call that raises them. The last test goes on to the window and compares
// grabbed pixels with the colours stored in the grid.
class ViewDocTest : public GuiTest {
 protected:
  // Creates the project without starting the application, so that further files can be written
  // before Open. The magnification 6 is set here so that a spawned view can be shown to take it
  // from the project.
  void StartWithProject() {
    ProjectFile maker(prompter);
    OptionsBlock options;
    options.default_display.cell_size = 6;
    EXPECT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    dir = maker.Path().parent_path();
    spr = maker.Path();
  }
  // A w x h grid file at 1 x 1 whose cell (x, y) reads base + x + 10 y.
  void WriteGrid(const std::string& name, int w, int h, int base) {
    // Needs the folder set by StartWithProject. With base 10, cell (3, 2) reads 10 + 3 + 20 = 33,
    // the value several tests look for.
    GeoDataFile f;
    f.name = name;
    f.grid.Allocate(w, h, 1, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.grid.SetValue(x, y, base + x + 10 * y, kCellValid);
    ASSERT_TRUE(f.Write(dir / (name + ".srd"), ""));
  }
  void Open() { Start({QString::fromStdString(spr.string())}); }

  // "Spawn Main View" from the item's pop-up; the "New File" dialog shows `proposal` and is
  // accepted (or cancelled when `accept` is false). The new view, or null.
  CMainViewDoc* Spawn(const char* source, const char* proposal, bool accept = true) {
    // Queued before the trigger below, because a modal dialog blocks the test inside exec() until
    // something closes it.
    test::OnNextDialog([=](QDialog* dlg) {
      EXPECT_EQ(dlg->windowTitle(), "New File");
      EXPECT_EQ(dlg->findChild<CNameEdit*>()->text().toStdString(), proposal);
      accept ? dlg->accept() : dlg->reject();
    });
    auto* tree = Frame().ProjectBar()->Tree();
    // value(0) yields null for an empty result, so a missing item is reported as a failure and not
    // read out of range.
    QTreeWidgetItem* item = tree->findItems(source, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    EXPECT_NE(item, nullptr) << source;
    if (!item) return nullptr;
    QMenu* menu = Frame().ProjectBar()->PopupFor(item);
    QAction* spawn = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == "Spawn Main View") spawn = a;
    EXPECT_NE(spawn, nullptr);
    if (!spawn) return nullptr;
    // A cancelled dialog is recognised by an unchanged document count. Without this check back()
    // would return an older view, or be called on an empty list.
    const size_t before = app->TemplateOf(kMainView)->Documents().size();
    spawn->trigger();
    if (app->TemplateOf(kMainView)->Documents().size() == before) return nullptr;
    return static_cast<CMainViewDoc*>(app->TemplateOf(kMainView)->Documents().back().get());
  }
  // Null for a null document, for one without a frame, and for a frame whose view is of another
  // class.
  CMainViewView* ViewOf(CTervalonDoc* doc) {
    return doc && doc->Frame() ? qobject_cast<CMainViewView*>(doc->Frame()->View()) : nullptr;
  }

  // Both paths are set by StartWithProject: the folder that receives the grid, map and view files,
  // and the project file that Open passes on the command line.
  fs::path dir;
  fs::path spr;
};

TEST_F(ViewDocTest, SpawnedFromAGridWithNegativeReadingsItIsCentredOnZeroAndNamedInTurn) {
  StartWithProject();
  WriteGrid("S", 4, 3, 10);
  // The grid file is rewritten with one negative reading while the application is not yet running;
  // cell (2, 1) held 10 + 2 + 10 = 22 before.
  GeoDataFile signed_grid;
  ASSERT_EQ(signed_grid.Read(dir / "S.srd"), GeoDataReadResult::Ok);
  signed_grid.grid.SetValue(2, 1, -150, kCellValid);
  ASSERT_TRUE(signed_grid.Write(dir / "S.srd", ""));
  Open();

  CMainViewDoc* view = Spawn("S", "SView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Name(), "SView");
  EXPECT_EQ(Frame().ActiveDocument(), view);
  EXPECT_EQ(view->Grid().Width(), 4);
  EXPECT_EQ(view->Grid().GetValue(2, 1).value, -150);
  EXPECT_EQ(view->Grid().GetValue(3, 2).value, 33);
  // The other readings lie between 10 and 33, so -150 has the largest magnitude. The expected
  // range is symmetric about zero and wide enough to hold it.
  const DisplaySettings& s = view->Settings();
  EXPECT_EQ(s.reverse_display, 1);
  EXPECT_EQ(s.centre_on_zero, 1);
  EXPECT_EQ(s.auto_recalc, 0);
  EXPECT_EQ(s.low_value, -200);
  EXPECT_EQ(s.high_value, 200);
  EXPECT_EQ(s.cell_size, 6);     // the project's default magnification
  EXPECT_EQ(s.grid_x_width, 4);  // the whole grid is one display grid square
  EXPECT_EQ(s.grid_y_width, 3);
  ASSERT_NE(Frame().Project().FindEntry("SView"), nullptr);
  EXPECT_EQ(Frame().Project().FindEntry("SView")->type, kMainView);
  EXPECT_TRUE(fs::exists(dir / "SView.svw"));
  EXPECT_FALSE(view->IsModified());

  // Spawn itself checks the proposed name, so this call also proves that the number 2 is appended
  // once "SView" is taken.
  ASSERT_NE(Spawn("S", "SView2"), nullptr);
  // Cancelling the third leaves no view, and the next "View File" is an empty view again.
  EXPECT_EQ(Spawn("S", "SView3", false), nullptr);
  bool asked_for_size = false;
  // The title tells the two paths apart: "New View" asks for a size, whereas a creation from a
  // source shows "New File". Rejecting it creates nothing.
  test::OnNextDialog([&](QDialog* dlg) {
    asked_for_size = dlg->windowTitle() == "New View";
    dlg->reject();
  });
  Frame().Action("View File")->trigger();
  EXPECT_TRUE(asked_for_size);
}

TEST_F(ViewDocTest, SpawnedFromAMapItHoldsTheComposedGridsAndAChangeOfTheMapIsSeen) {
  StartWithProject();
  WriteGrid("G1", 4, 3, 100);
  WriteGrid("G2", 4, 3, 200);
  WriteGrid("G3", 4, 3, 300);
  MapGrid map;
  ASSERT_TRUE(map.Allocate(3, 3));
  // Cells are given as column, then row, so G1 and G2 stand side by side: 2 x 4 = 8 readings wide
  // and 3 high. The unused rest of the 3 x 3 map adds nothing.
  map.SetCellName(1, 1, "G1");
  map.SetCellName(2, 1, "G2");
  ASSERT_TRUE(WriteMapFile(dir / "Map1.smp", map, "Map1", ""));
  Open();

  // The map is not open: it is read from its file. The box of placed cells is 2 x 1 grids.
  CMainViewDoc* first = Spawn("Map1", "Map1View");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Grid().Width(), 8);
  EXPECT_EQ(first->Grid().Height(), 3);
  EXPECT_EQ(first->Grid().GetValue(0, 0).value, 100);
  // Column 5 lies in G2, at its own column 5 - 4 = 1, so the reading is 200 + 1 + 20 = 221.
  EXPECT_EQ(first->Grid().GetValue(5, 2).value, 221);
  // A display grid square covers one source grid, not the whole composition as it does for a view
  // of a single grid.
  EXPECT_EQ(first->Settings().grid_x_width, 4);
  EXPECT_EQ(first->Settings().grid_y_width, 3);

  // An open map composes what it holds in memory, and keeps the composition...
  Frame().OpenItem("Map1");
  auto* map_doc = qobject_cast<CMapDoc*>(app->FindOpenDocument("Map1", kMap));
  ASSERT_NE(map_doc, nullptr);
  ASSERT_NE(Spawn("Map1", "Map1View2"), nullptr);
  EXPECT_TRUE(map_doc->Map().IsComposed());
  // ...until a cell changes; the next view then includes the grid placed since.
  map_doc->SetCell(1, 2, "G3");
  EXPECT_FALSE(map_doc->Map().IsComposed());
  CMainViewDoc* third = Spawn("Map1", "Map1View3");
  ASSERT_NE(third, nullptr);
  // G3 below G1 makes the box 2 x 2 grids, hence 8 x 6 readings. Row 3 is the first row of G3, so
  // (1, 3) reads 300 + 1 = 301.
  EXPECT_EQ(third->Grid().Width(), 8);
  EXPECT_EQ(third->Grid().Height(), 6);
  EXPECT_EQ(third->Grid().GetValue(1, 3).value, 301);
  EXPECT_EQ(third->Grid().GetValue(4, 3).state, kCellEmpty);  // the empty cell (2, 2)
}

TEST_F(ViewDocTest, NewViewDialogMakesAnEmptyViewOfTheGivenSize) {
  StartWithProject();
  Open();
  // Sizes multiply: width 2 grids x 10 units x 2 readings = 40, height 1 x 5 x 1 = 5, which gives
  // 200 empty cells. One display grid square is 10 x 2 = 20 readings wide and 5 high.
  test::OnNextDialog([](QDialog* dlg) {
    dlg->findChild<CNameEdit*>("name")->setText("Blank");
    dlg->findChild<QSpinBox*>("viewWidth")->setValue(2);
    dlg->findChild<QSpinBox*>("viewHeight")->setValue(1);
    dlg->findChild<QSpinBox*>("gridWidth")->setValue(10);
    dlg->findChild<QSpinBox*>("gridHeight")->setValue(5);
    dlg->findChild<QSpinBox*>("readX")->setValue(2);
    dlg->findChild<QSpinBox*>("readY")->setValue(1);
    dlg->accept();
  });
  Frame().Action("View File")->trigger();
  auto* view = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Name(), "Blank");
  EXPECT_EQ(view->Grid().Width(), 40);
  EXPECT_EQ(view->Grid().Height(), 5);
  EXPECT_EQ(view->Grid().CountEmpty(), 200);
  EXPECT_EQ(view->Grid().read_per_h_unit, 2);
  EXPECT_EQ(view->Settings().grid_x_width, 20);
  EXPECT_EQ(view->Settings().grid_y_width, 5);
  // The file exists as soon as the view is created, without a Save.
  EXPECT_TRUE(fs::exists(dir / "Blank.svw"));

  // The "Main Views" section offers the same creation.
  auto* tree = Frame().ProjectBar()->Tree();
  QMenu* menu =
      Frame().ProjectBar()->PopupFor(tree->findItems("Main Views", Qt::MatchExactly | Qt::MatchRecursive).value(0));
  ASSERT_NE(menu, nullptr);
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "New View File");
}

TEST_F(ViewDocTest, ClipboardViewCopiesGridSettingsAndOrderWithoutTheSignedDefault) {
  StartWithProject();
  Open();
  auto clip = std::make_unique<ViewClipboard>();
  clip->grid.Allocate(2, 2, 1, 1);
  // A negative reading turns on reverse_display in a view spawned from a grid. Here it must stay
  // 0, since the settings come from the clipboard.
  clip->grid.SetValue(1, 0, -500, kCellValid);
  clip->settings.palette = 4;
  clip->settings.auto_recalc = 0;
  clip->order.set = 1;
  clip->order.sensors = 2;
  // Ownership passes to the application, so clip is null from here on.
  app->SetClipboard(std::move(clip));
  test::OnNextDialog([](QDialog* dlg) {
    EXPECT_EQ(dlg->findChild<CNameEdit*>()->text(), "ClipboardView");
    dlg->accept();
  });
  // The source name "clip" selects the internal clipboard where a grid or map name would otherwise
  // stand.
  CTervalonDoc* doc = app->TemplateOf(kMainView)->NewDocument(Frame(), "clip");
  auto* view = qobject_cast<CMainViewDoc*>(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Grid().GetValue(1, 0).value, -500);
  EXPECT_EQ(view->Settings().palette, 4);
  EXPECT_EQ(view->Settings().reverse_display, 0);
  EXPECT_EQ(view->Order().sensors, 2);
}

TEST_F(ViewDocTest, SavedViewReopensAndDamagedViewFilesAreRefusedWithTheirMessages) {
  StartWithProject();
  WriteGrid("S", 4, 3, 10);
  Open();
  CMainViewDoc* view = Spawn("S", "SView");
  ASSERT_NE(view, nullptr);
  view->Settings().palette = 3;
  view->History().AddLine("Despike", false);
  view->Grid().SetValue(0, 0, 4321, kCellValid);
  // Cleared first, so that the 1 expected below can only come from SetModifiedFlag.
  view->Grid().colours_stale = 0;
  view->SetModifiedFlag();  // a changed view is recoloured before it is drawn again
  EXPECT_EQ(view->Grid().colours_stale, 1);
  Frame().Action("Save")->trigger();
  EXPECT_FALSE(view->IsModified());
  // The view was just saved, so closing raises no question; an unexpected one would fail the test.
  Frame().MdiArea()->closeAllSubWindows();
  // Carries out pending deferred deletions now, so that the reopened view has to come from the
  // file. The old view pointer is not used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  Frame().OpenItem("SView");
  auto* back = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name(), "SView");
  EXPECT_EQ(back->Grid().GetValue(0, 0).value, 4321);
  EXPECT_EQ(back->Grid().GetValue(3, 2).value, 33);
  EXPECT_EQ(back->Settings().palette, 3);
  EXPECT_EQ(back->History().Lines(), std::vector<std::string>{"Despike"});

  // A file that cannot be replaced (a folder stands in its place) is reported.
  fs::remove(dir / "SView.svw");
  // The file has to be removed first, as a folder cannot be created under a name already in use.
  // The folder stays empty, so the plain remove after the failed save can delete it.
  fs::create_directory(dir / "SView.svw");
  prompter.Expect("Error Writing To Data Preview File");
  EXPECT_FALSE(back->DoSave());
  fs::remove(dir / "SView.svw");

  // Binary mode keeps the \r\n line ends exactly as written on every platform.
  auto write = [&](const char* file, const std::string& bytes) {
    std::ofstream(dir / file, std::ios::binary) << bytes;
  };
  write("Odd.svw", "<TERVALONMAINVIEW>\r\n<NAME>Odd</NAME>\r\n<MAPGRID>\r\n</MAPGRID>\r\n</TERVALONMAINVIEW>\r\n");
  write("Grid.svw", "<TERVALONRESDATA>\r\n</TERVALONRESDATA>\r\n");
  // The two files fail differently: Odd.svw has the main view root tag but an empty MAPGRID, while
  // Grid.svw has another root tag. Each has its own message, and both opens return null.
  prompter.Expect("Error reading View File");
  EXPECT_EQ(app->OpenByExtension(dir / "Odd.svw"), nullptr);
  prompter.Expect("Error Opening Geophysics Data File");
  EXPECT_EQ(app->OpenByExtension(dir / "Grid.svw"), nullptr);
}

TEST_F(ViewDocTest, WindowPaintsEachCellInItsColourAtTheMagnificationAndScrolls) {
  StartWithProject();
  WriteGrid("S", 60, 40, 0);  // readings 0 .. 449: many colours
  Open();
  CMainViewDoc* doc = Spawn("S", "SView");
  ASSERT_NE(doc, nullptr);
  CMainViewView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  // Differs from the project's 6, so the window must follow the document's own setting. The signal
  // announces the change, and processEvents lets the resize take effect before anything is
  // measured.
  doc->Settings().cell_size = 7;
  emit doc->ContentChanged();
  doc->Frame()->resize(320, 240);
  QCoreApplication::processEvents();
  ASSERT_EQ(view->CellSize(), 7);

  auto shot = [&] { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // Pixels of a Format_RGB32 image read back with full alpha, so the stored colour needs the same
  // top byte to compare equal. The colour is looked up at each call, hence after the painting that
  // brings it up to date.
  auto colour = [&](int x, int y) { return 0xFF000000u | doc->Grid().PointAt(x, y)->colour; };
  QImage img = shot();
  std::set<QRgb> seen;
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {5, 3}, {20, 10}, {30, 20}}) {
    // The whole square must lie inside the grabbed image, or pixel() would be asked for a position
    // out of range. The farthest, cell (30, 20), ends at pixel (216, 146).
    ASSERT_LT(x * 7 + 6, img.width());
    ASSERT_LT(y * 7 + 6, img.height());
    // Offsets 0 and 6 are the first and last pixel of a 7-pixel square, so a square drawn shifted
    // or too small would show a neighbour's colour.
    for (auto [dx, dy] : {std::pair{0, 0}, {6, 6}, {3, 1}})  // every pixel of the square
      EXPECT_EQ(img.pixel(x * 7 + dx, y * 7 + dy), colour(x, y)) << x << "," << y;
    seen.insert(colour(x, y));
  }
  EXPECT_GE(seen.size(), 3u);                          // not one flat colour
  EXPECT_EQ(view->CellImage().size(), QSize(60, 40));  // one pixel per cell, not per screen pixel

  // Scrolled by 70 pixels (10 cells) and 14 (2 cells).
  view->horizontalScrollBar()->setValue(70);
  view->verticalScrollBar()->setValue(14);
  // The bar counts pixels, not cells: its range is the 420 pixels of the full width less the part
  // already visible.
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 60 * 7 - view->viewport()->width());
  img = shot();
  EXPECT_EQ(img.pixel(3, 3), colour(10, 2));
  // The sixth square across and fifth down on screen is cell (10 + 5, 2 + 4) = (15, 6); the added
  // 3 aims at its middle.
  EXPECT_EQ(img.pixel(7 * 5 + 3, 7 * 4 + 3), colour(15, 6));

  // A changed reading is recoloured before the next painting.
  const uint32_t before = doc->Grid().PointAt(15, 6)->colour;
  doc->Grid().SetValue(15, 6, 100000, kCellValid);
  img = shot();
  EXPECT_NE(doc->Grid().PointAt(15, 6)->colour, before);
  EXPECT_EQ(img.pixel(7 * 5 + 3, 7 * 4 + 3), colour(15, 6));
}

}  // namespace
}  // namespace tervalon::gui
