/*
 * Collects the sharpening strength and an optional search angle, with a small cross that previews
 * the direction. Typed text goes through AngleEdited into angle_, and both AngleEdited and
 * DirectedToggled pass the state on to the pattern widget, which repaints when something differs.
 * Params builds the result from the slider, the check box and angle_, so the text itself is not
 * read again.
 */
#include "gui/filters/sharpen_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

CSharpenPattern::CSharpenPattern(QWidget* parent) : QWidget(parent) {
  setObjectName("pattern");
  setFixedSize(sizeHint());
}

void CSharpenPattern::SetPattern(bool directed, int angle) {
  // Typing that leaves the angle the same costs no repaint.
  if (directed == directed_ && angle == angle_) return;
  directed_ = directed;
  angle_ = angle;
  update();
}

void CSharpenPattern::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  p.setPen(QPen(palette().mid().color(), 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // The origin moves to the middle first, so that the rotation turns the cross about its own
  // centre.
  p.translate(width() / 2.0, height() / 2.0);
  // Clockwise on the screen, as a bearing is read.
  if (directed_) p.rotate(angle_);
  p.setPen(QPen(directed_ ? palette().text().color() : palette().mid().color(), 2));
  // In the 64-pixel widget each arm is 64 / 2 - 6 = 26 long, so its end stays at least 6 pixels
  // from the sides at any angle.
  const double r = width() / 2.0 - 6;
  p.drawLine(QPointF(-r, 0), QPointF(r, 0));
  p.drawLine(QPointF(0, -r), QPointF(0, r));
}

CSharpenDlg::CSharpenDlg(QWidget* parent)
    : QDialog(parent),
      slider_(new QSlider(Qt::Horizontal, this)),
      directed_(new QCheckBox("&Directed", this)),
      angle_edit_(new QLineEdit("0", this)),
      pattern_(new CSharpenPattern(this)) {
  setWindowTitle("Sharpen");
  slider_->setObjectName("effect");
  slider_->setRange(0, kMaxSharpenEffect);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setMinimumWidth(240);
  slider_->setValue(kSharpenSliderStart);
  auto* labels = new QHBoxLayout;
  labels->addWidget(new QLabel("Light", this));
  labels->addStretch(1);
  labels->addWidget(new QLabel("Heavy", this));

  directed_->setObjectName("directed");
  directed_->setChecked(false);
  angle_edit_->setObjectName("angle");
  angle_edit_->setEnabled(false);
  angle_edit_->setMaxLength(12);
  auto* group = new QGroupBox("Directed Pattern Search", this);
  auto* form = new QFormLayout;
  form->addRow(directed_);
  form->addRow(MakeLabel("&Angle", angle_edit_, this), angle_edit_);
  auto* group_row = new QHBoxLayout(group);
  group_row->addLayout(form);
  group_row->addWidget(pattern_);

  // textEdited fires for the user's typing and not for setText, so writing the cap back in
  // AngleEdited does not call it again.
  connect(angle_edit_, &QLineEdit::textEdited, this, &CSharpenDlg::AngleEdited);
  connect(directed_, &QCheckBox::toggled, this, &CSharpenDlg::DirectedToggled);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(slider_);
  layout->addLayout(labels);
  layout->addWidget(group);
  layout->addWidget(MakeDialogButtons(this, "filters"));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSharpenDlg::AngleEdited(const QString& text) {
  angle_ = TypedSharpenAngle(text.toStdString());
  // A value above the cap shows as the cap, so the box holds the angle that will be used.
  const QString capped = QString::number(kMaxSharpenAngle);
  // Typing 120 gives 89 and the box is rewritten; typing 89 itself leaves the text, and with it
  // the cursor, alone.
  if (angle_ == kMaxSharpenAngle && text.trimmed() != capped) angle_edit_->setText(capped);
  pattern_->SetPattern(directed_->isChecked(), angle_);
}

// Unticking keeps angle_, so ticking again brings the same angle back into the diagram.
void CSharpenDlg::DirectedToggled(bool on) {
  angle_edit_->setEnabled(on);
  pattern_->SetPattern(on, angle_);
}

void CSharpenDlg::accept() {
  if (angle_ >= 90) {
    Refuse(kInvalidAngleMessage, angle_edit_);
    return;
  }
  QDialog::accept();
}

SharpenParams CSharpenDlg::Params() const {
  SharpenParams p;
  // The slider grows towards Heavy while the effect number falls: with a maximum of 6, position 2
  // gives effect 4 and the Heavy end gives 0.
  p.effect = kMaxSharpenEffect - slider_->value();
  p.directed = directed_->isChecked();
  p.angle = angle_;
  return p;
}

}  // namespace tervalon::gui
