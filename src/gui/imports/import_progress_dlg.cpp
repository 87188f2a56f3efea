/*
 * Runs a download on a worker thread while a modal dialog follows it from the calling thread.
 * Progress and cancellation pass through DownloadState: Poll reads a snapshot of it on each timer
 * tick, and Stop asks through it for an end. Run keeps the order that makes this work: reset the
 * state, start the worker, run the dialog, cancel what still runs, join, and only then read the
 * final status and show the messages.
 */
#include "gui/imports/import_progress_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

namespace tervalon::gui {

CImportProgressDlg::CImportProgressDlg(DownloadState& state, QWidget* parent)
    : QDialog(parent),
      state_(state),
      count_(new QLabel("0", this)),
      stop_(new QPushButton("Stop", this)),
      timer_(new QTimer(this)) {
  setWindowTitle("Import Progress");
  setWindowModality(Qt::ApplicationModal);
  count_->setObjectName("readingsImported");
  count_->setMinimumWidth(80);
  count_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stop_->setObjectName("stop");
  stop_->setEnabled(false);
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, &CImportProgressDlg::Stop);

  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Readings Imported", this));
  row->addWidget(count_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);

  timer_->setInterval(kPollMilliseconds);
  connect(timer_, &QTimer::timeout, this, &CImportProgressDlg::Poll);
}

DownloadStatus CImportProgressDlg::Run(QWidget* parent, const DownloadJob& job, DownloadState& state,
                                       Prompter& prompter) {
  if (!job.data) return DownloadStatus::kStopped;
  CImportProgressDlg dlg(state, parent);
  state.Reset();
  DeferredPrompter messages;  // message boxes belong to this thread, not the worker's
  int result = QDialog::Rejected;
  {
    // The state and the messages are declared outside this block, so they outlive the worker that
    // refers to them.
    std::jthread worker([&job, &state, &messages] { Download(job, state, messages); });
    dlg.timer_->start();
    result = dlg.exec();
    dlg.timer_->stop();
    // However the dialog closed, a worker still running is cancelled before it is waited for.
    if (state.Read().status == DownloadStatus::kRunning) state.Stop();
  }  // the worker joins here
  const DownloadStatus status = state.Read().status;
  // A rejected dialog counts as stopped even if the worker managed to finish in the meantime.
  if (result != QDialog::Accepted || status == DownloadStatus::kStopped) return DownloadStatus::kStopped;
  messages.ShowTo(prompter);
  return status;
}

void CImportProgressDlg::Poll() {
  const DownloadState::Snapshot s = state_.Read();
  if (s.status != DownloadStatus::kRunning) {
    timer_->stop();
    // A failed download closes as accepted too; Run then tells it apart by its status and shows
    // its messages.
    done(s.status == DownloadStatus::kStopped ? QDialog::Rejected : QDialog::Accepted);
    return;
  }
  count_->setText(QString::number(s.readings_imported));
  stop_->setEnabled(s.stop_enabled);
}

void CImportProgressDlg::Stop() {
  state_.Stop();
  timer_->stop();
  // The base class is called by name because this class's reject() calls Stop() and would recurse
  // without end.
  QDialog::reject();
}

void CImportProgressDlg::reject() {
  Stop();
}

}  // namespace tervalon::gui
