// The point importers' dialogs: "Easy XYZ Import" opened with the survey's results, "XYZ Import
// Options", and "Import Traverse Data" with its columns and the grid size they make, driven through
// their widgets and the "Import From File" menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <memory>

#include "core/imports/traverse_import.h"
#include "core/imports/xyz_import.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/dialogs/new_file_dlg.h"
#include "gui/imports/easy_xyz_dlg.h"
#include "gui/imports/import_dialogs.h"
#include "gui/imports/import_runner.h"
#include "gui/imports/traverse_import_dlg.h"
#include "gui/imports/xyz_options_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// The survey file lies under its own data root and may be absent, so the test that uses it checks
// for it and skips instead of failing.
const fs::path kRealSurvey = fs::path(TERVALON_REAL_DATA) / "caesium-gradient-traverses.csv";

fs::path Fixture(const std::string& leaf) {
  return fs::path(TERVALON_TEST_DATA) / "imports" / leaf;
}

using test::OnNext;

// Must be called before the menu action that opens the file dialog. The lambda copies the path,
// because callers pass temporaries that are gone once this function returns.
void ChooseFile(const fs::path& file) {
  OnNext<QFileDialog>([=](QFileDialog* d) {
    d->selectFile(QString::fromStdString(file.string()));
    // QFileDialog::accept is protected, so the slot is called by name through the meta-object.
    QMetaObject::invokeMethod(d, "accept");
  });
}

QString Shown(QWidget* d, const char* name) {
  auto* label = d->findChild<QLabel*>(name);
  return label ? label->text() : QStringLiteral("<none>");
}
// Uses EXPECT because gtest's ASSERT macros only work in functions that return void. The failure
// names the missing button before the caller uses the pointer.
QRadioButton* Radio(QWidget* d, const char* name) {
  auto* r = d->findChild<QRadioButton*>(name);
  EXPECT_NE(r, nullptr) << name;
  return r;
}
QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The menu tests share one order: OpenProject, then the handlers and expected messages for what
// will appear, then Choose, and last the checks on the project or on the grid read back from disk.
// Anything registered after Choose would come too late.
class PointImportTest : public GuiTest {
 protected:
  // Creates the project on disk with a separate ProjectFile, then starts the application with that
  // path as its argument, so the frame opens it as it would from a command line.
  void OpenProject() {
    ProjectFile maker(prompter);
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock{}, DataDir()));
    Start({QString::fromStdString(maker.Path().string())});
    ASSERT_TRUE(Frame().Project().IsOpen());
  }
  // The folder name has to match the name OpenProject gives to NewProject.
  fs::path ProjectDir() const { return DataDir() / "Site"; }
  // Triggering a disabled QAction does nothing, so that state is asserted first; otherwise the
  // waiting handlers would never run. Callers check results right after this returns, so they rely
  // on the whole import running inside trigger().
  void Choose(const char* menu_text) {
    QAction* a = Frame().Action(menu_text);
    ASSERT_NE(a, nullptr) << menu_text;
    ASSERT_TRUE(a->isEnabled()) << menu_text;
    a->trigger();
  }
  // The grid document the import wrote.
  bool ReadGrid(const std::string& name, GeoDataFile& file) {
    // The project's list is consulted before the disk, so a grid file that was written but never
    // entered in the project, or entered under another type, counts as a failure.
    const DocList* entry = Frame().Project().FindEntry(name);
    if (!entry || entry->type != kGeoData) return false;
    return file.Read(ProjectDir() / (name + ".srd")) == GeoDataReadResult::Ok;
  }
};

TEST_F(PointImportTest, TheTableHasTheThreeDialogs) {
  for (const char* name : {"xyz", "frobisher", "traverse"}) EXPECT_NE(ImportDialogFor(name), nullptr) << name;
}

TEST_F(PointImportTest, EasyXyzOpensWithTheSurveysResultsAndImports) {
  OpenProject();
  ChooseFile(Fixture("xyz/geoplot_dummy.xyz"));
  OnNext<CEasyXyzDlg>([this](CEasyXyzDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Easy XYZ Import");
    EXPECT_EQ(d->findChild<QLineEdit*>("name")->text(), "geoplot_dummy");
    EXPECT_EQ(Shown(d, "xMetres"), "2");
    EXPECT_EQ(Shown(d, "yMetres"), "2");
    EXPECT_EQ(Shown(d, "xReadings"), "1");
    EXPECT_EQ(Shown(d, "yReadings"), "1");
    EXPECT_TRUE(Radio(d, "topLeft")->isChecked());
    // 2047.5 among the values: the Geoplot dummy is proposed; the other value waits for its mode.
    EXPECT_TRUE(Radio(d, "dummyGeoplot")->isChecked());
    QLineEdit* other = d->findChild<QLineEdit*>("otherDummy");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isEnabled());
    Radio(d, "dummyOther")->setChecked(true);
    EXPECT_TRUE(other->isEnabled());
    Radio(d, "dummyNonNumeric")->setChecked(true);
    EXPECT_FALSE(other->isEnabled());
    // The checks on OK.
    d->findChild<QLineEdit*>("name")->setText("");
    // Each refusal is announced to the prompter before accept(), and the dialog staying visible
    // shows that it was not closed by the failed check.
    prompter.Expect("Error: You must enter a filename");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    // The new project holds no documents yet, so the name that clashes here is the project's own.
    d->findChild<QLineEdit*>("name")->setText("Site");
    prompter.Expect("Error: A File By That Name Already Exists");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    d->findChild<QLineEdit*>("name")->setText("Points");
    // The last dummy mode chosen above, non-numeric only, is still in force when this accept goes
    // through.
    Radio(d, "bottomLeft")->setChecked(true);
    d->accept();
  });
  Choose("Easy XYZ Import Into New File");
  EXPECT_TRUE(prompter.Done());
  GeoDataFile file;
  ASSERT_TRUE(ReadGrid("Points", file));
  ASSERT_EQ(file.grid.Width(), 2);
  ASSERT_EQ(file.grid.Height(), 2);
  // Bottom-left: the reading at y 0 is in the bottom row; non-numeric only keeps 2047.5.
  EXPECT_EQ(file.grid.GetValue(0, 1), (CellValue{kCellValid, 150}));
  // Cells hold hundredths: 2047.5 is stored as 204750 and 1.5 as 150. Row 0 is the top, so in this
  // grid of two rows y = 1 is the bottom one.
  EXPECT_EQ(file.grid.GetValue(1, 1), (CellValue{kCellValid, 204750}));
  EXPECT_EQ(file.grid.GetValue(1, 0), (CellValue{kCellValid, 400}));
}

TEST_F(PointImportTest, EasyXyzRefusesAFileWithoutReadingsPerMetre) {
  OpenProject();
  ChooseFile(Fixture("xyz/thirds.xyz"));
  OnNext<CEasyXyzDlg>([this](CEasyXyzDlg* d) {
    // Only x lacks a usable number of readings per metre; y shows 1. One bad axis is enough to
    // refuse the import.
    EXPECT_EQ(Shown(d, "xReadings"), "???");
    EXPECT_EQ(Shown(d, "yReadings"), "1");
    prompter.Expect("Cannot import, invalid readings/metre");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    // The refused accept left the dialog open, so it has to be dismissed here for the menu action
    // to finish.
    d->reject();
  });
  const size_t before = Frame().Project().Documents().size();
  Choose("Easy XYZ Import Into New File");
  EXPECT_EQ(Frame().Project().Documents().size(), before);
}

TEST_F(PointImportTest, EasyXyzOnAFileWithoutPositionsSaysSo) {
  OpenProject();
  const fs::path file = Root() / "words.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import reads it.
  std::ofstream(file) << "no positions here\n";
  prompter.ExpectDetail("Not a valid XYZ file", "no line holds");
  ChooseFile(file);
  Choose("Easy XYZ Import Into New File");
}

TEST_F(PointImportTest, XyzOptionsGiveOriginAndRule) {
  CXyzOptionsDlg d(2, ImportRange{-3000, 3000});
  EXPECT_EQ(d.windowTitle(), "XYZ Import Options");
  QLineEdit* other = d.findChild<QLineEdit*>("otherDummy");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), "0.00");
  EXPECT_FALSE(other->isEnabled());
  EXPECT_TRUE(Radio(&d, "dummyAll")->isChecked());
  Radio(&d, "dummyOther")->setChecked(true);
  Radio(&d, "bottomLeft")->setChecked(true);
  // 50000 is beyond the range: divided by 10 until it fits.
  other->setText("50000");
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Origin(), PointOrigin::kBottomLeft);
  EXPECT_EQ(d.Rule().mode, DummyMode::kOther);
  // 50000 becomes 5000, still above 3000, then 500, which fits. With two decimals 500.00 is held
  // as 50000 hundredths, so the equal digits do not mean the text was taken unchanged.
  EXPECT_EQ(d.Rule().other, 50000);
  // The field accepts digits and a minus sign only.
  other->setText("");
  QTest::keyClicks(other, "-1a2");
  EXPECT_EQ(other->text(), "-12");
}

TEST_F(PointImportTest, TraverseDialogOffersTheHeaderAndShowsTheGridSize) {
  OpenProject();
  TraverseLayout layout;
  ImportFailure failure;
  const fs::path file = Fixture("traverse/zigzag.csv");
  // Fills the layout that the dialog is built from, so it has to succeed first.
  ASSERT_TRUE(LookAtTraverseFile(file, layout, failure));
  CTraverseImportDlg d(Frame().Project(), file, layout, "zigzag");
  EXPECT_EQ(d.windowTitle(), "Import Traverse Data");
  auto* x = d.findChild<QComboBox*>("xColumn");
  auto* value = d.findChild<QComboBox*>("valueColumn");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(Items(x), (QStringList{"X", "Y", "V"}));
  EXPECT_EQ(value->currentText(), "V");
  EXPECT_TRUE(Radio(&d, "bottomLeft")->isChecked());
  EXPECT_EQ(d.SizeText(), "3 x 2 m (3 x 2 cells)");
  d.findChild<QSpinBox*>("readingsY")->setValue(2);
  // Two readings per metre over 2 m give 4 rows; the extent in metres stays the same.
  EXPECT_EQ(d.SizeText(), "3 x 2 m (3 x 4 cells)");
  // x from the value column: its numbers make another extent.
  x->setCurrentIndex(2);
  EXPECT_EQ(d.SizeText(), "9 x 2 m (9 x 4 cells)");
  // Puts x back on its own column, since Settings() below is expected to report columns 0, 1 and
  // 2.
  x->setCurrentIndex(0);
  const TraverseSettings s = d.Settings();
  EXPECT_EQ(s.columns, (std::array<size_t, 3>{0, 1, 2}));
  EXPECT_EQ(s.readings_x, 1);
  EXPECT_EQ(s.readings_y, 2);
  EXPECT_EQ(s.origin, PointOrigin::kBottomLeft);
  d.findChild<QLineEdit*>("name")->setText("Site");
  prompter.Expect("Error: A File By That Name Already Exists");
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(PointImportTest, TraverseDialogWithoutAHeaderNumbersTheColumns) {
  OpenProject();
  TraverseLayout layout;
  ImportFailure failure;
  const fs::path file = Fixture("traverse/no_header_blanks.txt");
  ASSERT_TRUE(LookAtTraverseFile(file, layout, failure));
  CTraverseImportDlg d(Frame().Project(), file, layout, "t");
  EXPECT_EQ(Items(d.findChild<QComboBox*>("yColumn")), (QStringList{"Column 1", "Column 2", "Column 3"}));
  EXPECT_EQ(d.SizeText(), "2 x 2 m (2 x 2 cells)");
}

TEST_F(PointImportTest, TheRealSurveyImportsThroughTheMenu) {
  if (!fs::exists(kRealSurvey)) GTEST_SKIP() << kRealSurvey << " is not here";
  OpenProject();
  ChooseFile(kRealSurvey);
  OnNext<CTraverseImportDlg>([](CTraverseImportDlg* d) {
    auto* value = d->findChild<QComboBox*>("valueColumn");
    EXPECT_EQ(Items(value), (QStringList{"X", "Y", "TOP_RDG", "BOTTOM_RDG", "VRT_GRAD"}));
    value->setCurrentIndex(4);
    d->findChild<QSpinBox*>("readingsY")->setValue(4);
    // 59 m at 1 reading per metre gives 59 columns, and 50 m at 4 gives 200 rows.
    EXPECT_EQ(d->SizeText(), "59 x 50 m (59 x 200 cells)");
    d->findChild<QLineEdit*>("name")->setText("Caesium");
    d->accept();
  });
  Choose("Import Traverse Data");
  GeoDataFile file;
  ASSERT_TRUE(ReadGrid("Caesium", file));
  EXPECT_EQ(file.grid.Width(), 59);
  EXPECT_EQ(file.grid.Height(), 200);
  EXPECT_EQ(file.order.set, 1);
  EXPECT_EQ(file.order.bi_directional, 1);
  // Not horizontal means that the traverses run along y, here in alternating directions.
  EXPECT_EQ(file.order.horizontal, 0);
}

TEST_F(PointImportTest, FrobisherAsksForThePrefixAndTheOrderAfterTheCheck) {
  OpenProject();
  ChooseFile(Fixture("frobisher/two_grids.txt"));
  OnNext<CNewFileDlg>([](CNewFileDlg* d) {
    auto* name = d->findChild<CNameEdit*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "two_grids");
    name->setText("Frob");
    // Registered from inside the first dialog's handler, before its accept(), because the order
    // dialog only appears once the name has been accepted.
    OnNext<CDataOrderDlg>([](CDataOrderDlg* o) {
      // Preset: zig-zag along x from the bottom left.
      EXPECT_TRUE(o->findChild<QToolButton*>("bottomLeft")->isChecked());
      EXPECT_TRUE(o->findChild<QCheckBox*>("horizontal")->isChecked());
      EXPECT_TRUE(o->findChild<QCheckBox*>("biDirectional")->isChecked());
      o->findChild<QToolButton*>("topLeft")->click();
      o->accept();
    });
    d->accept();
  });
  prompter.Expect("2 grids imported");
  Choose("Import Frobisher Data File");
  GeoDataFile first, second;
  // The name typed in the dialog is a prefix: each grid becomes its own document, numbered from 1.
  ASSERT_TRUE(ReadGrid("Frob1", first));
  ASSERT_TRUE(ReadGrid("Frob2", second));
  EXPECT_EQ(first.order.start_point, kStartTopLeft);
  EXPECT_EQ(first.grid.GetValue(0, 0), (CellValue{kCellValid, 1050}));
  // From the top left the zero (0.01) is the top cell and the dummy the bottom one.
  EXPECT_EQ(second.grid.GetValue(0, 0), (CellValue{kCellValid, 1}));
  EXPECT_EQ(second.grid.GetValue(0, 1).state, kCellInvalid);
}

// No handler is set for the name or order dialog: the check fails first, the message carries the
// cause, and the project stays empty.
TEST_F(PointImportTest, AFrobisherFileThatFailsTheCheckAsksNothing) {
  OpenProject();
  prompter.ExpectDetail("Error Processing Frobisher File", "ends inside a grid");
  ChooseFile(fs::path(TERVALON_TEST_DATA) / "hostile" / "frobisher_truncated.txt");
  Choose("Import Frobisher Data File");
  EXPECT_EQ(Frame().Project().Documents().size(), 0u);
}

}  // namespace
}  // namespace tervalon::gui
