#pragma once
// "Import Progress": the modal dialog behind which an instrument download runs. The worker runs
// on a std::jthread of the dialog's own; the dialog polls the shared download state every 100 ms,
// shows the readings imported, enables "Stop" as the worker says, and closes when the worker has
// ended. The worker has joined before Run returns, so the import it fills is the caller's again.

#include <QDialog>

#include "core/imports/download/download.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tervalon::gui {

class CImportProgressDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kPollMilliseconds = 100;

  // Downloads `job` (into job.data) behind the dialog and gives how it ended: kFinished (the
  // import may be kept; with state.LineFailure() set it holds only what arrived), kFailed (the
  // worker's failure was shown to `prompter`) or kStopped ("Stop", Escape or the close box;
  // nothing shown). Without an import to fill it closes at once as stopped. The worker's
  // messages are collected on its thread and shown to `prompter` once it has ended.
  static DownloadStatus Run(QWidget* parent, const DownloadJob& job, DownloadState& state, Prompter& prompter);

  // Escape and the close box stop the download as "Stop" does: the dialog never closes while the
  // worker could still be using the import without also cancelling it.
  void reject() override;

  QLabel* CountLabel() const { return count_; }
  QPushButton* StopButton() const { return stop_; }

 private:
  CImportProgressDlg(DownloadState& state, QWidget* parent);
  // One poll of the state: closes once the worker has ended, else shows the count and Stop.
  void Poll();
  void Stop();

  DownloadState& state_;
  QLabel* count_;
  QPushButton* stop_;
  QTimer* timer_;
};

}  // namespace tervalon::gui
