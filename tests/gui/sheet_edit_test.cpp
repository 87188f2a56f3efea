// Editing a data grid in its spreadsheet window: the Edit menu's commands through their actions,
// the "Data Edit" and "Shift Cells" dialogs, typing a reading into a cell, the double click, the
// question before edits of several cells, open previews following the edits, and printing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "core/display/view_doc_model.h"
#include "core/filters/cut_paste.h"
#include "core/gridedit/sheet_edit.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/dialogs/options_dlg.h"
#include "gui/app/doc_template.h"
#include "gui/app/project_bar.h"
#include "gui/display/pview_doc.h"
#include "gui/gridedit/point_edit_dlg.h"
#include "gui/gridedit/res_data.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/gridedit/sheet_print.h"
#include "gui/gridedit/shift_cells_dlg.h"
#include "gui/gridedit/value_edit_box.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

namespace fs = std::filesystem;
using test::GuiTest;
using test::OnNext;

class SheetEditTest : public GuiTest {
 protected:
  // A project "Site" with the w x h grid "G" at 1 x 1 reading per metre, cell (x, y) holding
  // 100 * (10 y + x) + 1 (so (2, 1) reads 12.01), open in its window.
  void OpenGrid(int w = 8, int h = 6) {
    ProjectFile maker(prompter);
    ASSERT_TRUE(maker.NewProject("Site", kProgramVersion, OptionsBlock(), DataDir()));
    dir = maker.Path().parent_path();
    GeoDataFile f;
    f.name = "G";
    f.grid.Allocate(w, h, 1, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.grid.SetValue(x, y, Value(x, y), kCellValid);
    ASSERT_TRUE(f.Write(dir / "G.srd", ""));
    Start({QString::fromStdString(maker.Path().string())});
    Frame().OpenItem("G");
    doc = qobject_cast<CResDataDoc*>(app->FindOpenDocument("G", kGeoData));
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CResData*>(doc->Frame()->View());
    ASSERT_NE(view, nullptr);
    doc->Frame()->resize(700, 400);
    QCoreApplication::processEvents();
    Frame().UpdateCommands();
  }
  static int32_t Value(int x, int y) { return 100 * (10 * y + x) + 1; }
  void Confirming(bool on) { app->Options().confirm_sheet_edits = on ? 1 : 0; }
  void Select(const CellSpan& span) {
    view->SetSelection(span);
    Frame().UpdateCommands();
  }
  static QPoint CellCentre(int x, int y) { return {25 + 50 * x + 25, 25 + 20 * y + 10}; }
  QWidget* Port() { return view->viewport(); }
  CellValue Cell(int x, int y) const { return doc->Grid().GetValue(x, y); }

  fs::path dir;
  CResDataDoc* doc = nullptr;
  CResData* view = nullptr;
};

TEST_F(SheetEditTest, EditMenuCommandsAreEnabledBySelectionAndClipboard) {
  OpenGrid();
  for (const char* name : {"sheetCopy", "sheetCut", "sheetPaste", "sheetDelete", "sheetInvalid", "sheetShift"}) {
    EXPECT_TRUE(Command(name)->isVisible()) << name;
    EXPECT_FALSE(Command(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Command("sheetPrint")->isEnabled());
  EXPECT_EQ(Command("sheetCopy")->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(Command("sheetCut")->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_EQ(Command("sheetPaste")->shortcut(), QKeySequence("Ctrl+V"));
  // A drag selects and the commands follow at once.
  QTest::mousePress(Port(), Qt::LeftButton, {}, CellCentre(1, 1));
  QTest::mouseMove(Port(), CellCentre(2, 2));
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, CellCentre(2, 2));
  EXPECT_EQ(view->Selection(), (CellSpan{1, 1, 2, 2}));
  for (const char* name : {"sheetCopy", "sheetCut", "sheetDelete", "sheetInvalid", "sheetShift"})
    EXPECT_TRUE(Command(name)->isEnabled()) << name;
  EXPECT_FALSE(Command("sheetPaste")->isEnabled());
  Command("sheetCopy")->trigger();
  EXPECT_TRUE(Command("sheetPaste")->isEnabled());

  // Another kind of window in front: none of them shows.
  Frame().MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const char* name : {"sheetCopy", "sheetPaste", "sheetDelete", "sheetPrint"})
    EXPECT_FALSE(Command(name)->isVisible()) << name;
}

TEST_F(SheetEditTest, CommandsWithoutASelectionSayNothingSelected) {
  OpenGrid();
  for (void (CResData::*command)() :
       {&CResData::DeleteCellContents, &CResData::SetCellsToInvalid, &CResData::ShiftCells}) {
    prompter.Expect("Nothing Selected");
    (view->*command)();
  }
  // The Delete key is the menu's "Delete Cell Contents".
  prompter.Expect("Nothing Selected");
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(SheetEditTest, DeleteInvalidAndCutAskFirstOnlyForSeveralCellsWhenTheUserWantsIt) {
  OpenGrid();
  Confirming(true);
  Select({1, 1, 2, 2});
  prompter.Expect("Set 4 cells to invalid? This cannot be undone.", Answer::No);
  Command("sheetInvalid")->trigger();
  EXPECT_EQ(Cell(1, 1).state, kCellValid);
  EXPECT_FALSE(doc->IsModified());
  prompter.Expect("Set 4 cells to invalid? This cannot be undone.", Answer::Yes);
  Command("sheetInvalid")->trigger();
  EXPECT_EQ(Cell(2, 2), (CellValue{kCellInvalid, 0}));
  EXPECT_TRUE(doc->IsModified());

  // One cell: no question.
  Select({5, 5, 5, 5});
  Command("sheetDelete")->trigger();
  EXPECT_EQ(Cell(5, 5).state, kCellEmpty);

  // Only the cells that change are counted: one of the four is empty already.
  Select({4, 4, 5, 5});
  prompter.Expect("Delete the contents of 3 cells? This cannot be undone.", Answer::Yes);
  Command("sheetDelete")->trigger();
  EXPECT_EQ(Cell(4, 4).state, kCellEmpty);

  // The cut copies, then leaves the cells empty (a main view's cut leaves them invalid).
  Select({0, 0, 1, 0});
  prompter.Expect("Copy the selection and empty 2 cells? This cannot be undone.", Answer::Yes);
  Command("sheetCut")->trigger();
  EXPECT_EQ(Cell(0, 0).state, kCellEmpty);
  EXPECT_EQ(Cell(1, 0).state, kCellEmpty);
  ASSERT_NE(app->Clipboard(), nullptr);
  EXPECT_EQ(app->Clipboard()->grid.GetValue(1, 0).value, Value(1, 0));

  // Turned off in the options: no question at all.
  Confirming(false);
  Select({0, 3, 7, 3});
  Command("sheetInvalid")->trigger();
  EXPECT_EQ(Cell(7, 3).state, kCellInvalid);
}

TEST_F(SheetEditTest, ShiftCellsMovesTheBlockOrRefusesAtTheEdge) {
  OpenGrid();
  Confirming(false);
  Select({0, 1, 2, 2});
  OnNext<CShiftCellsDlg>([this](CShiftCellsDlg* d) {
    // OK with no shift is refused and the dialog stays.
    prompter.Expect("No shift Set");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    for (int i = 0; i < 3; ++i) d->RightButton()->click();
    EXPECT_EQ(d->XLabel()->text(), "X: 3");
    EXPECT_EQ(d->YLabel()->text(), "Y: 0");
    d->accept();
  });
  Command("sheetShift")->trigger();
  for (int y = 1; y <= 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Cell(x, y).state, kCellEmpty) << x << "," << y;
    for (int x = 3; x < 6; ++x) EXPECT_EQ(Cell(x, y).value, Value(x - 3, y)) << x << "," << y;
    EXPECT_EQ(Cell(6, y).value, Value(6, y));
  }
  EXPECT_TRUE(view->Selection().IsEmpty());
  EXPECT_TRUE(doc->IsModified());

  // At the right edge, one more to the right goes over it.
  Select({6, 0, 7, 1});
  OnNext<CShiftCellsDlg>([](CShiftCellsDlg* d) {
    d->RightButton()->click();
    d->UpButton()->click();
    d->DownButton()->click();
    EXPECT_EQ(d->YLabel()->text(), "Y: 0");
    d->accept();
  });
  prompter.Expect("ERROR: Shift goes over edge of grid");
  Command("sheetShift")->trigger();
  EXPECT_EQ(Cell(7, 1).value, Value(7, 1));
  EXPECT_EQ(view->Selection(), (CellSpan{6, 0, 7, 1}));
}

TEST_F(SheetEditTest, ShiftCellsDialogStartsAtNoShiftAndHasHelp) {
  Start();
  CShiftCellsDlg d;
  EXPECT_EQ(d.windowTitle(), "Shift Cells");
  EXPECT_EQ(d.XLabel()->text(), "X: 0");
  EXPECT_EQ(d.YLabel()->text(), "Y: 0");
  d.LeftButton()->click();
  d.LeftButton()->click();
  d.UpButton()->click();
  EXPECT_EQ(d.Dx(), -2);
  EXPECT_EQ(d.Dy(), -1);
  EXPECT_EQ(d.XLabel()->text(), "X: -2");
  EXPECT_EQ(d.YLabel()->text(), "Y: -1");
  bool help = false;
  for (QPushButton* b : d.findChildren<QPushButton*>()) help = help || b->text().contains("Help");
  EXPECT_TRUE(help);
}

TEST_F(SheetEditTest, PasteWaitsForAClickAndShiftPutsItAtTheTopLeft) {
  OpenGrid();
  Confirming(false);
  Select({3, 3, 4, 4});
  Command("sheetCopy")->trigger();
  Command("sheetPaste")->trigger();
  EXPECT_EQ(view->GetMode(), CTervDataView::kModePaste);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, {5, 5});  // beside the cells: still waiting
  EXPECT_EQ(view->GetMode(), CTervDataView::kModePaste);
  QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(6, 5));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(Cell(0, 0).value, Value(3, 3));
  EXPECT_EQ(Cell(1, 1).value, Value(4, 4));
  EXPECT_EQ(Cell(2, 2).value, Value(2, 2));

  // At the bottom right corner only the one cell that fits is written.
  Command("sheetPaste")->trigger();
  QTest::mouseClick(Port(), Qt::LeftButton, {}, CellCentre(7, 5));
  EXPECT_EQ(Cell(7, 5).value, Value(3, 3));
  EXPECT_EQ(Cell(6, 5).value, Value(6, 5));

  // A right click ends the placement without pasting.
  Command("sheetPaste")->trigger();
  QTest::mouseClick(Port(), Qt::RightButton, {}, CellCentre(5, 0));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(Cell(5, 0).value, Value(5, 0));
}

TEST_F(SheetEditTest, PasteOfOtherReadingsPerMetreAsksFirstAndSeveralCellsAskToo) {
  OpenGrid();
  Confirming(true);
  auto clip = std::make_unique<ViewClipboard>();
  ASSERT_TRUE(clip->grid.Allocate(2, 2, 2, 1));
  for (int i = 0; i < 4; ++i) clip->grid.SetValue(i % 2, i / 2, -500, kCellValid);
  app->SetClipboard(std::move(clip));
  Frame().UpdateCommands();

  Command("sheetPaste")->trigger();
  prompter.Expect(std::string(kPasteQuestion), Answer::No);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, CellCentre(1, 1));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(Cell(1, 1).value, Value(1, 1));

  Command("sheetPaste")->trigger();
  prompter.Expect(std::string(kPasteQuestion), Answer::Yes);
  prompter.Expect("Paste over 4 cells? This cannot be undone.", Answer::Yes);
  QTest::mouseClick(Port(), Qt::LeftButton, {}, CellCentre(1, 1));
  EXPECT_EQ(Cell(2, 2).value, -500);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(SheetEditTest, DoubleClickTogglesEmptyAndInvalidAndLeavesAReading) {
  OpenGrid();
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, CellCentre(2, 1));
  EXPECT_EQ(Cell(2, 1).value, Value(2, 1));
  EXPECT_FALSE(doc->IsModified());
  Confirming(false);
  Select({2, 1, 2, 1});
  Command("sheetInvalid")->trigger();
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, CellCentre(2, 1));
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellEmpty, 0}));
  QTest::mouseDClick(Port(), Qt::LeftButton, {}, CellCentre(2, 1));
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellInvalid, 0}));
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(SheetEditTest, TypingADigitOnACellOpensDataEditWithIt) {
  OpenGrid();
  Select({2, 1, 2, 1});
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    EXPECT_EQ(d->PositionLabel()->text(), "Point At:   X: 3      Y: 2");
    EXPECT_EQ(d->DataBox()->text(), "0.7");  // the key replaced the reading; one decimal place
    QTest::keyClick(d->DataBox(), Qt::Key_5);
    EXPECT_EQ(d->DataBox()->text(), "7.5");
    d->accept();
  });
  QTest::keyClick(view, Qt::Key_7);
  EXPECT_EQ(Cell(2, 1), (CellValue{kCellValid, 750}));
  EXPECT_TRUE(doc->IsModified());

  // A plain click selects nothing, yet typing goes to the cell clicked; minus starts a negative.
  QTest::mouseClick(Port(), Qt::LeftButton, {}, CellCentre(4, 3));
  EXPECT_TRUE(view->Selection().IsEmpty());
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    QTest::keyClick(d->DataBox(), Qt::Key_2);
    EXPECT_EQ(d->DataBox()->text(), "-0.2");
    d->accept();
  });
  QTest::keyClick(view, Qt::Key_Minus);
  EXPECT_EQ(Cell(4, 3), (CellValue{kCellValid, -20}));

  // With several cells selected a key types nothing; Cancel keeps the cell.
  Select({0, 0, 1, 1});
  QTest::keyClick(view, Qt::Key_3);
  Select({0, 0, 0, 0});
  OnNext<CPointEditDlg>([](CPointEditDlg* d) { d->reject(); });
  QTest::keyClick(view, Qt::Key_3);
  EXPECT_EQ(Cell(0, 0).value, Value(0, 0));
}

TEST_F(SheetEditTest, EditCellFromThePopupCorrectsAReadingOrMarksItInvalid) {
  OpenGrid();
  // At one decimal place 35.01 shows as 35.0; OK without a change keeps the reading as it was.
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    EXPECT_EQ(d->DataBox()->text(), "35.0");
    d->accept();
  });
  view->EditCell(5, 3);
  EXPECT_EQ(Cell(5, 3).value, 3501);

  auto choose = std::make_shared<std::function<void()>>();
  QStringList items;
  *choose = [&items, choose] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      QTimer::singleShot(5, *choose);
      return;
    }
    EXPECT_EQ(menu->objectName(), "ResData Popup");
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text() + (a->isEnabled() ? "" : " (off)");
    menu->setActiveAction(menu->actions().value(0));
    QTest::keyClick(menu, Qt::Key_Return);
  };
  QTimer::singleShot(0, *choose);
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    EXPECT_EQ(d->PositionLabel()->text(), "Point At:   X: 6      Y: 4");
    d->DataBox()->setText("4321");  // typed: the last digit is the decimal
    d->accept();
  });
  QTest::mouseClick(Port(), Qt::RightButton, {}, CellCentre(5, 3));
  EXPECT_EQ(items, QStringList({"Edit Cell", "&Copy (off)", "Cu&t (off)", "&Paste (off)", "Delete Cell Contents",
                                "Set Cells To Invalid", "Shift Cells"}));
  EXPECT_EQ(Cell(5, 3), (CellValue{kCellValid, 43210}));

  // Ticking Invalid stores the cell invalid; the reading typed with it comes back when unticked.
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    d->InvalidBox()->setChecked(true);
    EXPECT_FALSE(d->DataBox()->isEnabled());
    d->accept();
  });
  view->EditCell(5, 3);
  EXPECT_EQ(Cell(5, 3), (CellValue{kCellInvalid, 0}));
  OnNext<CPointEditDlg>([](CPointEditDlg* d) {
    EXPECT_TRUE(d->InvalidBox()->isChecked());
    EXPECT_EQ(d->DataBox()->Value(), 43210);
    d->InvalidBox()->setChecked(false);
    d->accept();
  });
  view->EditCell(5, 3);
  EXPECT_EQ(Cell(5, 3), (CellValue{kCellValid, 43210}));
}

TEST_F(SheetEditTest, DataEditOffersFillOnlyDuringKeyboardEntry) {
  Start();
  const ValueEditRange range{-3000, 3000};
  CPointEditDlg single(0, 0, DataPoint{}, 2, range);
  EXPECT_EQ(single.windowTitle(), "Data Edit");
  EXPECT_EQ(single.DataBox()->Value(), 0);  // an empty cell opens with 0
  EXPECT_FALSE(single.InvalidBox()->isChecked());
  EXPECT_FALSE(single.FillCountBox()->isEnabled());
  EXPECT_FALSE(single.InvalidValuesButton()->isEnabled());

  CPointEditDlg keyboard(3, 1, DataPoint{1234, kCellValid, 0}, 2, range, PointEditMode::kKeyboardEntry);
  EXPECT_EQ(keyboard.DataBox()->text(), "12.34");
  EXPECT_TRUE(keyboard.FillCountBox()->isEnabled());
  EXPECT_FALSE(keyboard.InvalidValuesButton()->isEnabled());  // the count starts at 0
  keyboard.SetFillCount(3);
  EXPECT_TRUE(keyboard.InvalidValuesButton()->isEnabled());
  keyboard.InvalidValuesButton()->click();
  EXPECT_EQ(keyboard.result(), QDialog::Accepted);
  EXPECT_TRUE(keyboard.FillRequested());
  EXPECT_EQ(keyboard.FillCount(), 3);

  // OK stores the typed value, state 2 when Invalid is ticked.
  CPointEditDlg invalid(0, 0, DataPoint{0, kCellInvalid, 0}, 2, range, PointEditMode::kKeyboardEntry);
  EXPECT_TRUE(invalid.InvalidBox()->isChecked());
  EXPECT_FALSE(invalid.DataBox()->isEnabled());
  invalid.SetFirstInput("5");  // a typed key means a reading
  EXPECT_FALSE(invalid.InvalidBox()->isChecked());
  EXPECT_EQ(invalid.Result(), (DataPoint{5, kCellValid, 0}));
  invalid.InvalidBox()->setChecked(true);
  EXPECT_EQ(invalid.Result(), (DataPoint{5, kCellInvalid, 0}));
  EXPECT_FALSE(invalid.FillRequested());
}

TEST_F(SheetEditTest, OpenPreviewsFollowEveryEditAndSavedEditsComeBack) {
  OpenGrid();
  Confirming(false);
  auto* tree = Frame().ProjectBar()->Tree();
  QTreeWidgetItem* item = tree->findItems("G", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(item, nullptr);
  QMenu* menu = Frame().ProjectBar()->PopupFor(item);
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (a->text() == "Preview Window") a->trigger();
  ASSERT_EQ(app->TemplateOf(kPreview)->Documents().size(), 1u);
  auto* preview = static_cast<CPViewDoc*>(app->TemplateOf(kPreview)->Documents().front().get());
  ASSERT_EQ(preview->Grid().GetValue(1, 1).value, Value(1, 1));

  view->SetSelection({1, 1, 2, 1});
  view->SetCellsToInvalid();
  EXPECT_EQ(preview->Grid().GetValue(1, 1).state, kCellInvalid);
  view->SetSelection({0, 0, 0, 0});
  view->Copy();
  view->PlaceClipboard(4, 4);
  EXPECT_EQ(preview->Grid().GetValue(4, 4).value, Value(0, 0));
  EXPECT_EQ(preview->Grid().colours_stale, 1);

  Frame().MdiArea()->setActiveSubWindow(doc->Frame());
  Frame().Action("Save")->trigger();
  EXPECT_FALSE(doc->IsModified());
  GeoDataFile back;
  ASSERT_EQ(back.Read(dir / "G.srd"), GeoDataReadResult::Ok);
  EXPECT_EQ(back.grid.GetValue(2, 1).state, kCellInvalid);
  EXPECT_EQ(back.grid.GetValue(4, 4).value, Value(0, 0));
}

TEST_F(SheetEditTest, ThePrintedSheetFillsThePageWithoutTheSelection) {
  OpenGrid(20, 20);
  view->SetSelection({0, 0, 19, 19});
  // A page of 2100 x 1000 dots: the width decides, 2100 / (20 x 50 + 50) = 2 dots per unit.
  QImage page(2100, 1000, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  const double s = PaintSheetPage(painter, page.rect(), *view);
  painter.end();
  EXPECT_DOUBLE_EQ(s, 2.0);
  int ink_on_last_line = 0, ink_beyond = 0, coloured = 0;
  for (int y = 0; y < page.height(); ++y) {
    // The closing line at (25 + 20 x 50) x 2.
    bool dark = false;
    for (int x = 2048; x <= 2051; ++x) dark = dark || qGray(page.pixel(x, y)) < 128;
    ink_on_last_line += dark;
    for (int x = 2054; x < page.width(); ++x) ink_beyond += page.pixel(x, y) != qRgb(255, 255, 255);
    for (int x = 0; x < page.width(); x += 7) {
      const QRgb p = page.pixel(x, y);
      coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
    }
  }
  EXPECT_GE(ink_on_last_line, 20 * 20 * 2 - 2);  // the whole column of the last line, down to row 20
  EXPECT_EQ(ink_beyond, 0);
  EXPECT_EQ(coloured, 0);  // black on white: no selection fill on paper

  // A grid too large to read on one page prints its lines at once, without the readings.
  doc->Grid().Allocate(2000, 2000, 1, 1);
  QImage small(2100, 1000, QImage::Format_RGB32);
  small.fill(Qt::white);
  QPainter small_painter(&small);
  EXPECT_DOUBLE_EQ(PaintSheetPage(small_painter, small.rect(), *view), 2100.0 / (2000 * 50 + 50));
  small_painter.end();
  doc->Grid().Allocate(20, 20, 1, 1);

  // The same routine prints on a printer's page.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir / "sheet.pdf").string()));
  ASSERT_TRUE(PrintSheet(printer, *view));
  EXPECT_GT(fs::file_size(dir / "sheet.pdf"), 1000u);

  bool previewed = false;
  test::OnNextDialog([&](QDialog* dlg) {
    previewed = qobject_cast<QPrintPreviewDialog*>(dlg) != nullptr;
    dlg->reject();
  });
  Command("sheetPrintPreview")->trigger();
  EXPECT_TRUE(previewed);
}

TEST_F(SheetEditTest, TheQuestionIsAnApplicationOptionOfTheOptionsDialog) {
  Start();
  OptionsBlock options;
  options.confirm_sheet_edits = 0;
  COptionsDlg app_dlg(options, COptionsDlg::Mode::Application);
  auto* box = app_dlg.findChild<QCheckBox*>("confirmSheetEdits");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(box->isHidden());
  COptionsDlg project_dlg(options, COptionsDlg::Mode::Project);
  EXPECT_TRUE(project_dlg.findChild<QCheckBox*>("confirmSheetEdits")->isHidden());
}

}  // namespace
}  // namespace tervalon::gui
