// The data exports of the desktop program: the "XYZ Export Options" and "VRML Export" dialogs
// with their rules, a view window's "Export" menu, a data window's "Export Data" menu, the
// project bar's pop-ups, and a file that cannot be written reported instead of "Data Exported To".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "core/demo/demo_survey.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/exports/data_export_command_set.h"
#include "gui/exports/export_dialogs.h"
#include "gui/model/tervalon_doc.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;
using test::OnNext;
using test::OnNextDialog;

// Reads the whole file as raw bytes. Binary mode matters because the VRML check compares a header
// that ends in a bare '\n', which text mode could blur on Windows. A file that cannot be opened
// gives an empty string, so a comparison with expected content fails and nothing is thrown.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps menu order and leaves separators out, so an expected list names just the commands and a
// moved separator does not break a test.
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

// Matches the whole text exactly, an '&' included, and gives the first match, or null when there
// is none. The action still belongs to its menu.
QAction* Find(const QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

class DataExportCommandsTest : public GuiTest {
 protected:
  // Must run before a test uses `set` or Open(). It returns void because the ASSERT macros leave
  // the function with a plain return.
  void StartDemo() {
    // The demo writer gets a prompter of its own, so what it reports does not mix with the
    // messages a test expects on the fixture's `prompter`.
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    // The project has to be on disk by now, because its path is handed to the program as the
    // argument to open at start.
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    set = Frame().findChild<CDataExportCommandSet*>();
    ASSERT_NE(set, nullptr);
  }
  void Open(const char* name) {
    Frame().OpenItem(name);
    ASSERT_NE(Frame().ActiveDocument(), nullptr);
    // Brings the commands up to date with the window just opened; the tests read menu visibility
    // straight afterwards.
    Frame().UpdateCommands();
  }
  // Answers the next save dialog with `path`, checking the filter and the name it proposed.
  // `force` closes the dialog as accepted without its own checks, for a path it would not accept
  // (in a folder that does not exist).
  void AnswerSave(const std::filesystem::path& path, const QString& filter, const QString& proposed,
                  bool force = false) {
    // Captures by value because the handler runs when the dialog opens, after AnswerSave has
    // returned. The callers pass temporaries such as Out("view.txt"), so captured references would
    // dangle.
    OnNextDialog([=](QDialog* d) {
      auto* fd = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(fd, nullptr);
      EXPECT_EQ(fd->windowTitle(), "Save As");
      // value(0) gives an empty string for a missing filter, so a shorter list shows up as a
      // failed comparison and not as an index out of range.
      EXPECT_EQ(fd->nameFilters().value(0), filter);
      EXPECT_EQ(fd->nameFilters().value(1), "All Files (*.*)");
      // Compares the end alone, since the proposed path is absolute and its folder depends on the
      // run.
      EXPECT_TRUE(fd->selectedFiles().value(0).endsWith(proposed)) << fd->selectedFiles().value(0).toStdString();
      fd->selectFile(QString::fromStdString(path.string()));
      if (force) {
        // done() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own done() still runs; what is bypassed is accept() with its
        // checks on the path.
        static_cast<QDialog*>(fd)->done(QDialog::Accepted);
      } else {
        // accept() is protected in QFileDialog as well. Invoking it by name through the
        // meta-object reaches it and runs the normal checks of the chosen file.
        QMetaObject::invokeMethod(fd, "accept");
      }
    });
  }
  std::filesystem::path Out(const char* name) const { return Root() / name; }
  // Null until StartDemo() finds it among the frame's children. It is borrowed, so it must not be
  // used after the frame is gone.
  CDataExportCommandSet* set = nullptr;
};

// Calls accept() directly without showing the dialog. result() starts as Rejected, so that value
// after accept() means the dialog refused to close. The same dialog is then corrected and
// accepted.
TEST_F(DataExportCommandsTest, XyzDialogNeedsAnOtherDummyValue) {
  CXyzExportDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "XYZ Export Options");
  auto* other = dlg.findChild<QLineEdit*>("otherDummy");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(dlg.findChild<QRadioButton*>("topLeft")->isChecked());
  EXPECT_TRUE(dlg.findChild<QRadioButton*>("dummyX")->isChecked());
  EXPECT_FALSE(other->isEnabled()) << "only with Other Dummy Value";
  EXPECT_EQ(other->maxLength(), 15);
  dlg.findChild<QRadioButton*>("dummyOther")->setChecked(true);
  EXPECT_TRUE(other->isEnabled());
  // The expectation has to be in place before accept(), because the message is raised inside that
  // call.
  prompter.Expect("You must enter a dummy value");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected) << "the dialog stays";
  EXPECT_TRUE(prompter.Done());
  other->setText("-9999");
  dlg.findChild<QRadioButton*>("bottomLeft")->setChecked(true);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Options().origin, kXyzBottomLeft);
  EXPECT_EQ(dlg.Options().dummy, kXyzDummyOther);
  EXPECT_EQ(dlg.Options().other, "-9999");
  // Options() is read again after the dialog was accepted and follows the buttons as they are now,
  // so it is not a snapshot taken by accept().
  dlg.findChild<QRadioButton*>("dummyGeoplot")->setChecked(true);
  EXPECT_FALSE(other->isEnabled());
  EXPECT_EQ(dlg.Options().dummy, kXyzDummyGeoplot);
  EXPECT_EQ(dlg.Options().other, "") << "the text of a choice not taken is not used";
}

TEST_F(DataExportCommandsTest, VrmlDialogShowsAndGivesEveryOption) {
  // The two arguments become the starting readings, 8 for x and 1 for y; being different, they
  // would show a swap.
  CVrmlExportDlg dlg(DefaultVrmlOptions(8, 1));
  EXPECT_EQ(dlg.windowTitle(), "VRML Export");
  EXPECT_EQ(dlg.findChild<QSpinBox*>("xReadings")->value(), 8);
  EXPECT_EQ(dlg.findChild<QSpinBox*>("yReadings")->value(), 1);
  EXPECT_EQ(dlg.findChild<QSpinBox*>("maxElevation")->value(), 0);
  EXPECT_EQ(dlg.findChild<QSpinBox*>("maxElevation")->suffix(), " m");
  auto* ground = dlg.findChild<QComboBox*>("groundColour");
  auto* sky = dlg.findChild<QComboBox*>("skyColour");
  auto* from = dlg.findChild<QComboBox*>("viewFrom");
  EXPECT_EQ(ground->currentText(), "Green");
  EXPECT_EQ(sky->currentText(), "Blue");
  EXPECT_EQ(from->currentText(), "Top-Left");
  EXPECT_EQ(ground->count(), 6);
  EXPECT_EQ(from->count(), 4);
  EXPECT_FALSE(dlg.findChild<QCheckBox*>("useClipping")->isChecked());
  EXPECT_FALSE(dlg.findChild<QCheckBox*>("viewOnSave")->isChecked());
  EXPECT_EQ(dlg.findChild<QSpinBox*>("xReadings")->minimum(), 1);
  dlg.findChild<QSpinBox*>("maxElevation")->setValue(7);
  sky->setCurrentText("Purple");
  from->setCurrentText("Bottom-Right");
  dlg.findChild<QCheckBox*>("useClipping")->setChecked(true);
  dlg.findChild<QCheckBox*>("viewOnSave")->setChecked(true);
  // Options() is read here without accept(), so it has to work from the current state of the
  // widgets. The sky colour comes back as the number 5 for "Purple", not as text.
  const VrmlOptions o = dlg.Options();
  EXPECT_EQ(o.max_elevation, 7);
  EXPECT_EQ(o.sky_colour, 5);
  EXPECT_EQ(o.view_from, kStartBottomRight);
  EXPECT_TRUE(o.use_clipping);
  EXPECT_TRUE(o.view_on_save);
}

// Exports one view twice. The handlers and the expected message are queued before trigger(), in
// the order the program asks: options first, then the file. The checks that follow rely on the
// export being finished when trigger() returns.
TEST_F(DataExportCommandsTest, ViewWindowExportMenuWritesXyzAndVrml) {
  StartDemo();
  Open("MagMapView");
  EXPECT_TRUE(set->ViewExportMenu()->menuAction()->isVisible());
  EXPECT_FALSE(set->DataExportMenu()->menuAction()->isVisible());
  EXPECT_EQ(Texts(set->ViewExportMenu()), (QStringList{"To Text File", "To XYZ File", "To VRML"}));

  OnNext<CXyzExportDlg>([](CXyzExportDlg* d) {
    d->findChild<QRadioButton*>("dummyZero")->setChecked(true);
    d->accept();
  });
  AnswerSave(Out("view.txt"), "Text Files (*.txt)", "MagMapView.txt");
  prompter.Expect("Data Exported To " + Out("view.txt").string());
  Find(set->ViewExportMenu(), "To XYZ File")->trigger();
  EXPECT_TRUE(prompter.Done());
  const std::string xyz = ReadFile(Out("view.txt"));
  // rfind with position 0 can match only at the start, so 0 means "begins with" and anything else
  // is npos. The origin was left at its default, top-left, and the first line is the point at
  // 0.000 0.000.
  EXPECT_EQ(xyz.rfind("0.000 0.000 ", 0), 0u) << xyz.substr(0, 40);

  OnNext<CVrmlExportDlg>([](CVrmlExportDlg* d) {
    d->findChild<QSpinBox*>("maxElevation")->setValue(2);
    d->accept();
  });
  AnswerSave(Out("view.wrl"), "VRML Files (*.wrl)", "MagMapView.wrl");
  prompter.Expect("Data Exported To " + Out("view.wrl").string());
  Find(set->ViewExportMenu(), "To VRML")->trigger();
  EXPECT_TRUE(prompter.Done());
  EXPECT_EQ(ReadFile(Out("view.wrl")).rfind("#VRML V2.0 utf8\n", 0), 0u);
}

TEST_F(DataExportCommandsTest, DataWindowExportDataMenuAndAFileThatCannotBeWritten) {
  StartDemo();
  Open("Mag01");
  EXPECT_TRUE(set->DataExportMenu()->menuAction()->isVisible());
  EXPECT_FALSE(set->ViewExportMenu()->menuAction()->isVisible());
  EXPECT_EQ(Texts(set->DataExportMenu()), (QStringList{"To Text File", "To XYZ File", "To RES2DINV File"}));

  // No save dialog is answered here: the refusal is expected before any file is asked for.
  prompter.Expect("The grid is not in the right format for RES2DINV export");
  Find(set->DataExportMenu(), "To RES2DINV File")->trigger();
  EXPECT_TRUE(prompter.Done());

  // The text export asks the data order first, showing the grid's, then the file; a file that
  // cannot be created is reported with the cause and nothing is said to be exported.
  OnNext<CDataOrderDlg>([](CDataOrderDlg* d) {
    EXPECT_EQ(d->Shown().bi_directional, 1) << "Mag01 was walked zig-zag";
    d->accept();
  });
  AnswerSave(Out("missing/a.txt"), "Text Files (*.txt)", "Mag01.txt", true);
  // The expected detail stops after the path and colon, which leaves the wording of the cause
  // open.
  prompter.ExpectDetail("Error writing the export file", Out("missing/a.txt").string() + ": ");
  Find(set->DataExportMenu(), "To Text File")->trigger();
  EXPECT_TRUE(prompter.Done());
  // A failed export must not create the folder that was missing.
  EXPECT_FALSE(std::filesystem::exists(Out("missing")));
}

TEST_F(DataExportCommandsTest, ProjectBarPopupsOfferTheExports) {
  StartDemo();
  QTreeWidget* tree = Frame().ProjectBar()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  // Reports a missing item with EXPECT and returns null, since ASSERT cannot be used in a lambda
  // that returns a value. The callers therefore check the pointer themselves.
  auto popup = [&](const QString& name) {
    // Without MatchRecursive, findItems looks at top-level items alone and would miss files nested
    // under a heading.
    const auto items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_FALSE(items.isEmpty()) << name.toStdString();
    return items.isEmpty() ? nullptr : Frame().ProjectBar()->PopupFor(items.first());
  };
  QMenu* grid = popup("Mag02");
  ASSERT_NE(grid, nullptr);
  QAction* export_data = Find(grid, "Export Data");
  ASSERT_NE(export_data, nullptr);
  ASSERT_NE(export_data->menu(), nullptr);
  EXPECT_EQ(Texts(export_data->menu()), (QStringList{"To Text File", "To XYZ File", "To RES2DINV File"}));
  // "Export Data" was found above, so its index is at least 0. If "Rename File" were missing, its
  // index would be -1 and the comparison would fail.
  EXPECT_LT(Texts(grid).indexOf("Export Data"), Texts(grid).indexOf("Rename File"));

  // XYZ of a grid that is not open comes from its file.
  OnNext<CXyzExportDlg>([](CXyzExportDlg* d) { d->accept(); });
  AnswerSave(Out("mag02.txt"), "Text Files (*.txt)", "Mag02.txt");
  prompter.Expect("Data Exported To " + Out("mag02.txt").string());
  Find(export_data->menu(), "To XYZ File")->trigger();
  EXPECT_TRUE(prompter.Done());
  EXPECT_FALSE(ReadFile(Out("mag02.txt")).empty());

  QMenu* map = popup("MagMap");
  ASSERT_NE(map, nullptr);
  QAction* layout = Find(map, "Export Map As Text File");
  ASSERT_NE(layout, nullptr);
  // AnswerSave() does not fit here, because it demands "All Files (*.*)" as a second filter and
  // this dialog must offer the text filter alone. Capturing by reference is fine, as the handler
  // runs during trigger() below.
  OnNextDialog([&](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->nameFilters(), QStringList{"Text Files (*.txt)"});
    fd->selectFile(QString::fromStdString(Out("map.txt").string()));
    QMetaObject::invokeMethod(fd, "accept");
  });
  prompter.Expect(Out("map.txt").string());
  layout->trigger();
  EXPECT_TRUE(prompter.Done());
  EXPECT_EQ(ReadFile(Out("map.txt")).front(), '+');
}

}  // namespace
}  // namespace tervalon::gui
