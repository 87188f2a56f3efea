// "Display Settings" and its two own sub-dialogs driven through their controls: the state on
// opening, the enabling rules, the sliders' 16-step rule, "&Set" with a percentage, the refusals
// word for word, what OK stores; and the view's command: OK one undo step, Cancel none, an empty
// grid no dialog at all.
#include "gui/display/disp_set_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/demo/demo_survey.h"
#include "core/platform/prompter.h"
#include "gui/app/child_frame.h"
#include "gui/display/histogram_widget.h"
#include "gui/display/nonlinear_dlg.h"
#include "gui/display/relief_dlg.h"
#include "gui/display/view_doc.h"
#include "gui/display/view_view.h"
#include "gui/gridedit/value_edit_box.h"
#include "gui/platform/qt_prompter.h"
#include "support/gui_fixture.h"

namespace tervalon::gui {
namespace {

// `count` readings evenly spread from `low` to `high` (hundredths) in one row.
DataGrid Spread(int32_t low, int32_t high, int count) {
  // Works in hundredths, so Spread(1000, 1050, 6) gives 10.00, 10.10 and so on up to 10.50. The
  // product is formed in 64 bits so that a wide range times a large index cannot overflow. `count`
  // must be at least 2, because count - 1 is the divisor.
  DataGrid g;
  g.Allocate(count, 1);
  for (int i = 0; i < count; ++i)
    g.SetValue(i, 0, low + static_cast<int32_t>((int64_t{high} - low) * i / (count - 1)), kCellValid);
  return g;
}

// One decimal makes a step 0.1, which is 10 in stored hundredths; the slider positions and typed
// digits in the tests below count on it.
DispSetOptions OneDecimal() {
  DispSetOptions o;
  o.decimals = 1;
  o.default_x_cells = 20;
  o.default_y_cells = 20;
  return o;
}

// Bounds typed by hand: automatic recalculation off.
DisplaySettings Manual(int32_t low, int32_t high) {
  DisplaySettings s;
  // With auto_recalc on, opening the dialog would replace the two bounds by the range worked out
  // from the grid.
  s.auto_recalc = 0;
  s.low_value = low;
  s.high_value = high;
  return s;
}

// Puts a recording prompter in place for the length of a test, so that a refusal is collected as
// text to compare. Dialogs built on the stack are driven without exec(), so a test can carry on
// after a press and read result() itself.
class DispSetDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppPrompter(&prompter); }
  // The prompter is a member, so its address has to be withdrawn before the fixture is destroyed.
  void TearDown() override { SetAppPrompter(nullptr); }
  static void Press(QDialog& d, QDialogButtonBox::StandardButton which) {
    d.findChild<QDialogButtonBox*>()->button(which)->click();
  }
  // Selecting the old text first makes the keys replace it. They arrive one by one, so the field
  // also passes through intermediate values: typing 90 goes through 9 first.
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  RecordingPrompter prompter;
  DataGrid grid = Spread(1000, 3000, 201);  // 10.00 to 30.00: 200 steps of 0.1
};

TEST_F(DispSetDlgTest, OpeningShowsTheSettings) {
  DisplaySettings s = Manual(1500, 2500);
  s.cell_size = 5;
  s.display_percentage = 80;
  s.reverse_display = 1;
  s.palette = 3;
  s.process = 1;
  s.invalid_colour = 2;
  s.info_on_screen = 1;
  CDispSetDlg d(s, grid, OneDecimal());
  EXPECT_EQ(d.windowTitle(), "Display Settings");
  // The slider covers the grid's own readings: (3000 - 1000) / 10 = 200 steps of q = 10
  // hundredths. A bound sits at (bound - 1000) / 10, which puts 1500 at 50 and 2500 at 150.
  EXPECT_EQ(d.Readings().steps, 200);
  EXPECT_DOUBLE_EQ(d.Readings().q, 10.0);
  EXPECT_EQ(d.Magnification()->text(), "5");
  EXPECT_EQ(d.MagnificationSlider()->value(), 5);
  EXPECT_EQ(d.MagnificationSlider()->maximum(), 20);
  EXPECT_EQ(d.LowBox()->text(), "15.0");
  EXPECT_EQ(d.HighBox()->text(), "25.0");
  EXPECT_EQ(d.LowSlider()->maximum(), 200);
  EXPECT_EQ(d.LowSlider()->value(), 50);
  EXPECT_EQ(d.HighSlider()->value(), 150);
  EXPECT_EQ(d.Percentage()->text(), "80");
  EXPECT_TRUE(d.Reverse()->isChecked());
  EXPECT_FALSE(d.AutoRecalc()->isChecked());
  // Palette and process numbers start at 1 while their lists start at 0, so palette 3 is entry 2
  // and process 1 is entry 0. The invalid colour is its list index as it stands.
  EXPECT_EQ(d.DisplayType()->currentText(), "RGB");
  EXPECT_EQ(d.Process()->currentText(), "LINEAR");
  EXPECT_EQ(d.Invalid()->currentText(), "Green");
  EXPECT_TRUE(d.InfoOnScreen()->isChecked());
  // Enabling: a linear process with the bounds typed by hand.
  EXPECT_TRUE(d.Reverse()->isEnabled());
  EXPECT_FALSE(d.ReliefPlot()->isEnabled());
  EXPECT_FALSE(d.NonLinearPlot()->isEnabled());
  EXPECT_TRUE(d.LowBox()->isEnabled());
  EXPECT_TRUE(d.HighSlider()->isEnabled());
  // Closed while auto-recalc is off, even for a grid with readings below 0, as a later test shows.
  EXPECT_FALSE(d.CentreOnZero()->isEnabled());
  // The graph: 17 labels from low to high, the histogram over 201 bins, the strip.
  EXPECT_EQ(d.Graph()->Layout().labels[0], "15.00");
  EXPECT_EQ(d.Graph()->Layout().labels[16], "25.00");
  EXPECT_EQ(d.Graph()->Layout().histogram.size(), 201u);
  EXPECT_TRUE(d.Graph()->Layout().strip);
  for (const char* text : {"&Grid Settings", "Image &Properties", "R&elief Plot", "&NonLinear Plot", "&Set"}) {
    bool found = false;
    for (QPushButton* b : d.findChildren<QPushButton*>()) found = found || b->text() == text;
    EXPECT_TRUE(found) << text;
  }
  EXPECT_NE(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr);
}

TEST_F(DispSetDlgTest, TheSlidersKeepTheBoundsSixteenStepsApart) {
  CDispSetDlg d(Manual(1200, 2000), grid, OneDecimal());
  // The low bound starts at position 20 and the high one at 100. Asking for 150 stops at 100 - 16
  // = 84, which is 1000 + 84 * 10 = 1840: the handle being moved is the one that gives way.
  d.LowSlider()->setValue(150);  // above the high bound: stopped 16 steps below it
  EXPECT_EQ(d.Low(), 1840);
  EXPECT_EQ(d.LowSlider()->value(), 84);
  EXPECT_EQ(d.LowBox()->text(), "18.4");
  d.HighSlider()->setValue(10);  // below the low bound: stopped 16 steps above it
  EXPECT_EQ(d.High(), 2000);
  EXPECT_EQ(d.HighSlider()->value(), 100);
  d.HighSlider()->setValue(180);  // free
  EXPECT_EQ(d.High(), 2800);
  EXPECT_EQ(d.HighBox()->text(), "28.0");
  EXPECT_EQ(d.Graph()->Layout().labels[16], "28.00");
}

TEST_F(DispSetDlgTest, TypedBoundsAreNotHeldApartButRefusedOnOkWhenCrossed) {
  CDispSetDlg d(Manual(1200, 2000), grid, OneDecimal());
  // The box supplies the decimal point: with one decimal the keys 250 mean 25.0, stored as 2500,
  // and the slider follows to (2500 - 1000) / 10 = 150. The 16-step rule does not act on typing,
  // so the low bound may pass the high one, still 2000, until OK.
  Type(d.LowBox(), "250");  // 25.0, above the high bound
  EXPECT_EQ(d.Low(), 2500);
  EXPECT_EQ(d.LowSlider()->value(), 150);
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Invalid display range"});
  EXPECT_NE(d.result(), QDialog::Accepted);
  Type(d.HighBox(), "260");
  Type(d.LowBox(), "-500");  // below the readings and below zero
  EXPECT_EQ(d.Low(), -5000);
  // -50.0 lies below the slider's range, so the handle rests at its minimum while Low() keeps the
  // typed value.
  EXPECT_EQ(d.LowSlider()->value(), 0);
  Type(d.LowBox(), "250");
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // These bounds are 10 steps apart: OK refuses crossed bounds but does not demand the 16 steps
  // that the sliders keep.
  EXPECT_EQ(d.Result().settings.low_value, 2500);
  EXPECT_EQ(d.Result().settings.high_value, 2600);
}

TEST_F(DispSetDlgTest, TypingAPercentageRecalculatesAtOnceWithAutoRecalc) {
  DisplaySettings s;
  s.auto_recalc = 1;
  s.display_percentage = 100;
  CDispSetDlg d(s, grid, OneDecimal());
  // Opening applies "&Set" once: all the readings.
  EXPECT_EQ(d.Low(), 1000);
  EXPECT_EQ(d.High(), 3000);
  EXPECT_FALSE(d.LowBox()->isEnabled());
  EXPECT_FALSE(d.LowSlider()->isEnabled());
  Type(d.Percentage(), "90");
  DisplaySettings expected = s;
  expected.display_percentage = 90;
  // AutoRange() writes the range for the given percentage into the settings handed to it, so the
  // grid itself supplies the expected bounds and no figures for 90 percent are written down here.
  ASSERT_TRUE(grid.AutoRange(expected));
  EXPECT_EQ(d.Low(), expected.low_value);
  EXPECT_EQ(d.High(), expected.high_value);
  EXPECT_GT(d.Low(), 1000);
  EXPECT_EQ(d.LowSlider()->value(), (expected.low_value - 1000) / 10);
  // "&Set" limits the percentage and shows it.
  Type(d.Percentage(), "150");
  d.SetButton()->click();
  EXPECT_EQ(d.Percentage()->text(), "100");
  EXPECT_EQ(d.Low(), 1000);
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(d.Result().settings.display_percentage, 100);
}

TEST_F(DispSetDlgTest, TurningAutoRecalcOnAppliesSetAndCentreOnZeroIsStored) {
  DataGrid signed_grid = Spread(-1000, 3000, 41);
  DisplaySettings s = Manual(0, 100);
  s.display_percentage = 100;
  CDispSetDlg d(s, signed_grid, OneDecimal());
  EXPECT_FALSE(d.CentreOnZero()->isEnabled());
  d.AutoRecalc()->setChecked(true);
  EXPECT_EQ(d.Low(), -1000);
  EXPECT_EQ(d.High(), 3000);
  EXPECT_TRUE(d.CentreOnZero()->isEnabled());  // readings below 0
  d.CentreOnZero()->setChecked(true);
  Press(d, QDialogButtonBox::Ok);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Result().settings.centre_on_zero, 1);
  EXPECT_EQ(d.Result().settings.auto_recalc, 1);
}

TEST_F(DispSetDlgTest, ProcessChoiceEnablesItsButtonsAndMagnificationIsLimitedOnOk) {
  DisplaySettings s = Manual(1200, 2000);
  s.nonlinear_equation = 1;  // highlight middle: the table runs from low to high
  CDispSetDlg d(s, grid, OneDecimal());
  d.Process()->setCurrentIndex(1);  // RELIEF PLOT
  EXPECT_FALSE(d.Reverse()->isEnabled());
  EXPECT_TRUE(d.ReliefPlot()->isEnabled());
  EXPECT_FALSE(d.NonLinearPlot()->isEnabled());
  EXPECT_FALSE(d.Graph()->Layout().strip);
  d.Process()->setCurrentIndex(2);  // NON LINEAR
  EXPECT_TRUE(d.Reverse()->isEnabled());
  EXPECT_TRUE(d.NonLinearPlot()->isEnabled());
  EXPECT_EQ(d.Working().bands[0], 1200);  // the band table follows the bounds
  EXPECT_EQ(d.Working().bands[16], 2000);
  d.DisplayType()->setCurrentIndex(5);
  d.Invalid()->setCurrentIndex(4);
  Type(d.Magnification(), "0");
  EXPECT_EQ(d.MagnificationSlider()->value(), 1);
  Press(d, QDialogButtonBox::Ok);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Result().settings.cell_size, 1);
  EXPECT_EQ(d.Result().settings.process, 3);
  EXPECT_EQ(d.Result().settings.palette, 6);
  EXPECT_EQ(d.Result().settings.invalid_colour, 4);
  EXPECT_EQ(d.Result().settings.in_use, 1);
}

TEST_F(DispSetDlgTest, FewStepsOpenWithTheBoxesOnlyAndEmptyGridsDoNotOpen) {
  DataGrid few = Spread(1000, 1050, 6);  // 0.5 units at one decimal: 5 steps
  CDispSetDlg d(Manual(1000, 1500), few, OneDecimal());
  // Two handles 16 steps apart have no room on a range of 5 steps, so the sliders are closed and
  // the bounds are set through the boxes.
  EXPECT_FALSE(d.LowSlider()->isEnabled());
  EXPECT_FALSE(d.HighSlider()->isEnabled());
  EXPECT_TRUE(d.LowBox()->isEnabled());
  EXPECT_EQ(d.Graph()->Layout().histogram.size(), 6u);
  Type(d.HighBox(), "140");
  Press(d, QDialogButtonBox::Ok);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // 14.0 lies above the highest reading, 10.50, and is accepted: typed bounds need not fall inside
  // the readings.
  EXPECT_EQ(d.Result().settings.high_value, 1400);
  EXPECT_EQ(d.Result().settings.low_value, 1000);

  DataGrid equal = Spread(700, 700, 3);  // no step at all
  CDispSetDlg e(Manual(0, 1000), equal, OneDecimal());
  EXPECT_EQ(e.Graph()->Layout().histogram.size(), 1u);
  EXPECT_FALSE(e.LowSlider()->isEnabled());

  // Allocated but never given a value: the 16 cells exist, yet none counts as a reading. Run()
  // then gives the message and returns an empty optional.
  DataGrid empty;
  empty.Allocate(4, 4);
  EXPECT_FALSE(CDispSetDlg::Run(Manual(0, 1000), empty, OneDecimal(), nullptr).has_value());
  EXPECT_EQ(prompter.Texts().back(), "Grid is empty!");
}

TEST_F(DispSetDlgTest, ReliefPlotOptions) {
  DisplaySettings s;
  s.relief_h_angle = 45;
  s.relief_v_angle = 30;
  CReliefDlg d(s);
  EXPECT_EQ(d.windowTitle(), "Relief Plot Options");
  EXPECT_EQ(d.Horizontal()->text(), "45");
  EXPECT_EQ(d.Vertical()->text(), "30");
  EXPECT_TRUE(d.LineShown());
  // The angles rise by 45 from 315, so button k gives (315 + 45k) mod 360: button 1 gives 0 and
  // button 7 gives 270.
  const int angles[8] = {315, 0, 45, 90, 135, 180, 225, 270};
  for (int k = 0; k < 8; ++k) {
    d.Direction(k)->click();
    EXPECT_EQ(d.Horizontal()->text(), QString::number(angles[k]));
  }
  d.FalseRelief()->setChecked(true);
  EXPECT_FALSE(d.Vertical()->isEnabled());
  EXPECT_FALSE(d.Direction(0)->isEnabled());
  EXPECT_FALSE(d.LineShown());
  d.FalseRelief()->setChecked(false);

  const struct {
    const char *vertical, *horizontal;
    const char* message;
  } refused[] = {{"91", "10", "Vertical angle must be between 0 and 90 degrees"},
                 {"x", "10", "Vertical angle must be between 0 and 90 degrees"},
                 {"40", "360", "Horizontal angle must be between 0 and 359 degrees"}};
  for (const auto& c : refused) {
    prompter.Clear();
    d.Vertical()->setText(c.vertical);
    d.Horizontal()->setText(c.horizontal);
    Press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
    // The dialog writes to the caller's settings, so a refused OK must leave them alone: still 45,
    // although the buttons and this row changed the field.
    EXPECT_EQ(s.relief_h_angle, 45);
  }
  EXPECT_FALSE(d.LineShown());  // 360 draws no line
  // The top of both ranges, 90 and 359, is allowed. The angles are stored even with false relief
  // on, which closes the vertical field.
  d.Vertical()->setText("90");
  d.Horizontal()->setText("359");
  d.FalseRelief()->setChecked(true);
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(s.relief_v_angle, 90);
  EXPECT_EQ(s.relief_h_angle, 359);
  EXPECT_EQ(s.faux_relief, 1);
}

TEST_F(DispSetDlgTest, NonLinearDisplayProcess) {
  DisplaySettings s;
  s.nonlinear_equation = 0;
  s.nonlinear_severity = 4;
  {
    // This dialog has its own scope so that it is gone before the second opens on the same
    // settings. Cancel must drop both the new choice and the severity, leaving equation 0 and
    // severity 4 for the second.
    CNonLinearDlg d(s);
    EXPECT_EQ(d.windowTitle(), "Non-Linear Display Process");
    EXPECT_TRUE(d.Choice(0)->isChecked());
    EXPECT_EQ(d.Choice(2)->text(), "Highlight Low");
    EXPECT_FALSE(d.Severity()->isEnabled());
    d.Choice(3)->setChecked(true);
    EXPECT_TRUE(d.Severity()->isEnabled());
    d.Severity()->setValue(9);
    Press(d, QDialogButtonBox::Cancel);
    EXPECT_EQ(s.nonlinear_equation, 0);
    EXPECT_EQ(s.nonlinear_severity, 4);
  }
  CNonLinearDlg d(s);
  d.Choice(1)->setChecked(true);
  d.Severity()->setValue(10);
  Press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(s.nonlinear_equation, 1);
  EXPECT_EQ(s.nonlinear_severity, 10);
}

// ---- the view's command

class DispSetCommandTest : public test::GuiTest {
 protected:
  // The survey has to be on disk before Start(), which is handed the path of its .spr file.
  // Opening ResMapView then makes it the active document, and `doc` points at it without owning
  // it.
  void OpenDemoView() {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
    Frame().OpenItem("ResMapView");
    doc = qobject_cast<CViewDoc*>(Frame().ActiveDocument());
    ASSERT_NE(doc, nullptr);
  }
  CViewDoc* doc = nullptr;
};

TEST_F(DispSetCommandTest, OkIsOneUndoStepAndCancelChangesNothing) {
  OpenDemoView();
  QAction* command = Frame().Action("Display Settings");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  EXPECT_EQ(command->shortcut(), QKeySequence("Alt+D"));
  const DisplaySettings before = doc->Settings();
  ASSERT_FALSE(doc->Undo().CanUndo());

  // The handler has to be in place before trigger(), because the dialog is answered while
  // trigger() is running and the checks after it expect a closed dialog.
  test::OnNextDialog([](QDialog* d) {
    auto* dlg = qobject_cast<CDispSetDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    dlg->DisplayType()->setCurrentIndex(4);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  command->trigger();
  EXPECT_TRUE(doc->Settings().SameFields(before));
  EXPECT_FALSE(doc->Undo().CanUndo());
  EXPECT_FALSE(doc->IsModified());

  // Picks a palette that differs from the current one, so the comparison after OK cannot pass by
  // chance. Palette numbers start at 1, hence the index palette - 1 below.
  const int palette = before.palette == 5 ? 4 : 5;
  test::OnNextDialog([palette](QDialog* d) {
    auto* dlg = qobject_cast<CDispSetDlg*>(d);
    ASSERT_NE(dlg, nullptr);
    // Auto-recalc goes off first, since the sliders are closed while it is on. Four controls are
    // set in one visit to the dialog, and one UndoChange() has to bring them all back.
    dlg->AutoRecalc()->setChecked(false);
    dlg->DisplayType()->setCurrentIndex(palette - 1);
    dlg->LowSlider()->setValue(0);
    dlg->HighSlider()->setValue(dlg->HighSlider()->maximum());
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  command->trigger();
  EXPECT_EQ(doc->Settings().palette, palette);
  EXPECT_EQ(doc->Settings().auto_recalc, 0);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->Undo().CanUndo());
  ASSERT_TRUE(doc->UndoChange());
  EXPECT_FALSE(doc->Undo().CanUndo());  // one step
  EXPECT_TRUE(doc->Settings().SameFields(before));
}

TEST_F(DispSetCommandTest, TheViewsPopupMenuOpensTheDialogToo) {
  OpenDemoView();
  auto* view = qobject_cast<CMainViewView*>(Frame().ActiveDocument()->Frame()->widget());
  ASSERT_NE(view, nullptr);
  QStringList items;
  bool dialog_shown = false;
  // Reads and closes the popup from a timer, because the checks after mousePress() expect the menu
  // to be finished with. Until a popup exists the function re-arms itself every 5 ms.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&, poll] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return QTimer::singleShot(5, *poll);
    for (QAction* a : menu->actions()) items << a->text();
    // Closed before the action is triggered, so that the popup is out of the way when the dialog
    // opens.
    menu->close();
    for (QAction* a : menu->actions()) {
      if (a->text() != "Display Settings") continue;
      test::OnNextDialog([&dialog_shown](QDialog* d) {
        dialog_shown = qobject_cast<CDispSetDlg*>(d) != nullptr;
        d->reject();
      });
      a->trigger();
    }
  };
  QTimer::singleShot(0, *poll);
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(items, QStringList({"Display Settings", "Image Information", "Selection Information"}));
  EXPECT_TRUE(dialog_shown);
  EXPECT_FALSE(doc->Undo().CanUndo());
}

}  // namespace
}  // namespace tervalon::gui

namespace tervalon::gui {
namespace {

TEST_F(DispSetCommandTest, AltDOpensTheDialog) {
  OpenDemoView();
  Frame().activateWindow();
  // A window shortcut in Qt needs its window to be active, so the frame is made active before the
  // key is sent.
  QApplication::setActiveWindow(&Frame());
  // Alt+D is also the mnemonic of the "&Display" menu; the command takes it, every time.
  for (int press = 0; press < 3; ++press) {
    bool dialog_shown = false;
    int polls = 0;
    // A modal dialog is noted and rejected; a popup is closed so that the test cannot hang in a
    // menu, and dialog_shown then stays false; with neither, the poll repeats. At 5 ms apart, 39
    // repeats take about 195 ms, inside the 250 ms wait below.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&, poll] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog_shown = qobject_cast<CDispSetDlg*>(d) != nullptr;
        d->reject();
      } else if (auto* menu = QApplication::activePopupWidget()) {
        menu->close();
      } else if (++polls < 40) {
        QTimer::singleShot(5, *poll);
      }
    };
    QTimer::singleShot(0, *poll);
    QTest::keyClick(Frame().ActiveDocument()->Frame()->widget(), Qt::Key_D, Qt::AltModifier);
    QTest::qWait(250);
    EXPECT_TRUE(dialog_shown) << "press " << press;
  }
}

}  // namespace
}  // namespace tervalon::gui
