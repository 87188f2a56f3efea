// Data previews: made from a data grid or a map through "Preview Window", rebuilt from the source
// every time they open, following edits of an open source grid, their display settings saved in
// their own file, and never filtered.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <string>

#include "core/display/preview_file.h"
#include "core/filters/filter_table.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/map_grid.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/display/preview_view.h"
#include "gui/display/pview_doc.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/maps/map_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreviewTest : public GuiTest {
 protected:
  void StartWithProject() {
    ProjectFile maker(prompter);
    EXPECT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock(), DataDir()));
    dir = maker.Path().parent_path();
    spr = maker.Path();
  }
  // A w x h grid file at 1 x 1 whose cell (x, y) reads base + x + 10 y.
  void WriteGrid(const std::string& name, int w, int h, int base) {
    GeoDataFile f;
    f.name = name;
    f.grid.Allocate(w, h, 1, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.grid.SetValue(x, y, base + x + 10 * y, kCellValid);
    ASSERT_TRUE(f.Write(dir / (name + ".srd"), ""));
  }
  void Open() { Start({QString::fromStdString(spr.string())}); }

  // The entries of the project bar's pop-up menu of an item.
  QList<QAction*> PopupOf(const char* item_text) {
    auto* tree = Frame().ProjectBar()->Tree();
    QTreeWidgetItem* item = tree->findItems(item_text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    EXPECT_NE(item, nullptr) << item_text;
    QMenu* menu = item ? Frame().ProjectBar()->PopupFor(item) : nullptr;
    return menu ? menu->actions() : QList<QAction*>();
  }
  QAction* PopupAction(const char* item_text, const char* action_text) {
    for (QAction* a : PopupOf(item_text))
      if (a->text() == action_text) return a;
    return nullptr;
  }
  // Where "Preview Window" stands in an item's pop-up; -1 when it is not there.
  qsizetype PreviewEntry(const char* item_text) {
    const QList<QAction*> actions = PopupOf(item_text);
    for (qsizetype i = 0; i < actions.size(); ++i)
      if (actions[i]->text() == "Preview Window") return i;
    return -1;
  }
  // "Preview Window" from the item's pop-up; the open preview of that source, or null.
  CPViewDoc* Preview(const char* source) {
    QAction* a = PopupAction(source, "Preview Window");
    EXPECT_NE(a, nullptr) << source;
    if (!a) return nullptr;
    a->trigger();
    return PreviewOpen(source);
  }
  CPViewDoc* PreviewOpen(const std::string& source) {
    for (const auto& d : app->TemplateOf(kPreview)->Documents())
      if (Frame().Project().ParentOf(d->Name()) == source) return static_cast<CPViewDoc*>(d.get());
    return nullptr;
  }
  void Close(CTervalonDoc* doc) {
    doc->Template()->CloseDocument(doc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  fs::path dir;
  fs::path spr;
};

TEST_F(PreviewTest, AGridsPreviewIsMadeUnderItAndShowsItsReadings) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  // The pop-ups offer it in their own places.
  EXPECT_EQ(PreviewEntry("G"), 1);

  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Name(), "GPrev");
  EXPECT_EQ(Frame().ActiveDocument(), preview);
  const DocList* entry = Frame().Project().FindEntry("GPrev");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kPreview);
  EXPECT_EQ(entry->parent, "G");
  EXPECT_TRUE(fs::exists(dir / "GPrev.spv"));
  ASSERT_EQ(preview->Grid().Width(), 4);
  EXPECT_EQ(preview->Grid().GetValue(3, 2).value, 123);
  EXPECT_FALSE(preview->IsModified());
  // Shown beneath its source in the tree.
  QTreeWidgetItem* item =
      Frame().ProjectBar()->Tree()->findItems("GPrev", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent()->text(0), "G");
  EXPECT_NE(qobject_cast<CPreViewView*>(preview->Frame()->View()), nullptr);

  // Asked again, the same preview comes to the front; no second one is made.
  Preview("G");
  EXPECT_EQ(app->TemplateOf(kPreview)->Documents().size(), 1u);
}

TEST_F(PreviewTest, ItFollowsEditsOfTheOpenGridWhicheverOpenedFirst) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");  // the grid is not open yet: read from its file
  ASSERT_NE(preview, nullptr);
  Frame().OpenItem("G");
  auto* grid = qobject_cast<CResDataDoc*>(app->FindOpenDocument("G", kGeoData));
  ASSERT_NE(grid, nullptr);
  Frame().UpdateCommands();
  preview->Grid().colours_stale = 0;
  grid->Grid().SetValue(1, 1, 9999, kCellValid);
  grid->CellsChanged();
  EXPECT_EQ(preview->Grid().GetValue(1, 1).value, 9999);
  EXPECT_EQ(preview->Grid().colours_stale, 1);  // recoloured when next drawn
  EXPECT_FALSE(preview->IsModified());          // the readings are no part of its file

  // Closed and made again with the grid open first, it still follows.
  Close(preview);
  preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Grid().GetValue(1, 1).value, 9999);  // the open grid as it is in memory
  grid->Grid().SetValue(0, 0, 0, kCellInvalid);
  grid->CellsChanged();
  EXPECT_EQ(preview->Grid().GetValue(0, 0).state, kCellInvalid);

  // Once the grid is closed, the preview keeps what it shows.
  Close(grid);
  EXPECT_EQ(preview->Grid().GetValue(1, 1).value, 9999);
}

TEST_F(PreviewTest, ReopenedItIsRebuiltFromTheSourcesFile) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  Close(preview);
  WriteGrid("G", 5, 2, 500);  // changed on disk meanwhile
  preview = Preview("G");     // opens the file it has
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Name(), "GPrev");
  EXPECT_EQ(preview->Grid().Width(), 5);
  EXPECT_EQ(preview->Grid().GetValue(4, 1).value, 514);
}

TEST_F(PreviewTest, DisplayChangesAreSavedInItsFileAndReadBack) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  Frame().UpdateCommands();
  const int palette = preview->Settings().palette;
  Frame().Action("Next Display Type")->trigger();
  Frame().Action("Reverse Display")->trigger();
  EXPECT_TRUE(preview->IsModified());
  ASSERT_TRUE(preview->DoSave());
  EXPECT_FALSE(preview->IsModified());
  const std::string bytes = ReadBytes(dir / "GPrev.spv");
  EXPECT_EQ(bytes.find("GRIDDATA"), std::string::npos);
  EXPECT_NE(bytes.find("<PARENT>G</PARENT>"), std::string::npos);
  const int changed = preview->Settings().palette;
  EXPECT_NE(changed, palette);
  Close(preview);
  preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Settings().palette, changed);
  EXPECT_EQ(preview->Settings().reverse_display, 1);
}

// Undo steps back through display changes; the readings shown are the source's as they are now.
TEST_F(PreviewTest, UndoRestoresTheDisplayAndKeepsTheReadings) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  Frame().OpenItem("G");
  auto* grid = qobject_cast<CResDataDoc*>(app->FindOpenDocument("G", kGeoData));
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(grid, nullptr);
  Frame().UpdateCommands();
  const int reversed = preview->Settings().reverse_display;
  Frame().Action("Reverse Display")->trigger();
  grid->Grid().SetValue(2, 2, 4321, kCellValid);
  grid->CellsChanged();
  Frame().UpdateCommands();
  Frame().Action("Undo")->trigger();
  EXPECT_EQ(preview->Settings().reverse_display, reversed);
  EXPECT_EQ(preview->Grid().GetValue(2, 2).value, 4321);
  Frame().UpdateCommands();
  Frame().Action("Redo")->trigger();
  EXPECT_NE(preview->Settings().reverse_display, reversed);
  EXPECT_EQ(preview->Grid().GetValue(2, 2).value, 4321);
}

TEST_F(PreviewTest, AMapsPreviewIsComposedAndAnEditOfThePlacementWaitsForTheNextOpening) {
  StartWithProject();
  WriteGrid("G1", 4, 3, 100);
  WriteGrid("G2", 4, 3, 200);
  MapGrid map;
  ASSERT_TRUE(map.Allocate(3, 1));
  map.SetCellName(0, 0, "G1");
  ASSERT_TRUE(WriteMapFile(dir / "M.smp", map, "M", ""));
  Open();
  EXPECT_EQ(PreviewEntry("M"), 2);

  CPViewDoc* preview = Preview("M");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Name(), "MPrev");
  EXPECT_EQ(preview->Grid().Width(), 4);
  EXPECT_EQ(preview->Grid().GetValue(3, 2).value, 123);

  Frame().OpenItem("M");
  auto* map_doc = qobject_cast<CMapDoc*>(app->FindOpenDocument("M", kMap));
  ASSERT_NE(map_doc, nullptr);
  map_doc->SetCell(2, 0, "G2");
  EXPECT_EQ(preview->Grid().Width(), 4);  // maps are not followed
  Close(preview);
  preview = Preview("M");  // the open map, as it is in memory
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Grid().Width(), 12);
  EXPECT_EQ(preview->Grid().GetValue(8, 0).value, 200);
}

TEST_F(PreviewTest, NoFiltersAreOfferedForAPreview) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  Frame().UpdateCommands();
  int checked = 0;
  for (const FilterInfo& f : FilterTable()) {
    // The menu text without its accelerator part ("Cu&t\tCtrl+X").
    const QString text = QString::fromStdString(MenuTextWithoutMnemonic(f.menu_text)).section('\t', 0, 0);
    QAction* a = Frame().Action(text);
    if (!a) continue;  // a filter of the table whose command the window does not have yet
    ++checked;
    EXPECT_FALSE(a->isEnabled()) << f.menu_text;
    if (f.place == FilterPlace::kFiltersMenu) {
      EXPECT_FALSE(a->isVisible()) << f.menu_text;
    }
    a->trigger();  // a stale shortcut does nothing either
  }
  EXPECT_GE(checked, 6);  // at least the filters of the menu and the two destripe buttons
  EXPECT_FALSE(preview->IsModified());
  EXPECT_TRUE(preview->History().Lines().empty());
  // The view's display, information and Edit commands are there, but no new view from a paste.
  EXPECT_TRUE(Frame().Action("Display Settings")->isVisible());
  EXPECT_TRUE(Frame().Action("Image Information")->isEnabled());
  EXPECT_TRUE(Frame().Action("Select All")->isEnabled());
  EXPECT_FALSE(Frame().Action("Paste To New View")->isVisible());
}

TEST_F(PreviewTest, ItsPopupIsThePreviewPopup) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  auto* view = qobject_cast<CPreViewView*>(preview->Frame()->View());
  ASSERT_NE(view, nullptr);
  QString shown;
  QTimer::singleShot(50, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->objectName();
      popup->close();
    }
  });
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(shown, "Preview Popup");
}

TEST_F(PreviewTest, ASourceMissingFromTheProjectGivesAPreviewWithoutCells) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  CPViewDoc* preview = Preview("G");
  ASSERT_NE(preview, nullptr);
  Close(preview);
  Frame().Project().RemoveEntry("G");
  prompter.Expect(std::string(kPreviewNoSourceMessage));
  CTervalonDoc* reopened = app->OpenByExtension(dir / "GPrev.spv");
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->Grid().HasCells());
}

// "New" > "Data Preview File" offers the top-level grids and maps without a preview.
TEST_F(PreviewTest, ANewPreviewIsMadeOfASourceChosenFromThoseWithoutOne) {
  StartWithProject();
  WriteGrid("A", 4, 3, 100);
  WriteGrid("B", 4, 3, 200);
  Open();
  ASSERT_NE(Preview("A"), nullptr);
  QStringList offered;
  test::OnNextDialog([&](QDialog* dlg) {
    EXPECT_EQ(dlg->windowTitle(), "Select Data Source");
    auto* list = dlg->findChild<QListWidget*>("sources");
    for (int i = 0; list && i < list->count(); ++i) offered << list->item(i)->text();
    dlg->accept();
  });
  Frame().Action("Data Preview File")->trigger();
  EXPECT_EQ(offered, QStringList{"B"});
  CPViewDoc* preview = PreviewOpen("B");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Name(), "BPrev");
  EXPECT_EQ(preview->Grid().GetValue(0, 0).value, 200);
  // With every source previewed there is nothing to choose: no dialog, no message, no preview.
  const size_t before = Frame().Project().Documents().size();
  Frame().Action("Data Preview File")->trigger();
  EXPECT_EQ(Frame().Project().Documents().size(), before);
}

TEST_F(PreviewTest, DeletingTheSourceDeletesItsOpenPreview) {
  StartWithProject();
  WriteGrid("G", 4, 3, 100);
  Open();
  ASSERT_NE(Preview("G"), nullptr);
  prompter.Expect("Are you sure you want to delete G", Answer::Yes);
  Frame().DeleteItem("G");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(app->TemplateOf(kPreview)->Documents().empty());
  EXPECT_EQ(Frame().Project().FindEntry("GPrev"), nullptr);
  EXPECT_FALSE(fs::exists(dir / "GPrev.spv"));
}

}  // namespace
}  // namespace tervalon::gui
