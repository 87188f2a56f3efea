/*
 * Gathers a cell offset from four buttons, each of which calls Step to add to a running total and
 * redraw both labels. The total starts at zero, and accept lets the dialog close as accepted only
 * once it is non-zero, so a caller that gets Accepted can read Dx and Dy as a real move.
 */
#include "gui/gridedit/shift_cells_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gridedit/sheet_edit.h"
#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CShiftCellsDlg::CShiftCellsDlg(QWidget* parent)
    : QDialog(parent),
      left_(new QPushButton("Shift Left", this)),
      up_(new QPushButton("Shift Up", this)),
      right_(new QPushButton("Shift Right", this)),
      down_(new QPushButton("Shift Down", this)),
      x_label_(new QLabel(this)),
      y_label_(new QLabel(this)) {
  setWindowTitle("Shift Cells");
  x_label_->setObjectName("x");
  y_label_->setObjectName("y");
  // The arrows laid out as they point, the shift in the middle.
  auto* pad = new QGridLayout;
  pad->addWidget(up_, 0, 1);
  pad->addWidget(left_, 1, 0);
  auto* shown = new QVBoxLayout;
  shown->addWidget(x_label_, 0, Qt::AlignCenter);
  shown->addWidget(y_label_, 0, Qt::AlignCenter);
  pad->addLayout(shown, 1, 1);
  pad->addWidget(right_, 1, 2);
  pad->addWidget(down_, 2, 1);
  // Without this, Enter on a focused arrow would press it and change the shift.
  for (QPushButton* b : {left_, up_, right_, down_}) b->setAutoDefault(false);
  connect(left_, &QPushButton::clicked, this, [this] { Step(-1, 0); });
  connect(up_, &QPushButton::clicked, this, [this] { Step(0, -1); });
  connect(right_, &QPushButton::clicked, this, [this] { Step(1, 0); });
  connect(down_, &QPushButton::clicked, this, [this] { Step(0, 1); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pad);
  layout->addWidget(MakeDialogButtons(this, "resdat"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Adds nothing; it only fills the labels, which are created empty.
  Step(0, 0);
}

// X grows to the right and Y downwards: Right twice and Up once give "X: 2" and "Y: -1".
void CShiftCellsDlg::Step(int dx, int dy) {
  dx_ += dx;
  dy_ += dy;
  x_label_->setText(QStringLiteral("X: %1").arg(dx_));
  y_label_->setText(QStringLiteral("Y: %1").arg(dy_));
}

void CShiftCellsDlg::accept() {
  // Tests the net shift, so Right followed by Left is refused too.
  if (dx_ == 0 && dy_ == 0) {
    Refuse(kNoShiftSetMessage, nullptr);
    return;
  }
  QDialog::accept();
}

}  // namespace tervalon::gui
