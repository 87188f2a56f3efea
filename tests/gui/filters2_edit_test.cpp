// Clip Data To Range, Modify Selection and the Edit menu's cut, paste, flips and turns as the
// user works them: the dialogs with their opening values, refusals and messages, the menu texts
// and shortcuts with their enabling, the paste placement click with Shift and the
// readings-per-metre question, and undo of a turn.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "core/filters/filter_table.h"
#include "gui/filters/clip_dlg.h"
#include "gui/filters/modify_dlg.h"
#include "gui/gridedit/value_edit_box.h"
#include "gui/model/doc_context.h"
#include "support/grid_view_fixture.h"

namespace tervalon::gui {
namespace {

using test::OnNextDialog;

class EditFilterTest : public test::GridViewTest {
 protected:
  // 10 x 4 readings x + 100 y (hundredths) at cell size 10.
  void Make(int w = 10, int h = 4, int rx = 1, int ry = 1) {
    MakeGridView(
        w, h, rx, ry, 10, [](int x, int y) { return x + 100 * y; }, QSize(600, 400));
  }
  QAction* Act(const char* text) {
    Frame().UpdateCommands();
    return Frame().Action(text);
  }
  // The viewport point of the middle of cell (x, y).
  QPoint CellPoint(int x, int y) {
    const ViewLayout layout = view->Layout();
    return QPoint(layout.ColumnX(x) + layout.CellWidth() / 2, layout.RowY(y) + layout.CellHeight() / 2) -
           view->ScrollPosition();
  }
  int32_t At(int x, int y) { return doc->Grid().GetValue(x, y).value; }
};

TEST_F(EditFilterTest, EditMenuEntriesWithTheirShortcutsAndRules) {
  Make();
  QMenu* edit = nullptr;
  for (QAction* a : Frame().menuBar()->actions())
    if (a->text() == "&Edit") edit = a->menu();
  ASSERT_NE(edit, nullptr);
  const struct {
    const char* text;
    const char* keys;
  } entries[] = {
      {"Cu&t", "Ctrl+X"},         {"&Paste", "Ctrl+V"},   {"&Transparent Paste", "Ctrl+Shift+V"},
      {"Flip &Horizontal", ""},   {"Flip &Vertical", ""}, {"R&otate 90 Deg Clockwise", "Ctrl+R"},
      {"Rotate 180 Degrees", ""},
  };
  Frame().UpdateCommands();
  for (const auto& e : entries) {
    QAction* found = nullptr;
    for (QAction* a : edit->actions())
      if (a->text() == e.text) found = a;
    ASSERT_NE(found, nullptr) << e.text;
    EXPECT_EQ(found->shortcut().toString(), QString(e.keys)) << e.text;
    EXPECT_TRUE(found->isVisible()) << e.text;
  }
  EXPECT_FALSE(Act("Cut")->isEnabled());
  EXPECT_TRUE(Act("Flip Horizontal")->isEnabled());
  EXPECT_FALSE(Act("Modify Selection")->isEnabled());
  Act("Select All")->trigger();
  EXPECT_TRUE(Act("Cut")->isEnabled());
  EXPECT_TRUE(Act("Modify Selection")->isEnabled());
  // The paste commands wait for something on the clipboard.
  DocContext& context = *doc->Context();
  if (!context.Clipboard() || !context.Clipboard()->grid.HasCells()) {
    EXPECT_FALSE(Act("Paste")->isEnabled());
    EXPECT_FALSE(Act("Transparent Paste")->isEnabled());
  }
  Act("Copy")->trigger();
  EXPECT_TRUE(Act("Paste")->isEnabled());
  EXPECT_TRUE(Act("Transparent Paste")->isEnabled());
}

TEST_F(EditFilterTest, ClipDialogOpensWithTheBoundsRefusesAFallingRangeAndCounts) {
  Make();
  doc->Settings().low_value = 100;
  doc->Settings().high_value = 250;
  doc->Settings().auto_recalc = 0;
  OnNextDialog([this](QDialog* d) {
    auto* dlg = qobject_cast<CClipDataDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Clip Data");
    EXPECT_EQ(dlg->FromBox()->Value(), 100);
    EXPECT_EQ(dlg->ToBox()->Value(), 250);
    EXPECT_TRUE(dlg->AllData()->isChecked());
    EXPECT_FALSE(dlg->SelectionOnly()->isEnabled());
    EXPECT_TRUE(dlg->ToMaxMin()->isChecked());
    dlg->ToBox()->SetValue(100);
    prompter.Expect("Invalid Value Range");
    dlg->accept();
    EXPECT_TRUE(dlg->isVisible());
    // The box takes the application's one decimal: From 0.1, To 3.0. The ten readings below
    // (0.00 .. 0.09) and the nine above (3.01 .. 3.09) go.
    dlg->FromBox()->SetValue(10);
    dlg->ToBox()->SetValue(300);
    dlg->Invalid()->setChecked(true);
    prompter.Expect("19 values clipped");
    dlg->accept();
  });
  Act("Clip Data To Range")->trigger();
  EXPECT_EQ(doc->Grid().GetValue(9, 0).state, kCellInvalid);
  EXPECT_EQ(doc->Grid().GetValue(0, 1).state, kCellValid);
  EXPECT_EQ(doc->Grid().GetValue(0, 3).state, kCellValid);  // 3.00, at the bound
  EXPECT_EQ(doc->Grid().GetValue(1, 3).state, kCellInvalid);
  EXPECT_EQ(doc->History().Lines().back(),
            "Data Clip: All Data   Effect: Clipped Values Invalid   From: 0.1   To: 3.0");  // one decimal place
  EXPECT_TRUE(doc->IsModified());

  // Nothing left outside: the message, no line, one more undo step.
  const size_t lines = doc->History().Lines().size();
  OnNextDialog([this](QDialog* d) {
    auto* dlg = qobject_cast<CClipDataDlg*>(d);
    dlg->FromBox()->SetValue(-3000);
    dlg->ToBox()->SetValue(3000);
    prompter.Expect("Nothing found to clip");
    dlg->accept();
  });
  Act("Clip Data To Range")->trigger();
  EXPECT_EQ(doc->History().Lines().size(), lines);
  EXPECT_EQ(doc->Undo().Count(), 2);
}

TEST_F(EditFilterTest, ModifyDialogChoicesSetTheBoxAndAddSubAverageShifts) {
  Make();
  view->Selection().Set(SpanOf(0, 1, 9, 1));  // readings 1.00 .. 1.09, mean 1.04
  view->Selection().remembered_mean = 150;
  OnNextDialog([](QDialog* d) {
    auto* dlg = qobject_cast<CModifySelDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Modify Selection");
    ASSERT_EQ(dlg->ChoiceList()->count(), 6);
    EXPECT_EQ(dlg->ChoiceList()->itemText(3), "Mult/Div Average");
    EXPECT_EQ(dlg->ChoiceList()->currentIndex(), 0);
    EXPECT_EQ(dlg->ValueBox()->Value(), 150);
    EXPECT_EQ(dlg->ValueBox()->text(), "1.5");  // the application's one decimal
    dlg->ChoiceList()->setCurrentIndex(3);
    EXPECT_EQ(dlg->ValueBox()->Value(), 144);  // 150 / 104 x 100, truncated
    EXPECT_EQ(dlg->ValueBox()->text(), "1.44");
    dlg->ChoiceList()->setCurrentIndex(1);
    EXPECT_EQ(dlg->ValueBox()->Value(), 0);
    dlg->ChoiceList()->setCurrentIndex(0);
    EXPECT_EQ(dlg->ValueBox()->Value(), 150);
    dlg->accept();
  });
  Act("Modify Selection")->trigger();
  EXPECT_EQ(At(0, 1), 146);
  EXPECT_EQ(At(9, 1), 155);
  EXPECT_EQ(At(0, 0), 0);  // outside the selection
  EXPECT_EQ(doc->History().Lines().back(), "Add:  Value=0.46  X=1-10  Y=2-2");
}

TEST_F(EditFilterTest, CtrlRTurnsTheWholeGridRefusesANonSquareSelectionAndUndoes) {
  Make();
  view->Selection().Set(SpanOf(0, 0, 2, 3));
  QAction* rotate = Act("Rotate 90 Deg Clockwise");
  EXPECT_EQ(rotate->shortcut(), QKeySequence("Ctrl+R"));
  prompter.Expect("Unable to rotate this selection, width and height not of equal size");
  rotate->trigger();
  EXPECT_EQ(doc->Undo().Count(), 0);
  view->Selection().Clear();
  rotate->trigger();
  EXPECT_EQ(doc->Grid().Width(), 4);
  EXPECT_EQ(doc->Grid().Height(), 10);
  EXPECT_EQ(At(0, 0), 300);  // the old bottom-left reading
  EXPECT_TRUE(doc->IsModified());
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Grid().Width(), 10);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(9, 3), 309);
}

TEST_F(EditFilterTest, CutThenPasteAtTheRightEdgeWithShiftAndTheQuestion) {
  Make(30, 4);
  view->Selection().Set(SpanOf(0, 0, 4, 1));
  Act("Cut")->trigger();
  EXPECT_EQ(doc->Grid().GetValue(0, 0).state, kCellInvalid);
  ASSERT_TRUE(Act("Paste")->isEnabled());
  Act("Paste")->trigger();
  EXPECT_EQ(view->GetMode(), CMainViewView::kModePaste);
  // Three cells from the right edge: only the left three columns of the five are written.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPoint(27, 2));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(At(27, 2), 0);
  EXPECT_EQ(At(29, 3), 102);
  EXPECT_EQ(At(26, 2), 226);

  // With Shift the block goes to the top-left cell of the display-grid square (20 x 20): (20, 0).
  Act("Transparent Paste")->trigger();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(23, 2));
  EXPECT_EQ(At(20, 0), 0);
  EXPECT_EQ(At(24, 1), 104);

  // A clipboard of other readings per metre: "No" leaves the view alone and ends the mode.
  doc->Context()->Clipboard()->grid.read_per_h_unit_adj = 2;
  const int undo = doc->Undo().Count();
  Act("Paste")->trigger();
  prompter.Expect("Readings/Metre Not Identical, Paste Anyway?", Answer::No);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPoint(10, 0));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(doc->Undo().Count(), undo);
  // A right click cancels the placement.
  Act("Paste")->trigger();
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, CellPoint(10, 0));
  EXPECT_EQ(view->GetMode(), 0);
  EXPECT_EQ(doc->Undo().Count(), undo);
}

}  // namespace
}  // namespace tervalon::gui
