// The filter dialogs and the value edit box driven through their widgets: typing into the box,
// the "Processing..." dialog against workers that end at once, stop at an exact step or cannot be
// stopped, the "Filter Question" answers, and the initial state and choices of the others.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/display/main_view_model.h"
#include "core/filters/despike.h"
#include "core/filters/destripe.h"
#include "core/filters/filter_worker.h"
#include "core/model/data_grid.h"
#include "core/model/filter_history.h"
#include "gui/filters/despike_dlg.h"
#include "gui/filters/destripe_dlg.h"
#include "gui/filters/filter_hist_dlg.h"
#include "gui/filters/filter_question_dlg.h"
#include "gui/filters/geo_mean_dlg.h"
#include "gui/filters/progress_dlg.h"
#include "gui/gridedit/value_edit_box.h"

namespace tervalon::gui {
namespace {

using namespace std::chrono_literals;

// Runs `act` on the next modal dialog of type D once it is shown (exec() blocks the test
// otherwise); `act` is called again every few milliseconds until it returns true. The polling
// ends with this object, so a dialog that never came cannot leave it acting in a later test.
template <typename D>
class WhenShown {
 public:
  // The timer callbacks can outlive this object, so the lambda takes copies of the flag and of
  // `act` rather than `this`. Whatever `act` refers to in the test must still live as long as the
  // flag is true, hence the object is declared after those locals and dies before them.
  explicit WhenShown(std::function<bool(D*)> act) {
    auto live = live_;
    // The function sits behind a shared pointer so that the lambda can name itself when it queues
    // the next poll.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, live, poll] {
      // A shot still queued when the object dies ends here without touching `act`, whose captured
      // references may already be gone, and it queues no successor.
      if (!*live) return;
      // The cast gives null both when no modal dialog is up and when the modal one is of another
      // type; in either case the polling goes on.
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      // The next shot is queued only after `act` has returned false. An action may therefore spin
      // the event loop itself, as those using WaitFor do, without being entered a second time.
      if (!d || !d->isVisible() || !act(d)) QTimer::singleShot(5, *poll);
    };
    // Even a zero delay fires only once an event loop runs, which is the one exec() starts. The
    // object must therefore be created before the call that blocks.
    QTimer::singleShot(0, *poll);
  }
  // The timer is not cancelled; clearing the shared flag is enough to make its last shot do
  // nothing.
  ~WhenShown() { *live_ = false; }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;

 private:
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

// Spins the event loop until `done` holds or `limit` passes; gives whether it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so one that already holds gives true without
  // handling a single event.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // The dialog's own timers run on this thread, so events must be handled here or its bar and
    // button would never follow the worker. The call spends at most about five milliseconds on
    // events, which keeps the deadline check frequent.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Looks at the first button box in the dialog. Null means either that there is no box or that the
// box lacks this button, and the Filter History test relies on the second meaning to show that
// Cancel is absent.
QPushButton* Button(QDialog& dlg, QDialogButtonBox::StandardButton which) {
  auto* box = dlg.findChild<QDialogButtonBox*>();
  return box ? box->button(which) : nullptr;
}

// A gate a worker thread waits at until the test opens it (never longer than ten seconds, so a
// broken dialog fails the test instead of hanging it).
class Gate {
 public:
  void Open() { open_ = true; }
  void Arrive() { arrived_ = true; }
  bool Arrived() const { return arrived_; }
  // Returns on opening and on timeout alike and does not tell which, so a test has to notice a
  // timeout through its own expectations. Both flags are only ever set, so a gate serves for one
  // meeting.
  void Wait() const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!open_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  }

 private:
  // The worker and the GUI thread read and write these flags without a lock, so they have to be
  // atomic.
  std::atomic<bool> open_{false};
  std::atomic<bool> arrived_{false};
};

// ---------------------------------------------------------------- value edit box

struct TypingCase {
  const char* name;
  int decimals;
  // Bounds are in whole units while `value` below is in hundredths: an upper bound of 3000 admits
  // values up to 300000.
  ValueEditRange range;
  std::vector<QString> keys;
  std::vector<QString> shown;  // the text after each key
  // In hundredths whatever the number of decimals: "12" typed with no decimals is 1200, and "12.3"
  // with one decimal is 1230.
  int32_t value;
};

TEST(ValueEditBox, TypingKeepsAWellFormedNumber) {
  const TypingCase cases[] = {
      {"sign then digits", 2, {-3000, 3000}, {"-", "2", "5"}, {"-0.00", "-0.02", "-0.25"}, -25},
      {"digits move through the decimals",
       2,
       {-3000, 3000},
       {"1", "2", "3", "4"},
       {"0.01", "0.12", "1.23", "12.34"},
       1234},
      {"upper bound 500 drops the fifth nine",
       2,
       {-3000, 500},
       {"9", "9", "9", "9", "9"},
       {"0.09", "0.99", "9.99", "99.99", "99.99"},
       9999},
      {"a second minus clears the sign", 2, {-3000, 3000}, {"-", "7", "-"}, {"-0.00", "-0.07", "0.07"}, 7},
      {"no decimals", 0, {-3000, 3000}, {"1", "2", "-"}, {"1", "12", "-12"}, -1200},
      {"one decimal", 1, {-3000, 3000}, {"1", "2", "3"}, {"0.1", "1.2", "12.3"}, 1230},
      {"letters are dropped", 1, {-3000, 3000}, {"a", "4", "x"}, {"0.0", "0.4", "0.4"}, 40},
      {"lower bound above zero keeps small magnitudes as typed",
       2,
       {5, 3000},
       {"1", "2", "-", "3"},
       {"0.01", "0.12", "-0.00", "-0.00"},
       0},
      {"upper bound below zero admits no positive digits",
       2,
       {-3000, -5},
       {"4", "-", "4"},
       {"0.00", "-0.00", "-0.04"},
       -4},
      {"range of zero", 0, {0, 0}, {"9", "-", "9"}, {"0", "-0", "-0"}, 0},
  };
  for (const TypingCase& c : cases) {
    CValueEditBox box(c.decimals, c.range);
    box.SetValue(0);  // brought into the range; what it shows is typed over
    // With everything selected the first key replaces the text. Without this, cases whose range
    // excludes zero would start from the digits of the clamped value.
    box.selectAll();
    // Equal lengths keep the index into `shown` within bounds below. A mismatch ends the whole
    // test, not just this case.
    ASSERT_EQ(c.keys.size(), c.shown.size()) << c.name;
    // The text is compared after every key, since a wrong intermediate rewrite could still end in
    // the right final text.
    for (size_t i = 0; i < c.keys.size(); ++i) {
      QTest::keyClicks(&box, c.keys[i]);
      EXPECT_EQ(box.text(), c.shown[i]) << c.name << ", key " << i;
    }
    EXPECT_EQ(box.Value(), c.value) << c.name;
  }
}

TEST(ValueEditBox, ZeroIsSelectedAfterTheSignSoTheNextKeyReplacesIt) {
  CValueEditBox box(2, {-3000, 3000});
  box.SetValue(0);
  EXPECT_EQ(box.text(), "0.00");
  EXPECT_EQ(box.selectedText(), "0.00");
  QTest::keyClicks(&box, "-");
  EXPECT_EQ(box.text(), "-0.00");
  // Position 1 is just behind the minus sign, so the next digit replaces the zeros and keeps the
  // sign.
  EXPECT_EQ(box.selectionStart(), 1);
  EXPECT_EQ(box.selectedText(), "0.00");
  QTest::keyClicks(&box, "3");
  EXPECT_EQ(box.text(), "-0.03");
  EXPECT_FALSE(box.hasSelectedText());
  // Five is the end of "-0.03", where the following digit has to be appended.
  EXPECT_EQ(box.cursorPosition(), 5);
}

// Digits the box cannot show are cut towards zero and are lost from the value too: 1234 with one
// decimal shows 12.3 and reads back as 1230, and -1299 with none shows -12 and reads back as
// -1200. Values beyond the range stop at its bound, so 999999 becomes 300000.
TEST(ValueEditBox, SetValueShowsTheClampedValueWithItsDecimals) {
  struct Case {
    int decimals;
    ValueEditRange range;
    int32_t set;
    QString shown;
    int32_t value;
  };
  const Case cases[] = {
      {2, {-3000, 3000}, 250, "2.50", 250},
      {1, {-3000, 3000}, 1234, "12.3", 1230},
      {0, {-3000, 3000}, -1299, "-12", -1200},
      {2, {-3000, 3000}, 999999, "3000.00", 300000},
      // Longer than what can be typed: the box must not cut the text and with it the value.
      {2, {-3000, 3000}, -999999, "-3000.00", -300000},
      {2, {-30000, 30000}, 2999999, "29999.99", 2999999},
  };
  for (const Case& c : cases) {
    CValueEditBox box(c.decimals, c.range);
    box.SetValue(c.set);
    EXPECT_EQ(box.text(), c.shown) << c.set;
    EXPECT_EQ(box.Value(), c.value) << c.set;
    // "-3000.00" has eight characters, one more than can be typed, so the limit on the length has
    // to give way to text set by the program.
    EXPECT_GE(box.maxLength(), static_cast<int>(c.shown.size())) << c.set;
  }
}

TEST(ValueEditBox, TypingIsLimitedToSevenCharacters) {
  // The wide range matters: a seventh digit would give 12345.67, which lies within 30000, so only
  // the limit on the length can be what drops it.
  CValueEditBox box(2, {-30000, 30000});
  box.SetValue(0);
  QTest::keyClicks(&box, "123456789");
  // 1 .. 6 give "1234.56" (seven characters); further keys no longer fit.
  EXPECT_EQ(box.text(), "1234.56");
  EXPECT_EQ(box.Value(), 123456);
}

TEST(ValueEditBox, ValueChangedCarriesHundredthsOncePerChange) {
  CValueEditBox box(2, {-3000, 3000});
  box.SetValue(0);
  // The spy is attached after SetValue, so a signal from setting the start value is not counted.
  QSignalSpy spy(&box, &CValueEditBox::ValueChanged);
  QTest::keyClicks(&box, "-25");
  // Three keys give two signals: the minus turns 0.00 into -0.00, which is still the value 0, and
  // only the 2 and the 5 change it.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toInt(), -2);
  EXPECT_EQ(spy.at(1).at(0).toInt(), -25);
  QTest::keyClicks(&box, "x");  // no change of value, no signal
  EXPECT_EQ(spy.count(), 2);
}

TEST(ValueEditBox, OwnRewriteIsNotReadAgainEndlessly) {
  // Every key costs one change by the user and at most one by the box.
  for (const ValueEditRange range : {ValueEditRange{-3000, 3000}, ValueEditRange{5, 3000}, ValueEditRange{10, 5}}) {
    CValueEditBox box(2, range);
    box.SetValue(0);
    // Counts changes of the text, not of the value, because the box's own rewrites show up there.
    // Three keys with at most two changes each give the bound of six.
    QSignalSpy changes(&box, &QLineEdit::textChanged);
    QTest::keyClicks(&box, "-12");
    EXPECT_LE(changes.count(), 6) << range.lo << " " << range.hi;
  }
}

// ---------------------------------------------------------------- Processing...

TEST(ProgressDlg, WorkerThatEndsBeforeTheFirstTick) {
  struct Case {
    const char* name;
    // Runs on the worker thread. Each of these ends straight away, so the end may be recorded
    // before the dialog has polled even once.
    std::function<void(FilterProgress&)> work;
    FilterOutcome outcome;
  };
  const Case cases[] = {
      {"finished",
       [](FilterProgress& p) {
         p.Begin(true);
         p.Finish();
       },
       FilterOutcome::kFinished},
      {"aborted",
       [](FilterProgress& p) {
         p.Begin(true);
         p.Abort();
       },
       FilterOutcome::kAborted},
      // A worker that breaks its contract must still not leave the dialog waiting for ever.
      {"returned without an end", [](FilterProgress& p) { p.Begin(true); }, FilterOutcome::kAborted},
      {"threw",
       [](FilterProgress& p) {
         p.Begin(true);
         throw std::runtime_error("no memory");
       },
       FilterOutcome::kAborted},
  };
  for (const Case& c : cases) {
    FilterProgress progress;
    // A dialog that waits for an end which never comes is closed after three seconds, so the
    // fault fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<CProgressDlg*>(QApplication::activeModalWidget())) d->done(QDialog::Rejected);
    });
    // The timer belongs to this thread and fires inside the dialog's event loop, so it works while
    // Run blocks the test.
    watchdog.start(3000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CProgressDlg::Run(nullptr, progress, c.work), c.outcome) << c.name;
    // A case rescued by the watchdog takes at least 3000 ms. Three of the four expect kAborted,
    // which a forced close could also produce, so the time is what tells a real end from a rescue.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << c.name;
    // Holds for the worker that merely returned and for the one that threw as well: Run has to
    // record an end on their behalf.
    EXPECT_TRUE(progress.Ended()) << c.name;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
  }
}

// The worker is parked inside step 4 while the test presses Stop!, which makes the outcome
// independent of timing: steps 0 to 3 pass, and the check of step 4 is the first to see the
// request.
TEST(ProgressDlg, StopAtAnExactStepAborts) {
  constexpr int kSteps = 10;
  constexpr int kStopAfter = 4;
  FilterProgress progress;
  Gate gate;
  std::atomic<int> last_step{-1};  // the last step whose stop check let the worker go on
  // Called from the worker's Step, so waiting here holds up the worker while the GUI thread goes
  // on polling and handling the click.
  progress.SetStepHook([&](int64_t index) {
    if (index == kStopAfter) {
      gate.Arrive();
      gate.Wait();
    }
  });
  int shown = -1;
  QString shown_text;
  bool stop_enabled = false;
  // Declared after everything it captures and before Run, which blocks until the dialog is over.
  const WhenShown<CProgressDlg> stopper([&](CProgressDlg* dlg) {
    // Wait for a poll that has seen the worker at the step (busy, the previous step's percentage).
    if (!gate.Arrived() || !dlg->StopButton()->isEnabled() || dlg->Bar()->value() != (kStopAfter - 1) * 60 / kSteps)
      return false;
    shown = dlg->Bar()->value();
    shown_text = dlg->Bar()->text();
    stop_enabled = dlg->StopButton()->isEnabled();
    QTest::mouseClick(dlg->StopButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible()) << "Stop! must not close the dialog";
    // The percent field carries markers as well as percentages. The worker is still held at the
    // gate, so nothing can have overwritten the request at this moment.
    EXPECT_EQ(progress.Read().percent, FilterProgress::kStopRequested);
    // Must come after the click. Opened earlier, the worker could pass the check of step 4 before
    // the request was made.
    gate.Open();
    return true;
  });
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [&](FilterProgress& p) {
    p.Begin(true);
    for (int x = 0; x < kSteps; ++x) {
      std::this_thread::sleep_for(2ms);
      if (!p.Step(x, kSteps, 60)) return p.Abort();
      last_step = x;
    }
    // The last point at which a stop counts: false means that a request came in after the final
    // step, and the worker must then abort rather than finish.
    if (!p.EndInterruptible(60)) return p.Abort();
    p.Finish();
  });
  EXPECT_EQ(outcome, FilterOutcome::kAborted);
  EXPECT_EQ(last_step, kStopAfter - 1) << "the worker stops at the check after the step";
  // Step 3 of 10 on a scale of 60 gives 3 * 60 / 10 = 18. Step 4 has not published its own 24
  // while its hook is waiting.
  EXPECT_EQ(shown, 18);
  EXPECT_EQ(shown_text, "18%");
  EXPECT_TRUE(stop_enabled);
}

TEST(ProgressDlg, StopOnARealFilterLeavesTheViewAsItWas) {
  MainViewModel view;
  DataGrid& g = view.Grid();
  // The pattern set below stays between -250 and 249, so the 9000 at (20, 2) is a clear spike for
  // the filter to work on.
  g.Allocate(40, 5);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 5; ++y) g.SetValue(x, y, (x * 37 + y * 11) % 500 - 250, kCellValid);
  g.SetValue(20, 2, 9000, kCellValid);
  // A copy taken before the run, as the filter works on the view's own grid and there would be
  // nothing left to compare with.
  DataGrid before;
  before.CopyFrom(g);

  FilterProgress progress;
  Gate gate;
  // Holds the filter in the middle of its run, so work has been done that must not reach the view
  // when the stop comes.
  progress.SetStepHook([&](int64_t index) {
    if (index == 30) {
      gate.Arrive();
      gate.Wait();
    }
  });
  const WhenShown<CProgressDlg> stopper([&](CProgressDlg* dlg) {
    if (!gate.Arrived() || !dlg->StopButton()->isEnabled()) return false;
    dlg->StopButton()->click();
    gate.Open();
    return true;
  });
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [&](FilterProgress& p) {
    RunDespike(view, {100, DespikeAction::kNormal}, p);
  });
  EXPECT_EQ(outcome, FilterOutcome::kAborted);
  // An aborted filter has to leave no trace at all: no history line, no undo step, no modified
  // mark and, as the loop below checks, no changed cell.
  EXPECT_TRUE(view.History().Empty());
  EXPECT_FALSE(view.CanUndo());
  EXPECT_FALSE(view.Modified());
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_EQ(view.Grid().GetValue(x, y), before.GetValue(x, y)) << x << "," << y;

  // Run to its end, the same filter changes the view.
  progress.SetStepHook({});
  // The same progress object is used again, so the stop from the first run must not carry over.
  // The stopper has already returned true and no longer polls, so nothing stops this run.
  EXPECT_EQ(CProgressDlg::Run(nullptr, progress,
                              [&](FilterProgress& p) {
                                RunDespike(view, {100, DespikeAction::kNormal}, p);
                              }),
            FilterOutcome::kFinished);
  EXPECT_EQ(view.History().Size(), 1u);
  EXPECT_TRUE(view.CanUndo());
}

TEST(ProgressDlg, StopDisabledWhileNotBusyAndALatePressIsRefused) {
  FilterProgress progress;
  // Two meetings fix the order. The worker waits at the first until Stop! has been seen enabled,
  // then gives up being interruptible and waits at the second until the late presses have been
  // tried.
  Gate busy_seen, late_pressed;
  // The three flags start at the opposite of what is expected, so an action that gives up early
  // fails the test.
  bool enabled_while_busy = false;
  bool enabled_after = true;
  bool visible_after_press = false;
  const WhenShown<CProgressDlg> stopper([&](CProgressDlg* dlg) {
    if (!busy_seen.Arrived()) return false;
    // On a timeout the action ends without opening the gates. The worker then gets through by the
    // gates' own time limit, and the flags left unset report the failure.
    if (!WaitFor([&] { return dlg->StopButton()->isEnabled(); })) return true;
    enabled_while_busy = true;
    busy_seen.Open();
    // Past the last interruptible moment: the next poll disables Stop!, and the cancel key can
    // no longer stop the worker (nor close the dialog).
    if (!WaitFor([&] { return late_pressed.Arrived() && !dlg->StopButton()->isEnabled(); })) return true;
    enabled_after = dlg->StopButton()->isEnabled();
    // Both ways of dismissing a dialog are tried, the cancel key and a close request. Neither may
    // hide it while the worker is still running.
    QTest::keyClick(dlg, Qt::Key_Escape);
    dlg->close();
    visible_after_press = dlg->isVisible();
    late_pressed.Open();
    return true;
  });
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [&](FilterProgress& p) {
    p.Begin(true);
    busy_seen.Arrive();
    busy_seen.Wait();
    // The result can be ignored because nobody has asked for a stop yet: the presses come only
    // after the next gate.
    p.EndInterruptible(60);
    late_pressed.Arrive();
    late_pressed.Wait();
    p.Finish();
  });
  EXPECT_EQ(outcome, FilterOutcome::kFinished);
  EXPECT_TRUE(enabled_while_busy);
  EXPECT_FALSE(enabled_after);
  EXPECT_TRUE(visible_after_press);
}

TEST(ProgressDlg, CancelKeyAsksForAStopWithoutClosing) {
  FilterProgress progress;
  bool visible_after_escape = false;
  int32_t percent_after_escape = 0;
  const WhenShown<CProgressDlg> stopper([&](CProgressDlg* dlg) {
    // An enabled Stop! shows that the dialog has seen the worker busy, so the key arrives during
    // the interruptible part.
    if (!dlg->StopButton()->isEnabled()) return false;
    QTest::keyClick(dlg, Qt::Key_Escape);
    visible_after_escape = dlg->isVisible();
    percent_after_escape = progress.Read().percent;
    return true;
  });
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [](FilterProgress& p) {
    p.Begin(true);
    // Enough steps for well over a minute and a half, so the worker is still running when the key
    // arrives. A request that got lost would end in kFinished instead.
    for (int64_t i = 0; i < 100000; ++i) {
      std::this_thread::sleep_for(1ms);
      if (!p.Step(i, 100000, 60)) return p.Abort();
    }
    p.Finish();
  });
  EXPECT_EQ(outcome, FilterOutcome::kAborted);
  EXPECT_TRUE(visible_after_escape);
  EXPECT_EQ(percent_after_escape, FilterProgress::kStopRequested);
}

TEST(ProgressDlg, ClosedFromOutsideAnswersFromTheRecordAfterTheWorker) {
  // Accepting the dialog from outside is no claim of a change: Run asks for a stop, waits for
  // the worker and answers what it did.
  FilterProgress progress;
  const WhenShown<CProgressDlg> closer([](CProgressDlg* dlg) {
    if (!dlg->StopButton()->isEnabled()) return false;
    // Unlike the cancel key, done() does end the dialog, and with the accepting result, so an
    // answer taken from that result would be wrong.
    dlg->done(QDialog::Accepted);
    return true;
  });
  std::atomic<bool> worker_done{false};
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [&](FilterProgress& p) {
    p.Begin(true);
    for (int64_t i = 0; i < 100000; ++i) {
      std::this_thread::sleep_for(1ms);
      if (!p.Step(i, 100000, 60)) break;
    }
    // The loop ends by a refused step or by running out, so the worker asks again before it
    // decides which end to record.
    if (p.StopWaiting() || !p.EndInterruptible(60)) {
      p.Abort();
    } else {
      p.Finish();
    }
    worker_done = true;
  });
  // Set as the worker's last act, so seeing it here proves that Run waited for the thread although
  // the dialog was long closed.
  EXPECT_TRUE(worker_done);
  EXPECT_EQ(outcome, FilterOutcome::kAborted);
  EXPECT_EQ(progress.Read().percent, FilterProgress::kAborted);
}

TEST(ProgressDlg, ShowsThePercentageAndIsModal) {
  FilterProgress progress;
  Gate gate;
  int shown = -1;
  QString title;
  bool modal = false;
  int minimum = -1, maximum = -1;
  const WhenShown<CProgressDlg> stopper([&](CProgressDlg* dlg) {
    // The bar shows 42 only after the dialog has read the worker's record, so the properties are
    // taken from a dialog in full operation.
    if (dlg->Bar()->value() != 42) return false;
    shown = dlg->Bar()->value();
    title = dlg->windowTitle();
    modal = dlg->windowModality() == Qt::ApplicationModal;
    minimum = dlg->Bar()->minimum();
    maximum = dlg->Bar()->maximum();
    gate.Open();
    return true;
  });
  std::atomic<bool> worker_done{false};
  const FilterOutcome outcome = CProgressDlg::Run(nullptr, progress, [&](FilterProgress& p) {
    p.Begin(false);
    p.SetPercent(42);
    // Keeps the worker alive until the bar has been seen; otherwise it could finish before any
    // poll showed the 42.
    gate.Wait();
    p.Finish();
    // Run gives its answer only once the thread has joined.
    std::this_thread::sleep_for(150ms);
    worker_done = true;
  });
  EXPECT_TRUE(worker_done);
  EXPECT_EQ(outcome, FilterOutcome::kFinished);
  EXPECT_EQ(shown, 42);
  EXPECT_EQ(title, "Processing...");
  EXPECT_TRUE(modal);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 100);
}

// ---------------------------------------------------------------- Filter Question

TEST(FilterQuestionDlg, TextButtonsAndNoCloseBox) {
  CFilterQuestionDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Filter Question");
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  // Qt honours the missing close button only when the default title bar hints are switched off by
  // this flag.
  EXPECT_TRUE(dlg.windowFlags() & Qt::CustomizeWindowHint);
  auto* text = dlg.findChild<QLabel*>("questionText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(),
            "This filter will, during the course of its calculations, resolve your continuously sampled data so\n"
            "that the individual readings are square. This is necessary for the calculations, but the question\n"
            "is, how do you want your results. Do you want Tervalon to :");
  EXPECT_EQ(dlg.LeaveResolvedButton()->text(), "Leave the data in its resolved state without any resampling");
  EXPECT_EQ(dlg.ResampleBackButton()->text(),
            "Resample the data back to its original vertical and horizontal readings per metre");
  // Counts all push buttons in the dialog, so an added Cancel or Help would fail here.
  EXPECT_EQ(dlg.findChildren<QPushButton*>().size(), 2);
}

// Only the button that leaves the data resolved gives true. Enter, the cancel key and closing all
// count as resampling back, so dismissing the question never selects the unresampled result.
TEST(FilterQuestionDlg, Answers) {
  struct Case {
    const char* name;
    std::function<void(CFilterQuestionDlg*)> answer;
    bool leave_resolved;
  };
  const Case cases[] = {
      {"leave", [](CFilterQuestionDlg* d) { QTest::mouseClick(d->LeaveResolvedButton(), Qt::LeftButton); }, true},
      {"resample", [](CFilterQuestionDlg* d) { QTest::mouseClick(d->ResampleBackButton(), Qt::LeftButton); }, false},
      {"cancel key", [](CFilterQuestionDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
      {"enter", [](CFilterQuestionDlg* d) { QTest::keyClick(d, Qt::Key_Return); }, false},
      {"closed by the window system", [](CFilterQuestionDlg* d) { d->close(); }, false},
  };
  for (const Case& c : cases) {
    // Capturing the loop's case by reference is possible because AskLeaveResolved blocks until the
    // answer is given, and the object ends with each round.
    const WhenShown<CFilterQuestionDlg> answer([&c](CFilterQuestionDlg* d) {
      c.answer(d);
      return true;
    });
    EXPECT_EQ(CFilterQuestionDlg::AskLeaveResolved(nullptr), c.leave_resolved) << c.name;
  }
}

// ---------------------------------------------------------------- Despike

TEST(DespikeDlg, OpensWithTheThresholdAndNormal) {
  CDespikeDlg dlg({250, DespikeAction::kNormal}, 2, {-3000, 3000});
  EXPECT_EQ(dlg.windowTitle(), "Despike");
  EXPECT_EQ(dlg.ThresholdBox()->text(), "2.50");
  EXPECT_TRUE(dlg.ActionButton(DespikeAction::kNormal)->isChecked());
  EXPECT_EQ(dlg.ActionButton(DespikeAction::kLight)->text(), "Light");
  EXPECT_EQ(dlg.ActionButton(DespikeAction::kNormal)->text(), "Normal");
  EXPECT_EQ(dlg.ActionButton(DespikeAction::kMoose)->text(), "Sit On It Like A Moose");
  auto* group = dlg.findChild<QGroupBox*>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "Flattening Effect");
  // The three in this order inside the group.
  EXPECT_EQ(group->findChildren<QRadioButton*>().size(), 3);
  // The layout places the buttons only when the dialog is shown; before that their positions would
  // say nothing about the order.
  dlg.show();
  EXPECT_LT(dlg.ActionButton(DespikeAction::kLight)->y(), dlg.ActionButton(DespikeAction::kNormal)->y());
  EXPECT_LT(dlg.ActionButton(DespikeAction::kNormal)->y(), dlg.ActionButton(DespikeAction::kMoose)->y());
  EXPECT_EQ(dlg.Params().threshold, 250);
  EXPECT_EQ(dlg.Params().action, DespikeAction::kNormal);
  for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
    EXPECT_NE(Button(dlg, which), nullptr);
}

// The typed text is read with the dialog's decimals: "-5" with two is -0.05, thus -5, while "12"
// with none is 1200. The opening 900000 lies above 3000.00 and comes back as 300000 although
// nothing was typed.
TEST(DespikeDlg, ParamsAreWhatWasChosen) {
  struct Case {
    DespikeParams initial;
    int decimals;
    QString typed;  // replaces the threshold when not empty
    DespikeAction clicked;
    DespikeParams expected;
  };
  const Case cases[] = {
      {{250, DespikeAction::kMoose}, 2, "", DespikeAction::kMoose, {250, DespikeAction::kMoose}},
      {{250, DespikeAction::kNormal}, 2, "-5", DespikeAction::kLight, {-5, DespikeAction::kLight}},
      {{250, DespikeAction::kNormal}, 1, "0", DespikeAction::kMoose, {0, DespikeAction::kMoose}},
      {{250, DespikeAction::kLight}, 0, "12", DespikeAction::kNormal, {1200, DespikeAction::kNormal}},
      // An opening threshold outside the range is brought into it.
      {{900000, DespikeAction::kNormal}, 2, "", DespikeAction::kNormal, {300000, DespikeAction::kNormal}},
  };
  for (const Case& c : cases) {
    CDespikeDlg dlg(c.initial, c.decimals, {-3000, 3000});
    EXPECT_TRUE(dlg.ActionButton(c.initial.action)->isChecked());
    if (!c.typed.isEmpty()) {
      // The opening threshold has to be selected first, or the typed digits would be added to it.
      dlg.ThresholdBox()->selectAll();
      QTest::keyClicks(dlg.ThresholdBox(), c.typed);
    }
    QTest::mouseClick(dlg.ActionButton(c.clicked), Qt::LeftButton);
    EXPECT_EQ(dlg.Params().threshold, c.expected.threshold) << c.typed.toStdString();
    EXPECT_EQ(dlg.Params().action, c.expected.action) << c.typed.toStdString();
  }
}

// ---------------------------------------------------------------- Mean Sample Size

TEST(GeoMeanDlg, SliderFromOneToTenStartingAtTheRadius) {
  struct Case {
    int radius;
    int start;
  };
  // A radius outside 1 to 10 is not moved to the nearest end but replaced by 3: 11 opens at 3, not
  // at 10.
  for (const Case c : {Case{1, 1}, Case{7, 7}, Case{10, 10}, Case{0, 3}, Case{11, 3}, Case{-4, 3}}) {
    CGeoMeanDlg dlg(c.radius);
    EXPECT_EQ(dlg.windowTitle(), "Mean Sample Size");
    EXPECT_EQ(dlg.Slider()->minimum(), 1);
    EXPECT_EQ(dlg.Slider()->maximum(), 10);
    EXPECT_EQ(dlg.Slider()->value(), c.start) << c.radius;
    EXPECT_EQ(dlg.Radius(), c.start) << c.radius;
  }
  CGeoMeanDlg dlg(3);
  QStringList labels;
  for (QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
  EXPECT_EQ(labels, (QStringList{"1", "5", "10"}));
  for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
    EXPECT_NE(Button(dlg, which), nullptr);
  dlg.Slider()->setFocus();
  // End jumps to the maximum and Left goes back by one, which shows that Radius follows the slider
  // and that one key press is one step.
  QTest::keyClick(dlg.Slider(), Qt::Key_End);
  EXPECT_EQ(dlg.Radius(), 10);
  QTest::keyClick(dlg.Slider(), Qt::Key_Left);
  EXPECT_EQ(dlg.Radius(), 9);
}

// ---------------------------------------------------------------- Destripe

DestripeDialogStart Start(bool sensors, bool selection, DestripeOrientation orientation) {
  DestripeDialogStart s;
  s.params.method = DestripeMethod::kMultiZeroMean;
  s.params.orientation = orientation;
  s.params.selection_only = selection;
  // Without a selection the rectangle keeps its default. The four different numbers let a test
  // tell which edge came back.
  s.params.selection = selection ? SelectionRect{2, 3, 5, 7} : SelectionRect{};
  // The dialog offers no choice for the passes here; the tests use the 4 to see that the number
  // comes through unchanged.
  s.params.passes = 4;
  s.sensor_methods_enabled = sensors;
  s.selection_enabled = selection;
  return s;
}

TEST(DestripeDlg, OpensAsTheStartSays) {
  struct Case {
    bool sensors, selection;
    DestripeOrientation orientation;
  };
  // All four combinations of the two switches, so that each is seen to govern its own buttons and
  // not the other's.
  for (const Case c :
       {Case{false, false, DestripeOrientation::kHorizontal}, Case{true, true, DestripeOrientation::kVertical},
        Case{true, false, DestripeOrientation::kHorizontal}, Case{false, true, DestripeOrientation::kVertical}}) {
    CDestripeDlg dlg(Start(c.sensors, c.selection, c.orientation));
    SCOPED_TRACE(std::to_string(c.sensors) + std::to_string(c.selection));
    EXPECT_EQ(dlg.windowTitle(), "Destripe");
    EXPECT_TRUE(dlg.MethodButton(DestripeMethod::kMultiZeroMean)->isChecked());
    EXPECT_TRUE(dlg.MethodButton(DestripeMethod::kZeroMeanLine)->isEnabled());
    EXPECT_TRUE(dlg.MethodButton(DestripeMethod::kMultiZeroMean)->isEnabled());
    // Only the two methods per sensor depend on this switch; both zero mean methods stay enabled
    // in every case.
    EXPECT_EQ(dlg.MethodButton(DestripeMethod::kGridPerSensor)->isEnabled(), c.sensors);
    EXPECT_EQ(dlg.MethodButton(DestripeMethod::kImagePerSensor)->isEnabled(), c.sensors);
    EXPECT_TRUE(dlg.OrientationButton(c.orientation)->isChecked());
    EXPECT_EQ(dlg.SelectionButton()->isEnabled(), c.selection);
    EXPECT_EQ(dlg.SelectionButton()->isChecked(), c.selection);
    EXPECT_EQ(dlg.EverythingButton()->isChecked(), !c.selection);
    const DestripeParams p = dlg.Params();
    EXPECT_EQ(p.method, DestripeMethod::kMultiZeroMean);
    EXPECT_EQ(p.orientation, c.orientation);
    EXPECT_EQ(p.selection_only, c.selection);
    EXPECT_EQ(p.passes, 4);
    for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
      EXPECT_NE(Button(dlg, which), nullptr);
  }
}

TEST(DestripeDlg, CaptionsOfItsGroups) {
  CDestripeDlg dlg(Start(true, true, DestripeOrientation::kHorizontal));
  QStringList groups;
  // Qt lists children in the order they were added, so the comparison also fixes the order of the
  // groups.
  for (QGroupBox* g : dlg.findChildren<QGroupBox*>()) groups << g->title();
  EXPECT_EQ(groups, (QStringList{"Destripe Method", "Orientation", "Affects"}));
  // The ampersand marks the shortcut letter and is part of what text() gives, so a changed
  // shortcut fails here too.
  EXPECT_EQ(dlg.MethodButton(DestripeMethod::kZeroMeanLine)->text(), "&Zero Mean Line");
  EXPECT_EQ(dlg.MethodButton(DestripeMethod::kGridPerSensor)->text(), "&Grid Per Sensor Direction");
  EXPECT_EQ(dlg.MethodButton(DestripeMethod::kImagePerSensor)->text(), "&Image Per Sensor Direction");
  EXPECT_EQ(dlg.MethodButton(DestripeMethod::kMultiZeroMean)->text(), "&Multi Zero Mean Line");
  EXPECT_EQ(dlg.OrientationButton(DestripeOrientation::kHorizontal)->text(), "&Horizontal");
  EXPECT_EQ(dlg.OrientationButton(DestripeOrientation::kVertical)->text(), "&Vertical");
  EXPECT_EQ(dlg.SelectionButton()->text(), "&Selection");
  EXPECT_EQ(dlg.EverythingButton()->text(), "&Everything");
}

TEST(DestripeDlg, ParamsAreTheChoicesWithTheSelectionAndPasses) {
  CDestripeDlg dlg(Start(true, true, DestripeOrientation::kHorizontal));
  QTest::mouseClick(dlg.MethodButton(DestripeMethod::kImagePerSensor), Qt::LeftButton);
  QTest::mouseClick(dlg.OrientationButton(DestripeOrientation::kVertical), Qt::LeftButton);
  QTest::mouseClick(dlg.EverythingButton(), Qt::LeftButton);
  DestripeParams p = dlg.Params();
  EXPECT_EQ(p.method, DestripeMethod::kImagePerSensor);
  EXPECT_EQ(p.orientation, DestripeOrientation::kVertical);
  // Choosing Everything clears only the flag. The rectangle is handed back as it came in, so a
  // caller must look at the flag before using it.
  EXPECT_FALSE(p.selection_only);
  EXPECT_EQ(p.selection.left, 2);
  EXPECT_EQ(p.selection.bottom, 7);
  EXPECT_EQ(p.passes, 4);

  // Disabled choices cannot be clicked.
  CDestripeDlg plain(Start(false, false, DestripeOrientation::kHorizontal));
  QTest::mouseClick(plain.MethodButton(DestripeMethod::kGridPerSensor), Qt::LeftButton);
  // Qt drops mouse events for disabled widgets, so the choice stays at Everything, as the flag
  // checked below shows.
  QTest::mouseClick(plain.SelectionButton(), Qt::LeftButton);
  QTest::mouseClick(plain.MethodButton(DestripeMethod::kZeroMeanLine), Qt::LeftButton);
  p = plain.Params();
  EXPECT_EQ(p.method, DestripeMethod::kZeroMeanLine);
  EXPECT_FALSE(p.selection_only);
}

TEST(DestripeDlg, AStartNamingAMethodNotOfferedOpensAtMultiZeroMean) {
  DestripeDialogStart s = Start(false, false, DestripeOrientation::kHorizontal);
  // Without sensor methods this one is disabled. Opening with it checked would let OK return a
  // method the user could not have picked.
  s.params.method = DestripeMethod::kGridPerSensor;
  CDestripeDlg dlg(s);
  EXPECT_TRUE(dlg.MethodButton(DestripeMethod::kMultiZeroMean)->isChecked());
  EXPECT_EQ(dlg.Params().method, DestripeMethod::kMultiZeroMean);
}

// ---------------------------------------------------------------- Filter History

TEST(FilterHistDlg, EveryLineInOrderReadOnly) {
  FilterHistory history;
  history.AddLine("Despike:  Threshold=2.5  Action=Normal", false);
  history.AddLine("Remove Geology:  Sample Radius=3", false);
  history.AddLine("Destripe: Horizontal Affecting: Everything", false);
  CFilterHistDlg dlg(history);
  EXPECT_EQ(dlg.windowTitle(), "Filter History");
  EXPECT_TRUE(dlg.Text()->isReadOnly());
  // Each line ends in CR LF, which the text box shows as one line break.
  EXPECT_EQ(dlg.Text()->toPlainText(),
            "Despike:  Threshold=2.5  Action=Normal\nRemove Geology:  Sample Radius=3\n"
            "Destripe: Horizontal Affecting: Everything\n");
  EXPECT_NE(Button(dlg, QDialogButtonBox::Ok), nullptr);
  // Null here means that the box exists, as the line before has shown, but has no Cancel: there is
  // nothing to take back in a read-only list.
  EXPECT_EQ(Button(dlg, QDialogButtonBox::Cancel), nullptr);

  // The temporary history is gone after this statement, so the text read next has to have been
  // taken over during construction.
  CFilterHistDlg empty(FilterHistory{});
  EXPECT_EQ(empty.Text()->toPlainText(), "");
}

// ---------------------------------------------------------------- Help

TEST(FilterDialogs, HelpOpensTheFiltersTopic) {
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.push_back(std::make_unique<CDespikeDlg>(DespikeParams{}, 2, ValueEditRange{}));
  dialogs.push_back(std::make_unique<CGeoMeanDlg>(3));
  dialogs.push_back(std::make_unique<CDestripeDlg>(Start(true, true, DestripeOrientation::kVertical)));
  for (auto& dlg : dialogs) {
    QPushButton* help = Button(*dlg, QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr) << dlg->windowTitle().toStdString();
    // click() works on a dialog that was never shown, so no modal loop is needed here.
    help->click();
    QTextBrowser* window = nullptr;
    // The help window is searched among the top-level windows because the dialogs give no access
    // to it.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) window = b;
    ASSERT_NE(window, nullptr) << dlg->windowTitle().toStdString();
    EXPECT_EQ(window->source().toString(), "qrc:/help/filters.html") << dlg->windowTitle().toStdString();
    // Closed before the next round, since the search takes any visible text browser and would
    // otherwise accept this one for the next dialog.
    window->close();
  }
}

}  // namespace
}  // namespace tervalon::gui
