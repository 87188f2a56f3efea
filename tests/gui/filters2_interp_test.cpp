// Interpolate and Sharpen as the user works them: the dialogs through their widgets (entries and
// first entry, slider, directed box enabling the angle, the typed angle held to 89, the pattern
// diagram), and the commands on the demonstration survey behind the "Processing..." dialog with
// the display changes inside the filter's one undo step, the refusal of a third interpolation,
// the "Filter Question" for non-square readings, and the same readings as the core's filters.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <memory>

#include "core/demo/demo_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/interpolate.h"
#include "core/filters/sharpen.h"
#include "gui/app/child_frame.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "gui/filters/filter_question_dlg.h"
#include "gui/filters/interpolate_dlg.h"
#include "gui/filters/sharpen_dlg.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

// Checks the Interpolate and Sharpen dialogs on their own, then the commands in the running
// program. A command test writes the demonstration survey, opens a view with OpenView and queues
// its answers with test::OnNext before triggering the action, because the dialogs run inside that
// trigger. For the expected readings, CopyInto takes the document's state into a separate model
// and the core filter runs on that; the copy must be taken before the command changes the
// document. CellsOf then turns both grids into value and state pairs, so that a cell with the
// right number but the wrong state still fails.
std::vector<std::pair<int32_t, int32_t>> CellsOf(const DataGrid& g) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (const DataPoint& p : g.Cells()) v.emplace_back(p.value, p.state);
  return v;
}

// ---------------------------------------------------------------- the dialogs

class InterpSharpenDialogTest : public ::testing::Test {};

TEST_F(InterpSharpenDialogTest, InterpolateListsTheThreeModesAndStartsOnTheGivenOne) {
  const InterpolateMode modes[] = {InterpolateMode::kBoth, InterpolateMode::kXOnly, InterpolateMode::kYOnly};
  for (InterpolateMode mode : modes) {
    CInterpolateDlg d(mode);
    EXPECT_EQ(d.windowTitle(), "Interpolate");
    ASSERT_EQ(d.ModeList()->count(), 3);
    EXPECT_EQ(d.ModeList()->itemText(0), "Interpolate Horizontally & Vertically");
    EXPECT_EQ(d.ModeList()->itemText(1), "Interpolate Horizontally");
    EXPECT_EQ(d.ModeList()->itemText(2), "Interpolate Vertically");
    // The enumerator's number doubles as the row in the list, so kYOnly has to be 2 to select
    // "Interpolate Vertically". Reordering the enumeration or the entries alone breaks this.
    EXPECT_EQ(d.ModeList()->currentIndex(), static_cast<int>(mode));
    EXPECT_EQ(d.Mode(), mode);
  }
  // Opened on one mode and switched to another, so Mode() must follow the list and not the
  // constructor's argument.
  CInterpolateDlg d(InterpolateMode::kBoth);
  d.ModeList()->setCurrentIndex(2);
  EXPECT_EQ(d.Mode(), InterpolateMode::kYOnly);
}

TEST_F(InterpSharpenDialogTest, SharpenOpensAtThreeUndirectedWithTheAngleOff) {
  CSharpenDlg d;
  EXPECT_EQ(d.windowTitle(), "Sharpen");
  EXPECT_EQ(d.Slider()->minimum(), 0);
  EXPECT_EQ(d.Slider()->maximum(), 6);
  EXPECT_EQ(d.Slider()->value(), 3);
  EXPECT_FALSE(d.DirectedBox()->isChecked());
  EXPECT_EQ(d.DirectedBox()->text(), "&Directed");
  EXPECT_EQ(d.AngleEdit()->text(), "0");
  EXPECT_FALSE(d.AngleEdit()->isEnabled());
  EXPECT_FALSE(d.Pattern()->Directed());
  const SharpenParams p = d.Params();
  // The effect runs against the slider, as 6 minus its value. At 3 both numbers agree, so the
  // direction shows only at the ends, which the next test covers.
  EXPECT_EQ(p.effect, 3);
  EXPECT_FALSE(p.directed);

  d.DirectedBox()->setChecked(true);
  EXPECT_TRUE(d.AngleEdit()->isEnabled());
  EXPECT_TRUE(d.Pattern()->Directed());
  d.DirectedBox()->setChecked(false);
  EXPECT_FALSE(d.AngleEdit()->isEnabled());
}

TEST_F(InterpSharpenDialogTest, TypedAnglesAreHeldTo89AndTheSliderEndsGiveSixAndZero) {
  struct Case {
    const char* typed;
    int angle;
    const char* shown;
  };
  // "120" and "90" pass through 12 and 9 while being typed, and are held to 89 by the digit that
  // takes them over. "-30" shows that the minus sign is accepted as the first key.
  const Case cases[] = {{"30", 30, "30"}, {"120", 89, "89"}, {"-30", -30, "-30"}, {"89", 89, "89"}, {"90", 89, "89"}};
  for (const Case& c : cases) {
    CSharpenDlg d;
    d.show();
    // Ticked before typing, because a disabled edit takes no keys.
    d.DirectedBox()->setChecked(true);
    // With the "0" selected, the first key replaces it instead of joining it.
    d.AngleEdit()->selectAll();
    d.AngleEdit()->setFocus();
    QTest::keyClicks(d.AngleEdit(), c.typed);
    EXPECT_EQ(d.Angle(), c.angle) << c.typed;
    EXPECT_EQ(d.AngleEdit()->text(), c.shown) << c.typed;
    EXPECT_EQ(d.Pattern()->Angle(), c.angle) << c.typed;
    // Moving the slider after the angle is typed also shows that the one leaves the other alone.
    d.Slider()->setValue(0);  // "Light"
    EXPECT_EQ(d.Params().effect, 6);
    d.Slider()->setValue(6);  // "Heavy"
    EXPECT_EQ(d.Params().effect, 0);
    EXPECT_TRUE(d.Params().directed);
    EXPECT_EQ(d.Params().angle, c.angle);
    // The typed angle never reaches 90, so OK closes the dialog without "Invalid angle".
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.typed;
  }
}

// ---------------------------------------------------------------- the commands

class InterpSharpenCommandTest : public GuiTest {
 protected:
  // The survey is written with a prompter of its own, so messages from the writing stay out of the
  // fixture's expectations. The files must exist before Start, which is given the project's path
  // as the program's argument.
  void OpenDemo() {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
  }
  // Sets doc and view for the rest of the test. The events are processed after the resize so that
  // the window has its size before a test records the document's settings.
  void OpenView(const char* name) {
    Frame().OpenItem(name);
    doc = qobject_cast<CMainViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CMainViewView*>(doc->Frame()->View());
    ASSERT_NE(view, nullptr);
    doc->Frame()->resize(500, 300);
    QCoreApplication::processEvents();
  }
  QAction* Act(const char* text) { return Frame().Action(text); }
  // A copy of the view's model state for running the core filter beside the command.
  void CopyInto(MainViewModel& model) {
    model.Grid().CopyFrom(doc->Grid());
    // The cast limits the assignment to the DisplaySettingsFields part of the model's settings.
    static_cast<DisplaySettingsFields&>(model.Settings()) = doc->Settings();
    model.History().CopyFrom(doc->History());
  }
  // Runs the command with the given list row chosen. first_entry, if given, receives the row the
  // dialog opened on; it is written while trigger() runs, so the caller's variable must live until
  // this returns.
  void Interpolate(int entry, int* first_entry = nullptr) {
    test::OnNext<CInterpolateDlg>([entry, first_entry](CInterpolateDlg* d) {
      if (first_entry) *first_entry = d->ModeList()->currentIndex();
      d->ModeList()->setCurrentIndex(entry);
      d->accept();
    });
    Act("Interpolate")->trigger();
  }

  CMainViewDoc* doc = nullptr;
  CMainViewView* view = nullptr;
};

TEST_F(InterpSharpenCommandTest, InterpolateDoublesTheGridHalvesTheCellsAndUndoesInOneStep) {
  OpenDemo();
  OpenView("MagMapView");
  const DataGrid& grid = doc->Grid();
  // The sizes are copied as numbers because grid refers to the document's own grid, which the
  // command changes.
  const int w = grid.Width(), h = grid.Height();
  const DisplaySettings before = doc->Settings();
  const std::vector<std::string> lines = doc->History().Lines();
  DataGrid cells;
  cells.CopyFrom(grid);
  MainViewModel expected;
  CopyInto(expected);
  // Left at its defaults, which must mean both directions for the result to match entry 0 below.
  InterpolateParams params;
  ASSERT_EQ(RunInterpolate(expected, params, TheFilterProgress()), FilterOutcome::kFinished);

  int first_entry = -1;
  Interpolate(0, &first_entry);
  // Gradiometer readings: 8 per metre along x, 1 along y, so the dialog starts on "Vertically".
  EXPECT_EQ(first_entry, 2);
  ASSERT_EQ(doc->Grid().Width(), 2 * w);
  ASSERT_EQ(doc->Grid().Height(), 2 * h);
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(expected.Grid()));
  EXPECT_EQ(doc->History().Lines().back(), "Interpolate");
  // The halving is whole-number division with a floor of 1: a cell size of 5 becomes 2, and 1
  // stays 1 instead of becoming 0.
  EXPECT_EQ(doc->Settings().cell_size, std::max(before.cell_size / 2, 1));
  EXPECT_EQ(doc->Settings().grid_x_width, 2 * before.grid_x_width);
  EXPECT_EQ(doc->Settings().grid_y_width, 2 * before.grid_y_width);
  EXPECT_TRUE(doc->IsModified());

  // One Undo has to bring back readings, cell size, grid widths and history together.
  Act("Undo")->trigger();
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(cells));
  EXPECT_EQ(doc->Settings().cell_size, before.cell_size);
  EXPECT_EQ(doc->Settings().grid_x_width, before.grid_x_width);
  EXPECT_EQ(doc->Settings().grid_y_width, before.grid_y_width);
  EXPECT_EQ(doc->History().Lines(), lines);
  // Nothing is left to undo, so the display changes made no step of their own, and neither did
  // opening the view.
  EXPECT_FALSE(Act("Undo")->isEnabled());
}

TEST_F(InterpSharpenCommandTest, AThirdInterpolationIsRefusedBeforeTheDialog) {
  OpenDemo();
  OpenView("ResMapView");
  // One direction each time, yet each run counts as a whole interpolation towards the limit of
  // two.
  Interpolate(1);
  Interpolate(2);
  ASSERT_EQ(doc->History().CountStartingWith("Interpolate"), 2);
  const int w = doc->Grid().Width();
  prompter.Expect("Cannot Interpolate Further");
  Act("Interpolate")->trigger();  // no dialog comes: the refusal is all
  EXPECT_EQ(doc->Grid().Width(), w);
  EXPECT_EQ(doc->History().Lines().size(), 2u);
}

// Both commands are cancelled in one test, so the final checks cover the two together: same cells,
// no history line and no undo step.
TEST_F(InterpSharpenCommandTest, CancelledDialogsChangeNothing) {
  OpenDemo();
  OpenView("ResMapView");
  DataGrid cells;
  cells.CopyFrom(doc->Grid());
  test::OnNext<CInterpolateDlg>([](CInterpolateDlg* d) { d->reject(); });
  Act("Interpolate")->trigger();
  test::OnNext<CSharpenDlg>([](CSharpenDlg* d) { d->reject(); });
  Act("Sharpen")->trigger();
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(cells));
  EXPECT_TRUE(doc->History().Lines().empty());
  EXPECT_FALSE(Act("Undo")->isEnabled());
}

TEST_F(InterpSharpenCommandTest, SharpenAsksTheFilterQuestionForNonSquareReadings) {
  OpenDemo();
  OpenView("MagMapView");
  // The question depends on the readings per unit differing between the directions, so the test
  // stops here if the demonstration data ever became square.
  ASSERT_NE(doc->Grid().read_per_h_unit_adj, doc->Grid().read_per_v_unit_adj);
  const int w = doc->Grid().Width();
  MainViewModel expected;
  CopyInto(expected);
  SharpenParams params;
  // Matches slider position 0 in the dialog below, since the effect is 6 minus the slider.
  params.effect = 6;
  params.directed = true;
  params.angle = 30;
  ASSERT_EQ(RunSharpen(expected, params, TheFilterProgress()), FilterOutcome::kFinished);

  test::OnNext<CSharpenDlg>([](CSharpenDlg* d) {
    d->Slider()->setValue(0);
    d->DirectedBox()->setChecked(true);
    d->AngleEdit()->setFocus();
    d->AngleEdit()->selectAll();
    QTest::keyClicks(d->AngleEdit(), "30");
    // Queued from inside the first dialog's answer, as the question follows once Sharpen is
    // accepted. Resampling back is also what the core filter did above with its default
    // parameters.
    test::OnNext<CFilterQuestionDlg>([](CFilterQuestionDlg* q) { q->ResampleBackButton()->click(); });
    d->accept();
  });
  Act("Sharpen")->trigger();
  EXPECT_EQ(doc->Grid().Width(), w);
  EXPECT_EQ(CellsOf(doc->Grid()), CellsOf(expected.Grid()));
  EXPECT_EQ(doc->History().Lines().back(), "Sharpen:  Effect=6  Action=Directed  Offset=30 Deg");

  // Left resolved: the view takes the square readings' size.
  test::OnNext<CSharpenDlg>([](CSharpenDlg* d) {
    test::OnNext<CFilterQuestionDlg>([](CFilterQuestionDlg* q) { q->LeaveResolvedButton()->click(); });
    d->accept();
  });
  Act("Sharpen")->trigger();
  EXPECT_EQ(doc->Grid().read_per_h_unit_adj, 1);
  EXPECT_EQ(doc->Grid().read_per_v_unit_adj, 1);
  EXPECT_EQ(doc->History().Lines().back(), "Sharpen:  Effect=3  Action=Normal  Leave Resolved");
}

}  // namespace
}  // namespace tervalon::gui
