// The map document and its window: creation through "New Map", placing grids by left click (with
// the "Select Data Source" list) and by right click (the next grid of a series), "Map Resize" with
// its two refusals, saving and reopening, drawing and printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/project_bar.h"
#include "gui/maps/map_doc.h"
#include "gui/maps/map_print.h"
#include "gui/maps/map_view.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;
using Names = std::vector<std::string>;

constexpr const char* kEmpty = "- Empty -";

class MapDocTest : public GuiTest {
 protected:
  // A project "Site" holding the named grids (w x h cells at rx x ry readings per metre), opened.
  struct PlacedGrid {
    std::string name;
    int w = 20;
    int h = 20;
    int rx = 1;
    int ry = 1;
  };
  fs::path StartWith(const std::vector<PlacedGrid>& grids) {
    ProjectFile maker(prompter);
    OptionsBlock options;
    EXPECT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    dir = maker.Path().parent_path();
    for (const PlacedGrid& g : grids) {
      GeoDataFile f;
      f.name = g.name;
      f.grid.Allocate(g.w, g.h, g.rx, g.ry);
      EXPECT_TRUE(f.Write(dir / (g.name + ".srd"), ""));
    }
    Start({QString::fromStdString(maker.Path().string())});
    return dir;
  }

  // "New" / "Map File" with the dialog filled in; the new map's window.
  CMapView* NewMap(const std::string& name, int w, int h) {
    test::OnNextDialog([=](QDialog* dlg) {
      dlg->findChild<CNameEdit*>("name")->setText(QString::fromStdString(name));
      dlg->findChild<QSpinBox*>("mapWidth")->setValue(w);
      dlg->findChild<QSpinBox*>("mapHeight")->setValue(h);
      dlg->accept();
    });
    Frame().Action("Map File")->trigger();
    return ActiveMapView();
  }
  CMapView* ActiveMapView() {
    auto* sub = qobject_cast<CChildFrame*>(Frame().MdiArea()->activeSubWindow());
    return sub ? qobject_cast<CMapView*>(sub->View()) : nullptr;
  }
  static void Click(CMapView* view, int x, int y, Qt::MouseButton button) {
    QTest::mouseClick(view->viewport(), button, {}, QPoint(5 + 100 * x + 50, 5 + 20 * y + 10));
  }
  // Left click on a cell; `answer` sees the list and picks an entry (empty: Cancel). The listed
  // names and the selected row are kept in `listed` and `selected`.
  void LeftClick(CMapView* view, int x, int y, const std::string& answer) {
    listed.clear();
    selected = -1;
    test::OnNextDialog([this, answer](QDialog* dlg) {
      EXPECT_EQ(dlg->windowTitle(), "Select Data Source");
      auto* list = dlg->findChild<QListWidget*>("sources");
      for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
      selected = list->currentRow();
      if (answer.empty()) {
        dlg->reject();
        return;
      }
      list->setCurrentItem(list->findItems(QString::fromStdString(answer), Qt::MatchExactly).value(0));
      dlg->accept();
    });
    Click(view, x, y, Qt::LeftButton);
  }
  static std::string CellOf(CMapView* view, int x, int y) { return *view->Document()->Map().Cell(x, y); }

  fs::path dir;
  Names listed;
  int selected = -1;
};

TEST_F(MapDocTest, NewMapIsWrittenListedAndShownEmpty) {
  Start();
  EXPECT_FALSE(Frame().Action("Map File")->isEnabled());  // no project open
  EXPECT_FALSE(Frame().Action("View File")->isEnabled());
  app.reset();
  StartWith({});
  EXPECT_TRUE(Frame().Action("Map File")->isEnabled());
  EXPECT_TRUE(Frame().Action("View File")->isEnabled());
  CMapView* view = NewMap("Map1", 4, 3);
  ASSERT_NE(view, nullptr);
  CMapDoc* doc = view->Document();
  EXPECT_EQ(doc->Name(), "Map1");
  EXPECT_FALSE(doc->IsModified());
  const DocList* entry = Frame().Project().FindEntry("Map1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kMap);
  EXPECT_EQ(entry->path, dir / "Map1.smp");
  MapGrid back;
  ASSERT_TRUE(ReadMapFile(dir / "Map1.smp", back, prompter));
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.Cells(), Names(12, kEmpty));

  // The table: black lines at 5 + 100 i and 5 + 20 j, white cells, nothing beyond the frame, the
  // names centred in their cells.
  view->resize(600, 300);
  const QImage img = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  for (int x : {5, 105, 305, 405}) EXPECT_EQ(img.pixel(x, 30), black) << x;
  for (int y : {5, 25, 65}) EXPECT_EQ(img.pixel(52, y), black) << y;
  EXPECT_EQ(img.pixel(8, 8), white);
  EXPECT_EQ(img.pixel(450, 30), white);
  EXPECT_EQ(img.pixel(30, 80), white);
  auto ink = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += img.pixel(x, y) != white;
    return n;
  };
  EXPECT_GT(ink(35, 7, 75, 23), 0);  // "- Empty -" in the middle of cell (0, 0)
  EXPECT_EQ(ink(7, 7, 12, 23), 0);   // and not at its edges
  EXPECT_EQ(ink(97, 7, 103, 23), 0);

  // The section pop-up of "Maps" offers the same creation.
  auto* tree = Frame().ProjectBar()->Tree();
  QMenu* menu = Frame().ProjectBar()->PopupFor(tree->findItems("Maps", Qt::MatchExactly | Qt::MatchRecursive)[0]);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "New Map File");
}

TEST_F(MapDocTest, LeftClickOffersOnlyUnplacedGridsOfTheReferenceSize) {
  StartWith({{"A"}, {"B"}, {"C"}, {"Dense", 20, 20, 2, 1}, {"Small", 10, 10}});
  CMapView* view = NewMap("Map1", 3, 2);
  ASSERT_NE(view, nullptr);
  CMapDoc* doc = view->Document();
  doc->Map().SetComposed(true);

  LeftClick(view, 0, 0, "A");  // nothing placed yet: every grid is offered
  EXPECT_EQ(listed, (Names{kEmpty, "A", "B", "C", "Dense", "Small"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(CellOf(view, 0, 0), "A");
  EXPECT_EQ(view->LastPlaced(), "A");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(doc->Map().IsComposed());  // the cached composition is gone

  LeftClick(view, 2, 1, "C");  // 20 x 20 at 1 x 1 only, and not A again
  EXPECT_EQ(listed, (Names{kEmpty, "B", "C"}));
  EXPECT_EQ(CellOf(view, 2, 1), "C");

  LeftClick(view, 0, 0, "");  // an occupied cell lists its own grid, selected; Cancel keeps it
  EXPECT_EQ(listed, (Names{kEmpty, "A", "B"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(CellOf(view, 0, 0), "A");
  EXPECT_EQ(view->LastPlaced(), "C");

  LeftClick(view, 0, 0, kEmpty);  // choosing the empty text empties the cell
  EXPECT_EQ(CellOf(view, 0, 0), kEmpty);
  EXPECT_EQ(view->LastPlaced(), kEmpty);

  // A click on the frame or beyond the table opens nothing (an unexpected dialog would hang here).
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 15));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(330, 15));
}

TEST_F(MapDocTest, RightClickLaysOutTheSeriesInNumberOrderKeepingLeadingZeros) {
  StartWith({{"Grid07"}, {"Grid1"}, {"Grid2"}, {"Notes"}, {"Grid3", 10, 10}});
  CMapView* view = NewMap("Map1", 5, 1);
  ASSERT_NE(view, nullptr);
  CMapDoc* doc = view->Document();
  for (int x = 0; x < 4; ++x) Click(view, x, 0, Qt::RightButton);
  // Grid3 is not placed: once Grid1 is on the map only its size can follow.
  EXPECT_EQ(doc->Map().Cells(), (Names{"Grid1", "Grid2", "Grid07", kEmpty, kEmpty}));
  EXPECT_EQ(view->LastPlaced(), "Grid07");
  EXPECT_TRUE(doc->IsModified());

  // An occupied cell stays as it is.
  LeftClick(view, 4, 0, "");  // the list leaves out Grid3 too
  EXPECT_EQ(listed, (Names{kEmpty, "Notes"}));
  doc->SetCell(4, 0, "Grid3");
  Click(view, 4, 0, Qt::RightButton);
  EXPECT_EQ(CellOf(view, 4, 0), "Grid3");
}

TEST_F(MapDocTest, RightClickWithTwoPrefixesInTheProjectDoesNothing) {
  StartWith({{"North1"}, {"North2"}, {"South1"}});
  CMapView* view = NewMap("Map1", 2, 2);
  ASSERT_NE(view, nullptr);
  Click(view, 0, 0, Qt::RightButton);
  EXPECT_EQ(view->Document()->Map().Cells(), Names(4, kEmpty));
  EXPECT_FALSE(view->Document()->IsModified());
}

TEST_F(MapDocTest, ResizeRefusesToEraseGridsOrToLeaveNoColumn) {
  StartWith({{"G1"}});
  CMapView* view = NewMap("Map1", 4, 3);
  ASSERT_NE(view, nullptr);
  view->Document()->SetCell(1, 1, "G1");
  ASSERT_TRUE(Frame().Action("Resize Map")->isEnabled());
  EXPECT_TRUE(Frame().Action("Resize Map")->isVisible());

  prompter.Expect("Cannot reduce this far, data will be erased");
  prompter.Expect("Cannot reduce this far, data will be erased");
  test::OnNextDialog([](QDialog* dlg) {
    EXPECT_EQ(dlg->windowTitle(), "Map Resize");
    auto* left = dlg->findChild<QSpinBox*>("leftBorder");
    auto* right = dlg->findChild<QSpinBox*>("rightBorder");
    auto* top = dlg->findChild<QSpinBox*>("topBorder");
    left->setValue(-2);  // only one empty column on the left
    EXPECT_EQ(left->value(), -1);
    right->stepUp();  // the right border's arrows count the other way
    EXPECT_EQ(right->value(), -1);
    right->setValue(-3);  // two empty columns on the right
    EXPECT_EQ(right->value(), -2);
    top->setValue(1);
    EXPECT_EQ(dlg->findChild<QLabel*>("newWidth")->text(), "1");
    EXPECT_EQ(dlg->findChild<QLabel*>("newHeight")->text(), "4");
    dlg->accept();
  });
  Frame().Action("Resize Map")->trigger();
  const MapGrid& map = view->Document()->Map();
  EXPECT_EQ(map.Width(), 1);
  EXPECT_EQ(map.Height(), 4);
  EXPECT_EQ(map.Cells(), (Names{kEmpty, kEmpty, "G1", kEmpty}));
  EXPECT_TRUE(view->Document()->IsModified());

  // An empty 3 x 3 map keeps at least one column; Cancel changes nothing.
  CMapView* empty = NewMap("Map2", 3, 3);
  ASSERT_NE(empty, nullptr);
  prompter.Expect("Cannot reduce this far, grid must be at least one unit wide");
  test::OnNextDialog([](QDialog* dlg) {
    auto* left = dlg->findChild<QSpinBox*>("leftBorder");
    left->setValue(-3);
    EXPECT_EQ(left->value(), -2);
    EXPECT_EQ(dlg->findChild<QLabel*>("newWidth")->text(), "1");
    dlg->reject();
  });
  Frame().Action("Resize Map")->trigger();
  EXPECT_EQ(empty->Document()->Map().Width(), 3);
  EXPECT_FALSE(empty->Document()->IsModified());
}

TEST_F(MapDocTest, SavedMapReopensWithItsCellsAndDamagedFilesAreRefused) {
  StartWith({{"G1"}, {"G2"}});
  CMapView* view = NewMap("Map1", 2, 1);
  ASSERT_NE(view, nullptr);
  view->Document()->SetCell(1, 0, "G2");
  Frame().Action("Save")->trigger();
  EXPECT_FALSE(view->Document()->IsModified());
  Frame().MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(app->FindOpenDocument("Map1"), nullptr);

  Frame().OpenItem("Map1");
  CMapView* again = ActiveMapView();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Document()->Map().Cells(), (Names{kEmpty, "G2"}));
  EXPECT_EQ(again->Document()->Name(), "Map1");
  EXPECT_TRUE(again->LastPlaced().empty());  // the last placed name belongs to the window
  fs::remove(dir / "Map1.smp");
  fs::create_directory(dir / "Map1.smp");  // a file that cannot be replaced
  prompter.Expect("Error Writing To Map File");
  EXPECT_FALSE(again->Document()->DoSave());
  fs::remove(dir / "Map1.smp");

  auto write = [&](const char* file, const std::string& bytes) {
    std::ofstream(dir / file, std::ios::binary) << bytes;
  };
  const std::string head = "<TERVALONMAP>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Bad</NAME>\r\n<PARENT></PARENT>\r\n";
  const std::string section = "<MAPGRID>\r\n<MAPWIDTH>1</MAPWIDTH>\r\n<MAPHEIGHT>1</MAPHEIGHT>\r\nG1\r\n</MAPGRID>\r\n";
  write("Other.smp", head + "<NOTES>\r\n</NOTES>\r\n" + section + "</TERVALONMAP>\r\n");
  write("Short.smp", head +
                         "<MAPGRID>\r\n<MAPWIDTH>2</MAPWIDTH>\r\n<MAPHEIGHT>1</MAPHEIGHT>\r\nG1\r\n</MAPGRID>\r\n"
                         "</TERVALONMAP>\r\n");
  write("Cut.smp", head + section);
  write("Grid.smp", "<TERVALONRESDATA>\r\n</TERVALONRESDATA>\r\n");
  write("Good.smp", head + section + "</TERVALONMAP>\r\n");
  for (const char* bad : {"Other.smp", "Short.smp", "Cut.smp"}) {
    prompter.Expect("Error reading Map File");
    EXPECT_EQ(app->OpenByExtension(dir / bad), nullptr) << bad;
  }
  prompter.Expect("Error Opening Map File");
  EXPECT_EQ(app->OpenByExtension(dir / "Grid.smp"), nullptr);
  CTervalonDoc* good = app->OpenByExtension(dir / "Good.smp");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->Name(), "Bad");
}

TEST_F(MapDocTest, PrintingScalesTheTableToThePageAndPreviewShowsIt) {
  StartWith({});
  CMapView* view = NewMap("Map1", 2, 2);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Frame().Action("Print...")->isEnabled());
  EXPECT_EQ(Frame().Action("Print...")->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(Frame().Action("Print Preview")->shortcut(), QKeySequence("Ctrl+Alt+P"));

  // The drawing routine at scale 3: lines at 3 x (5 + 100 i) and 3 x (5 + 20 j).
  QImage img(700, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setPen(Qt::black);
    DrawMapTable(p, view->Document()->Map(), 3, img.rect());
  }
  for (int x : {15, 315, 615}) EXPECT_EQ(img.pixel(x, 40), qRgb(0, 0, 0)) << x;
  for (int y : {15, 75, 135}) EXPECT_EQ(img.pixel(40, y), qRgb(0, 0, 0)) << y;
  EXPECT_EQ(img.pixel(616, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(40, 136), qRgb(255, 255, 255));

  // A printed page (a PDF file here) holds the table.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir / "map.pdf").string()));
  PrintMap(printer, view->Document()->Map());
  EXPECT_GT(fs::file_size(dir / "map.pdf"), 500u);

  bool previewed = false;
  test::OnNextDialog([&](QDialog* dlg) {
    previewed = qobject_cast<QPrintPreviewDialog*>(dlg) != nullptr;
    dlg->reject();
  });
  Frame().Action("Print Preview")->trigger();
  EXPECT_TRUE(previewed);

  // Without a map in front there is nothing to print or resize.
  Frame().MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Frame().Action("Print...")->isEnabled());
  EXPECT_FALSE(Frame().Action("Resize Map")->isVisible());
}

}  // namespace
}  // namespace tervalon::gui
