#pragma once
// "Filter Question": asked before a filter that needs square readings works on readings that are
// not square; whether to keep the resolved result or resample it back. No close box; the cancel
// key answers "Resample ...".

#include <QDialog>

class QPushButton;

namespace tervalon::gui {

class CFilterQuestionDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CFilterQuestionDlg(QWidget* parent = nullptr);

  // Shows the dialog modally. True: leave the data resolved; false: resample it back.
  static bool AskLeaveResolved(QWidget* parent);

  bool LeaveResolved() const { return leave_resolved_; }
  QPushButton* LeaveResolvedButton() const { return leave_; }
  QPushButton* ResampleBackButton() const { return resample_; }

  // The cancel key is the resample answer.
  void reject() override;

 private:
  QPushButton* leave_;
  QPushButton* resample_;
  bool leave_resolved_ = false;
};

}  // namespace tervalon::gui
