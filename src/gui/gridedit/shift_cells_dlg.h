#pragma once
// "Shift Cells": four buttons step the shift of the selected cells by one cell each way; the
// labels show it. OK is refused while there is no shift.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tervalon::gui {

class CShiftCellsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CShiftCellsDlg(QWidget* parent = nullptr);

  int Dx() const { return dx_; }
  int Dy() const { return dy_; }

  QPushButton* LeftButton() const { return left_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* RightButton() const { return right_; }
  QPushButton* DownButton() const { return down_; }
  QLabel* XLabel() const { return x_label_; }
  QLabel* YLabel() const { return y_label_; }

  void accept() override;

 private:
  void Step(int dx, int dy);

  int dx_ = 0;
  int dy_ = 0;
  QPushButton* left_;
  QPushButton* up_;
  QPushButton* right_;
  QPushButton* down_;
  QLabel* x_label_;
  QLabel* y_label_;
};

}  // namespace tervalon::gui
