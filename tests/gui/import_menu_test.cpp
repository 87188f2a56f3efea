/*
 * Drives the "Import From File" menu from the chosen command to the files and tree entries it
 * leaves in the project. Each test opens a project, queues handlers for the file dialog and, for
 * EPE, the settings dialog, and then triggers the menu action, which runs those dialogs before it
 * returns. Handlers and expected messages must therefore be in place before Choose is called. EPE
 * text becomes an import document after its dialog, while a TerraSurveyor grid becomes a grid
 * directly. Failed and cancelled imports are checked by comparing the project's document count
 * before and after.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "core/imports/epe_text.h"
#include "core/imports/importer.h"
#include "core/imports/terrasurveyor.h"
#include "core/model/doc_types.h"
#include "core/model/import_data.h"
#include "gui/app/project_bar.h"
#include "gui/imports/epe_import_dlg.h"
#include "gui/imports/import_dialogs.h"
#include "gui/imports/import_runner.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// `leaf` may hold a subfolder, as in "epe/example.txt". The inputs are only read from here;
// results are looked for in ProjectDir().
fs::path Fixture(const std::string& leaf) {
  return fs::path(TERVALON_TEST_DATA) / "imports" / leaf;
}

using test::OnNext;

// Answers the import's file dialog with `file`, checking where it starts and what it offers.
void ChooseFile(const fs::path& file, const fs::path& start, QStringList filters) {
  // Captures by value because the handler runs after this function has returned and its arguments
  // are gone.
  OnNext<QFileDialog>([=](QFileDialog* d) {
    EXPECT_EQ(d->directory().absolutePath().toStdString(), fs::absolute(start).string());
    EXPECT_EQ(d->nameFilters(), filters);
    d->selectFile(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(d, "accept");
  });
}

void SetField(QDialog* d, const char* name, const QString& text) {
  // A missing field ends only this helper, so the caller carries on with the test already marked
  // as failed.
  auto* edit = d->findChild<QLineEdit*>(name);
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(text);
}
QString Shown(QDialog* d, const char* name) {
  auto* label = d->findChild<QLabel*>(name);
  // The marker keeps a missing label apart from an empty one, since some tests expect an empty
  // text.
  return label ? label->text() : QStringLiteral("<none>");
}

class ImportMenuTest : public GuiTest {
 protected:
  void OpenProject() {
    ProjectFile maker(prompter);
    OptionsBlock options;
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    Start({QString::fromStdString(maker.Path().string())});
    ASSERT_TRUE(Frame().Project().IsOpen());
  }
  // The project's folder bears its name, "Site", inside the data folder.
  fs::path ProjectDir() const { return DataDir() / "Site"; }
  QMenu* ImportMenu() { return Frame().findChild<QMenu*>("ImportFromFile"); }
  // Returns after the import has finished or been refused, so results can be checked on the next
  // line.
  void Choose(const char* menu_text) {
    QAction* a = Frame().Action(menu_text);
    ASSERT_NE(a, nullptr) << menu_text;
    ASSERT_TRUE(a->isEnabled()) << menu_text;
    a->trigger();
  }
  size_t Documents() { return Frame().Project().Documents().size(); }
};

TEST_F(ImportMenuTest, TheEntriesAreTheTablesAndNeedAProject) {
  Start();
  QMenu* menu = ImportMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "Import From File");
  QList<QAction*> actions = menu->actions();
  // "Import SEGY File" makes a B-scan document, not grids: no row of the table (bscan_test.cpp).
  actions.removeIf([](QAction* a) { return a->text() == "Import SEGY File"; });
  const auto table = ImporterTable();
  // The entries are compared by index below, so the sizes have to match first. Order counts too:
  // the menu must list the importers as the table does.
  ASSERT_EQ(static_cast<size_t>(actions.size()), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(actions[static_cast<qsizetype>(i)]->text().toStdString(), table[i]->menu_text);
    EXPECT_FALSE(actions[static_cast<qsizetype>(i)]->isEnabled()) << table[i]->menu_text;
  }
  EXPECT_NE(Frame().Action("Import EPE Mag Grid"), nullptr);
  EXPECT_NE(Frame().Action("Import Terrasurveyor File"), nullptr);

  ProjectFile maker(prompter);
  ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock{}, DataDir()));
  ASSERT_TRUE(Frame().OpenProject(maker.Path()));
  // Runs over the whole menu, including the SEGY entry left out of the comparison above, first
  // with the project open and then closed.
  for (QAction* a : menu->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  ASSERT_TRUE(Frame().CloseProject());
  for (QAction* a : menu->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(ImportMenuTest, FiltersInQtsFormKeepEveryFileOfThePattern) {
  // Qt separates filters with ";;" and patterns within one by spaces. Each extension is listed in
  // both letter cases so that upper-case files are offered too.
  EXPECT_EQ(ImportFileFilters(TerraSurveyorImporter()), "Grid Files (*.xgd *.XGD);;Composite Files (*.xcp *.XCP)");
  EXPECT_EQ(ImportFileFilters(EpeImporter()), "Text Files (*.txt *.TXT);;All Files (*)");
  EXPECT_NE(ImportDialogFor("epe"), nullptr);
  // Null means that the importer has no settings dialog and goes straight from the file to the
  // result.
  EXPECT_EQ(ImportDialogFor("terrasurveyor"), nullptr);
}

TEST_F(ImportMenuTest, AnEpeFileImportsThroughItsDialog) {
  OpenProject();
  ChooseFile(Fixture("epe/example.txt"), ProjectDir(), {"Text Files (*.txt *.TXT)", "All Files (*)"});
  OnNext<CEpeImportDlg>([this](CEpeImportDlg* d) {
    EXPECT_EQ(d->windowTitle(), "EPE Magnetometer Import");
    // The suggested name is the file's name without its extension.
    EXPECT_EQ(d->findChild<QLineEdit*>("name")->text(), "example");
    EXPECT_EQ(Shown(d, "linesFound"), "2");
    // The two lines hold four and three readings, the gap not being counted: 7 / 2 = 3.5.
    EXPECT_EQ(Shown(d, "averageReadings"), "3.5");
    EXPECT_EQ(Shown(d, "readingsExpected"), "80");  // 20 m at 4 a metre
    // The expected readings follow both factors, and are blank while one is missing or zero.
    SetField(d, "lineLength", "");
    EXPECT_EQ(Shown(d, "readingsExpected"), "");
    SetField(d, "lineLength", "1");
    EXPECT_EQ(Shown(d, "readingsExpected"), "4");
    SetField(d, "readingsPerMetre", "0");
    EXPECT_EQ(Shown(d, "readingsExpected"), "");
    SetField(d, "readingsPerMetre", "4");
    // The checks on OK, in their order; each keeps the dialog open.
    struct Step {
      const char* field;
      QString text;
      std::string message;
    };
    // Each step mends one field and names the message of the next check to fail. Setting
    // lineLength to 1, for instance, passes the first check and brings up the readings per metre.
    const std::vector<Step> steps = {
        {"lineLength", "", "Invalid line length"},
        {"lineLength", "1", "Invalid readings per metre"},  // readingsPerMetre emptied below
        {"readingsPerMetre", "4", "Invalid lines per grid"},
        {"linesPerGrid", "3", "Number of lines in file must be divisible by the number of lines in a grid"},
        {"linesPerGrid", "2", "Invalid Filename"},
        {"name", "Site", "Error: A File By That Name Already Exists"},
    };
    // All the fields are made wrong at once, so the sequence of messages shows the order of the
    // checks.
    SetField(d, "readingsPerMetre", "");
    SetField(d, "linesPerGrid", "0");
    SetField(d, "name", "");
    for (const Step& s : steps) {
      SetField(d, s.field, s.text);
      prompter.Expect(s.message);
      d->accept();
      EXPECT_TRUE(d->isVisible()) << s.message;
    }
    SetField(d, "name", "Mag_1");
    d->accept();
  });
  Choose("Import EPE Mag Grid");
  EXPECT_TRUE(prompter.Done());

  const DocList* entry = Frame().Project().FindEntry("Mag_1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->type, kImport);
  ImportData data;
  ASSERT_TRUE(ReadImportFile(ProjectDir() / "Mag_1.sim", data, prompter));
  std::vector<std::string> readings;
  for (const DataPoint& p : data.Readings()) readings.push_back(p.state == kCellValid ? std::to_string(p.value) : "x");
  // The file's whole numbers in hundredths; an empty position is written as a missing reading.
  EXPECT_EQ(readings, (std::vector<std::string>{"100", "200", "300", "400", "x", "700", "600", "500"}));
  ASSERT_EQ(data.HeaderCount(), 1);
  // One metre at 4 readings a metre gives a width of 4, and two lines per grid a height of 2: the
  // eight readings above.
  EXPECT_EQ(data.Header(0)->width, 4);
  EXPECT_EQ(data.Header(0)->height, 2);
  // The tree shows the new import, selected.
  EXPECT_EQ(Frame().ProjectBar()->SelectedText(), "Mag_1");
  EXPECT_FALSE(
      Frame().ProjectBar()->Tree()->findItems("Imported Data", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(ImportMenuTest, CancellingTheFileOrTheDialogMakesNothing) {
  OpenProject();
  const size_t before = Documents();
  // Only the file dialog gets a handler, because cancelling it must end the import before the
  // settings dialog opens.
  OnNext<QFileDialog>([](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject"); });
  Choose("Import EPE Mag Grid");
  ChooseFile(Fixture("epe/example.txt"), ProjectDir(), {"Text Files (*.txt *.TXT)", "All Files (*)"});
  OnNext<CEpeImportDlg>([](CEpeImportDlg* d) { d->reject(); });
  Choose("Import EPE Mag Grid");
  EXPECT_EQ(Documents(), before);
  // The count alone would miss a file written without an entry, so the folder is checked as well.
  EXPECT_FALSE(fs::exists(ProjectDir() / "example.sim"));
}

TEST_F(ImportMenuTest, AnEpeFileTheSurveyRefusesShowsWhyAndMakesNothing) {
  OpenProject();
  const size_t before = Documents();
  ChooseFile(Fixture("epe/raw_values.txt"), ProjectDir(), {"Text Files (*.txt *.TXT)", "All Files (*)"});
  // The survey of the file refuses it before the settings dialog, so no handler for that dialog is
  // queued. The detail names the file and the line.
  prompter.ExpectDetail(std::string(kEpeRawValuesMessage), "raw_values.txt: line 1");
  Choose("Import EPE Mag Grid");
  EXPECT_EQ(Documents(), before);
}

TEST_F(ImportMenuTest, ATerraSurveyorGridImportsWithoutADialog) {
  OpenProject();
  ChooseFile(Fixture("terrasurveyor/grid.xgd"), ProjectDir(),
             {"Grid Files (*.xgd *.XGD)", "Composite Files (*.xcp *.XCP)"});
  Choose("Import Terrasurveyor File");
  const DocList* entry = Frame().Project().FindEntry("grid");
  ASSERT_NE(entry, nullptr);
  // The result is a grid in an .srd file, not an import document in a .sim file to be split later.
  EXPECT_EQ(entry->type, kGeoData);
  EXPECT_TRUE(fs::exists(ProjectDir() / "grid.srd"));
  EXPECT_EQ(Frame().ProjectBar()->SelectedText(), "grid");
}

TEST_F(ImportMenuTest, ABadFileShowsItsMessageThenTheGeneralOneAndMakesNothing) {
  OpenProject();
  const size_t before = Documents();
  // A damaged file: the format's message, with the file and the cause as its detail.
  ChooseFile(Fixture("terrasurveyor/truncated.xgd"), ProjectDir(),
             {"Grid Files (*.xgd *.XGD)", "Composite Files (*.xcp *.XCP)"});
  prompter.ExpectDetail(std::string(kTerraSurveyorErrorMessage), "truncated.xgd: the file ends before </Data>");
  Choose("Import Terrasurveyor File");
  EXPECT_EQ(Documents(), before);
  EXPECT_FALSE(fs::exists(ProjectDir() / "truncated.srd"));

  // A name already taken: its message, then the frame's general one.
  ChooseFile(Fixture("terrasurveyor/grid.xgd"), ProjectDir(),
             {"Grid Files (*.xgd *.XGD)", "Composite Files (*.xcp *.XCP)"});
  // This import succeeds and takes the name "grid", which sets up the clash. The assertion after
  // it makes sure the clash really exists.
  Choose("Import Terrasurveyor File");
  ASSERT_EQ(Documents(), before + 1);
  ChooseFile(Fixture("terrasurveyor/grid.xgd"), ProjectDir(),
             {"Grid Files (*.xgd *.XGD)", "Composite Files (*.xcp *.XCP)"});
  // Two messages are expected in this order, while the damaged file above gives only one.
  prompter.Expect(std::string(kNameTakenMessage));
  prompter.Expect(std::string(kTerraSurveyorErrorMessage));
  Choose("Import Terrasurveyor File");
  EXPECT_EQ(Documents(), before + 1);
}

}  // namespace
}  // namespace tervalon::gui
