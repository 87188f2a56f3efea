// "Import Data Into This File": the five entries of a geophysics data window, driven through the
// main window's menu with the file dialogs and the other dialogs answered through their widgets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <fstream>

#include "../core/gridedit/grid_fill_cells.h"
#include "core/gridedit/spreadsheet_layout.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/gridedit/point_edit_dlg.h"
#include "gui/gridedit/res_dat_import_dlg.h"
#include "gui/gridedit/res_data.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/gridedit/value_edit_box.h"
#include "gui/imports/xyz_options_dlg.h"
#include "gui/maps/map_sel_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;
using test::OnNext;

// Drives the five imports of a grid window from the menu to the resulting cells. Open builds a
// small project with one cell already filled, which lets the tests show that an import goes around
// existing readings. Each test queues its answers with ChooseFile, OnNext or prompter.Expect and
// then calls Trigger, which runs the whole chain of dialogs before it returns; a dialog that
// follows another is queued from inside the first one's answer. Cells gives the grid as text for
// the comparison. Write produces the input files in binary mode, so that packed floats reach the
// disk unchanged.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

class GridFillTest : public GuiTest {
 protected:
  // A project "Site" with a grid "G" of w x h cells at 1 reading per metre, cell (1, 0) holding
  // 9.99, open in its window; `before` runs on the project folder before the program starts.
  void Open(int w, int h, const std::function<void(const fs::path&)>& before = {}) {
    // The project and grid files are made with the core classes and lie on disk before Start, so
    // the program loads them as it would a user's.
    ProjectFile maker(prompter);
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock{}, DataDir()));
    dir = maker.Path().parent_path();
    GeoDataFile f;
    f.name = "G";
    ASSERT_TRUE(f.grid.Allocate(w, h, 1, 1));
    // Readings are stored in hundredths, so 999 is 9.99. The expected strings below use the stored
    // numbers.
    f.grid.SetValue(1, 0, 999, kCellValid);
    ASSERT_TRUE(f.Write(dir / "G.srd", ""));
    if (before) before(dir);
    Start({QString::fromStdString(maker.Path().string())});
    doc = dynamic_cast<CResDataDoc*>(app->OpenByExtension(dir / "G.srd"));
    ASSERT_NE(doc, nullptr);
    sheet = qobject_cast<CResData*>(doc->Frame()->View());
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
  }
  void Trigger(const char* name) {
    // Looked up by object name, such as "fillText", not by the menu's text. The enabled check
    // matters because trigger() does nothing on a disabled action.
    auto* action = Frame().findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
  }
  // Answers the next file dialog with `file`, checking its filters and that it opens in the
  // project's folder with `suffix` as its default extension.
  void ChooseFile(const fs::path& file, QStringList filters, QString suffix) {
    // The arguments are captured by copy because the answer runs after ChooseFile has returned.
    OnNext<QFileDialog>([=, this](QFileDialog* fd) {
      EXPECT_EQ(fd->nameFilters(), filters);
      EXPECT_EQ(fd->defaultSuffix(), suffix);
      EXPECT_EQ(fd->directory().absolutePath().toStdString(), dir.string());
      fd->selectFile(QString::fromStdString(file.string()));
      // Called by name because accept() is protected in QFileDialog.
      QMetaObject::invokeMethod(fd, "accept");
    });
  }
  // Rows are separated by "|" and cells by spaces; "." is an empty cell and "X" an invalid one.
  std::string Cells() const { return tervalon::test::CellRows(doc->Grid()); }

  fs::path dir;
  CResDataDoc* doc = nullptr;
  CResData* sheet = nullptr;
};

const QStringList kTextFilters{"Text Files (*.txt *.TXT)", "All Files (*)"};

TEST_F(GridFillTest, MenuHoldsTheFiveEntries) {
  Open(2, 2);
  auto* keyboard = Frame().findChild<QAction*>("fillKeyboard");
  ASSERT_NE(keyboard, nullptr);
  QMenu* menu = nullptr;
  // The menu is found through the action it holds, without relying on its place in the menu bar.
  for (QObject* o : keyboard->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "Import Data Into This File");
  EXPECT_TRUE(menu->menuAction()->isVisible());
  QStringList texts;
  // Separators are not skipped, so the comparison also fails if one is added among the entries.
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts,
            (QStringList{"From Keyboard", "From Text File", "From Geoplot File", "From XYZ File", "From Import File"}));
}

TEST_F(GridFillTest, TextFileInTheChosenOrder) {
  Open(3, 2);
  // Five items for the five empty cells; the line breaks only separate them. Zig-zag along x puts
  // 1.5 and 2 in the top row around the 9.99, then runs back from the right with x, -0.25 and 7,
  // which reads "700 -25 X" from the left.
  Write(dir / "r.txt", "1.5 2  x\n-0.25\n7");
  ChooseFile(dir / "r.txt", kTextFilters, "txt");
  OnNext<CDataOrderDlg>([](CDataOrderDlg* d) {
    d->findChild<QCheckBox*>("biDirectional")->setChecked(true);
    d->findChild<QCheckBox*>("horizontal")->setChecked(true);
    d->accept();
  });
  Trigger("fillText");
  EXPECT_EQ(Cells(), "150 999 200|700 -25 X");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(doc->Order().set);  // the order chosen for a text file is not kept
  EXPECT_EQ(sheet->CellText(0, 1), "7.0");
}

TEST_F(GridFillTest, TextFileThatDoesNotFitChangesNothing) {
  Open(3, 1);
  Write(dir / "r.txt", "1 2 3");
  ChooseFile(dir / "r.txt", kTextFilters, "txt");
  // One of the three cells is taken, which leaves two. No answer is queued for the order dialog,
  // as the count is refused before it.
  prompter.Expect("Items in file (3) does not match space in grid (2)");
  Trigger("fillText");
  EXPECT_EQ(Cells(), ". 999 .");
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(GridFillTest, GeoplotFileFromTheTopLeftAlongX) {
  Open(2, 2);
  std::string bytes;
  // Three values for the three empty cells. 3.14159 is stored as 310, so one decimal is kept;
  // 2047.5 comes in as an invalid reading; 12 becomes 1200. There is no order dialog to answer in
  // this import.
  for (float f : {3.14159f, 2047.5f, 12.0f}) {
    char b[4];
    std::memcpy(b, &f, 4);  // the test machines are little-endian, as the files are
    bytes.append(b, 4);
  }
  Write(dir / "g.dat", bytes);
  ChooseFile(dir / "g.dat", {"Geoplot Composite (*.cmp *.CMP)", "Geoplot Data Grid (*.dat *.DAT)"}, "cmp");
  Trigger("fillGeoplot");
  EXPECT_EQ(Cells(), "310 999|X 1200");
}

TEST_F(GridFillTest, KeyboardEntryWithFillWith) {
  Open(5, 2, [](const fs::path&) {});
  // Clears the cell that Open filled, so the fill counts below start from a whole traverse of
  // five.
  doc->Grid().SetValue(1, 0, 0, kCellEmpty);
  // The selector opens top left along x, parallel; zig-zag is ticked.
  OnNext<CDataOrderDlg>([this](CDataOrderDlg* d) {
    EXPECT_FALSE(d->findChild<QCheckBox*>("biDirectional")->isChecked());
    d->findChild<QCheckBox*>("biDirectional")->setChecked(true);
    d->accept();
    // First cell: 1.5 typed, OK.
    OnNext<CPointEditDlg>([this](CPointEditDlg* e) {
      // The fill count starts at the cells left in the traverse: 5 here, 4 after one entry, and 1
      // after three more are filled.
      EXPECT_EQ(e->FillCountBox()->value(), 5);
      EXPECT_TRUE(e->FillCountBox()->isEnabled());
      EXPECT_EQ(sheet->Selection(), (CellSpan{0, 0, 0, 0}));
      // Typed without a decimal point: "15" is stored as 150, which is 1.5.
      e->DataBox()->setText("15");
      e->accept();
      // Second cell: "&Fill with" 3, "In&valid Values".
      OnNext<CPointEditDlg>([this](CPointEditDlg* e) {
        EXPECT_EQ(e->FillCountBox()->value(), 4);
        e->FillCountBox()->setValue(3);
        // The button itself fills the three cells and moves on, so no accept() follows.
        e->InvalidValuesButton()->click();
        // The fifth cell of the traverse: Cancel ends the entry.
        OnNext<CPointEditDlg>([](CPointEditDlg* e) {
          EXPECT_EQ(e->FillCountBox()->value(), 1);
          EXPECT_TRUE(e->PositionLabel()->text().contains("X: 5")) << e->PositionLabel()->text().toStdString();
          e->reject();
        });
      });
    });
  });
  Trigger("fillKeyboard");
  // Cancel keeps what was entered before it and leaves the fifth cell empty.
  EXPECT_EQ(Cells(), "150 X X X .|. . . . .");
  // Unlike the order for a text file, the one chosen for keyboard entry stays with the document.
  EXPECT_EQ(doc->Order().set, 1);
  EXPECT_EQ(doc->Order().bi_directional, 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(sheet->Selection().IsEmpty());
}

TEST_F(GridFillTest, KeyboardEntryScrollsToTheCellBeingTyped) {
  Open(200, 3);
  doc->Frame()->resize(400, 300);
  QCoreApplication::processEvents();
  ASSERT_EQ(sheet->horizontalScrollBar()->value(), 0);
  // From the top right: the first cell lies far beyond the window's right edge.
  OnNext<CDataOrderDlg>([this](CDataOrderDlg* d) {
    d->findChild<QToolButton*>("topRight")->click();
    d->accept();
    OnNext<CPointEditDlg>([this](CPointEditDlg* e) {
      // The right edge of the visible part, measured in the sheet's own coordinates. Columns count
      // from 0, so ColumnLeft(200) is where the last column, 199, ends; the label counts from 1
      // and calls it 200.
      const int right = sheet->horizontalScrollBar()->value() + sheet->viewport()->width();
      EXPECT_GE(right, SpreadsheetLayout::ColumnLeft(200));
      EXPECT_TRUE(e->PositionLabel()->text().contains("X: 200")) << e->PositionLabel()->text().toStdString();
      e->reject();
    });
  });
  Trigger("fillKeyboard");
  // The order is kept even though the entry was cancelled at its first cell.
  EXPECT_EQ(doc->Order().start_point, kStartTopRight);
}

TEST_F(GridFillTest, KeyboardOnAFullGrid) {
  Open(1, 1);
  doc->Grid().SetValue(0, 0, 5, kCellValid);
  prompter.Expect("The grid is already full");
  Trigger("fillKeyboard");
}

TEST_F(GridFillTest, ImportFileWithoutImports) {
  Open(2, 1);
  prompter.Expect("There are no import files to read from");
  Trigger("fillImport");
}

TEST_F(GridFillTest, ImportFileChosenFromTheListAtAReading) {
  Open(3, 2, [](const fs::path& d) {
    for (const char* name : {"ImpA", "ImpB"}) {
      ImportData data;
      // The fourth letter of the name sets the scale: ImpA holds 1 to 10 and ImpB 100 to 1000, so
      // the cells show which file was read.
      for (int i = 0; i < 10; ++i) data.SetReading(i, (i + 1) * (name[3] == 'A' ? 1 : 100), kCellValid);
      ASSERT_TRUE(WriteImportFile(d / (std::string(name) + ".sim"), data, name, ""));
    }
  });
  OnNext<CMapSelDlg>([this](CMapSelDlg* d) {
    auto* list = d->findChild<QListWidget*>("sources");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);  // ImpB
    d->accept();
    OnNext<CResDatImportDlg>([this](CResDatImportDlg* p) {
      EXPECT_TRUE(p->GridButton()->isChecked());
      EXPECT_FALSE(p->ReadingNumber()->isEnabled());
      p->ReadingButton()->setChecked(true);
      EXPECT_FALSE(p->GridNumber()->isEnabled());
      // Readings are numbered from 1, which makes 0 the first refused value. The same dialog is
      // then corrected and accepted.
      p->ReadingNumber()->setValue(0);
      prompter.Expect("Invalid start position");
      p->accept();  // refused, the dialog stays
      p->ReadingNumber()->setValue(3);
      p->accept();
      OnNext<CDataOrderDlg>([](CDataOrderDlg* o) {
        o->findChild<QCheckBox*>("horizontal")->setChecked(false);
        o->findChild<QCheckBox*>("biDirectional")->setChecked(false);
        o->accept();
      });
    });
  });
  Trigger("fillImport");
  // From reading 3 down the columns, left to right: 300 and 400, then 500 below the filled cell,
  // then 600 and 700. The filled cell uses up no reading.
  EXPECT_EQ(Cells(), "300 999 600|400 500 700");
}

TEST_F(GridFillTest, ImportFilePositionTheImportDoesNotHold) {
  Open(3, 2, [](const fs::path& d) {
    ImportData data;
    // A grid of 3 x 2 has six cells, so seven readings cannot hold a second one. With a single
    // import file there is no list to choose from.
    for (int i = 0; i < 7; ++i) data.SetReading(i, 100, kCellValid);
    ASSERT_TRUE(WriteImportFile(d / "Imp.sim", data, "Imp", ""));
  });
  OnNext<CResDatImportDlg>([](CResDatImportDlg* p) {
    p->GridNumber()->setValue(2);
    p->accept();
  });
  prompter.Expect("Data requested not available in import file");
  Trigger("fillImport");
  EXPECT_EQ(Cells(), ". 999 .|. . .");
}

TEST_F(GridFillTest, XyzFileIntoTheEmptyCells) {
  Open(2, 2);
  Write(dir / "p.xyz", "0 0 1\n1 0 2\n0 1 3\n1 1 4\n");
  // An x of 2 lies outside a grid two cells wide, so this file is refused before the options
  // dialog.
  Write(dir / "wide.xyz", "0 0 1\n2 0 2\n");
  const QStringList filters{"Text Files (*.txt *.TXT)", "Text Files (*.dat *.DAT)", "Text Files (*.xyz *.XYZ)",
                            "All Files (*)"};
  ChooseFile(dir / "wide.xyz", filters, "txt");
  prompter.Expect("Grid dimensions do not match file dimensions");
  Trigger("fillXyz");
  ChooseFile(dir / "p.xyz", filters, "txt");
  OnNext<CXyzOptionsDlg>([](CXyzOptionsDlg* d) {
    d->findChild<QRadioButton*>("bottomLeft")->setChecked(true);
    d->accept();
  });
  Trigger("fillXyz");
  // With the origin at the bottom left, y = 0 is the lower row: 1 and 2 go there and 3 goes above.
  // The fourth point falls on the filled cell, which keeps its 9.99, so more points than empty
  // cells is no error here.
  EXPECT_EQ(Cells(), "300 999|100 200");
}

}  // namespace
}  // namespace tervalon::gui
