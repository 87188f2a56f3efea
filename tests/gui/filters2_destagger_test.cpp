// Destagger and edge correction as the user works them: the "Destagger" dialog's starting values,
// pictures and OK rule, the command on the demonstration survey's zig-zag gradiometer view with
// the same readings as the core, the manual destagger buttons' tips, and edge correction's two
// clicks with Shift keeping the mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "core/demo/demo_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/destagger.h"
#include "core/filters/edge_correction.h"
#include "gui/app/child_frame.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "gui/filters/destagger_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

// Checks the destagger dialog on its own, then drives the destagger and edge correction commands
// through the running main window. The command tests share a fixture that writes and opens a
// demonstration project, and its open step has to run before the document or view is used.
// Expected readings come from running the core filter on a copy of the grid taken before the
// command, and the two grids are then compared cell by cell, state as well as value.
std::vector<std::pair<int32_t, int32_t>> CellsOf(const DataGrid& g) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (const DataPoint& p : g.Cells()) v.emplace_back(p.value, p.state);
  return v;
}

TEST(DestaggerDialog, OpensAtTheCentreWithOkDisabledAndThePictureFollowsTheSlider) {
  DestaggerDialogStart start;
  start.params.lines = DestaggerLines::kVertical;
  start.params.sensors = 1;
  CDestaggerDlg d(start);
  EXPECT_EQ(d.windowTitle(), "Destagger");
  EXPECT_EQ(d.Slider()->minimum(), 1);
  EXPECT_EQ(d.Slider()->maximum(), 11);
  EXPECT_EQ(d.Slider()->value(), 6);
  QPushButton* ok = d.Buttons()->button(QDialogButtonBox::Ok);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_TRUE(d.Vertical()->isChecked());
  EXPECT_TRUE(d.Two()->isChecked());
  EXPECT_FALSE(d.SelectionButton()->isEnabled());
  EXPECT_TRUE(d.EntireImage()->isChecked());
  EXPECT_NE(d.Buttons()->button(QDialogButtonBox::Help), nullptr);
  // The picture depends on line direction and on which side of centre the slider stands: 0 to 2
  // for horizontal lines and 3 to 5 for vertical, each in the order below, at, above 6. Vertical
  // at 6 gives 3 + 1 = 4, and at 8 gives 3 + 2 = 5.
  EXPECT_EQ(d.PictureIndex(), 4);
  d.Slider()->setValue(8);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(d.PictureIndex(), 5);
  d.Horizontal()->setChecked(true);
  EXPECT_EQ(d.PictureIndex(), 2);
  d.Slider()->setValue(2);
  EXPECT_EQ(d.PictureIndex(), 0);
  d.Slider()->setValue(6);
  // OK follows the slider's present value, not whether it was ever moved, so coming back to 6
  // disables it again.
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(d.PictureIndex(), 1);
  d.Slider()->setValue(3);
  const DestaggerParams p = d.Params();
  EXPECT_EQ(p.lines, DestaggerLines::kHorizontal);
  EXPECT_EQ(p.sensors, 1);
  EXPECT_EQ(p.slider, 3);
  EXPECT_FALSE(p.selection_only);
}

TEST(DestaggerDialog, MoreThanTwoSensorsSelectNeitherAndASnappedSelectionIsChosen) {
  DestaggerDialogStart start;
  start.params.sensors = 3;
  start.selection_enabled = true;
  start.params.selection_only = true;
  CDestaggerDlg d(start);
  EXPECT_FALSE(d.One()->isChecked());
  EXPECT_FALSE(d.Two()->isChecked());
  // Two start fields act here: selection_enabled makes the button usable, and selection_only makes
  // it the initial choice.
  EXPECT_TRUE(d.SelectionButton()->isEnabled());
  EXPECT_TRUE(d.SelectionButton()->isChecked());
  EXPECT_TRUE(d.Horizontal()->isChecked());
}

class DestaggerCommandTest : public GuiTest {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return. The resize and
  // the event pass come last so that the layout has settled before a test works out click
  // positions.
  void OpenDemo() {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    Frame().OpenItem("MagMapView");
    doc = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CMainViewView*>(doc->Frame()->View());
    ASSERT_NE(view, nullptr);
    doc->Frame()->resize(600, 400);
    QCoreApplication::processEvents();
  }
  QAction* Act(const char* text) { return Frame().Action(text); }
  // Cell bounds are in content coordinates, so the scroll position is subtracted to get the
  // viewport point that mouseClick expects.
  QPoint CellPoint(int x, int y) {
    const Rect r = view->Layout().CellBounds(x, y);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) - view->ScrollPosition();
  }

  // Both are null until OpenDemo has run; the fixture only borrows them and never deletes them.
  CMainViewDoc* doc = nullptr;
  CMainViewView* view = nullptr;
};

TEST_F(DestaggerCommandTest, DestaggerTheZigZagViewAsTheCoreDoesAndUndoIt) {
  OpenDemo();
  MainViewModel expected;
  expected.Grid().CopyFrom(doc->Grid());
  DataGrid before;
  before.CopyFrom(doc->Grid());
  DestaggerParams params;
  params.slider = 8;
  DestaggerShift(expected.Grid(), params);

  // Starts as true so that the later EXPECT_FALSE also fails if the dialog never appears and the
  // handler is not run.
  bool ok_at_centre = true;
  // The handler must be registered before the trigger, since it operates the dialog which that
  // command opens.
  test::OnNext<CDestaggerDlg>([&ok_at_centre](CDestaggerDlg* d) {
    ok_at_centre = d->Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
    d->Horizontal()->setChecked(true);
    d->One()->setChecked(true);
    d->Slider()->setValue(8);
    d->accept();
  });
  ASSERT_NE(Act("Destagger"), nullptr);
  Act("Destagger")->trigger();
  EXPECT_FALSE(ok_at_centre);
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(expected.Grid()));
  // The logged move is the centre minus the slider: 6 - 8 = -2.
  EXPECT_EQ(doc->History().Lines().back(), "Destagger: All Data   Moved: -2   Sensors: 1   Lines: Horizontal");
  Act("Undo")->trigger();
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(before));
}

TEST_F(DestaggerCommandTest, ManualButtonsCarryTheirTips) {
  OpenDemo();
  QAction* up = Act("Manual Destagger Lines Up or Left");
  QAction* down = Act("Manual Destagger Lines Down or Right");
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(up->statusTip(), "Manual Destagger Lines Up or Left");
  EXPECT_EQ(up->toolTip(), "Destagger U/L");
  EXPECT_EQ(down->toolTip(), "Destagger D/R");
  EXPECT_FALSE(up->isEnabled());  // no single-square selection yet
}

TEST_F(DestaggerCommandTest, EdgeCorrectionByTwoClicksAndShiftKeepsTheMode) {
  OpenDemo();
  const DisplaySettings& s = doc->Settings();
  ASSERT_GT(s.grid_x_width, 1);
  const int gw = s.grid_x_width;
  MainViewModel expected;
  expected.Grid().CopyFrom(doc->Grid());
  // The correction gets its settings from the model, so the copy needs the document's; the cast
  // limits the assignment to the plain fields.
  static_cast<DisplaySettingsFields&>(expected.Settings()) = doc->Settings();
  // The points are cells in neighbouring squares of the display grid: with a width of 20, x = 1
  // lies in the first and x = 21 in the second.
  const EdgeResult want = RunEdgeCorrection(expected, {1, 1}, {gw + 1, 1}, 20, 20);
  ASSERT_TRUE(want == EdgeResult::kAdditive || want == EdgeResult::kMultiplicative);

  Act("Edge Correction")->trigger();
  EXPECT_EQ(view->GetMode(), CMainViewView::kModeEdgeFirst);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPoint(1, 1));
  EXPECT_EQ(view->GetMode(), CMainViewView::kModeEdgeSecond);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(gw + 1, 1));
  // Shift on the second click returns to waiting for a first square instead of mode 0, which lets
  // the next pair of clicks start without triggering the command again.
  EXPECT_EQ(view->GetMode(), CMainViewView::kModeEdgeFirst);
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(expected.Grid()));

  // The same square twice: the message, nothing changed, back to the normal mode.
  prompter.Expect("You must select different grids");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPoint(1, 1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPoint(2, 2));
  EXPECT_EQ(view->GetMode(), 0);
  // The expected grid holds just the first correction, so a match shows that the refused pair
  // altered nothing.
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(expected.Grid()));
}

}  // namespace
}  // namespace tervalon::gui
