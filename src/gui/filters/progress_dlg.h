#pragma once
// "Processing...": the modal dialog behind which a filter's worker runs. It polls the shared
// progress record every 100 ms, shows the percentage, enables "Stop!" exactly while the worker
// can be stopped, and closes itself when the worker has ended. It never touches the document.

#include <QDialog>
#include <functional>

#include "core/filters/filter_progress.h"

class QProgressBar;
class QPushButton;
class QTimer;

namespace tervalon::gui {

class CProgressDlg : public QDialog {
  Q_OBJECT
 public:
  // Opens the dialog modally, starts `work` on a std::jthread with `progress` (normally
  // TheFilterProgress()), polls every 100 ms, closes on Aborted / Finished and gives which one it
  // was. `work` must end the record at Aborted or Finished (every Run... function of the core
  // does). The worker thread has joined when Run returns.
  static FilterOutcome Run(QWidget* parent, FilterProgress& progress, std::function<void(FilterProgress&)> work);

  // The poll interval of the dialog's timer.
  static constexpr int kPollMilliseconds = 100;

  // Escape and the close box (which QDialog turns into reject) ask for a stop; they never close
  // the dialog themselves: only the worker's end does.
  void reject() override;

  QProgressBar* Bar() const { return bar_; }
  QPushButton* StopButton() const { return stop_; }

 private:
  CProgressDlg(FilterProgress& progress, QWidget* parent);
  // One poll of the record: closes on an end, else shows the percentage and the Stop! state.
  void Poll();
  void Stop();

  FilterProgress& progress_;
  QProgressBar* bar_;
  QPushButton* stop_;
  QTimer* timer_;
  bool ended_ = false;
};

}  // namespace tervalon::gui
