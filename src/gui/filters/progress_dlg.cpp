#include "gui/filters/progress_dlg.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>
#include <utility>

namespace tervalon::gui {

CProgressDlg::CProgressDlg(FilterProgress& progress, QWidget* parent)
    : QDialog(parent),
      progress_(progress),
      bar_(new QProgressBar(this)),
      stop_(new QPushButton("Stop!", this)),
      timer_(new QTimer(this)) {
  setWindowTitle("Processing...");
  setWindowModality(Qt::ApplicationModal);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setMinimumWidth(300);
  stop_->setEnabled(false);
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, &CProgressDlg::Stop);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addLayout(buttons);

  timer_->setInterval(kPollMilliseconds);
  connect(timer_, &QTimer::timeout, this, &CProgressDlg::Poll);
}

FilterOutcome CProgressDlg::Run(QWidget* parent, FilterProgress& progress, std::function<void(FilterProgress&)> work) {
  CProgressDlg dlg(progress, parent);
  progress.Open();
  int result = QDialog::Rejected;
  {
    std::jthread worker([&progress, &work] {
      try {
        work(progress);
      } catch (...) {
        // A worker that fails must still end the record, or the dialog would wait for ever.
      }
      // Likewise a worker that returned without ending it: nothing claims a change was made.
      if (!progress.Ended()) progress.Abort();
    });
    dlg.timer_->start();
    result = dlg.exec();
    dlg.timer_->stop();
    if (!dlg.ended_) {
      // Closed from outside before the worker's end: ask for a stop where it can still be taken,
      // then wait for the worker below and answer from the record.
      progress.RequestStop();
    }
  }  // the worker joins here
  if (!dlg.ended_)
    return progress.Read().percent == FilterProgress::kFinished ? FilterOutcome::kFinished : FilterOutcome::kAborted;
  return result == QDialog::Accepted ? FilterOutcome::kFinished : FilterOutcome::kAborted;
}

void CProgressDlg::Poll() {
  const FilterProgress::State s = progress_.Read();
  if (s.percent == FilterProgress::kAborted || s.percent == FilterProgress::kFinished) {
    timer_->stop();
    ended_ = true;
    done(s.percent == FilterProgress::kFinished ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  // A waiting stop request keeps the last percentage shown.
  if (s.percent >= 0) bar_->setValue(std::clamp(s.percent, 0, 100));
  stop_->setEnabled(s.busy == 1);
}

void CProgressDlg::Stop() {
  progress_.RequestStop();
}

void CProgressDlg::reject() {
  Stop();
}

}  // namespace tervalon::gui
