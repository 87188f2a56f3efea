// Import documents and their summary, "Create Data Grids" from the project bar, and the dialogs
// it runs: "Split Import File Into Grids", "Data Order Selector" and "Multiplexor Split".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/import_data.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/data_order_dlg.h"
#include "gui/app/dialogs/name_edit.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/imports/import_doc.h"
#include "gui/imports/import_view.h"
#include "gui/imports/multiplexor_split_dlg.h"
#include "gui/imports/split_prefix_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;

// Binary mode keeps the "\r\n" of hand-written import text as it is on every platform. Truncating
// matters because the callers overwrite the valid file StartWith has just written.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// One grid's block: width times height readings beginning at index `start`. Header(20, 20, 400)
// covers readings 400 to 799, so it needs an import of at least 800. With one reading per unit
// both ways, a size in readings is also the size in units.
IDHeader Header(int32_t width, int32_t height, int32_t start) {
  IDHeader h;
  h.width = width;
  h.height = height;
  h.start_pos = start;
  h.read_per_h_unit = 1;
  h.read_per_v_unit = 1;
  h.sensors = 1;
  return h;
}

// Each reading's value is its own index, so a value found in a grid cell tells which reading
// landed there. Without headers the import carries no grid sizes of its own.
ImportData MakeImport(int32_t count, const std::vector<IDHeader>& headers, int32_t type = 2, int32_t mode = 0) {
  ImportData d;
  EXPECT_TRUE(d.AllocateReadings(count));
  for (int32_t i = 0; i < count; ++i) d.SetReading(i, i, kCellValid);
  for (const IDHeader& h : headers) d.AddHeader(h);
  d.SetInstrumentType(type);
  d.SetMultiplexerMode(mode);
  return d;
}

// Runs `fill` on the next modal dialog with this caption once it is shown.
void OnDialog(const QString& caption, std::function<void(QDialog*)> fill) {
  // The function keeps a shared pointer to itself, so it and the counter are still alive when the
  // timer fires, long after OnDialog has returned.
  auto poll = std::make_shared<std::function<void()>>();
  auto tries = std::make_shared<int>(0);
  *poll = [=] {
    // Null until a modal dialog runs. The caption is compared as well, so that a different dialog
    // that happens to be open is not filled in by mistake.
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->isVisible() && d->windowTitle() == caption) {
      // Nothing is posted after this, so one call serves one dialog. `fill` may itself call
      // OnDialog to prepare for the dialog that follows.
      fill(d);
    } else if (++*tries < 2000) {
      // The 2000th miss fails the test instead of waiting on: 1999 pauses of 5 ms, so roughly ten
      // seconds at the least.
      QTimer::singleShot(5, *poll);
    } else {
      ADD_FAILURE() << "no dialog \"" << caption.toStdString() << "\"";
    }
  };
  // The first look happens only once an event loop runs. Call OnDialog before the action that
  // opens the dialog, since that action does not return while the dialog is open.
  QTimer::singleShot(0, *poll);
}

// Rejects any modal dialog with this caption until `stop` is set, counting them in `seen`.
void RefuseDialog(const QString& caption, std::shared_ptr<bool> stop, std::shared_ptr<int> seen) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [=] {
    // Setting `stop` ends the chain at the next tick, because this return posts no further timer.
    if (*stop) return;
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->isVisible() && d->windowTitle() == caption) {
      ++*seen;
      // Rejecting lets the command return, so an unwanted dialog shows up as a count in `seen` and
      // does not block the test.
      d->reject();
    }
    QTimer::singleShot(5, *poll);
  };
  QTimer::singleShot(0, *poll);
}

// The dialog must have a QDialogButtonBox with an OK button; neither pointer is checked here.
QPushButton* Ok(QDialog& dlg) {
  return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

class ImportDocTest : public GuiTest {
 protected:
  // A project with the import `name` written into its folder and entered; the program started on it.
  fs::path StartWith(const std::string& name, const ImportData& data) {
    // A separate ProjectFile builds the project on disk, and the program then opens it from its
    // command line as a user's project. The checks are EXPECT because a gtest ASSERT cannot be
    // used in a function that returns a value.
    ProjectFile maker(prompter);
    OptionsBlock options;
    EXPECT_TRUE(maker.NewProject("Site", kProgramVersion, options, DataDir()));
    const fs::path path = maker.DocumentPath(name, kImport);
    EXPECT_TRUE(WriteImportFile(path, data, name, ""));
    maker.AddEntry(kImport, name, path, "", 20, 20, 0, 0);
    // Saving has to follow AddEntry and precede Start, or the project file the program reads would
    // lack the import's entry.
    EXPECT_TRUE(maker.SaveProject());
    Start({QString::fromStdString(maker.Path().string())});
    return path;
  }
  QMenu* PopupOf(const QString& item_text) {
    auto* tree = Frame().ProjectBar()->Tree();
    // The recursive flag is needed because documents sit below the root and section items.
    // value(0) gives null for an empty list, which the next lines turn into a test failure.
    QTreeWidgetItem* item = tree->findItems(item_text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    EXPECT_NE(item, nullptr) << item_text.toStdString();
    return item ? Frame().ProjectBar()->PopupFor(item) : nullptr;
  }
  // Returns null after recording a failure, whether the item or the command is the one not found.
  QAction* PopupAction(const QString& item_text, const QString& action) {
    QMenu* menu = PopupOf(item_text);
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == action) return a;
    ADD_FAILURE() << "no " << action.toStdString();
    return nullptr;
  }
  // Records no failure when the text is absent, so tests can use it for both presence and absence.
  bool InTree(const QString& text) {
    return !Frame().ProjectBar()->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
  }
};

TEST_F(ImportDocTest, OpensFromTheProjectBarSavesAndReadsBackTheSame) {
  ImportData data = MakeImport(1600, {});
  // One invalid reading among valid ones, to check that the state survives the save as well as the
  // values.
  data.SetReading(3, 0, kCellInvalid);
  const fs::path path = StartWith("Imp", data);
  Frame().OpenItem("Imp");
  auto* doc = qobject_cast<CImportDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Type(), kImport);
  EXPECT_EQ(doc->Name(), "Imp");
  EXPECT_EQ(doc->Data().ReadingCount(), 1600);
  auto* view = doc->Frame()->findChild<CImportView*>();
  ASSERT_NE(view, nullptr);
  // No headers: 1600 readings over the 20 x 20 metres of the project's default grid.
  EXPECT_EQ(view->Lines(), (QStringList{"1600 Imported Values (4 grids)", "(Right Click on File in Project",
                                        "Window to Export to Grids)"}));
  view->grab();  // paints without fault

  // With the old file gone, whatever is read back below must have been written by DoSave from the
  // document in memory.
  fs::remove(path);
  ASSERT_TRUE(doc->DoSave());
  ImportData back;
  ImportFileHeader header;
  ASSERT_TRUE(ReadImportFile(path, back, prompter, &header));
  EXPECT_EQ(header.name, "Imp");
  EXPECT_EQ(back.ReadingCount(), 1600);
  EXPECT_EQ(back.Reading(3)->state, kCellInvalid);
  EXPECT_EQ(back.Reading(1599)->value, 1599);
}

TEST_F(ImportDocTest, OneHeaderIsOneGridWithoutThePluralEnding) {
  // The header's 5 x 2 block uses up all ten readings, which gives the count of one that drops the
  // "s".
  StartWith("One", MakeImport(10, {Header(5, 2, 0)}));
  Frame().OpenItem("One");
  auto* doc = qobject_cast<CImportDoc*>(Frame().ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Frame()->findChild<CImportView*>()->Lines().value(0), "10 Imported Values (1 grid)");
}

TEST_F(ImportDocTest, DamagedAndMissingFilesGiveTheirMessagesAndNoDocument) {
  const fs::path path = StartWith("Bad", MakeImport(4, {}));
  // DATACOUNT promises two readings but only one follows, so the file opens and then fails while
  // being read.
  WriteBytes(path, "<TERVALONIMPORT>\r\nVERSION=1.3\r\n<IMPORTDATA>\r\nDATACOUNT=2\r\n1\r\n");
  prompter.ExpectDetail("Error reading Import File", "Bad.sim");
  EXPECT_EQ(app->OpenByExtension(path), nullptr);
  // Removing the file moves the failure to the opening step, which has a message of its own.
  fs::remove(path);
  prompter.ExpectDetail("Error Opening Import File", "Bad.sim");
  EXPECT_EQ(app->OpenByExtension(path), nullptr);
  // Neither failure may leave a half-made document registered with the template.
  EXPECT_TRUE(app->TemplateOf(kImport)->Documents().empty());
}

TEST_F(ImportDocTest, PopupOffersTheImportCommands) {
  StartWith("Imp", MakeImport(4, {}));
  QMenu* menu = PopupOf("Imp");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "ProjectBar Import Popup");
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Create Data Grids", "Export To Text File", "Rename File"}));
}

TEST_F(ImportDocTest, CreateDataGridsSplitsWithThePrefixAndTheChosenOrder) {
  // Two 20 x 20 blocks of 400 readings each: values 0 to 399 make the first grid, 400 to 799 the
  // second.
  StartWith("Imp", MakeImport(800, {Header(20, 20, 0), Header(20, 20, 400)}));
  OnDialog("Split Import File Into Grids", [](QDialog* dlg) {
    EXPECT_FALSE(Ok(*dlg)->isEnabled());
    // Typed as key events, the way a user enters it, which must also be what enables OK.
    QTest::keyClicks(dlg->findChild<CNameEdit*>("prefix"), "A");
    EXPECT_TRUE(Ok(*dlg)->isEnabled());
    Ok(*dlg)->click();
    // The click has accepted the first dialog, but the command cannot go on until this handler
    // returns. The handler for the selector is therefore in place before the selector opens.
    OnDialog("Data Order Selector", [](QDialog* sel) {
      sel->findChild<QToolButton*>("topRight")->click();
      sel->findChild<QCheckBox*>("biDirectional")->setChecked(false);
      Ok(*sel)->click();
    });
  });
  // The message must be expected before the trigger, which runs both dialogs and the split before
  // it returns.
  prompter.Expect("2 Grids Created");
  QAction* create = PopupAction("Imp", "Create Data Grids");
  ASSERT_NE(create, nullptr);
  create->trigger();
  // The prefix gets a number when there is more than one grid: "A" becomes A1 and A2.
  EXPECT_TRUE(InTree("A1"));
  EXPECT_TRUE(InTree("A2"));
  GeoDataFile a2;
  ASSERT_EQ(a2.Read(Frame().Project().DocumentPath("A2", kGeoData)), GeoDataReadResult::Ok);
  EXPECT_EQ(a2.order.start_point, kStartTopRight);
  EXPECT_EQ(a2.order.bi_directional, 0);
  EXPECT_EQ(a2.order.set, 1);
  // From the top right along x, the second block's first reading, 400, lands in column 19 of row
  // 0. With the zig-zag off, the next traverse starts at the right again, so 420 is at (19, 1);
  // with it on, 420 would be at (0, 1).
  EXPECT_EQ(a2.grid.GetValue(19, 0).value, 400);
  EXPECT_EQ(a2.grid.GetValue(19, 1).value, 420);
}

TEST_F(ImportDocTest, EpeImportsSplitWithoutTheSelector) {
  StartWith("Epe", MakeImport(10, {Header(5, 2, 0)}, 5));
  auto stop = std::make_shared<bool>(false);
  auto seen = std::make_shared<int>(0);
  // The selector must not open for instrument type 5. This watcher runs beside the handler for the
  // split dialog and would count and dismiss it.
  RefuseDialog("Data Order Selector", stop, seen);
  OnDialog("Split Import File Into Grids", [](QDialog* dlg) {
    dlg->findChild<CNameEdit*>("prefix")->setText("E");
    Ok(*dlg)->click();
  });
  prompter.Expect("1 Grids Created");
  PopupAction("Epe", "Create Data Grids")->trigger();
  *stop = true;
  EXPECT_EQ(*seen, 0);
  GeoDataFile e;
  // A single grid takes the prefix itself as its name, with no number added.
  ASSERT_EQ(e.Read(Frame().Project().DocumentPath("E", kGeoData)), GeoDataReadResult::Ok);
  // Parallel traverses down from the top left: the 5 x 2 block turned to 2 columns by 5 rows.
  EXPECT_EQ(e.grid.Width(), 2);
  EXPECT_EQ(e.grid.Height(), 5);
  // Readings 0 to 4 fill column 0 downwards, so 4 is at its foot. Reading 5 starts column 1 at the
  // top again, as the order is not zig-zag.
  EXPECT_EQ(e.grid.GetValue(0, 4).value, 4);
  EXPECT_EQ(e.grid.GetValue(1, 0).value, 5);
  EXPECT_EQ(e.order.bi_directional, 0);
}

TEST_F(ImportDocTest, CancelInTheSelectorMakesNothing) {
  StartWith("Imp", MakeImport(400, {Header(20, 20, 0)}));
  OnDialog("Split Import File Into Grids", [](QDialog* dlg) {
    dlg->findChild<CNameEdit*>("prefix")->setText("C");
    Ok(*dlg)->click();
    OnDialog("Data Order Selector", [](QDialog* sel) { sel->reject(); });
  });
  PopupAction("Imp", "Create Data Grids")->trigger();
  EXPECT_FALSE(InTree("C"));
  // The one document left is the import itself; cancelling the second dialog also drops the prefix
  // already accepted in the first.
  EXPECT_EQ(Frame().Project().Documents().size(), 1u);
}

TEST_F(ImportDocTest, AnUnreadableImportSaysSo) {
  const fs::path path = StartWith("Imp", MakeImport(4, {}));
  // The project is already open, so the tree still offers the entry and the fault only appears
  // when the command reads the file. Its message differs in letter case from the one given on
  // opening a document.
  WriteBytes(path, "garbage");
  prompter.ExpectDetail("Error reading import file", "Imp.sim");
  PopupAction("Imp", "Create Data Grids")->trigger();
}

TEST_F(ImportDocTest, MultiDepthImportsGoThroughTheMultiplexorSplit) {
  // 400 readings over a 10 x 10 block are four for each position, and multiplexer mode 8 is what
  // sends the command to this dialog.
  StartWith("Deep", MakeImport(400, {Header(10, 10, 0)}, 0, 8));
  OnDialog("Multiplexor Split", [this](QDialog* dlg) {
    // MultiDepth 4: four readings to choose from.
    EXPECT_TRUE(dlg->findChild<QCheckBox*>("reading4")->isEnabled());
    EXPECT_FALSE(dlg->findChild<QCheckBox*>("reading5")->isEnabled());
    EXPECT_EQ(dlg->findChild<QSpinBox*>("metresAlong")->value(), 10);
    dlg->findChild<CNameEdit*>("name")->setText("Layer");
    // Each refusal is expected just before the click that causes it. The visibility check
    // afterwards shows that the dialog stayed open for another try.
    prompter.Expect("You must select at least one reading for export");
    Ok(*dlg)->click();
    EXPECT_TRUE(dlg->isVisible());
    dlg->findChild<QCheckBox*>("reading1")->setChecked(true);
    dlg->findChild<QCheckBox*>("reading3")->setChecked(true);
    prompter.Expect("Incorrect number of readings per grid selected");
    Ok(*dlg)->click();
    EXPECT_TRUE(dlg->isVisible());
    // Two of the four readings are ticked, and the dialog accepts them once there are two readings
    // per metre to match.
    dlg->findChild<QSpinBox*>("readPerMetre")->setValue(2);
    Ok(*dlg)->click();
  });
  PopupAction("Deep", "Create Data Grids")->trigger();
  EXPECT_TRUE(InTree("Layer"));
  ImportData layer;
  ASSERT_TRUE(ReadImportFile(Frame().Project().DocumentPath("Layer", kImport), layer, prompter));
  // Two of every four readings are kept: 400 x 2 / 4 = 200. The result is a new import, not a
  // grid, with its mode set back to 1.
  EXPECT_EQ(layer.ReadingCount(), 200);
  EXPECT_EQ(layer.MultiplexerMode(), 1);
}

TEST_F(ImportDocTest, ExportToTextFileWritesTheReadingsAsText) {
  ImportData data = MakeImport(3, {});
  data.SetReading(1, 0, kCellInvalid);
  data.SetReading(2, -5, kCellValid);
  StartWith("Imp", data);
  const fs::path out = Root() / "readings.txt";
  // Capturing by reference works because `out` outlives the trigger below, and the handler runs
  // inside that call.
  OnDialog("Save As", [&](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(fd->nameFilters().contains("Text Files (*.txt)"));
    EXPECT_TRUE(fd->selectedFiles().value(0).endsWith("Imp.txt")) << fd->selectedFiles().value(0).toStdString();
    fd->selectFile(QString::fromStdString(out.string()));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(fd, "accept");
  });
  prompter.Expect("Data Exported To " + out.string());
  PopupAction("Imp", "Export To Text File")->trigger();
  std::ifstream f(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Stored values are hundredths, so -5 is written as -0.05, and an invalid reading becomes X. The
  // binary read above makes the bare "\n" endings part of the check.
  EXPECT_EQ(text, "0.00\nX\n-0.05\n");
}

// ---------------------------------------------------------------- the Data Order Selector

struct SelectorState {
  int16_t start;
  bool horizontal, bi;
  bool horizontal_enabled, bi_enabled;
};

SelectorState StateOf(CDataOrderDlg& dlg) {
  // Shown() reflects the controls as they stand now, so the state can be read without accepting
  // the dialog.
  const DataOrder o = dlg.Shown();
  return {o.start_point, o.horizontal != 0, o.bi_directional != 0, dlg.findChild<QCheckBox*>("horizontal")->isEnabled(),
          dlg.findChild<QCheckBox*>("biDirectional")->isEnabled()};
}

TEST_F(ImportDocTest, SelectorStartsFromTheGivenOrderOrTheDefault) {
  CDataOrderDlg fresh{DataOrder{}};
  EXPECT_EQ(fresh.windowTitle(), "Data Order Selector");
  const SelectorState f = StateOf(fresh);
  EXPECT_EQ(f.start, kStartTopLeft);
  EXPECT_TRUE(f.horizontal && f.bi && f.horizontal_enabled && f.bi_enabled);
  EXPECT_TRUE(fresh.findChild<QToolButton*>("topLeft")->isChecked());

  // Every choice here is the opposite of the default above, so a dialog that ignored the given
  // order would fail.
  DataOrder given;
  given.set = 1;
  given.start_point = kStartBottomRight;
  given.horizontal = 0;
  given.bi_directional = 0;
  given.sensors = 3;  // kept as given
  CDataOrderDlg dlg(given);
  const SelectorState g = StateOf(dlg);
  EXPECT_EQ(g.start, kStartBottomRight);
  EXPECT_FALSE(g.horizontal || g.bi);
  EXPECT_TRUE(dlg.findChild<QToolButton*>("bottomRight")->isChecked());
  // One tick is changed before accepting: Order() must carry the change and leave the corner and
  // the sensor count as given.
  dlg.findChild<QCheckBox*>("biDirectional")->setChecked(true);
  dlg.accept();
  EXPECT_EQ(dlg.Order().set, 1);
  EXPECT_EQ(dlg.Order().bi_directional, 1);
  EXPECT_EQ(dlg.Order().start_point, kStartBottomRight);
  EXPECT_EQ(dlg.Order().sensors, 3);
}

TEST_F(ImportDocTest, SelectorCornersDecideTheDirectionWithSensorsOrAFixedPattern) {
  struct Case {
    const char* corner;
    int16_t start;
    bool horizontal;
  };
  // Corners are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right, and the direction
  // is along x for 0 and 3 only. Top left comes last because the dialog starts there, so every
  // click changes the corner.
  const Case corners[] = {
      {"topRight", 1, false}, {"bottomLeft", 2, false}, {"bottomRight", 3, true}, {"topLeft", 0, true}};
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed pattern" : "two sensors");
    DataOrder given;
    given.set = 1;
    given.start_point = kStartBottomLeft;
    given.horizontal = 0;
    given.bi_directional = 0;
    // The two runs are two sensors with no fixed pattern, and one sensor with it. Both lock the
    // direction tick, but only the fixed pattern locks the zig-zag tick as well.
    CDataOrderDlg dlg(given, fixed ? 1 : 2, fixed);
    const SelectorState s = StateOf(dlg);
    // Preset whatever was given: top left, both ticks on.
    EXPECT_EQ(s.start, kStartTopLeft);
    EXPECT_TRUE(s.horizontal && s.bi);
    EXPECT_FALSE(s.horizontal_enabled);
    EXPECT_EQ(s.bi_enabled, !fixed);
    for (const Case& c : corners) {
      dlg.findChild<QToolButton*>(c.corner)->click();
      const SelectorState t = StateOf(dlg);
      EXPECT_EQ(t.start, c.start) << c.corner;
      EXPECT_EQ(t.horizontal, c.horizontal) << c.corner;
      EXPECT_TRUE(t.bi) << c.corner;
    }
  }
}

TEST_F(ImportDocTest, SelectorPictureFollowsTheOrder) {
  CDataOrderDlg dlg{DataOrder{}};
  auto* picture = dlg.findChild<COrderPicture*>("picture");
  ASSERT_NE(picture, nullptr);
  // Top left, along x, zig-zag: the first traverse runs right, the second comes back.
  std::vector<QPoint> walk = picture->Walk();
  // The picture is 6 columns by 5 rows, 30 points. The first traverse is walk[0] to walk[5], so
  // walk[6] is the first point of the second. The size is asserted because the indexing below
  // relies on it.
  ASSERT_EQ(walk.size(), 30u);
  EXPECT_EQ(walk[0], QPoint(0, 0));
  EXPECT_EQ(walk[1], QPoint(1, 0));
  EXPECT_EQ(walk[6], QPoint(5, 1));
  dlg.findChild<QCheckBox*>("biDirectional")->setChecked(false);
  // Without the zig-zag the second traverse starts at x = 0 again instead of x = 5.
  EXPECT_EQ(picture->Walk()[6], QPoint(0, 1));
  dlg.findChild<QCheckBox*>("horizontal")->setChecked(false);
  EXPECT_EQ(picture->Walk()[1], QPoint(0, 1));
  dlg.findChild<QToolButton*>("bottomRight")->click();
  // Walking down columns from the bottom right starts at the last column and row, (5, 4), and goes
  // up to (5, 3).
  EXPECT_EQ(picture->Walk()[0], QPoint(5, 4));
  EXPECT_EQ(picture->Walk()[1], QPoint(5, 3));
  picture->grab();  // paints without fault
}

TEST_F(ImportDocTest, PrefixDialogRefusesAnEmptyPrefix) {
  CSplitPrefixDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Split Import File Into Grids");
  EXPECT_FALSE(Ok(dlg)->isEnabled());
  prompter.Expect("You must enter a grid prefix");
  // accept() is called directly because OK is disabled. It must refuse by itself: the result of a
  // dialog never accepted stays Rejected.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  QTest::keyClicks(dlg.findChild<CNameEdit*>("prefix"), "Mag-1");
  // The name field drops the hyphen as it is typed and keeps the letters and the digit.
  EXPECT_EQ(dlg.Prefix(), "Mag1");
}

}  // namespace
}  // namespace tervalon::gui
