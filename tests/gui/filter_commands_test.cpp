// The filter commands of a main view as the user works them: the "Filters" menu and the manual
// destripe buttons built from the table of filters with their enabling, the worker filters behind
// the "Processing..." dialog (stopped half way, leaving the view, history and undo stack alone;
// the view drawing only its last picture meanwhile), undo and redo of filters and display
// changes on one stack, leave-resolved changing the view's size, manual destripe runs, the
// history dialog, the help page's list, and the same readings as the command line's filters.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <future>
#include <memory>

#include "core/demo/demo_survey.h"
#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/filter_table.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "core/model/project_file.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/app/help.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"
#include "gui/filters/despike_dlg.h"
#include "gui/filters/destripe_dlg.h"
#include "gui/filters/filter_hist_dlg.h"
#include "gui/filters/filter_question_dlg.h"
#include "gui/filters/geo_mean_dlg.h"
#include "gui/filters/progress_dlg.h"
#include "gui/gridedit/value_edit_box.h"
#include "support/grid_view_fixture.h"

namespace tervalon::gui {
namespace {

using test::GuiTest;

// Runs `fill` on the next modal dialog of type Dlg once it is in front (other modal dialogs, the
// progress dialog above all, come and go before it). Fails the test when none comes.
template <class Dlg>
void OnDialog(std::function<void(Dlg*)> fill) {
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [fill, poll, tries] {
    if (auto* d = qobject_cast<Dlg*>(QApplication::activeModalWidget())) {
      fill(d);
      return;
    }
    if (++*tries > 4000) {
      ADD_FAILURE() << "no " << Dlg::staticMetaObject.className() << " came";
      return;
    }
    QTimer::singleShot(5, *poll);
  };
  QTimer::singleShot(0, *poll);
}

// A dialog nobody answers would block the test for ever: one that stays in front for 15 seconds
// fails the test and is cancelled (the progress dialog's cancel asks its worker to stop).
class ModalWatchdog {
 public:
  ModalWatchdog() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != seen_) {
        seen_ = modal;
        ticks_ = 0;
        return;
      }
      if (!modal || ++ticks_ < 60) return;
      ADD_FAILURE() << "a dialog was left unanswered: " << modal->metaObject()->className();
      ticks_ = 0;
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    timer_.start(250);
  }

 private:
  QTimer timer_;
  QWidget* seen_ = nullptr;
  int ticks_ = 0;
};

void AcceptDespike(int32_t threshold, DespikeAction action = DespikeAction::kNormal) {
  OnDialog<CDespikeDlg>([threshold, action](CDespikeDlg* d) {
    d->ThresholdBox()->SetValue(threshold);
    d->ActionButton(action)->setChecked(true);
    d->accept();
  });
}

void AcceptGeology(int radius) {
  OnDialog<CGeoMeanDlg>([radius](CGeoMeanDlg* d) {
    d->Slider()->setValue(radius);
    d->accept();
  });
}

void AnswerQuestion(bool leave_resolved) {
  OnDialog<CFilterQuestionDlg>([leave_resolved](CFilterQuestionDlg* d) {
    (leave_resolved ? d->LeaveResolvedButton() : d->ResampleBackButton())->click();
  });
}

void AcceptDestripe() {
  OnDialog<CDestripeDlg>([](CDestripeDlg* d) { d->accept(); });
}

std::vector<DataPoint> CellsOf(const DataGrid& g) {
  return {g.Cells().begin(), g.Cells().end()};
}

bool SameCells(const DataGrid& a, const DataGrid& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const DataPoint *p = a.PointAt(x, y), *q = b.PointAt(x, y);
      if (p->value != q->value || p->state != q->state) return false;
    }
  return true;
}

// A stop request at the end of outer step `step` of the next worker that runs; removed with the
// object.
class StopAt {
 public:
  explicit StopAt(int64_t step) {
    TheFilterProgress().SetStepHook([step](int64_t index) {
      if (index == step) TheFilterProgress().RequestStop();
    });
  }
  ~StopAt() { TheFilterProgress().SetStepHook(nullptr); }
};

// ---------------------------------------------------------------- on the demonstration survey

class FilterDemoTest : public GuiTest {
 protected:
  ~FilterDemoTest() override { TheFilterProgress().SetStepHook(nullptr); }
  void OpenDemo() {
    RecordingPrompter quiet;
    std::string error;
    ASSERT_TRUE(WriteDemoSurvey(DataDir(), "Demo", quiet, error)) << error;
    Start({QString::fromStdString((DataDir() / "Demo" / "Demo.spr").string())});
  }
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
  // Runs a filter of the menu with its dialogs answered beforehand.
  void Despike(int32_t threshold) {
    AcceptDespike(threshold);
    Act("Remove Spikes")->trigger();
  }

  CMainViewDoc* doc = nullptr;
  CMainViewView* view = nullptr;
  ModalWatchdog watchdog;
};

TEST_F(FilterDemoTest, TheFiltersMenuAndToolbarButtonsAreTheTableRowsWithTheirPromptsAndRules) {
  OpenDemo();
  QMenu* filters = nullptr;
  for (QAction* a : Frame().menuBar()->actions())
    if (a->text() == "&Filters") filters = a->menu();
  ASSERT_NE(filters, nullptr);
  // With no view in front the menu is not shown.
  Frame().UpdateCommands();
  EXPECT_FALSE(filters->menuAction()->isVisible());

  OpenView("ResMapView");
  EXPECT_TRUE(filters->menuAction()->isVisible());
  std::vector<QAction*> entries;
  for (QAction* a : filters->actions())
    if (!a->isSeparator()) entries.push_back(a);
  std::vector<const FilterInfo*> menu_rows, toolbar_rows;
  for (const FilterInfo& f : FilterTable()) {
    if (f.place == FilterPlace::kEditMenu) continue;  // the Edit menu's rows: filters2_edit_test
    (f.place == FilterPlace::kFiltersMenu ? menu_rows : toolbar_rows).push_back(&f);
  }
  // The table's rows, then the command that applies another view's history (apply_history_test).
  ASSERT_EQ(entries.size(), menu_rows.size() + 1);
  EXPECT_EQ(entries.back()->text().toStdString(), "Apply Filter History From...");
  entries.pop_back();
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(std::string(menu_rows[i]->menu_text));
    EXPECT_EQ(entries[i]->text().toStdString(), menu_rows[i]->menu_text);
    EXPECT_EQ(entries[i]->statusTip().toStdString(), menu_rows[i]->prompt);
    EXPECT_TRUE(entries[i]->isVisible());
    EXPECT_EQ(entries[i]->isEnabled(), FilterEnabled(menu_rows[i]->enable, {}));  // no selection yet
  }
  auto* toolbar = Frame().findChild<QToolBar*>("Toolbar");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar_rows.size(), 4u);  // manual destripe add / subtract, manual destagger up / down
  for (const FilterInfo* f : toolbar_rows) {
    SCOPED_TRACE(std::string(f->menu_text));
    QAction* a = Act(std::string(f->menu_text).c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(toolbar->actions().contains(a));
    EXPECT_FALSE(a->icon().isNull());
    // "status text\ntool tip": the status bar shows the part before the line break.
    const std::string_view prompt = f->prompt;
    EXPECT_EQ(a->statusTip().toStdString(), prompt.substr(0, prompt.find('\n')));
    EXPECT_FALSE(a->isEnabled());  // no single-square selection
  }
  // A selection of everything is no single square: the buttons stay off.
  Act("Select All")->trigger();
  EXPECT_FALSE(Act("Manual Destripe - Add")->isEnabled());
  EXPECT_TRUE(Act("Remove Spikes")->isEnabled());
}

TEST_F(FilterDemoTest, SixChangesFiltersAndDisplayOnOneStackGiveFiveUndoSteps) {
  OpenDemo();
  OpenView("ResMapView");
  const std::vector<DataPoint> original = CellsOf(doc->Grid());
  Despike(100);
  const std::vector<DataPoint> after_first = CellsOf(doc->Grid());
  EXPECT_NE(after_first, original);
  EXPECT_TRUE(doc->IsModified());
  const int palette = doc->Settings().palette;
  Act("Next Display Type")->trigger();  // a display change between the filters
  for (int i = 0; i < 4; ++i) Despike(100);
  ASSERT_EQ(doc->History().Lines().size(), 5u);
  EXPECT_EQ(doc->History().Lines().front(), "Despike:  Threshold=1.0  Action=Normal");

  doc->SetModifiedFlag(false);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Act("Undo")->isEnabled());
    Act("Undo")->trigger();
  }
  EXPECT_FALSE(Act("Undo")->isEnabled());  // the sixth
  EXPECT_FALSE(doc->IsModified());         // undo does not mark the document modified
  // Back to the state after the first filter: its history line, its readings, the first palette.
  EXPECT_EQ(doc->History().Lines().size(), 1u);
  EXPECT_EQ(CellsOf(doc->Grid()), after_first);
  EXPECT_EQ(doc->Settings().palette, palette);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Act("Redo")->isEnabled());
    Act("Redo")->trigger();
  }
  EXPECT_FALSE(Act("Redo")->isEnabled());
  EXPECT_EQ(doc->History().Lines().size(), 5u);
  EXPECT_NE(doc->Settings().palette, palette);
}

TEST_F(FilterDemoTest, AFilterAfterTwoUndosDiscardsRedoAndLeavesTwoUndoSteps) {
  OpenDemo();
  OpenView("ResMapView");
  Despike(100);
  Act("Next Display Type")->trigger();
  Despike(200);
  Act("Undo")->trigger();
  Act("Undo")->trigger();
  EXPECT_TRUE(Act("Redo")->isEnabled());
  Despike(300);
  EXPECT_FALSE(Act("Redo")->isEnabled());
  EXPECT_EQ(doc->History().Lines(), (std::vector<std::string>{"Despike:  Threshold=1.0  Action=Normal",
                                                              "Despike:  Threshold=3.0  Action=Normal"}));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Act("Undo")->isEnabled());
    Act("Undo")->trigger();
  }
  EXPECT_FALSE(Act("Undo")->isEnabled());
  EXPECT_TRUE(doc->History().Lines().empty());
}

// A stop at an exact step of each stoppable stage leaves everything as it was; meanwhile the view
// is repainted and the commands updated from the user-interface thread, which must read nothing
// of the document while the worker has it.
struct StopCase {
  const char* name;
  const char* command;
  const char* view;
  int64_t step;
  // The dialogs answered before the stage that is stopped; the stop is armed in the last one.
  std::function<void(std::function<void()> arm)> dialogs;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class FilterStopTest : public FilterDemoTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FilterStopTest, AStopHalfWayLeavesViewHistoryAndUndoStackAsTheyWere) {
  const StopCase& c = GetParam();
  OpenDemo();
  OpenView(c.view);
  Act("Next Display Type")->trigger();  // one undo step and a history to keep
  doc->History().AddLine("Earlier", false);
  doc->SetModifiedFlag(false);
  QCoreApplication::processEvents();
  const std::vector<DataPoint> cells = CellsOf(doc->Grid());
  const DisplaySettings settings = doc->Settings();
  const std::vector<std::string> lines = doc->History().Lines();
  const int undo_count = doc->Undo().Count();
  const QImage before = view->viewport()->grab().toImage();

  // At the stop the worker waits until the user-interface thread has repainted the view and
  // updated every command.
  QImage during;
  bool frozen = false, filters_enabled = true;
  auto arm = [&] {
    TheFilterProgress().SetStepHook([&, step = c.step, done = false](int64_t index) mutable {
      // Large grids report strips of columns, so the first step at or past the one asked for.
      if (done || index < step) return;
      done = true;
      std::promise<void> painted;
      QMetaObject::invokeMethod(
          view,
          [&] {
            view->viewport()->repaint();
            during = view->viewport()->grab().toImage();
            frozen = view->Frozen();
            Frame().UpdateCommands();
            filters_enabled = Act("Filter History")->isEnabled() || Act("Undo")->isEnabled();
            painted.set_value();
          },
          Qt::QueuedConnection);
      painted.get_future().wait_for(std::chrono::seconds(20));
      TheFilterProgress().RequestStop();
    });
  };
  if (c.dialogs) {
    c.dialogs(arm);
  } else {
    arm();
  }
  Act(c.command)->trigger();
  TheFilterProgress().SetStepHook(nullptr);

  EXPECT_TRUE(frozen);
  EXPECT_EQ(during, before);  // the last picture, drawn without the document
  EXPECT_FALSE(filters_enabled);
  EXPECT_EQ(doc->AccessesWhileWorking(), 0);
  EXPECT_FALSE(view->Frozen());
  EXPECT_EQ(CellsOf(doc->Grid()), cells);
  EXPECT_EQ(doc->Settings().low_value, settings.low_value);
  EXPECT_EQ(doc->Settings().high_value, settings.high_value);
  EXPECT_EQ(doc->History().Lines(), lines);
  EXPECT_EQ(doc->Undo().Count(), undo_count);
  EXPECT_FALSE(Act("Redo")->isEnabled());
  EXPECT_FALSE(doc->IsModified());
  Frame().UpdateCommands();
  EXPECT_TRUE(Act("Remove Spikes")->isEnabled());  // everything works again
}

INSTANTIATE_TEST_SUITE_P(Stages, FilterStopTest,
                         ::testing::Values(StopCase{"Despike", "Remove Spikes", "MagMapView", 240,
                                                    [](std::function<void()> arm) {
                                                      OnDialog<CDespikeDlg>([arm](CDespikeDlg* d) {
                                                        arm();
                                                        d->accept();
                                                      });
                                                    }},
                                           StopCase{"RadiusAnalysis", "Remove Geology", "ResMapView", 20, nullptr},
                                           StopCase{
                                               "RemoveGeology", "Remove Geology", "MagMapView", 200,
                                               [](std::function<void()> arm) {
                                                 OnDialog<CGeoMeanDlg>([arm](CGeoMeanDlg* d) {
                                                   arm();  // the analysis is over: the next worker is the filter itself
                                                   d->accept();
                                                 });
                                                 AnswerQuestion(false);
                                               }},
                                           StopCase{"DestripeAnalysis", "Destripe", "MagMapView", 100, nullptr}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(FilterDemoTest, FilterHistoryShowsTheLinesInOrder) {
  OpenDemo();
  OpenView("MagMapView");
  Despike(250);
  AcceptDestripe();
  Act("Destripe")->trigger();
  ASSERT_EQ(doc->History().Lines().size(), 2u);
  QString shown;
  OnDialog<CFilterHistDlg>([&shown](CFilterHistDlg* d) {
    shown = d->Text()->toPlainText();
    d->accept();
  });
  Act("Filter History")->trigger();
  EXPECT_EQ(shown.toStdString(),
            "Despike:  Threshold=2.5  Action=Normal\nDestripe: Horizontal Affecting: Everything\n");
}

// Destripe opens with "Selection" chosen while the view has a selection, and then changes only
// the selected readings.
TEST_F(FilterDemoTest, DestripeOfTheSelectionChangesOnlyTheSelectedReadings) {
  OpenDemo();
  OpenView("MagMapView");
  const SelectionRect rect = SpanOf(100, 4, 259, 21);
  view->Selection().Set(rect);
  Frame().UpdateCommands();
  const DataGrid before = [&] {
    DataGrid g;
    g.CopyFrom(doc->Grid());
    return g;
  }();
  bool selection_chosen = false;
  OnDialog<CDestripeDlg>([&selection_chosen](CDestripeDlg* d) {
    selection_chosen = d->SelectionButton()->isEnabled() && d->SelectionButton()->isChecked();
    d->accept();
  });
  Act("Destripe")->trigger();
  EXPECT_TRUE(selection_chosen);
  EXPECT_EQ(doc->History().Lines(),
            std::vector<std::string>{"Destripe: Horizontal Affecting: Selection  X=101-260  Y=5-22"});
  int changed_inside = 0, changed_outside = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) {
      const bool inside = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
      if (doc->Grid().PointAt(x, y)->value != before.PointAt(x, y)->value)
        ++(inside ? changed_inside : changed_outside);
    }
  EXPECT_GT(changed_inside, 0);
  EXPECT_EQ(changed_outside, 0);
}

// The desktop program's three filters and the command line's, with the same parameters, on two
// copies of the demonstration survey give the same saved views.
TEST_F(FilterDemoTest, TheDesktopFiltersSaveTheSameViewsAsTheCommandLine) {
  OpenDemo();
  OpenView("MagMapView");
  Despike(300);
  AcceptDestripe();
  Act("Destripe")->trigger();
  ASSERT_TRUE(doc->DoSave());
  OpenView("ResMapView");
  AcceptGeology(4);
  Act("Remove Geology")->trigger();
  ASSERT_TRUE(doc->DoSave());

  RecordingPrompter quiet;
  std::string error;
  const std::filesystem::path copy = Root() / "copy";
  ASSERT_TRUE(WriteDemoSurvey(copy, "Demo", quiet, error)) << error;
  const ValueEditRange range{app->Options().GridDefaults().imp_range_low, app->Options().GridDefaults().imp_range_high};
  auto run = [&](const char* view_name, const char* filter, FilterArgs args) {
    ProjectFile project(quiet);
    MainViewModel model;
    const std::filesystem::path path = copy / "Demo" / (std::string(view_name) + ".svw");
    ASSERT_EQ(model.Open(project, path), MainViewReadResult::Ok);
    FilterProgress progress;
    std::string message;
    ASSERT_EQ(FindFilterByCliName(filter)->run_command(model, args, range, progress, message),
              FilterCommandResult::kDone)
        << message;
    ASSERT_TRUE(model.Save(path));
  };
  run("MagMapView", "despike", {{"--threshold", "3"}});
  run("MagMapView", "destripe", {});
  run("ResMapView", "geology", {{"--radius", "4"}});

  for (const char* name : {"MagMapView", "ResMapView"}) {
    SCOPED_TRACE(name);
    ProjectFile p1(quiet), p2(quiet);
    MainViewModel desktop, cli;
    ASSERT_EQ(desktop.Open(p1, DataDir() / "Demo" / (std::string(name) + ".svw")), MainViewReadResult::Ok);
    ASSERT_EQ(cli.Open(p2, copy / "Demo" / (std::string(name) + ".svw")), MainViewReadResult::Ok);
    EXPECT_TRUE(SameCells(desktop.Grid(), cli.Grid()));
    EXPECT_EQ(desktop.History().Lines(), cli.History().Lines());
    EXPECT_EQ(desktop.Settings().low_value, cli.Settings().low_value);
    EXPECT_EQ(desktop.Settings().high_value, cli.Settings().high_value);
    EXPECT_FALSE(desktop.History().Lines().empty());
  }
}

TEST_F(FilterDemoTest, TheHelpPageListsEveryFilterOfTheTable) {
  const QString html = HelpPageHtml("filters");
  ASSERT_FALSE(html.isEmpty());
  EXPECT_FALSE(html.contains("<!-- filter list -->"));
  // The help window shows the page as expanded.
  ShowHelp("filters");
  QTextBrowser* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "Tervalon Help" && w->isVisible()) window = qobject_cast<QTextBrowser*>(w);
  ASSERT_NE(window, nullptr);
  const QString shown = window->toPlainText();
  CloseHelp();
  for (const FilterInfo& f : FilterTable()) {
    SCOPED_TRACE(std::string(f.menu_text));
    const QString name = QString::fromStdString(MenuTextWithoutMnemonic(f.menu_text));
    const QString text = QString::fromStdString(std::string(f.help_text));
    EXPECT_TRUE(html.contains(name));
    EXPECT_TRUE(html.contains(text.toHtmlEscaped()));
    EXPECT_TRUE(shown.contains(name));
    EXPECT_TRUE(shown.contains(text));
  }
}

// ---------------------------------------------------------------- on a grid of its own

constexpr int kCell = 6;

class FilterGridTest : public test::GridViewTest {
 protected:
  ~FilterGridTest() override { TheFilterProgress().SetStepHook(nullptr); }
  // A `w` x `h` grid of `rx` x `ry` readings per metre (varied values) and its view at
  // magnification 6 with display grid squares of 20 x 20.
  void Make(int w, int h, int rx, int ry) {
    MakeGridView(
        w, h, rx, ry, kCell, [](int x, int y) { return x * 7 + 10 * y + ((x * y) % 5) * 40; }, QSize(300, 250));
  }
  QPoint CellCentre(int x, int y) const {
    const ViewLayout l = view->Layout();
    return QPoint(l.ColumnX(x) + l.CellWidth() / 2, l.RowY(y) + l.CellHeight() / 2) - view->ScrollPosition();
  }
  void CtrlDrag(QPoint from, QPoint to) {
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ControlModifier, to);
  }
  QAction* Act(const char* text) { return Frame().Action(text); }

  ModalWatchdog watchdog;
};

struct ResolveCase {
  const char* name;
  bool leave_resolved;
  int width_factor;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.name;
}

class FilterResolveTest : public FilterGridTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(FilterResolveTest, RemoveGeologyOnReadingsThatAreNotSquareAsksAndSizesTheViewByTheAnswer) {
  const ResolveCase& c = GetParam();
  Make(30, 10, 2, 8);
  // The scroll extent on screen stays (the readings cover the same ground); the line step, one
  // cell, follows the grid's readings per unit.
  const QScrollBar* across = view->horizontalScrollBar();
  const int scroll_before = across->maximum();
  const QSize cell_before = view->CellPixels();
  ASSERT_EQ(cell_before, QSize(4 * kCell, kCell));
  ASSERT_EQ(across->singleStep(), 4 * kCell);
  AcceptGeology(2);
  AnswerQuestion(c.leave_resolved);
  Act("Remove Geology")->trigger();
  // The answer to leave the readings resolved is written, so the line can be replayed.
  EXPECT_EQ(doc->History().Lines(),
            std::vector<std::string>{c.leave_resolved ? "Remove Geology:  Sample Radius=2  Leave Resolved"
                                                      : "Remove Geology:  Sample Radius=2"});
  EXPECT_EQ(doc->Grid().Width(), 30 * c.width_factor);
  EXPECT_EQ(doc->Grid().Height(), 10);
  const DataGrid& g = doc->Grid();
  if (c.leave_resolved) {
    EXPECT_EQ(g.read_per_h_unit, 1);
    EXPECT_EQ(g.read_per_v_unit, 1);
    EXPECT_EQ(g.read_per_h_unit_adj, 1);
    EXPECT_EQ(g.read_per_v_unit_adj, 1);
    // Square cells now, four times as many across: the scroll steps follow the grid.
    EXPECT_EQ(view->CellPixels(), QSize(kCell, kCell));
    EXPECT_EQ(across->singleStep(), kCell);
  } else {
    EXPECT_EQ(g.read_per_h_unit_adj, 2);
    EXPECT_EQ(g.read_per_v_unit_adj, 8);
    EXPECT_EQ(view->CellPixels(), cell_before);
    EXPECT_EQ(across->singleStep(), 4 * kCell);
  }
  EXPECT_EQ(across->maximum(), scroll_before);
  // Undo gives the view back its size, and the scroll size follows again.
  Act("Undo")->trigger();
  EXPECT_EQ(doc->Grid().Width(), 30);
  EXPECT_EQ(view->CellPixels(), cell_before);
  EXPECT_EQ(across->singleStep(), 4 * kCell);
  EXPECT_EQ(across->maximum(), scroll_before);
}

INSTANTIATE_TEST_SUITE_P(Answers, FilterResolveTest,
                         ::testing::Values(ResolveCase{"LeaveResolved", true, 4},
                                           ResolveCase{"ResampleBack", false, 1}),
                         [](const ::testing::TestParamInfo<ResolveCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FilterGridTest, ThreeManualDestripeClicksMakeOneHistoryLineAndOneUndoStep) {
  Make(60, 8, 4, 1);  // 4 readings per metre along x: Ctrl snaps the columns to display-grid squares
  EXPECT_FALSE(Act("Manual Destripe - Add")->isEnabled());
  CtrlDrag(CellCentre(22, 2), CellCentre(25, 3));
  ASSERT_TRUE(view->Selection().SingleSquare());
  const SelectionRect s = view->Selection().Selection();
  ASSERT_EQ(s.left, 20);
  ASSERT_EQ(s.right, 39);
  EXPECT_TRUE(Act("Manual Destripe - Add")->isEnabled());
  EXPECT_TRUE(Act("Manual Destripe - Subtract")->isEnabled());
  const std::vector<DataPoint> before = CellsOf(doc->Grid());

  for (int i = 0; i < 3; ++i) Act("Manual Destripe - Add")->trigger();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 20 && x <= 39 && y >= 2 && y <= 3;
      EXPECT_EQ(doc->Grid().PointAt(x, y)->value, before[static_cast<size_t>(y * 60 + x)].value + (inside ? 150 : 0))
          << x << "," << y;
    }
  EXPECT_EQ(doc->History().Lines(), std::vector<std::string>{"Manual Destriping"});
  EXPECT_EQ(doc->Undo().Count(), 1);
  EXPECT_TRUE(view->Selection().Modified());  // shown as changed, not highlighted
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(Act("Manual Destripe - Add")->isEnabled());  // the selection stays

  Act("Undo")->trigger();
  EXPECT_EQ(CellsOf(doc->Grid()), before);
  EXPECT_TRUE(doc->History().Lines().empty());
  EXPECT_FALSE(Act("Undo")->isEnabled());

  // A plain drag is no single square: the buttons go off.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
  QTest::mouseMove(view->viewport(), CellCentre(3, 2));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, CellCentre(3, 2));
  EXPECT_FALSE(Act("Manual Destripe - Add")->isEnabled());
}

// A view without readings: each filter's worker ends at once without a change (the progress
// dialog closes with Cancel, no message), and the program goes on.
TEST_F(FilterGridTest, AViewWithoutReadingsEndsEveryFilterWithoutAChange) {
  Make(10, 10, 1, 1);
  doc->Grid().Clear();
  emit doc->ContentChanged();
  QCoreApplication::processEvents();
  AcceptDespike(100);
  Act("Remove Spikes")->trigger();
  AcceptGeology(3);
  Act("Remove Geology")->trigger();
  OnDialog<CDestripeDlg>([](CDestripeDlg* d) { d->accept(); });
  Act("Destripe")->trigger();
  EXPECT_TRUE(doc->History().Lines().empty());
  EXPECT_FALSE(Act("Undo")->isEnabled());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->Grid().HasCells());
  EXPECT_FALSE(view->Frozen());
}

}  // namespace
}  // namespace tervalon::gui
